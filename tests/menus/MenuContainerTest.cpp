#include <gtest/gtest.h>

#include "MenuFrameTestSupport.h"
#include "menus/DynamicBehavior.h"
#include "menus/HelpDisplayManager.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "platform/foundation/Localized.h"
#include "platform/sensors/MotionProvider.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"

namespace velmora::testing {
namespace {

// A tablet in portrait (768 x 1024) with a container over the screen, its helps already
// seen unless asked, and a menu resting at its minimal 270 points.
struct MenuPanelFixture {
  explicit MenuPanelFixture(bool helpsSeen = true, ui::InterfaceOrientation o = ui::InterfaceOrientation::Portrait,
                            bool barTurnedOnce = true)
      : env(ui::UserInterfaceIdiom::Pad, o) {
    auto& settings = SettingsManager::sharedManager();
    for (const char* key : {kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey})
      settings.setBool(key, helpsSeen);
    settings.setBool(kMenuIconsHaveBeenSwappedOnce, barTurnedOnce);
    container = std::make_shared<MenuContainer>(ui::Screen::main().bounds());
    env.window().addSubview(container);
    container->layoutIfNeeded();
  }
  MenuFrameTestMenu& open(int tag = 1) {
    auto m = std::make_shared<MenuFrameTestMenu>(tag);
    menu = m.get();
    container->setMenu(m);
    return *m;
  }
  // The handle's centre on the screen.
  ui::Point handleCentre() {
    auto& h = container->handle();
    return h.convertPointTo(h.bounds().center(), nullptr);
  }
  double panelTop() { return container->menuZone().frame().y(); }
  void send(ui::TouchPhase phase, ui::Point p, double t) { ui::Application::shared().sendTouches({{1, phase, p}}, t); }
  MenuFrameEnvironment env;
  std::shared_ptr<MenuContainer> container;
  MenuFrameTestMenu* menu = nullptr;
};

TEST(MenuPanel, ShowingAndClosingAMenuStopsAndRestartsTheMapAnimation) {
  MenuPanelFixture f;
  MenuFramePostings posted({kMenuContainerWillDisplayMenu, kStopAnimationTimer, kStartAnimationTimer});
  f.open(1);
  EXPECT_EQ(posted.names(), (std::vector<std::string>{kMenuContainerWillDisplayMenu, kStopAnimationTimer}));
  EXPECT_EQ(f.container->displayedTag(), 1);
  EXPECT_NEAR(f.panelTop(), 1024 - 270, 0.5);
  f.container->removeMenu(true);
  EXPECT_NE(f.container->menu(), nullptr) << "the closing slide runs first";
  f.env.advance(0.25);
  EXPECT_EQ(f.container->menu(), nullptr);
  EXPECT_EQ(f.container->displayedTag(), -1);
  EXPECT_EQ(posted.names().back(), kStartAnimationTimer);
  EXPECT_GE(f.panelTop(), 1024) << "below the screen";
}

TEST(MenuPanel, DraggingTheHandleMovesThePanelAndDownBelowItsLimitCloses) {
  MenuPanelFixture f;
  MenuFrameTestMenu& menu = f.open();
  const ui::Point h = f.handleCentre();
  double t = 10;
  f.send(ui::TouchPhase::Began, h, t);
  EXPECT_TRUE(f.container->handle().isTouched());
  // Slowly up by 200 points (100 points a second): the panel follows.
  for (int i = 1; i <= 10; ++i) f.send(ui::TouchPhase::Moved, {h.x, h.y - 20 * i}, t + 0.2 * i);
  EXPECT_TRUE(f.container->isDragging());
  f.send(ui::TouchPhase::Ended, {h.x, h.y - 200}, t + 2.1);
  f.env.advance(0.3);
  const double raised = f.panelTop();
  EXPECT_LT(raised, 1024 - 270 - 150) << "the panel rose with the finger";
  EXPECT_NE(std::find(menu.calls.begin(), menu.calls.end(), "didStopResizing"), menu.calls.end());

  // Then slowly down far below the minimal size: the menu closes.
  const ui::Point h2 = f.handleCentre();
  t += 5;
  f.send(ui::TouchPhase::Began, h2, t);
  for (int i = 1; i <= 20; ++i) f.send(ui::TouchPhase::Moved, {h2.x, h2.y + 25 * i}, t + 0.25 * i);
  f.send(ui::TouchPhase::Ended, {h2.x, h2.y + 500}, t + 5.1);
  f.env.advance(0.5);
  EXPECT_EQ(f.container->menu(), nullptr);
}

TEST(MenuPanel, AThrowFasterThanTheSpeedLimitSwipesAndOneAtTheLimitDoesNot) {
  // speedLimit on a tablet: 2000 points per second. Times and distances are exact binary
  // fractions so that the speed is exactly what the table says.
  struct Case {
    double dy;  // finger motion, points (negative: up, the opening direction)
    double dt;  // seconds between the two events
    const char* heard;
  } cases[] = {
      {-15.625, 0.0078125, nullptr},   // exactly 2000 up: the panel follows
      {-16.0, 0.0078125, "swipeUp"},   // 2048 up
      {16.0, 0.0078125, "swipeDown"},  // 2048 down
      {-16.0, 0.0, nullptr},           // two events at the same moment: no speed at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    MenuPanelFixture f;
    MenuFrameTestMenu& menu = f.open();
    const ui::Point h = f.handleCentre();
    f.send(ui::TouchPhase::Began, h, 4.0);
    f.send(ui::TouchPhase::Moved, {h.x, h.y + c.dy}, 4.0 + c.dt);
    const bool swiped = std::find(menu.calls.begin(), menu.calls.end(), "swipeUp") != menu.calls.end() ||
                        std::find(menu.calls.begin(), menu.calls.end(), "swipeDown") != menu.calls.end();
    if (c.heard)
      EXPECT_NE(std::find(menu.calls.begin(), menu.calls.end(), c.heard), menu.calls.end());
    else
      EXPECT_FALSE(swiped);
    f.send(ui::TouchPhase::Cancelled, {h.x, h.y + c.dy}, 4.1);
  }
}

TEST(MenuPanel, SmallMotionsChangeNothingAndATapOnTheHandleSwipesDown) {
  {
    MenuPanelFixture f;
    MenuFrameTestMenu& menu = f.open();
    const ui::Point h = f.handleCentre();
    const double top = f.panelTop();
    f.send(ui::TouchPhase::Began, h, 1);
    f.send(ui::TouchPhase::Moved, {h.x, h.y - 3}, 1.5);
    EXPECT_FALSE(f.container->isDragging());
    EXPECT_EQ(f.panelTop(), top);
    // The reference time did not move: the next motion's speed counts from touch-down
    // (4 points in 1 s: far below a throw).
    f.send(ui::TouchPhase::Moved, {h.x, h.y - 7}, 2.0);
    EXPECT_TRUE(f.container->isDragging());
    f.send(ui::TouchPhase::Ended, {h.x, h.y - 7}, 2.1);
    EXPECT_EQ(std::count(menu.calls.begin(), menu.calls.end(), "swipeUp"), 0);
  }
  // The tap compares the container point with the handle's frame, which is in the
  // panel's own coordinates: in landscape the panel starts at the left edge, so a tap
  // on the handle there is a swipe down.
  MenuPanelFixture l(true, ui::InterfaceOrientation::LandscapeLeft);
  MenuFrameTestMenu& side = l.open();
  const ui::Point p = l.handleCentre();
  l.send(ui::TouchPhase::Began, p, 1);
  l.send(ui::TouchPhase::Ended, p, 1.05);
  EXPECT_EQ(std::count(side.calls.begin(), side.calls.end(), "swipeDown"), 1);
}

TEST(MenuPanel, TheMaskLetsTheBodysTabRiseIntoTheHeaderAtTheMiddle) {
  MenuPanelFixture f;
  f.open();
  auto& proxy = MenuAppearanceProxy::proxy();
  const double a = f.container->handle().arrowHeight();
  ASSERT_GT(a, 4) << "the arrow points up while the panel can open further";
  const double seam = f.panelTop() + proxy.topScreenGapSize();  // the body's straight edge
  auto shot = f.container->snapshot();
  ASSERT_NE(shot, nullptr);
  const int y = int(seam - 4);  // above the handle's line
  const int mid = 768 / 2, aside = int(768 / 2 - proxy.menuHandleWidth());
  EXPECT_GT(shot->pixel(mid, y).a, 100) << "inside the tab";
  EXPECT_EQ(shot->pixel(aside, y).a, 0) << "beside it, the header is clear";
  EXPECT_GT(shot->pixel(aside, int(seam + 10)).a, 100) << "the body below the seam";
}

// The first-use helps come one at a time, in order; the compass help only where the
// compass mode is offered (a machine with the attitude sensors).
TEST(MenuPanel, TheThreeHelpsComeInOrderAndNeverAgainOnceAcknowledged) {
  for (bool sensors : {true, false}) {
    SCOPED_TRACE(sensors ? "with sensors" : "without sensors");
    std::vector<std::string> texts;
    {
      MenuPanelFixture f(false);
      MotionProvider::shared().setSensorsAvailable(sensors, sensors);
      f.container->setNeedsLayout();
      f.container->layoutIfNeeded();
      auto help = HelpDisplayManager::sharedManager();
      for (int i = 0; i < 3 && help->isDisplayingHelp(); ++i) {
        texts.push_back(help->textLabel() ? help->textLabel()->text() : "");
        f.env.tap({100, 500});  // anywhere: the overlay takes it
      }
      EXPECT_FALSE(help->isDisplayingHelp());
      MotionProvider::shared().setSensorsAvailable(false, false);
    }
    std::vector<std::string> expected{localized("helpMessage11", "text")};
    if (sensors) expected.push_back(localized("helpMessage12", "text"));
    expected.push_back(localized("helpMessage13", "text"));
    EXPECT_EQ(texts, expected);
    for (const char* key : {kHelpIconSwipeKey, kHelpDoubleTapKey})
      EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(key)) << key;
    EXPECT_EQ(SettingsManager::sharedManager().boolForKey(kHelpCompassToggleKey), sensors);
    MenuContainer again(ui::Screen::main().bounds());
    again.layoutIfNeeded();
    EXPECT_FALSE(HelpDisplayManager::sharedManager()->isDisplayingHelp());
  }
}

TEST(MenuPanel, TouchesOutsideWhatItShowsReachTheMap) {
  MenuPanelFixture f;
  auto taken = [&](ui::Point p) {
    ui::View* hit = f.env.window().hitTest(p, nullptr);
    return hit && (hit == f.container.get() || hit->isDescendantOf(f.container.get()));
  };
  EXPECT_FALSE(taken({384, 300})) << "no menu: the sky is free";
  EXPECT_TRUE(taken({384, 1000})) << "the icon bar";
  f.open();
  EXPECT_FALSE(taken({384, 300}));
  EXPECT_TRUE(taken({384, 900})) << "the panel";
  f.container->hideIcons();
  f.container->removeMenu(false);
  EXPECT_FALSE(taken({384, 1000})) << "the bar pushed out";
}

// A menu that keeps the icon bar out of view while it is open, as the map themes' does.
class IconlessMenu : public Menu {
 public:
  explicit IconlessMenu(int tag) : Menu("IconlessMenu") {
    tag_ = tag;
    const ui::Rect s = ui::Screen::main().bounds();
    for (auto* slot : {&dynamicBehaviorPortrait_, &dynamicBehaviorLandscape_}) {
      *slot = std::make_unique<MinimalOnlyBehavior>(float(s.height()), 270);
      (*slot)->setInitialPosition(-99);
    }
    dynamicBehaviorLandscape_->setLandscapeMode(true);
    setAlwaysHidesIcons(true);
  }
};

TEST(MenuPanel, AMenuOpenedWhileAnotherSlidesOutKeepsTheIconBarOffItsPanel) {
  for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
    SCOPED_TRACE(ui::isLandscape(o) ? "landscape" : "portrait");
    MenuPanelFixture f(true, o);
    f.container->showIconSet({{std::make_shared<Icon>(nullptr, "findIconIpad.png", "findIconBorderIpad.png", 0),
                               std::make_shared<Icon>(nullptr, "findIconIpad.png", "findIconBorderIpad.png", 3)}});
    f.open(1);
    f.container->showIcons();
    f.env.advance(0.5);
    // Its icon pressed again, the first menu slides out; a quick click on another icon
    // opens the second before the slide is over.
    f.container->removeMenu(true);
    f.env.advance(0.05);
    f.container->setMenu(std::make_shared<IconlessMenu>(3));
    f.env.advance(1);
    ASSERT_EQ(f.container->displayedTag(), 3);
    IconContainer& bar = f.container->iconContainer();
    ASSERT_FALSE(bar.iconsSets().empty());
    EXPECT_TRUE(bar.iconsHidden());
    ui::View& panel = f.container->menuZone();
    const ui::Rect shown = panel.convertRectTo(panel.bounds(), nullptr);
    for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
      EXPECT_FALSE(icon->convertRectTo(icon->bounds(), nullptr).intersects(shown)) << "icon " << icon->tag();
    f.container->removeMenu(false);
  }
}

