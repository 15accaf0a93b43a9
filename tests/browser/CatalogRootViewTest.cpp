// The root list of catalogues: its rows, the stored choice, what a choice opens, the
// layout by device and orientation, and the scroll position across showings.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogRootView.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

class RootRequests : public CatalogsMenuContentManager {
 public:
  std::vector<std::string> calls;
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
  void add(const char* what, const std::shared_ptr<CatalogsMenuContent>& p) {
    calls.push_back(std::string(what) + " " + p->className());
  }
};

class RootSamplePage : public CatalogsMenuContent {
 public:
  explicit RootSamplePage(std::string name) : CatalogsMenuContent(std::move(name)) {}
};

void registerRootSamplePages() {
  for (const char* id : {"Stars", "Sun", "Planets"})
    CatalogRootView::registerCatalogPage(id,
                                         [id] { return std::make_shared<RootSamplePage>(std::string("Page") + id); });
}

int rootRowOf(const CatalogRootView& root, const std::string& id) {
  for (std::size_t i = 0; i < root.rows().size(); ++i)
    if (root.rows()[i].dictionary().get("id").string() == id) return int(i);
  return -1;
}

}  // namespace

TEST(CatalogRootView, ListsTheCataloguesAndOpensTheChoice) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  registerRootSamplePages();
  SettingsManager& settings = SettingsManager::sharedManager();
  auto root = std::make_shared<CatalogRootView>();
  EXPECT_FALSE(root->hasBackButton());
  EXPECT_TRUE(root->isRightAligned());
  root->view();
  root->viewWillAppear(false);
  ASSERT_EQ(root->rows().size(), 32u);
  EXPECT_EQ(root->rows().front().dictionary().get("id").string(), "Recent");
  EXPECT_EQ(root->rows().back().dictionary().get("id").string(), "DCLd");
  EXPECT_EQ(root->tableView()->numberOfRowsInSection(0), 32);

  // First launch: no choice yet, "Stars" stored and its page answered.
  EXPECT_TRUE(settings.objectForKey(kCatalogRootViewSelectedId).isNull());
  auto selected = root->selectedCatalogsMenuContent();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->className(), "PageStars");
  EXPECT_EQ(settings.objectForKey(kCatalogRootViewSelectedId).string(), "Stars");
  // A stored id without a page falls back the same way.
  settings.setObject(kCatalogRootViewSelectedId, Value("Nowhere"));
  EXPECT_EQ(root->selectedCatalogsMenuContent()->className(), "PageStars");

  RootRequests menu;
  root->setCatalogsMenuContentManager(&menu);
  std::size_t recentBefore = FavoritesCatalog::sharedCatalog().recentObjects().size();
  root->selectRow(rootRowOf(*root, "Sun"));
  root->selectRow(rootRowOf(*root, "Stars"));
  root->selectRow(rootRowOf(*root, "Stars"));
  root->selectRow(rootRowOf(*root, "Comets"));  // no page yet: nothing opens
  root->selectRow(99);                          // no such row
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"pushFromRoot PageSun", "push PageStars", "push PageStars"}));
  EXPECT_EQ(settings.objectForKey(kCatalogRootViewSelectedId).string(), "Comets");
  const auto& recents = FavoritesCatalog::sharedCatalog().recentObjects();
  ASSERT_EQ(recents.size(), recentBefore + 1);
  EXPECT_EQ(recents.front().dictionary().get("objectKind").string(), "P");
  EXPECT_EQ(recents.front().dictionary().get("index").toDouble(), 0);
  for (const char* id : {"Stars", "Sun", "Planets"}) CatalogRootView::registerCatalogPage(id, {});
}

TEST(CatalogRootView, OnATabletMarksTheChoiceAndIgnoresChoosingItAgain) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  registerRootSamplePages();
  auto root = std::make_shared<CatalogRootView>();
  root->view();
  root->viewWillAppear(false);
  RootRequests menu;
  root->setCatalogsMenuContentManager(&menu);
  root->selectRow(rootRowOf(*root, "Planets"));
  root->selectRow(rootRowOf(*root, "Planets"));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"push PagePlanets"}));
  auto marked = root->cellForRowAtIndexPath(*root->tableView(), {0, rootRowOf(*root, "Planets")});
  auto plain = root->cellForRowAtIndexPath(*root->tableView(), {0, rootRowOf(*root, "Stars")});
  EXPECT_TRUE(marked->isSelected());
  EXPECT_FALSE(plain->isSelected());
  for (const char* id : {"Stars", "Sun", "Planets"}) CatalogRootView::registerCatalogPage(id, {});
}

TEST(CatalogRootView, LaysOutTheListByDeviceAndOrientation) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    bool gradient;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, true},
                        Case{ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeRight, true},
                        Case{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, false},
                        Case{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, false}}) {
    velmora::testing::BrowserEnvironment env(c.idiom, c.orientation);
    MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
    auto root = std::make_shared<CatalogRootView>();
    ui::Rect b = root->view()->bounds();
    double m = p.menuItemsMargin();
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
  root->tableView()->setContentOffset({0, 140}, false);
  root->viewDidDisappear(false);
  EXPECT_TRUE(root->rows().empty());
  // Kept on disk, so that it survives a restart.
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  EXPECT_EQ(UserDefaults(UserDefaults::standard().filePath()).floatForKey("CatalogRootView0"), 140);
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
  EXPECT_EQ(third->tableView()->contentOffset().y, 0);
}
