// The tablet catalogue menu: its geometry, the three modes its panes give, the animated
// transitions between them, the search bar and the order of its help.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogBrowser.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "browser/ObjectDetailPage.h"
#include "browser/ObjectShortView.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/DeepSkyCatalog.h"
#include "detailviews/ObjectDetailedView.h"
#include "detailviews/ObjectPageMakers.h"
#include "menus/HelpDisplayManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// A page that counts what the tablet menu tells it.
class IPadSamplePage : public CatalogsMenuContent {
 public:
  IPadSamplePage(std::string name, bool detail, bool backButton = true) : CatalogsMenuContent(std::move(name)) {
    isLeftAligned_ = !detail;
    setHasBackButton(backButton);
    setIsObjectDetailedView(detail);
    hasVisibleButton_ = !detail;
    setTitle(className());
  }
  std::string holographicImageName() const override { return isObjectDetailedView() ? "" : "starsHolo.png"; }
  void contentDidAppear() override { ++appeared; }
  void cancelPendingInternetAccesses() override { ++cancelled; }
  void toggleVisibility() override { ++toggled; }
  int appeared = 0, cancelled = 0, toggled = 0;
};

std::shared_ptr<IPadSamplePage> ipadList(const char* name = "List") {
  return std::make_shared<IPadSamplePage>(name, false);
}
std::shared_ptr<IPadSamplePage> ipadObject(const char* name = "Object") {
  return std::make_shared<IPadSamplePage>(name, true);
}

std::shared_ptr<CatalogsMenuIPad> openIPadMenu() {
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  CatalogRootView::registerCatalogPage("Stars", [] { return ipadList("Stars"); });
  auto menu = std::make_shared<CatalogsMenuIPad>();
  menu->view();
  menu->layoutSubviews();
  // The registry is the program's: other tests must not meet the sample page.
  CatalogRootView::registerCatalogPage("Stars", nullptr);
  return menu;
}

double ipadAlpha(const std::shared_ptr<CatalogsMenuContent>& page) {
  return page && page->isViewLoaded() ? page->view()->alpha() : -1;
}

// The phases of one transition: three of 0.2 s at most, in small steps.
void ipadSettle(velmora::testing::BrowserEnvironment& env) { env.advance(0.7, 14); }

// The root list's choice and scroll offset are the program's settings: each test leaves
// them as it found them (unset) for the other tests of the process.
class CatalogsMenuIPadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The program's page makers, installed by some cases, are no other test's.
    setObjectDetailPageMaker({});
    setObjectShortViewMaker({});
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.removeObjectForKey(kCatalogRootViewSelectedId);
    settings.removeObjectForKey(scrollKey("CatalogRootView", 0));
    settings.removeObjectForKey(scrollKey("CatalogMainStarsView", 0));
  }
};

}  // namespace