// The help on swiping the icon bar waits while a panel keeps the bar out of view, instead
// of pointing at nothing over the panel, and while a menu is open beside the bar (a
// catalogue opened on a search, in landscape), instead of lying over the menu; it comes
// back once the menu has closed.
TEST(MenuPanel, TheIconBarsHelpWaitsWhileAMenuIsOpen) {
  struct Case {
    const char* what;
    ui::InterfaceOrientation orientation;
    bool barHidden;
  } cases[] = {
      {"a panel over the bar, portrait", ui::InterfaceOrientation::Portrait, true},
      {"a menu beside the bar, landscape", ui::InterfaceOrientation::LandscapeLeft, false},
      {"a menu above the bar, portrait", ui::InterfaceOrientation::Portrait, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPanelFixture f(false, c.orientation);
    auto help = HelpDisplayManager::sharedManager();
    auto swipeHelpShown = [&] {
      return help->isDisplayingHelp() && help->delegate() == f.container.get() && help->textLabel() &&
             help->textLabel()->text() == localized("helpMessage11", "text");
    };
    ASSERT_TRUE(swipeHelpShown());
    if (c.barHidden)
      f.container->setMenu(std::make_shared<IconlessMenu>(3));
    else
      f.open(0);
    f.env.advance(1);
    if (!c.barHidden) f.container->showIcons();  // as the catalogue's panel leaves it
    f.container->layoutIfNeeded();               // as the window does at the end of a turn
    EXPECT_EQ(f.container->iconContainer().iconsHidden(), c.barHidden);
    EXPECT_FALSE(swipeHelpShown()) << "over the menu";
    EXPECT_FALSE(help->isDisplayingHelp() && help->delegate() == f.container.get()) << "nor the next help";
    f.container->removeMenu(true);
    f.env.advance(1);
    f.container->layoutIfNeeded();
    EXPECT_FALSE(f.container->iconContainer().iconsHidden());
    EXPECT_TRUE(swipeHelpShown()) << "with the menu closed";
    EXPECT_FALSE(SettingsManager::sharedManager().boolForKey(kHelpIconSwipeKey)) << "not acknowledged meanwhile";
    help->clearHelpScreen();  // the overlay is shared: the next case starts without it
  }
}

// The help teaching the swipe along the icon bar goes once the bar has been turned, as a
// swipe through the help does: by the wheel over the bar (which reaches it through the
// help), in either direction and orientation; the next help follows.
TEST(MenuPanel, AWheelTurnOfTheIconBarCountsAsTheSwipeItsHelpTeaches) {
  struct Case {
    const char* what;
    ui::InterfaceOrientation orientation;
    double notches;
  } cases[] = {
      {"towards the user, portrait", ui::InterfaceOrientation::Portrait, 1},
      {"away, landscape", ui::InterfaceOrientation::LandscapeLeft, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPanelFixture f(false, c.orientation);
    auto icon = [](int tag) {
      return std::make_shared<Icon>(nullptr, "findIconIpad.png", "findIconBorderIpad.png", tag);
    };
    auto help = HelpDisplayManager::sharedManager();
    f.container->showIconSet({{icon(0), icon(9)}, {icon(1), icon(2), icon(3)}, {icon(5), icon(4)}});
    f.container->layoutIfNeeded();
    IconContainer& bar = f.container->iconContainer();
    const std::string swipeText = localized("helpMessage11", "text");
    auto swipeHelpShown = [&] {
      return help->isDisplayingHelp() && help->delegate() == f.container.get() && help->textLabel() &&
             help->textLabel()->text() == swipeText;
    };
    ASSERT_TRUE(swipeHelpShown());
    const ui::Point onBar = bar.convertPointTo(bar.bounds().center(), nullptr);
    EXPECT_TRUE(ui::Application::shared().scrollWheel(onBar, 0, c.notches, f.env.now()));
    f.env.advance(0.5);
    f.container->layoutIfNeeded();
    EXPECT_NE(bar.displayedSetIndex(), 0u) << "the wheel did not turn the bar";
    EXPECT_FALSE(swipeHelpShown()) << "the help stays up after the bar was turned";
    EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kHelpIconSwipeKey));
    // The next one (double tap, on a machine without sensors) comes in its place.
    EXPECT_TRUE(help->isDisplayingHelp() && help->textLabel() &&
                help->textLabel()->text() == localized("helpMessage13", "text"));
    help->clearHelpScreen();  // the overlay is shared: the next case starts without it
  }
}

