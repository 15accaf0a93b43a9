// The root list of catalogues: its rows, the stored choice, what a choice opens, the
// layout by device and orientation, and the scroll position across showings.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogBrowser.h"
#include "browser/CatalogRootView.h"
#include "browser/ObjectDetailPage.h"
#include "browser/ObjectShortView.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/RootCatalog.h"
#include "detailviews/ObjectPageMakers.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// Stands in for the menu that hosts the root list: it performs no push or pop but records each
// one, in order, so a test can compare the exact sequence of requests. The title, full-screen and
// layout calls do nothing, and objectContentView answers null, as if no object page were open.
class RootRequests : public CatalogsMenuContentManager {
 public:
  // One entry per request, the verb and the page's class name, such as "push CatalogCometsView".
  std::vector<std::string> calls;
  // Grows in step with calls, so the same index in both names one request. The shared pointers
  // keep each page alive for checks after selectRow has returned.
  std::vector<std::shared_ptr<CatalogsMenuContent>> pages;
  void pushContentView(std::shared_ptr<CatalogsMenuContent> p) override { add("push", p); }
  void popContentView(std::shared_ptr<CatalogsMenuContent> p) override { add("pop", p); }
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { add("pushObject", p); }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { add("popObject", p); }
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> p) override { add("pushFromRoot", p); }
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}

 private:
  // The page is dereferenced for its class name, so a request must carry a page.
  void add(const char* what, const std::shared_ptr<CatalogsMenuContent>& p) {
    calls.push_back(std::string(what) + " " + p->className());
    pages.push_back(p);
  }
};

// The program's own pages for every id, the Sun's and the Moon's object pages included;
// put away after each test, so that no other test meets them.
class CatalogRootViewTest : public ::testing::Test {
 protected:
  // Both makers register with state that outlives the fixture, which is why TearDown has to undo
  // each of them.
  void SetUp() override {
    registerCatalogPages();
    installObjectPageMakers();
  }
  void TearDown() override {
    // Walks the catalogue's own content rather than a list of ids kept here, so a newly added row
    // is unregistered too. The empty maker takes the place of the registered one.
    for (const Value& row : RootCatalog::catalogContent())
      CatalogRootView::registerCatalogPage(row.dictionary().get("id").string(), {});
    setObjectDetailPageMaker({});
    setObjectShortViewMaker({});
    // The stored choice would otherwise carry over, and the first-launch check, which expects a
    // null setting, would depend on the order of the tests.
    SettingsManager::sharedManager().removeObjectForKey(kCatalogRootViewSelectedId);
  }
};

// Finds a row by id, so that the tests don't depend on row numbers. The rows must be loaded, which
// is why callers run viewWillAppear first; an unknown id gives -1, which the callers pass on
// unchecked.
int rootRowOf(const CatalogRootView& root, const std::string& id) {
  for (std::size_t i = 0; i < root.rows().size(); ++i)
    if (root.rows()[i].dictionary().get("id").string() == id) return int(i);
  return -1;
}

}  // namespace

