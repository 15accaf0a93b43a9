/*
 * Drives a modal panel the way the program does: a notification carrying the panel makes the
 * manager present it, and touches sent to the application work its buttons. Pages sit on a stack
 * in the panel, and a push or pop slides for about 0.4 s before the displayed page changes, so the
 * tests advance the clock and look both during and after a slide. The fixture only prepares the
 * panel; each test calls present() itself, which leaves room to change the appearance or record
 * postings first. Refused notifications, replaced stacks, layout by device and night colours are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "MenuFrameTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuManager.h"
#include "menus/ModalViewController.h"
#include "support/LogCapture.h"

namespace velmora::testing {
namespace {

// The smallest page that can be pushed: a title, a back-button flag, and a count of layout passes
// that lets a test prove the page was laid out.
class ModalTestPage : public ModalViewContent {
 public:
  ModalTestPage(const char* title, bool back) {
    setTitle(title);
    setHasBackButton(back);
  }
  void layoutSubviews() override { ++layouts; }
  int layouts = 0;
};

// A panel over the whole screen, shown by a manager that is the window's root.
struct ModalPanelFixture {
  explicit ModalPanelFixture(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad,
                             ui::InterfaceOrientation o = ui::InterfaceOrientation::Portrait)
      : env(idiom, o), manager(std::make_shared<MenuManager>()) {
    env.window().setRootViewController(manager);
    first = std::make_shared<ModalTestPage>("First", false);
    panel = std::make_shared<ModalViewController>();
    panel->setModalViewContent(first);
  }
  void present() {
    // The notification carries a plain pointer, so the fixture's shared_ptr is what keeps the
    // panel alive. The 0.35 s lets the presentation finish before a test looks at the panel.
    NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
    env.advance(0.35);
  }
  // A touch going down on the middle of a view (screen points); not lifted.
  void touchDown(ui::View& v) {
    // Raising the number first gives every touch a fresh identity; lift() reuses the current
    // number and so ends the latest touch.
    ui::Application::shared().sendTouches(
        {{++finger, ui::TouchPhase::Began, v.convertPointTo(v.bounds().center(), nullptr)}}, env.now());
  }
  // The touch ends at (1, 1), away from the middle of the button it went down on, so a button that
  // waited for a lift inside itself would not act.
  void lift() { ui::Application::shared().sendTouches({{finger, ui::TouchPhase::Ended, {1, 1}}}, env.now() + 0.01); }
  // Declared before the manager, so the screen already has the requested idiom and orientation
  // when the manager is built, and the environment is destroyed after it.
  MenuFrameEnvironment env;
  std::shared_ptr<MenuManager> manager;
  std::shared_ptr<ModalTestPage> first;
  std::shared_ptr<ModalViewController> panel;
  int finger = 0;
};

TEST(ModalPanel, PagesSlideInFromTheRightAndBackSlidesThemOut) {
  ModalPanelFixture f;
  f.present();
  ASSERT_EQ(f.manager->presentedViewController(), f.panel.get());
  ModalViewController& panel = *f.panel;
  const double W = panel.container().bounds().width();
  EXPECT_TRUE(panel.backButton().isHidden());
  EXPECT_FALSE(panel.closeButton().isHidden());

  auto second = std::make_shared<ModalTestPage>("Second", true);
  f.first->pushContentView(second);
  f.env.advance(0.2);
  // Any place from 0.2 W to 0.8 W passes, which leaves the easing curve free while still proving
  // the page is on its way.
  EXPECT_NEAR(second->view()->presentationFrame().x(), W / 2, W * 0.3) << "half-way at 0.2 s";
  EXPECT_EQ(second->modalViewContentManager(), nullptr) << "no panel while it slides in";
  EXPECT_EQ(panel.displayedViewContent(), f.first.get());
  f.env.advance(0.21);
  EXPECT_EQ(second->view()->presentationFrame().x(), 0);
  EXPECT_EQ(panel.displayedViewContent(), second.get());
  EXPECT_EQ(second->modalViewContentManager(), &panel);
  EXPECT_EQ(panel.menuTitle().titleLabel()->text(), "Second");
  // The covered page leaves the view tree but stays on the stack, as the count of three further
  // down shows.
  EXPECT_EQ(f.first->view()->superview(), nullptr);
  EXPECT_FALSE(panel.backButton().isHidden());

  auto third = std::make_shared<ModalTestPage>("Third", true);
  // The push is asked of the second page, which received its manager only when its own slide
  // ended.
  second->pushContentView(third);
  f.env.advance(0.41);
  ASSERT_EQ(panel.viewContents().size(), 3u);

  f.touchDown(panel.backButton());
  f.lift();
  f.env.advance(0.41);
  EXPECT_EQ(panel.displayedViewContent(), second.get());
  f.touchDown(panel.backButton());
  f.lift();
  f.env.advance(0.2);
  EXPECT_LT(f.first->view()->presentationFrame().x(), 0) << "the first page comes in from the left";
  // The first page has no back button, and the panel follows the incoming page before the slide is
  // over.
  EXPECT_TRUE(panel.backButton().isHidden()) << "hidden within the pop";
  f.env.advance(0.21);
  EXPECT_EQ(panel.displayedViewContent(), f.first.get());
  EXPECT_EQ(panel.viewContents().size(), 1u);
  EXPECT_EQ(panel.menuTitle().titleLabel()->text(), "First");
  panel.popModalViewContent();  // a single page stays
  EXPECT_EQ(panel.viewContents().size(), 1u);
}

TEST(ModalPanel, CloseDismissesOnTouchDownAndOnlyAPanelIsPresented) {
  ModalPanelFixture f;
  LogCapture log;
  MenuFramePostings hides({kHideModalView});
  // The object of a posting can point to anything, so an int and a null are both tried. Neither
  // may be presented, and each leaves one mention of the notification in the log, hence the 2.
  int notAPanel = 7;
  NotificationCenter::defaultCenter().post(kShowModalView, &notAPanel);
  NotificationCenter::defaultCenter().post(kShowModalView, nullptr);
  EXPECT_EQ(f.manager->presentedViewController(), nullptr);
  EXPECT_EQ(log.count("SHOW_MODAL_VIEW"), 2u);
  NotificationCenter::defaultCenter().post(kHideModalView, nullptr);  // nothing presented
  EXPECT_EQ(f.manager->presentedViewController(), nullptr);

  f.present();
  ASSERT_EQ(f.manager->presentedViewController(), f.panel.get());
  // Forgets the hide posted by the test itself above, so that the counts below cover only the
  // close button.
  hides.posted.clear();
  f.touchDown(f.panel->closeButton());
  EXPECT_EQ(hides.posted.size(), 1u) << "on touch-down, not on lift";
  f.lift();
  f.env.advance(0.35);
  EXPECT_EQ(f.manager->presentedViewController(), nullptr);
  EXPECT_EQ(hides.posted.size(), 1u);
}

TEST(ModalPanel, ANewFirstPageReplacesTheStackAndAnEmptyPanelHasNoButtons) {
  // With no page to ask, the panel must answer with false and an empty title.
  ModalViewController bare;
  EXPECT_FALSE(bare.hasBackButton());
  EXPECT_FALSE(bare.hasCloseButton());
  EXPECT_EQ(bare.title(), "");

  ModalPanelFixture f;
  f.present();
  auto second = std::make_shared<ModalTestPage>("Second", true);
  f.first->pushContentView(second);
  f.env.advance(0.41);
  auto other = std::make_shared<ModalTestPage>("Other", false);
  // No time is advanced afterwards: the stack drops from two pages to one, and the old page's view
  // is gone, as soon as the call returns.
  f.panel->setModalViewContent(other);
  EXPECT_EQ(f.panel->viewContents().size(), 1u);
  EXPECT_EQ(f.panel->displayedViewContent(), other.get());
  EXPECT_EQ(second->view()->superview(), nullptr);
  EXPECT_EQ(f.panel->title(), "Other");
  other->popContentView();  // alone: nothing
  EXPECT_EQ(f.panel->viewContents().size(), 1u);
}

TEST(ModalPanel, OnAPhoneInLandscapeThePageTakesTheFullHeight) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    bool compact;  // title and top separator hidden, the page from the top
  } cases[] = {
      {ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, true},
      {ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, false},
      {ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, false},
  };
  for (const Case& c : cases) {
    ModalPanelFixture f(c.idiom, c.orientation);
    f.present();
    auto& proxy = MenuAppearanceProxy::proxy();
    const double T = proxy.topScreenGapSize(), G = proxy.menuItemsMargin();
    const ui::Rect s = ui::Screen::main().bounds();
    ModalViewController& p = *f.panel;
    EXPECT_EQ(p.menuTitle().isHidden(), c.compact);
    // Both forms end G above the bottom of the screen. If the height were 400, T 50 and G 10, the
    // compact page would run from 0 to 390 and the other from 50 to 390.
    EXPECT_EQ(p.container().frame(),
              c.compact ? ui::Rect(0, 0, s.width(), s.height() - G) : ui::Rect(0, T, s.width(), s.height() - T - G));
    EXPECT_EQ(f.first->view()->frame(), p.container().bounds());
    // The button keeps its corner in every case, so in the compact form it lies over the page.
    EXPECT_EQ(p.closeButton().frame(), ui::Rect(s.width() - T, 0, T, T));
    EXPECT_GT(f.first->layouts, 0);
  }
}

TEST(ModalPanel, InNightVisionAnOpenPanelShowsNoGreenOrBlue) {
  ModalPanelFixture f(ui::UserInterfaceIdiom::Phone);
  MenuAppearanceProxy::proxy().setNightVision(true);
  f.first->setHasBackButton(true);
  f.present();
  auto second = std::make_shared<ModalTestPage>("Second", true);
  f.first->pushContentView(second);
  f.env.advance(0.41);
  auto picture = f.panel->view()->snapshot();
  ASSERT_NE(picture, nullptr);
  int stray = 0, lit = 0;
  for (int y = 0; y < picture->pixelHeight(); ++y)
    for (int x = 0; x < picture->pixelWidth(); ++x) {
      graphics::RGBA8 px = picture->pixel(x, y);
      // Up to 2 of 255 is tolerated in green and blue. The count of clearly red pixels beside it
      // keeps an all-black picture from passing.
      if (px.g > 2 || px.b > 2) ++stray;
      if (px.r > 100) ++lit;
    }
  EXPECT_EQ(stray, 0);
  EXPECT_GT(lit, 0) << "the buttons and separators show, in red";
  // The proxy is shared and not owned by the fixture, so the setting is put back here.
  MenuAppearanceProxy::proxy().setNightVision(false);
}

}  // namespace
}  // namespace velmora::testing
