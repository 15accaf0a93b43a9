// The phone catalogue menu: how it opens, the page stack and its slide transitions in
// both orientations, the back button, the toggle buttons and the short pages of objects.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogBrowser.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPhone.h"
#include "browser/ObjectShortView.h"
#include "catalogues/DeepSkyCatalog.h"
#include "detailviews/ObjectPageMakers.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuImages.h"
#include "menus/MenuManager.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"

using namespace velmora;

namespace {

// A page that counts what the menu tells it.
class MenuSamplePage : public CatalogsMenuContent {
 public:
  // The kind decides the flags and the pages this sample offers: a List stands for a catalogue
  // list, a Detail for an object's full page and a Short for its reduced one.
  enum class Kind { List, Detail, Short };
  MenuSamplePage(std::string name, Kind kind) : CatalogsMenuContent(std::move(name)), kind_(kind) {
    isLeftAligned_ = kind == Kind::List;
    setHasBackButton(true);
    // Detail and Short both count as object pages; what separates them is the minimal view flag
    // below, which is set for Detail alone and lets the menu be pulled down.
    setIsObjectDetailedView(kind != Kind::List);
    hasMinimalView_ = kind == Kind::Detail;
    hasVisibleButton_ = kind == Kind::List;
    setTitle(className());
  }
  std::string holographicImageName() const override { return kind_ == Kind::List ? "starsHolo.png" : ""; }
  bool isShortView() const override { return kind_ == Kind::Short; }
  // Detail and Short lead to each other: shortView() turns a Detail into a Short and
  // extendedView() turns it back. A new page is made each time, so its counters start at 0 and the
  // earlier page is not reused.
  std::shared_ptr<CatalogsMenuContent> shortView() override {
    return kind_ == Kind::Detail ? std::make_shared<MenuSamplePage>("Short", Kind::Short) : nullptr;
  }
  std::shared_ptr<CatalogsMenuContent> extendedView() override {
    return kind_ == Kind::Short ? std::make_shared<MenuSamplePage>("Detail", Kind::Detail) : nullptr;
  }
  void contentDidAppear() override { ++appeared; }
  void cancelPendingInternetAccesses() override { ++cancelled; }
  void toggleVisibility() override { ++toggled; }
  // These are counts and not flags, because the tests tell one call from two, as when going back
  // from an object page cancels it twice.
  int appeared = 0, cancelled = 0, toggled = 0;

 private:
  Kind kind_;
};

std::shared_ptr<MenuSamplePage> menuListPage(const char* name = "List") {
  return std::make_shared<MenuSamplePage>(name, MenuSamplePage::Kind::List);
}
std::shared_ptr<MenuSamplePage> menuDetailPage(const char* name = "Detail") {
  return std::make_shared<MenuSamplePage>(name, MenuSamplePage::Kind::Detail);
}

// Opens a menu on its own, without a manager or container. The root maker has to be set first,
// since loading the view makes the first page, and the layout pass comes before any frame is read.
// The maker stays installed afterwards, so a test that wants none must clear it after this call.
std::shared_ptr<CatalogsMenuIPhone> openMenu() {
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  menu->view();
  menu->layoutSubviews();
  return menu;
}

// Asks whether the page's view is loaded before touching it, so that the check itself does not
// load the view of a page the menu has not shown.
bool menuShows(CatalogsMenuIPhone& menu, CatalogsMenuContent& page) {
  return page.isViewLoaded() && page.view()->superview() == menu.view().get();
}

}  // namespace

TEST(CatalogsMenuIPhone, TheFindIconOpensTheRootListAtFullHeight) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto opened = velmora::testing::openFindMenu<CatalogsMenuIPhone>();
  auto& manager = opened.manager;
  auto& menu = opened.menu;
  ASSERT_TRUE(menu);

  auto* root = dynamic_cast<CatalogRootView*>(menu->displayedViewContent().get());
  ASSERT_TRUE(root);
  EXPECT_EQ(menu->catalogRootView(), root);
  EXPECT_FALSE(menu->dynamicBehavior()->hasMinimalLayout());
  // A fatal check, because front() on the next line needs at least one row.
  ASSERT_EQ(root->rows().size(), 32u);  // read as the page appeared
  EXPECT_EQ(root->rows().front().dictionary().get("id").string(), "Recent");
  EXPECT_TRUE(menu->backButton()->isHidden());
  // The three toggles are turned off by transparency, while the back button above is really
  // hidden, so each is tested by its own property.
  for (auto* b : {menu->visibleButton().get(), menu->idsMagButton().get(), menu->tonightFilterButton().get()})
    EXPECT_EQ(b->alpha(), 0);
  EXPECT_EQ(menu->menuTitle()->titleLabel()->text(), root->title());
  // The header stands in the panel's header zone in portrait.
  EXPECT_EQ(menu->menuTitle()->superview(), &manager->menuContainer().headerClippedMenuZone());
  manager->menuContainer().removeMenu(false);
}