TEST_F(CatalogsMenuIPadTest, ComputesItsRectanglesInBothOrientations) {
  for (ui::InterfaceOrientation o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad, o);
    const bool land = ui::isLandscape(o);
    SCOPED_TRACE(land ? "landscape" : "portrait");
    auto menu = openIPadMenu();
    const CatalogsMenuIPad::LayoutRects& r = menu->rects();
    const double M = 300, I = 96, T = 70, h = 17, H = menu->availableHeight();
    const double W = land ? ui::Screen::main().bounds().width() : menu->view()->bounds().width();
    const double screenH = ui::Screen::main().bounds().height();
    EXPECT_EQ(H, land ? screenH - T : screenH - (menu->layoutHasIcons() ? I : 0) - T + h * 0.5);
    const double x0 = land ? I : 0, y0 = land ? T : 0;
    EXPECT_EQ(r.leftList, (ui::Rect{x0, y0, M, H}));
    EXPECT_EQ(r.middleList, (ui::Rect{x0 + M, y0, M, H}));
    EXPECT_EQ(r.object, (land ? ui::Rect{I + M, T, W - M - I + h, H} : ui::Rect{M, 0, W - M, H}));
    EXPECT_EQ(r.separator0, (ui::Rect{x0, y0, 1, H}));
    EXPECT_EQ(r.separator1, (ui::Rect{x0 + M - 1, y0, 1, H}));
    EXPECT_EQ(r.separator2, (ui::Rect{x0 + 2 * M, y0, 1, H}));
    EXPECT_EQ(r.decorations, (land ? ui::Rect{I, T, W - I + h, H} : ui::Rect{0, 0, W, H}));
    EXPECT_EQ(r.backButton, (ui::Rect{x0, 0, T, T}));
    EXPECT_EQ(r.toggleButton, (ui::Rect{W - 84, y0 + 20, 64, 64}));
    EXPECT_EQ(r.closedSearchBar, (ui::Rect{W - 60, 10, 50, 50}));
    EXPECT_EQ(r.openSearchBar, (ui::Rect{W - 510, 10, 500, 50}));
    // The elements of mode 1 stand in their places.
    EXPECT_EQ(menu->mode(), 1);
    EXPECT_EQ(menu->catalogRootView()->view()->frame(), r.leftList);
    EXPECT_EQ(menu->listViewContent()->view()->frame(), r.middleList);
    EXPECT_EQ(menu->hologramView()->frame(), r.hologram);
    EXPECT_EQ(menu->landscapeMenuBar()->isHidden(), !land);
  }
}

TEST_F(CatalogsMenuIPadTest, TheFindIconOpensTheRootListAndTheListLastChosen) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto opened = velmora::testing::openFindMenu<CatalogsMenuIPad>();
  auto& manager = opened.manager;
  auto& menu = opened.menu;
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->dynamicBehavior()->hasMinimalLayout());
  ASSERT_TRUE(dynamic_cast<CatalogRootView*>(menu->catalogRootView().get()));
  ASSERT_TRUE(menu->listViewContent());
  EXPECT_EQ(menu->listViewContent()->className(), "CatalogMainStarsView");  // "Stars" on first use
  EXPECT_EQ(menu->mode(), 1);
  EXPECT_EQ(menu->menuTitle()->titleLabel()->text(), menu->listViewContent()->title());
  EXPECT_EQ(menu->hologramView()->alpha(), 1);
  EXPECT_EQ(menu->hologramView()->displayedImageName().value_or(""), menu->listViewContent()->holographicImageName());
  EXPECT_EQ(menu->searchBar()->alpha(), 1);
  manager->menuContainer().removeMenu(false);
}