TEST_F(CatalogRootViewTest, ListsTheCataloguesAndOpensTheChoice) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  velmora::testing::RecentObjectsKept keptRecents;
  SettingsManager& settings = SettingsManager::sharedManager();
  auto root = std::make_shared<CatalogRootView>();
  EXPECT_FALSE(root->hasBackButton());
  EXPECT_TRUE(root->isRightAligned());
  root->view();
  root->viewWillAppear(false);
  // Stops the test on a wrong count, since front() and back() below need a list that isn't empty.
  ASSERT_EQ(root->rows().size(), 32u);
  EXPECT_EQ(root->rows().front().dictionary().get("id").string(), "Recent");
  EXPECT_EQ(root->rows().back().dictionary().get("id").string(), "DCLd");
  // The table is asked separately, because it keeps its own count and could differ from rows().
  EXPECT_EQ(root->tableView()->numberOfRowsInSection(0), 32);

  // First launch: no choice yet, "Stars" stored and its page answered.
  EXPECT_TRUE(settings.objectForKey(kCatalogRootViewSelectedId).isNull());
  // Asking for the selected page also writes the default choice, so the null check has to come
  // before this call.
  auto selected = root->selectedCatalogsMenuContent();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->className(), "CatalogMainStarsView");
  EXPECT_EQ(settings.objectForKey(kCatalogRootViewSelectedId).string(), "Stars");
  // A stored id without a page falls back the same way.
  settings.setObject(kCatalogRootViewSelectedId, Value("Nowhere"));
  EXPECT_EQ(root->selectedCatalogsMenuContent()->className(), "CatalogMainStarsView");

  RootRequests menu;
  root->setCatalogsMenuContentManager(&menu);
  // The recent list is shared by the whole process and may already hold entries, so the test
  // compares growth, not an absolute size.
  std::size_t recentBefore = FavoritesCatalog::sharedCatalog().recentObjects().size();
  root->selectRow(rootRowOf(*root, "Sun"));
  root->selectRow(rootRowOf(*root, "Stars"));
  // On the phone a repeated choice pushes again; the tablet test below expects the second one to
  // be dropped.
  root->selectRow(rootRowOf(*root, "Stars"));
  root->selectRow(rootRowOf(*root, "Comets"));
  root->selectRow(99);  // no such row
  // Five selections give four requests: row 99 lies past the 32 rows and asks for nothing. Only
  // the Sun goes through pushFromRoot, because it opens an object page and not a list.
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"pushFromRoot PlanetDetailedView", "push CatalogMainStarsView",
                                                  "push CatalogMainStarsView", "push CatalogCometsView"}));
  // The last valid choice stays stored; the row that doesn't exist leaves it alone.
  EXPECT_EQ(settings.objectForKey(kCatalogRootViewSelectedId).string(), "Comets");
  const auto& recents = FavoritesCatalog::sharedCatalog().recentObjects();
  // Four pages were opened but only one entry was added: the Sun is an object and is filed, while
  // the lists of stars and comets are not.
  ASSERT_EQ(recents.size(), recentBefore + 1);
  EXPECT_EQ(recents.front().dictionary().get("objectKind").string(), "P");
  EXPECT_EQ(recents.front().dictionary().get("index").toDouble(), 0);
}

// Every row opens its page on both devices; the Sun and the Moon open their object page
// from the root, with a way back on the phone only (on a tablet the root list stays beside it).
TEST_F(CatalogRootViewTest, EveryRowOpensAPageAndTheSunAndMoonTheirObjectPage) {
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    velmora::testing::BrowserEnvironment env(idiom);
    const bool pad = idiom == ui::UserInterfaceIdiom::Pad;
    SCOPED_TRACE(pad ? "tablet" : "phone");
    velmora::testing::RecentObjectsKept recents;
    auto root = std::make_shared<CatalogRootView>();
    root->view();
    root->viewWillAppear(false);
    RootRequests menu;
    root->setCatalogsMenuContentManager(&menu);
    for (const Value& row : root->rows()) {
      const std::string id = row.dictionary().get("id").string();
      // Cleared for each row, so that a size of 1 proves this row made exactly one request and
      // front() is its page.
      menu.calls.clear();
      menu.pages.clear();
      root->selectRow(rootRowOf(*root, id));
      ASSERT_EQ(menu.pages.size(), 1u) << id;
      const auto& page = menu.pages.front();
      if (id != "Sun" && id != "Moon") {
        // The space in the prefix matters: "pushFromRoot ..." and "pushObject ..." also begin with
        // "push" but fail here, since their fifth character is a letter.
        EXPECT_EQ(menu.calls.front().rfind("push ", 0), 0u) << id << ": " << menu.calls.front();
        EXPECT_FALSE(page->isObjectDetailedView()) << id;
        continue;
      }
      EXPECT_EQ(menu.calls.front(), "pushFromRoot PlanetDetailedView") << id;
      EXPECT_TRUE(page->isObjectDetailedView());
      EXPECT_EQ(page->hasBackButton(), !pad) << id;
      // The menu sees only the general page type; the kind and index come from a second interface,
      // and the cast gives null if the page lacks it.
      auto* body = dynamic_cast<ObjectIndexedPage*>(page.get());
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->objectKind(), "P");
      EXPECT_EQ(body->objectIndex(), id == "Sun" ? 0u : 2u);
      bool filed = false;
      // Kind, index and name must all match within one entry: for the Moon "P", 2 and "Moon". The
      // whole list is searched, so the place of the entry doesn't matter.
      for (const Value& recent : FavoritesCatalog::sharedCatalog().recentObjects())
        filed = filed || (recent["objectKind"].toString() == "P" &&
                          recent["index"].toInteger() == (id == "Sun" ? 0 : 2) && recent["name"].toString() == id);
      EXPECT_TRUE(filed) << id;
    }
  }
}

