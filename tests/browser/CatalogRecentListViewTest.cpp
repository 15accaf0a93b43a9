// The recent objects page: its rows follow the favourites catalogue's recent list, newest
// first, and a chosen row opens the object's page or gives the object to the shown page.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogRecentListView.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/FavoritesCatalog.h"

using namespace velmora;

namespace {

// Being an ObjectIndexedPage as well lets the list ask the shown page for its kind and give it
// another index, which is what reusing a page comes down to.
class RecentSamplePage : public CatalogsMenuContent, public ObjectIndexedPage {
 public:
  RecentSamplePage(std::string kind, std::uint32_t index)
      : CatalogsMenuContent("RecentSamplePage"), kind_(std::move(kind)), index_(index) {
    setIsObjectDetailedView(true);
  }
  std::string objectKind() const override { return kind_; }
  std::uint32_t objectIndex() const override { return index_; }
  void setObjectIndex(std::uint32_t index) override { index_ = index; }
  void contentDidAppear() override { ++appeared; }
  // Raised by contentDidAppear alone. The manager below does not call it on a push, so a count
  // here comes from the list reusing the page.
  int appeared = 0;

 private:
  std::string kind_;
  std::uint32_t index_;
};

// A tablet's menu as the page sees it: the object pane and the pushes.
class RecentSampleManager : public CatalogsMenuContentManager {
 public:
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) override {
    ++pushes;
    // The last page pushed becomes the one objectContentView answers with, so each selection is
    // judged against the outcome of the one before.
    shown = page;
  }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return shown; }
  void requestsMaximalLayout() override {}
  // Null at first, so the first selection finds no page to reuse and has to push.
  std::shared_ptr<CatalogsMenuContent> shown;
  int pushes = 0;
};

// Has the three keys a recent entry is read by; the kind and index choose the page, and the name
// is the row's text.
Value recentEntry(const char* kind, std::int64_t index, const char* name) {
  return Value(Value::Dictionary{{"objectKind", Value(kind)}, {"index", Value(index)}, {"name", Value(name)}});
}

}  // namespace

TEST(CatalogRecentListView, ListsTheRecentObjectsNewestFirst) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  FavoritesCatalog& favorites = FavoritesCatalog::sharedCatalog();
  // Vega goes in first and Mars second, so Mars is expected in row 0 and Vega in row 1.
  favorites.addObjectToRecent(recentEntry("S", 11, "Vega"));
  favorites.addObjectToRecent(recentEntry("P", 4, "Mars"));
  auto page = std::make_shared<CatalogRecentListView>();
  EXPECT_FALSE(page->hasBackButton());  // on a tablet
  page->view();
  page->viewDidAppear(false);
  // The shared list may hold older entries below these two, so only the first two rows are relied
  // on.
  ASSERT_GE(page->tableView()->numberOfRowsInSection(0), 2);
  auto first = std::dynamic_pointer_cast<CatalogRecentCell>(
      page->cellForRowAtIndexPath(*page->tableView(), ui::IndexPath{0, 0}));
  auto second = std::dynamic_pointer_cast<CatalogRecentCell>(
      page->cellForRowAtIndexPath(*page->tableView(), ui::IndexPath{0, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->label()->text(), "Mars");
  EXPECT_EQ(second->label()->text(), "Vega");
}

TEST(CatalogRecentListView, ReusesTheShownPageOfItsKindButNeverAcrossTheMoon) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  // Builds a page for any kind it is given, without refusing one.
  setObjectDetailPageMaker(
      [](const std::string& kind, std::uint32_t index) { return std::make_shared<RecentSamplePage>(kind, index); });
  RecentSampleManager manager;
  auto page = std::make_shared<CatalogRecentListView>();
  page->setCatalogsMenuContentManager(&manager);

  // Called directly, without a table or view. The Moon, the Sun and Mars share the kind "P" and
  // differ in their index only, 2, 0 and 4, so the kind alone cannot decide about reuse.
  page->objectHasBeenSelected(recentEntry("P", 2, "Moon"));
  ASSERT_EQ(manager.pushes, 1);
  // Holding the Moon's page keeps it alive, so the comparison below cannot be misled by a new page
  // placed at the same address.
  auto moon = manager.shown;
  page->objectHasBeenSelected(recentEntry("P", 0, "Sun"));  // Moon to Sun: a new page
  EXPECT_EQ(manager.pushes, 2);
  EXPECT_NE(manager.shown, moon);
  auto sun = std::dynamic_pointer_cast<RecentSamplePage>(manager.shown);
  page->objectHasBeenSelected(recentEntry("P", 4, "Mars"));  // Sun to Mars: reused
  EXPECT_EQ(manager.pushes, 2);
  // The page first made for the Sun now carries the index of Mars, and it was told to appear once
  // so that it can show the new object.
  EXPECT_EQ(sun->objectIndex(), 4u);
  EXPECT_EQ(sun->appeared, 1);
  page->objectHasBeenSelected(recentEntry("P", 2, "Moon"));  // and back to the Moon: new
  // The page shown is of the right kind but holds Mars, and going to the Moon needs a new page
  // just as leaving it did.
  EXPECT_EQ(manager.pushes, 3);

  page->objectHasBeenSelected(recentEntry("S", 11, "Vega"));
  auto star = std::dynamic_pointer_cast<RecentSamplePage>(manager.shown);
  page->objectHasBeenSelected(recentEntry("S", 40, "Deneb"));  // star to star: the index
  // Four pushes so far: Moon, Sun, Moon again and Vega. Deneb adds none, as it only changes the
  // index from 11 to 40.
  EXPECT_EQ(manager.pushes, 4);
  EXPECT_EQ(star->objectIndex(), 40u);
  page->objectHasBeenSelected(recentEntry("D", 31, "M31"));  // another kind: pushed
  EXPECT_EQ(manager.pushes, 5);
  page->objectHasBeenSelected(recentEntry("X", 1, "Unknown"));  // no page for the kind
  // The maker above would have made a page for "X" too, so it is the program's own code that turns
  // the unknown kind down.
  EXPECT_EQ(manager.pushes, 5);
  // Takes the maker away again, since it is shared with the tests that follow.
  setObjectDetailPageMaker(nullptr);
}