TEST(CatalogsMenuIPhone, SlidesPagesInAndOutByTheTransitionTables) {
  struct Case {
    ui::InterfaceOrientation orientation;
    bool object;  // the pushed page is a detail page
  };
  for (const Case& c :
       {Case{ui::InterfaceOrientation::Portrait, false}, Case{ui::InterfaceOrientation::Portrait, true},
        Case{ui::InterfaceOrientation::LandscapeRight, false}, Case{ui::InterfaceOrientation::LandscapeRight, true}}) {
    SCOPED_TRACE(std::string(c.object ? "object" : "list") + (ui::isLandscape(c.orientation) ? " landscape" : ""));
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone, c.orientation);
    MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
    auto menu = openMenu();
    // Holding the root here keeps it alive after it leaves the menu, so its last frame can be read
    // and it can be popped back to.
    std::shared_ptr<CatalogsMenuContent> root = menu->displayedViewContent();
    const bool land = ui::isLandscape(c.orientation);
    // W is the width of the menu's view and S that of the screen. They are kept apart because the
    // landscape frames below use both.
    const double W = menu->view()->bounds().width(), S = ui::Screen::main().bounds().width();
    const double I = p.iconContainerSize(), T = p.topScreenGapSize(), m = p.menuItemsMargin();
    const double H = menu->availableHeight();
    EXPECT_EQ(H, land ? menu->view()->bounds().height() : menu->view()->bounds().height() - I);

    auto page = c.object ? menuDetailPage() : menuListPage();
    if (c.object)
      menu->pushObjectContent(page);
    else
      menu->pushContentView(page);
    // The new page waits to the right. In portrait it starts at W with the full width; in
    // landscape it is narrower by I, and an object page is measured from W while a list is
    // measured from S.
    const ui::Rect start = !land      ? ui::Rect{W, 0, W, H}
                           : c.object ? ui::Rect{W, 0, W - I, H}
                                      : ui::Rect{S, 0, S - I, H};
    // In landscape both kinds start at I + 1, but their right edges differ: a list ends at I + 1 +
    // (S - I - 1) = S, while an object page gives up T more and ends at S - T.
    const ui::Rect end = !land ? ui::Rect{0, 0, W, H} : ui::Rect{I + 1, 0, S - I - 1 - (c.object ? T : 0), H};
    // The root leaves to the left. After a list push in landscape its right edge is at I - S + (S
    // - I) = 0, just out of sight; an object push moves it by W instead of S.
    const ui::Rect rootGone = !land      ? ui::Rect{-W, 0, W, H}
                              : c.object ? ui::Rect{I - W, 0, S - I, H}
                                         : ui::Rect{I - S, 0, S - I, H};
    // The clock has not moved yet, so the presentation frame, which is what the screen shows
    // during an animation, must still be the starting one.
    EXPECT_EQ(page->view()->presentationFrame(), start);
    EXPECT_EQ(menu->displayedViewContent(), root);  // until the slide ends
    EXPECT_EQ(page->appeared, 0);
    // Half a second in five steps takes the clock past the end of the slide, so the checks that
    // follow read settled frames.
    env.advance(0.5, 5);
    EXPECT_EQ(page->view()->frame(), end);
    EXPECT_EQ(root->view()->frame(), rootGone);
    EXPECT_EQ(menu->displayedViewContent(), page);
    // The push itself records the page that was on show as the parent, which is where the back
    // button will lead.
    EXPECT_EQ(page->storedParentViewContent(), root);
    EXPECT_FALSE(menuShows(*menu, *root));
    EXPECT_EQ(page->appeared, 1);
    // The separator follows the page's edge in landscape: at I, just left of a list that starts at
    // I + 1, or at S - T, the right end of an object page. In portrait it rests at m for a list
    // and goes off to the left, at -W - m, for an object.
    const double pushedSeparator = !land ? (c.object ? -W - m : m) : (c.object ? S - T : I);
    EXPECT_EQ(menu->verticalSeparator()->frame().x(), pushedSeparator);
    EXPECT_EQ(menu->starsBackground()->isHidden(), c.object);
    EXPECT_EQ(menu->visibleButton()->alpha(), c.object ? 0 : 1);
    // The button is 54 wide, so its right edge is 10 from the view's edge in portrait (W - 64 +
    // 54) and 110 from the screen's edge in landscape (S - 164 + 54).
    EXPECT_EQ(menu->visibleButton()->frame(), (land ? ui::Rect{S - 164, 10, 54, 54} : ui::Rect{W - 64, 10, 54, 54}));

    // Back to the root: it slides in from the left and is not told it appeared.
    menu->popContentView(root);
    const ui::Rect popStart = land ? ui::Rect{I - S, 0, S - I, H} : ui::Rect{-W, 0, W, H};
    EXPECT_EQ(root->view()->presentationFrame(), popStart);
    EXPECT_EQ(page->cancelled, 1);  // at the request
    env.advance(0.5, 5);
    EXPECT_EQ(root->view()->frame(), (land ? ui::Rect{I + 1, 0, S - I - 1, H} : ui::Rect{0, 0, W, H}));
    EXPECT_EQ(page->view()->frame(), (land ? ui::Rect{S, 0, S - I, H} : ui::Rect{W, 0, W, H}));
    EXPECT_EQ(menu->verticalSeparator()->frame().x(), land ? S - T : W - m);
    EXPECT_EQ(menu->displayedViewContent(), root);
    EXPECT_FALSE(menuShows(*menu, *page));
    EXPECT_FALSE(menu->starsBackground()->isHidden());
    EXPECT_EQ(menu->visibleButton()->alpha(), 0);
  }
}