// A first-use bar beside a menu opened without a press on it (a catalogue opened on a
// search): the bar turns back to the set of the lit icon and its demonstration waits,
// so the icons stand still at rest inside the screen while the menu is open; the
// demonstration goes on once the menu has gone.
TEST(MenuPanel, TheBarsDemonstrationWaitsWhileAMenuIsOpenShowingTheLitIcon) {
  for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
    SCOPED_TRACE(ui::isLandscape(o) ? "landscape" : "portrait");
    MenuPanelFixture f(true, o, false);
    auto icon = [](int tag) {
      return std::make_shared<Icon>(nullptr, "findIconIpad.png", "findIconBorderIpad.png", tag);
    };
    f.container->showIconSet({{icon(0), icon(9)}, {icon(1), icon(2), icon(3)}, {icon(5), icon(4)}});
    IconContainer& bar = f.container->iconContainer();
    ASSERT_TRUE(bar.demonstrationIsRunning());
    f.env.advance(2.5, 50);  // one demonstration turn
    ASSERT_EQ(bar.displayedSetIndex(), 1u);
    f.open(0);
    f.container->showIcons();  // as the catalogue's panel leaves the bar, beside or under it
    f.container->selectIconWithTag(0);
    const Icon& lit = *bar.iconsSets()[0][0];
    const ui::Rect screen = f.env.window().bounds();
    for (int k = 0; k < 12; ++k) {  // 6 s: more than three demonstration intervals
      f.env.advance(0.5, 10);
      SCOPED_TRACE(k);
      ASSERT_EQ(bar.displayedSetIndex(), 0u) << "the bar turned behind the menu";
      EXPECT_FALSE(lit.isHidden());
      EXPECT_TRUE(lit.isSelected());
      EXPECT_EQ(lit.presentationFrame(), lit.frame()) << "moving";
      const ui::Rect shown = lit.convertRectTo(lit.bounds(), nullptr);
      EXPECT_TRUE(screen.contains(shown.origin) && screen.contains({shown.maxX(), shown.maxY()}))
          << "the lit icon is cut by the screen's edge";
    }
    EXPECT_TRUE(bar.demonstrationIsRunning()) << "it waits, it is not over";
    f.container->removeMenu(true);
    f.env.advance(3.5, 70);
    EXPECT_NE(bar.displayedSetIndex(), 0u) << "the demonstration goes on without the menu";
  }
}

}  // namespace
}  // namespace velmora::testing
