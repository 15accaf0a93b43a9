// The common form of the catalogue lists: rows fetched while shown, the visible-only
// list, the scroll position, opening an object and the right swipe back.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogCells.h"
#include "browser/CatalogListView.h"
#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/FavoritesCatalog.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// The index is the character code of the name's first letter, so rows with the same name share it:
// 83 for "Shown", 72 for "Hidden".
Value listSampleRow(const char* name, bool visible) {
  return Value(Value::Dictionary{{"name", Value(name)},
                                 {"entryName", Value(name)},
                                 {"index", Value(std::int64_t(name[0]))},
                                 {"visibleToObserver", Value(visible)}});
}

// Keeps the name of the row it was opened from, which lets a test tell which row led here.
class ListSampleObjectPage : public CatalogsMenuContent {
 public:
  explicit ListSampleObjectPage(std::string object)
      : CatalogsMenuContent("ListSampleObjectPage"), object(std::move(object)) {
    setIsObjectDetailedView(true);
  }
  std::string object;
};

class ListSamplePage : public CatalogListView {
 public:
  ListSamplePage() : CatalogListView("ListSamplePage", "Stars") { setVisibleButton(true, false); }
  int fetched = 0;

 protected:
  // Every third row, starting with row 0, is visible, which makes 20 of the 60. The counter shows
  // how often the page asked for its rows.
  CatalogListRows fetchRows() override {
    ++fetched;
    Value::Array rows;
    for (int i = 0; i < 60; ++i) rows.push_back(listSampleRow(i % 3 ? "Hidden" : "Shown", i % 3 == 0));
    return splitByVisibility(std::move(rows));
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override {
    auto cell =
        std::dynamic_pointer_cast<CatalogCell>(table.dequeueReusableCellWithIdentifier(CatalogCell::reuseIdentifier()));
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // type; a new cell covers both cases.
    if (!cell) cell = std::make_shared<CatalogCell>();
    cell->setDataDictionary(row.isDictionary() ? row.dictionary() : Value::Dictionary());
    return cell;
  }
  void didSelectRow(const Value& row) override {
    Value recent(Value::Dictionary{{"objectKind", Value("S")}, {"index", row["index"]}, {"name", row["name"]}});
    // The lambda holds the row by reference, so it must run while that row is still alive.
    openObjectRow(recent, row, [&] { return std::make_shared<ListSampleObjectPage>(row["name"].string()); });
  }
};

}  // namespace

TEST(CatalogListView, ShowsItsRowsWhileOnScreenAndKeepsItsPlace) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto page = std::make_shared<ListSamplePage>();
  EXPECT_TRUE(page->isLeftAligned());
  EXPECT_TRUE(page->hasBackButton());
  EXPECT_TRUE(page->hasVisibleButton());
  page->view();
  page->viewDidAppear(false);
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 60);
  page->setShowVisibleOnly(true);
  // The flag is set first and this call applies it without flipping it back, which takes the table
  // from 60 rows to 20.
  page->toggleVisibility();
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 20);
  page->setShowVisibleOnly(false);
  page->toggleVisibility();

  EXPECT_EQ(page->scrollPositionKey(), "ListSamplePage0");
  // The offset is set while the page still counts as shown, because it is the disappearing that
  // stores it under the key above and empties the rows.
  page->tableView()->setContentOffset({0, 210}, false);
  page->viewDidDisappear(false);
  EXPECT_TRUE(page->displayedRows().empty());
  // The offset is on disk, not only in the store's memory.
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  // A second store built from the same file can only know what was really written there.
  UserDefaults reread(UserDefaults::standard().filePath());
  EXPECT_EQ(reread.floatForKey("ListSamplePage0"), 210);

  page->viewDidAppear(false);
  // One fetch for each appearance. The two changes of visibility in between worked on the rows
  // already fetched.
  EXPECT_EQ(page->fetched, 2);
  EXPECT_EQ(page->tableView()->contentOffset().y, 210);
}

TEST(CatalogListView, OpensAnObjectAndSwipesBackToItsParent) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  window->addSubview(menu->view());
  // Taken before the list is pushed, so that the swipe at the end can be checked against it.
  auto root = menu->displayedViewContent();
  auto list = std::make_shared<ListSamplePage>();
  menu->pushContentView(list);
  env.advance(0.5, 5);
  ASSERT_EQ(menu->displayedViewContent(), list);
  list->viewDidAppear(false);

  // Row 3 is a multiple of three and so a "Shown" one; row 1 or 2 would open a page named
  // "Hidden".
  list->didSelectRowAtIndexPath(*list->tableView(), {0, 3});
  env.advance(0.5, 5);
  auto object = std::dynamic_pointer_cast<ListSampleObjectPage>(menu->displayedViewContent());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->object, "Shown");
  // The newest entry stands first, so the front one is the object just opened, with the kind and
  // name that didSelectRow filed.
  const Value& recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["objectKind"].string(), "S");
  EXPECT_EQ(recent["name"].string(), "Shown");
  // Back leaves the object page for the list alone, which the swipe below needs as its starting
  // point.
  menu->backButtonPressed();
  env.advance(0.5, 5);
  ASSERT_EQ(menu->displayedViewContent(), list);

  // A quick drag to the right over the list takes the menu back to the root.
  auto& app = ui::Application::shared();
  const double y = ui::Screen::main().bounds().height() / 2;
  // One touch travels 100 points to the right in 0.1 s at a constant height, then lifts 0.01 s
  // later where it stopped. The times are passed in by hand, so the speed doesn't depend on how
  // fast the test runs.
  app.sendTouches({{1, ui::TouchPhase::Began, {100, y}}}, 10.0);
  app.sendTouches({{1, ui::TouchPhase::Moved, {200, y}}}, 10.1);
  app.sendTouches({{1, ui::TouchPhase::Ended, {200, y}}}, 10.11);
  env.advance(0.5, 5);
  EXPECT_EQ(menu->displayedViewContent(), root);
}