TEST(CatalogsMenuIPhone, BackFromAnObjectPageKeepsItAliveUntilBothSlidesEnd) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto menu = openMenu();
  std::shared_ptr<CatalogsMenuContent> root = menu->displayedViewContent();
  auto list = menuListPage();
  menu->pushContentView(list);
  env.advance(0.5, 5);
  // A weak pointer lets the test watch the page without owning it. The shared pointer in the block
  // below ends with the block, after which the menu side alone keeps the page alive.
  std::weak_ptr<MenuSamplePage> detail;
  {
    auto page = menuDetailPage();
    detail = page;
    // The request goes through the list and not the menu, so it also shows that the list was given
    // its menu when it was pushed.
    list->pushObjectContent(page);
  }
  env.advance(0.5, 5);
  ASSERT_EQ(menu->displayedViewContent(), detail.lock());
  EXPECT_TRUE(menu->dynamicBehavior()->hasMinimalView());  // pulling down makes it short
  // A detail page names no hologram picture, so the hologram is faded out; it returns with the
  // list, which names one.
  EXPECT_EQ(menu->hologramView()->alpha(), 0);

  menu->backButtonPressed();
  // Both pops ran: the page left the menu's children and was told twice to stop its work,
  // yet its view is still sliding out.
  ASSERT_FALSE(detail.expired());
  // lock() gives a temporary owner that is gone at the end of the statement, so these checks do
  // not prolong the page's life and spoil the expiry test below.
  EXPECT_EQ(detail.lock()->cancelled, 2);
  EXPECT_TRUE(menuShows(*menu, *detail.lock()));
  env.advance(0.5, 5);
  // The end of the slides drops the last owner. Released any earlier, the page would vanish while
  // its view was still moving; kept any longer, it would outlive its place in the menu.
  EXPECT_TRUE(detail.expired());
  EXPECT_EQ(menu->displayedViewContent(), list);
  EXPECT_EQ(list->appeared, 1);  // from its push only
  EXPECT_EQ(menu->hologramView()->alpha(), 1);
  EXPECT_EQ(menu->hologramView()->displayedImageName(), std::optional<std::string>("starsHolo.png"));
  EXPECT_EQ(menu->visibleButton()->alpha(), 1);
  EXPECT_FALSE(menu->dynamicBehavior()->hasMinimalView());
  EXPECT_FALSE(menu->backButton()->isHidden());
  // Its picture keeps to the header's left edge, in the room the insets leave (10 to 30).
  const ui::Rect picture = menu->backButton()->imageRect();
  EXPECT_GE(picture.minX(), 10);
  EXPECT_GT(picture.width(), 10);
  EXPECT_LE(picture.maxX(), 30);

  // Back again: the root list it was pushed from.
  menu->backButtonPressed();
  env.advance(0.5, 5);
  EXPECT_EQ(menu->displayedViewContent(), root);
  EXPECT_TRUE(menu->backButton()->isHidden());
}