TEST_F(CatalogRootViewTest, OnATabletMarksTheChoiceAndIgnoresChoosingItAgain) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto root = std::make_shared<CatalogRootView>();
  root->view();
  root->viewWillAppear(false);
  RootRequests menu;
  root->setCatalogsMenuContentManager(&menu);
  root->selectRow(rootRowOf(*root, "Planets"));
  root->selectRow(rootRowOf(*root, "Planets"));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"push CatalogPlanetsView"}));
  // The cells are requested after the choice, so their selected state has to reflect it.
  auto marked = root->cellForRowAtIndexPath(*root->tableView(), {0, rootRowOf(*root, "Planets")});
  auto plain = root->cellForRowAtIndexPath(*root->tableView(), {0, rootRowOf(*root, "Stars")});
  EXPECT_TRUE(marked->isSelected());
  EXPECT_FALSE(plain->isSelected());
}

TEST(CatalogRootView, LaysOutTheListByDeviceAndOrientation) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    // True for the phone cases. It picks the landscape formula as well as the expected number of
    // subviews.
    bool gradient;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, true},
                        Case{ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeRight, true},
                        Case{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, false},
                        Case{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, false}}) {
    // The device is set before the margins are read and the view is built, so both belong to the
    // same case.
    velmora::testing::BrowserEnvironment env(c.idiom, c.orientation);
    MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
    auto root = std::make_shared<CatalogRootView>();
    ui::Rect b = root->view()->bounds();
    double m = p.menuItemsMargin();
    // With made-up sizes of width 480, margin 10 and gap 20, portrait gives 460, phone landscape
    // 430 and tablet landscape 450.
    double want = !ui::isLandscape(c.orientation) ? b.size.width - 2 * m
                  : c.gradient                    ? b.size.width - 3 * m - p.topScreenGapSize()
                                                  : b.size.width - 3 * m;
    EXPECT_EQ(root->tableView()->frame(), (ui::Rect{0, 0, want, b.size.height}));
    EXPECT_EQ(root->view()->subviews().size(), c.gradient ? 2u : 1u);
  }
}

TEST(CatalogRootView, ReturnsToItsScrollPositionWhenShownAgain) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait);
  auto root = std::make_shared<CatalogRootView>();
  root->view();
  root->viewWillAppear(false);
  root->viewDidAppear(false);
  EXPECT_EQ(root->tableView()->contentOffset().y, 0);
  // Set without animation, so the offset is already 140 when the page disappears and saves it.
  root->tableView()->setContentOffset({0, 140}, false);
  root->viewDidDisappear(false);
  EXPECT_TRUE(root->rows().empty());
  // Kept on disk, so that it survives a restart.
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  // A second UserDefaults opened on the same file reads what was written to disk, not the values
  // the first one holds in memory.
  EXPECT_EQ(UserDefaults(UserDefaults::standard().filePath()).floatForKey("CatalogRootView0"), 140);
  // A new view has no offset of its own, so the 140 below can only come from the stored setting.
  auto again = std::make_shared<CatalogRootView>();
  again->view();
  again->viewWillAppear(false);
  again->viewDidAppear(false);
  EXPECT_EQ(again->tableView()->contentOffset().y, 140);
  // A stored offset past the list opens at the top.
  SettingsManager::sharedManager().setFloat("CatalogRootView0", 1e6f);
  auto third = std::make_shared<CatalogRootView>();
  third->view();
  third->viewWillAppear(false);
  third->viewDidAppear(false);
  // The oversized offset is dropped for 0, not clamped to the last rows.
  EXPECT_EQ(third->tableView()->contentOffset().y, 0);
}