TEST_F(CatalogsMenuIPadTest, PanesGiveTheModesAndEachRequestItsTransition) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto menu = openIPadMenu();
  const CatalogsMenuIPad::LayoutRects& r = menu->rects();
  auto stars = std::dynamic_pointer_cast<IPadSamplePage>(menu->listViewContent());
  ASSERT_TRUE(stars);

  // A list pushed from the list: the old one slides 50 left fading, the new one comes
  // from 50 to the right.
  auto second = ipadList("Second");
  second->setParentViewContent(stars);
  menu->pushContentView(second);
  env.advance(0.1);
  EXPECT_NEAR(stars->view()->presentationFrame().x(), r.middleList.x() - 25, 1e-6);
  EXPECT_LT(stars->view()->presentationAlpha(), 1);
  env.advance(0.1);
  EXPECT_EQ(menu->listViewContent(), second);
  EXPECT_NEAR(second->view()->presentationFrame().x(), r.middleList.x() + 50, 1e-6);
  ipadSettle(env);
  EXPECT_EQ(second->view()->frame(), r.middleList);
  EXPECT_EQ(second->view()->alpha(), 1);
  EXPECT_EQ(second->appeared, 1);
  EXPECT_GE(stars->cancelled, 1);
  EXPECT_EQ(menu->visibleButton()->alpha(), 1);
  EXPECT_EQ(menu->backButton()->alpha(), 1);

  // An object from the list: the root list fades, the list moves left, the object fades in.
  auto object = ipadObject();
  menu->pushObjectContent(object);
  env.advance(0.2);
  EXPECT_EQ(ipadAlpha(menu->catalogRootView()), 0);
  EXPECT_EQ(menu->mode(), 2);
  env.advance(0.2);
  EXPECT_EQ(second->view()->frame(), r.leftList);
  ipadSettle(env);
  EXPECT_EQ(object->view()->frame(), r.object);
  EXPECT_EQ(object->view()->alpha(), 1);
  EXPECT_EQ(object->appeared, 1);
  EXPECT_EQ(menu->searchBar()->alpha(), 0);
  EXPECT_EQ(menu->visibleButton()->alpha(), 0);
  EXPECT_EQ(menu->objectContentView(), object);

  // Replacing the object cross-fades in place.
  auto other = ipadObject("Other");
  menu->pushObjectContent(other);
  env.advance(0.2);
  EXPECT_EQ(other->view()->frame(), r.object);
  EXPECT_NEAR(other->view()->presentationAlpha(), 0, 1e-6);
  ipadSettle(env);
  EXPECT_EQ(other->view()->alpha(), 1);
  EXPECT_EQ(object->cancelled, 1);
  EXPECT_FALSE(object->view()->superview());

  // Back: mode 1, the list in the middle and the root list shown again.
  menu->backButtonPressed();
  ipadSettle(env);
  EXPECT_EQ(menu->mode(), 1);
  EXPECT_FALSE(menu->objectViewContent());
  EXPECT_EQ(second->view()->frame(), r.middleList);
  EXPECT_EQ(ipadAlpha(menu->catalogRootView()), 1);
  EXPECT_EQ(menu->searchBar()->alpha(), 1);
  EXPECT_EQ(menu->hologramView()->alpha(), 1);

  // An object from the root list (the Sun): mode 3, the list dropped, the bar stays.
  auto sun = ipadObject("Sun");
  menu->pushObjectContentFromRoot(sun);
  ipadSettle(env);
  EXPECT_EQ(menu->mode(), 3);
  EXPECT_FALSE(menu->listViewContent());
  EXPECT_EQ(ipadAlpha(menu->catalogRootView()), 1);
  EXPECT_EQ(menu->searchBar()->alpha(), 1);
  EXPECT_EQ(sun->view()->frame(), r.object);

  // A list pushed in mode 3: the object goes, mode 1.
  auto third = ipadList("Third");
  menu->pushContentView(third);
  ipadSettle(env);
  EXPECT_EQ(menu->mode(), 1);
  EXPECT_EQ(menu->listViewContent(), third);
  EXPECT_EQ(third->view()->frame(), r.middleList);
  EXPECT_EQ(third->view()->alpha(), 1);
  EXPECT_EQ(sun->cancelled, 1);
}

TEST_F(CatalogsMenuIPadTest, RequestsWithoutAPageLeaveThePanesAsTheyAre) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto menu = openIPadMenu();
  auto list = menu->listViewContent();
  menu->pushContentView(nullptr);
  menu->popContentView(nullptr);
  menu->pushObjectContent(nullptr);
  // A list without a parent on the back button: the list stays.
  auto orphan = std::make_shared<IPadSamplePage>("Orphan", false);
  menu->pushContentView(orphan);
  ipadSettle(env);
  menu->backButtonPressed();
  ipadSettle(env);
  EXPECT_EQ(menu->listViewContent(), orphan);
  EXPECT_EQ(orphan->view()->alpha(), 1);
  EXPECT_EQ(orphan->view()->superview(), menu->view().get());
}

TEST_F(CatalogsMenuIPadTest, SearchBarOpensTheSearchPageAndAChosenResultDoesNotSearchAgain) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto menu = openIPadMenu();
  const CatalogsMenuIPad::LayoutRects& r = menu->rects();
  menu->searchBarRequiresOpenning();
  ipadSettle(env);
  EXPECT_TRUE(menu->searchBarIsOpen());
  EXPECT_EQ(menu->searchBar()->frame(), r.openSearchBar);
  EXPECT_EQ(menu->menuTitle()->alpha(), 0);
  EXPECT_EQ(menu->listViewContent(), menu->catalogSearchListView());

  // A result chosen with the bar open: the bar closes, no search is started again.
  int searches = 0;
  menu->searchBar()->addTarget([&](ui::Control&) { ++searches; }, ui::kValueChanged);
  menu->pushObjectContent(ipadObject());
  ipadSettle(env);
  EXPECT_FALSE(menu->searchBarIsOpen());
  EXPECT_EQ(searches, 0);
  EXPECT_EQ(menu->searchBar()->frame(), r.closedSearchBar);
  EXPECT_EQ(menu->menuTitle()->alpha(), 1);
  EXPECT_EQ(menu->mode(), 2);
}