TEST(CatalogsMenuIPhone, IgnoresAWayBackToNoPage) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto menu = openMenu();
  // This has to follow openMenu(), which installs a maker of its own. With the maker empty and no
  // parent stored, the page below has nowhere to go back to.
  CatalogsMenuContent::setRootPageMaker({});
  auto lonely = menuListPage("Lonely");
  menu->setContentView(lonely);
  EXPECT_EQ(lonely->appeared, 0);  // a replacement is announced by whoever makes it
  menu->backButtonPressed();
  menu->popContentView(nullptr);
  menu->popObjectContent(nullptr);
  menu->pushContentView(nullptr);
  env.advance(0.5, 5);
  EXPECT_EQ(menu->displayedViewContent(), lonely);
  EXPECT_TRUE(menuShows(*menu, *lonely));
  // A refused request must leave the page untouched: had it been told to cancel its work before
  // the target was checked, this count would not be 0.
  EXPECT_EQ(lonely->cancelled, 0);
}

TEST(CatalogsMenuIPhone, TogglesActOnlyForThePagesThatHaveThem) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto menu = openMenu();
  auto list = menuListPage();
  menu->pushContentView(list);
  env.advance(0.5, 5);
  // A list starts with all its objects shown, hence this picture. Each press then flips the flag,
  // calls toggleVisibility() once and changes the picture.
  EXPECT_EQ(menu->visibleButton()->currentImage(), menuImage("allButtonIphone.png"));
  menu->visibleButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_TRUE(list->showVisibleOnly());
  EXPECT_EQ(list->toggled, 1);
  EXPECT_EQ(menu->visibleButton()->currentImage(), menuImage("visibleButtonIphone.png"));
  // The action is sent straight to a button this page does not use, so it is up to the menu to
  // check the page before changing its flag.
  menu->idsMagButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_FALSE(list->showListAsMagnitudes());  // the list has no such toggle
  menu->visibleButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_FALSE(list->showVisibleOnly());
  EXPECT_EQ(list->toggled, 2);
  // At night the pictures made from then on are the red ones.
  SettingsManager::sharedManager().setBool("NightVision", true);
  // The third press turns the flag on again, so the picture expected is that of visible objects,
  // now in its night form.
  menu->visibleButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(menu->visibleButton()->currentImage(), menuImage("visibleButtonNightvisionIphone.png"));
}

TEST(CatalogsMenuIPhone, OpensOnATappedObjectsShortPage) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  Value star(Value::Dictionary{{"name", Value("Vega")}, {"index", Value(std::int64_t(3))}});
  {
    // No short page for the kind: a log line and no page.
    velmora::testing::LogCapture log;
    // No maker is installed yet, which is why the other tests that set one clear it when they
    // finish. The last argument asks for the short layout, and the menu has it even without a
    // page.
    auto menu = std::make_shared<CatalogsMenuIPhone>(star, 'S', true);
    menu->view();
    EXPECT_TRUE(log.contains("Warning cannot create ObjectShortView for kind <S>"));
    EXPECT_FALSE(menu->displayedViewContent());
    EXPECT_TRUE(menu->dynamicBehavior()->hasMinimalLayout());
  }
  std::vector<std::string> shortPagesFor;
  // The maker notes the kind and the object's name for each call, so "S" and "Vega" become
  // "SVega". It refers to the local list above and is therefore removed at the end of the test.
  setObjectShortViewMaker([&](char kind, const Value& object) -> std::shared_ptr<CatalogsMenuContent> {
    shortPagesFor.push_back(std::string(1, kind) + object["name"].string());
    return std::make_shared<MenuSamplePage>("Short", MenuSamplePage::Kind::Short);
  });
  auto menu = std::make_shared<CatalogsMenuIPhone>(star, 'S', true);
  menu->view();
  menu->layoutSubviews();
  auto first = std::dynamic_pointer_cast<MenuSamplePage>(menu->displayedViewContent());
  ASSERT_TRUE(first);
  // The first page is announced once as the menu opens, with no slide to wait for.
  EXPECT_EQ(first->appeared, 1);
  EXPECT_FALSE(menu->needsAttitudeManagerPause());  // the map keeps following the device
  EXPECT_FALSE(menu->shortMenuTitle()->isHidden());
  EXPECT_TRUE(menu->menuTitle()->isHidden());
  EXPECT_TRUE(menu->backButton()->isHidden());

  // Another tap replaces the page at once; an unknown kind keeps it.
  menu->displayObject(Value(Value::Dictionary{{"name", Value("Deneb")}}), 'S', true);
  auto second = menu->displayedViewContent();
  EXPECT_NE(second, first);
  EXPECT_EQ(first->cancelled, 1);
  EXPECT_TRUE(menuShows(*menu, *second));
  EXPECT_FALSE(menuShows(*menu, *first));
  // One entry per object shows that the maker ran once for each tap and was handed the object of
  // that tap.
  EXPECT_EQ(shortPagesFor, (std::vector<std::string>{"SVega", "SDeneb"}));

  // Growing to full height shows the detail page; shrinking, its short page again.
  menu->switchToMaximalView();
  auto detail = std::dynamic_pointer_cast<MenuSamplePage>(menu->displayedViewContent());
  ASSERT_TRUE(detail && detail->title() == "Detail");
  EXPECT_EQ(detail->appeared, 1);
  EXPECT_TRUE(menu->dynamicBehaviorPortrait()->hasMinimalView());
  menu->switchToMinimalView();
  EXPECT_EQ(menu->displayedViewContent()->title(), "Short");
  setObjectShortViewMaker({});
}

// A tapped deep-sky object or nebula, grown to its detailed page, offers a way back to
// the list it belongs to (not the root list): M31 to the Messier list, the nebulae to
// the bright and dark nebula lists.
TEST(CatalogsMenuIPhone, ATappedObjectGrownToItsPageGoesBackToItsCatalogueList) {
  struct Case {
    char kind;
    int index;  // -1: M31's index in the deep-sky catalogue
    const char* list;
    const char* object;
  };
  // The index 5 is used as it stands, while -1 makes the loop look the index up by Messier number.
  // The star row adds a page whose list is the main stars.
  for (const Case& c : {Case{'D', -1, "CatalogMessierSubsectionView", "DeepSkyDetailedView"},
                        Case{'G', 5, "CatalogLBNSectionView", "BrightNebulaDetailedView"},
                        Case{'N', 5, "CatalogLDNSectionView", "DarkNebulaDetailedView"},
                        Case{'S', 5, "CatalogMainStarsView", "StarDetailedView"}}) {
    SCOPED_TRACE(c.object);
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
    velmora::testing::RecentObjectsKept recents;
    CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
    installObjectPageMakers();
    const int index = c.index >= 0 ? c.index : DeepSkyCatalog::sharedCatalog().deepSkyIndexForMessiervalue(31);
    // A lookup that finds nothing usable has to stop the test here, before the index goes into the
    // object handed to the menu.
    ASSERT_GE(index, 0);
    // The kind is given twice, as a one-letter text inside the object and as the character passed
    // to the menu, and the two must agree.
    const Value touched(Value::Dictionary{{"index", Value(index)}, {"kind", Value(std::string(1, c.kind))}});
    auto menu = std::make_shared<CatalogsMenuIPhone>(touched, c.kind, true);
    menu->view();
    menu->layoutSubviews();
    ASSERT_TRUE(menu->displayedViewContent());
    // As the menu grown to full height does.
    menu->dynamicBehavior()->setHasMinimalLayout(false);
    menu->switchToMaximalView();
    env.advance(0.5, 5);
    menu->layoutSubviews();
    ASSERT_TRUE(menu->displayedViewContent());
    EXPECT_EQ(menu->displayedViewContent()->className(), c.object);
    EXPECT_FALSE(menu->backButton()->isHidden());
    // Nothing was pushed before this page, so the list cannot come from earlier pages in the menu;
    // it is the way back that the object's own page names.
    menu->backButtonPressed();
    env.advance(0.5, 5);
    ASSERT_TRUE(menu->displayedViewContent());
    EXPECT_EQ(menu->displayedViewContent()->className(), c.list);
    // The makers are shared by the whole program, so they are cleared after each case; the test of
    // a tapped object without a short page depends on none being installed.
    setObjectDetailPageMaker({});
    setObjectShortViewMaker({});
  }
}