// Back (Esc on a computer) does what the back arrow on show does: an object page opened
// from a list without a way back of its own (the search results) closes to that list,
// and only then is there nothing left for the menu to go back to.
TEST_F(CatalogsMenuIPadTest, BackClosesAnObjectPageBesideAListWithoutItsOwnBack) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto menu = openIPadMenu();
  auto results = std::make_shared<IPadSamplePage>("Results", false, false);
  menu->pushContentView(results);
  ipadSettle(env);
  menu->pushObjectContent(ipadObject());
  ipadSettle(env);
  ASSERT_EQ(menu->mode(), 2);
  EXPECT_EQ(menu->backButton()->alpha(), 1) << "the page shows its back arrow";
  EXPECT_TRUE(menu->goBack());
  ipadSettle(env);
  EXPECT_EQ(menu->mode(), 1);
  EXPECT_EQ(menu->listViewContent(), results);
  EXPECT_EQ(menu->backButton()->alpha(), 0);
  EXPECT_FALSE(menu->goBack()) << "the results list has no way back: the menu closes next";
}

// Under the search's results no catalogue of the root list is lit (they are no
// catalogue's list), and choosing the one chosen before opens it again; Esc (back) leaves
// the results one step, for the catalogue chosen in the root list, lit again, before
// the menu itself closes.
TEST_F(CatalogsMenuIPadTest, UnderASearchNoCatalogueIsLitAndBackLeavesTheResultsForTheChosenOne) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto opened = velmora::testing::openFindMenu<CatalogsMenuIPad>();
  auto& manager = opened.manager;
  auto& menu = opened.menu;
  ASSERT_TRUE(menu);
  auto* root = dynamic_cast<CatalogRootView*>(menu->catalogRootView().get());
  ASSERT_TRUE(root);
  auto rowOf = [&](const std::string& id) {
    for (std::size_t i = 0; i < root->rows().size(); ++i)
      if (root->rows()[i]["id"].toString() == id) return int(i);
    return -1;
  };
  auto litRows = [&] {
    std::vector<std::string> lit;
    for (int i = 0; i < int(root->rows().size()); ++i)
      if (root->cellForRowAtIndexPath(*root->tableView(), {0, i})->isSelected())
        lit.push_back(root->rows()[std::size_t(i)]["id"].toString());
    return lit;
  };
  using Ids = std::vector<std::string>;
  root->selectRow(rowOf("Planets"));
  ipadSettle(env);
  ASSERT_EQ(menu->listViewContent()->className(), "CatalogPlanetsView");
  EXPECT_EQ(litRows(), Ids{"Planets"});

  // The bar opened shows the results page; Esc closes the bar first (as Return does), the
  // results staying.
  menu->searchBarRequiresOpenning();
  ipadSettle(env);
  ASSERT_EQ(menu->listViewContent(), menu->catalogSearchListView());
  EXPECT_EQ(litRows(), Ids{}) << "a category lit under the search";
  EXPECT_TRUE(menu->goBack());
  ipadSettle(env);
  EXPECT_FALSE(menu->searchBarIsOpen());
  ASSERT_EQ(menu->listViewContent(), menu->catalogSearchListView());
  EXPECT_EQ(litRows(), Ids{});
  // The next Esc: back to the catalogue chosen, lit again; then nothing is left to leave.
  EXPECT_TRUE(menu->goBack()) << "the menu would close from the search's results";
  ipadSettle(env);
  EXPECT_EQ(menu->listViewContent()->className(), "CatalogPlanetsView");
  EXPECT_EQ(menu->mode(), 1);
  EXPECT_EQ(litRows(), Ids{"Planets"});
  EXPECT_FALSE(menu->goBack());

  // Under the results, the catalogue chosen before opens again when chosen.
  menu->searchBarRequiresOpenning();
  ipadSettle(env);
  menu->goBack();
  ipadSettle(env);
  ASSERT_EQ(menu->listViewContent(), menu->catalogSearchListView());
  root->selectRow(rowOf("Planets"));
  ipadSettle(env);
  EXPECT_EQ(menu->listViewContent()->className(), "CatalogPlanetsView");
  EXPECT_EQ(litRows(), Ids{"Planets"});
  manager->menuContainer().removeMenu(false);
}

// The Sun and the Moon are chosen in the root list as pages of their own, filling the pane
// beside it. A search started over one and left with Esc (back) brings the page back as it
// was: over the whole pane, its picture as large as before, not squeezed into the
// column of a catalogue's list.
TEST_F(CatalogsMenuIPadTest, BackFromASearchOverTheSunOrTheMoonBringsItsPageBackAsItWas) {
  for (const char* id : {"Moon", "Sun"}) {
    SCOPED_TRACE(id);
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight);
    velmora::testing::RecentObjectsKept recent;
    installObjectPageMakers();
    auto opened = velmora::testing::openFindMenu<CatalogsMenuIPad>();
    auto& menu = opened.menu;
    ASSERT_TRUE(menu);
    auto* root = dynamic_cast<CatalogRootView*>(menu->catalogRootView().get());
    ASSERT_TRUE(root);
    int row = -1;
    for (std::size_t i = 0; i < root->rows().size(); ++i)
      if (root->rows()[i]["id"].toString() == id) row = int(i);
    root->selectRow(row);
    ipadSettle(env);
    ASSERT_EQ(menu->mode(), 3);
    auto* page = dynamic_cast<ObjectDetailedView*>(menu->objectViewContent().get());
    ASSERT_TRUE(page && page->illustration());
    const ui::Rect frame = page->view()->frame();
    const ui::Size picture = page->illustration()->frame().size;
    EXPECT_EQ(frame, menu->rects().object);

    // The search icon, a name, Return: the results; Esc leaves them.
    menu->searchBarRequiresOpenning();
    ipadSettle(env);
    menu->searchBar()->searchedText()->setText("vega");
    menu->searchBar()->textFieldShouldReturn(*menu->searchBar()->searchedText());
    for (int k = 0; k < 3000 && CatalogSearch::sharedCatalog().isSearching(); ++k) env.advance(0.02);
    ipadSettle(env);
    ASSERT_EQ(menu->listViewContent(), menu->catalogSearchListView());
    EXPECT_TRUE(menu->goBack());
    ipadSettle(env);

    // The page, in whichever pane it came back.
    page = dynamic_cast<ObjectDetailedView*>(
        (menu->objectViewContent() ? menu->objectViewContent() : menu->listViewContent()).get());
    ASSERT_TRUE(page && page->illustration());
    EXPECT_EQ(page->title(), localized(id));
    EXPECT_EQ(page->view()->frame(), frame);
    EXPECT_EQ(page->view()->alpha(), 1);
    EXPECT_EQ(page->illustration()->frame().size, picture);
    EXPECT_EQ(menu->mode(), 3);
    EXPECT_EQ(menu->listViewContent(), nullptr) << "the page came back as a list";
    EXPECT_FALSE(menu->goBack()) << "nothing is left to leave but the menu";
    opened.manager->menuContainer().removeMenu(false);
  }
}

TEST_F(CatalogsMenuIPadTest, OffersItsHelpInOrderAndNoneOverAShortPage) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto menu = openIPadMenu();
  HelpDisplayManager& help = *HelpDisplayManager::sharedManager();
  auto shownKey = [&]() -> std::string {
    for (const char* key : {kMenuCloseOrangeBarHelp, kMenuCloseActiveIconHelp, kCatalogsMenuTextualSearchHelp})
      if (help.helpNeededForKey(key)) return key;
    return "";
  };
  ASSERT_TRUE(help.isDisplayingHelp());
  EXPECT_EQ(shownKey(), kMenuCloseOrangeBarHelp);
  menu->helpHasBeenAcknownleged(0);
  EXPECT_EQ(shownKey(), kMenuCloseActiveIconHelp);
  EXPECT_TRUE(help.isDisplayingHelp());
  // The textual search waits while the bar is hidden (mode 2).
  menu->pushContentView(ipadList("Second"));
  ipadSettle(env);
  menu->pushObjectContent(ipadObject());
  ipadSettle(env);
  menu->helpHasBeenAcknownleged(1);
  EXPECT_FALSE(help.isDisplayingHelp());
  menu->backButtonPressed();
  ipadSettle(env);
  menu->layoutSubviews();
  EXPECT_TRUE(help.isDisplayingHelp());
  menu->helpHasBeenAcknownleged(2);
  EXPECT_FALSE(help.isDisplayingHelp());
  EXPECT_EQ(shownKey(), "");
}

// A tapped object's short page, swiped up, opens the detailed page in mode 2 under the
// list that page names as its way back (it has no stored parent): the main stars for a
// star, the planets for a planet, the Messier list for a deep-sky object (M31), the
// bright and dark nebula lists for the nebulae; its back button then returns to that list.
TEST_F(CatalogsMenuIPadTest, ATappedObjectSwipedUpOpensUnderItsCatalogueList) {
  struct Case {
    char kind;
    int index;  // -1: M31's index in the deep-sky catalogue
    const char* list;
    const char* object;
  };
  for (const Case& c : {Case{'S', 5, "CatalogMainStarsView", "StarDetailedView"},
                        Case{'P', 5, "CatalogPlanetsView", "PlanetDetailedView"},
                        Case{'D', -1, "CatalogMessierSubsectionView", "DeepSkyDetailedView"},
                        Case{'G', 5, "CatalogLBNSectionView", "BrightNebulaDetailedView"},
                        Case{'N', 5, "CatalogLDNSectionView", "DarkNebulaDetailedView"}}) {
    SCOPED_TRACE(c.object);
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
    velmora::testing::RecentObjectsKept recents;
    installObjectPageMakers();
    const int index = c.index >= 0 ? c.index : DeepSkyCatalog::sharedCatalog().deepSkyIndexForMessiervalue(31);
    ASSERT_GE(index, 0);
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    auto manager = std::make_shared<MenuManager>();
    window->addSubview(manager->view());
    registerCatalogBrowser(*manager);
    const Value touched(Value::Dictionary{{"index", Value(index)}, {"kind", Value(std::string(1, c.kind))}});
    auto menu = std::make_shared<CatalogsMenuIPad>(touched, c.kind, true);
    manager->menuContainer().setMenu(menu);
    manager->addChildViewController(menu);
    ASSERT_TRUE(menu->shortViewContent());
    menu->requestsMaximalLayout();  // as a swipe up does
    ipadSettle(env);
    ASSERT_FALSE(menu->dynamicBehavior()->hasMinimalLayout());
    ASSERT_TRUE(menu->objectViewContent());
    EXPECT_EQ(menu->objectViewContent()->className(), c.object);
    EXPECT_EQ(menu->mode(), 2);
    ASSERT_TRUE(menu->listViewContent());
    EXPECT_EQ(menu->listViewContent()->className(), c.list);
    EXPECT_EQ(menu->backButton()->alpha(), 1);
    EXPECT_EQ(menu->listViewContent()->view()->alpha(), 1);
    EXPECT_EQ(menu->catalogRootView()->view()->alpha(), 0);
    menu->backButtonPressed();
    ipadSettle(env);
    EXPECT_EQ(menu->mode(), 1);
    EXPECT_EQ(menu->listViewContent()->className(), c.list);
    manager->menuContainer().removeMenu(false);
    setObjectDetailPageMaker({});
    setObjectShortViewMaker({});
  }
}
