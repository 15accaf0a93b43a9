// The main stars, planets, dwarf planets and constellations lists over the real bundle:
// what each lists, what the visible-only flag leaves, and what a chosen row files and opens.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogListCell.h"
#include "browser/CatalogObjectLists.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/SkyHorizon.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// Everything lies below the horizon.
class ObjectListsNightless : public SkyHorizon {
 public:
  // An altitude of -1 and the flat false of the other method agree, so an object counts as down
  // whichever of the two a list asks.
  AltAz altAzFromRaDec(RaDec) const override { return {-1.0f, 0.0f}; }
  bool visibleToObserverFromEquatorialX(float, float, float) const override { return false; }
};

class ObjectListsRequests : public CatalogsMenuContentManager {
 public:
  // Oldest first, in the order the rows were chosen. The shared pointers keep the pages alive
  // until the checks at the end of the test.
  std::vector<std::shared_ptr<CatalogsMenuContent>> pushed;
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { pushed.push_back(p); }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}
};

class ObjectListsPage : public CatalogsMenuContent {
 public:
  explicit ObjectListsPage(std::string kind, std::uint32_t index)
      : CatalogsMenuContent("ObjectListsPage"), kind(std::move(kind)), index(index) {}
  std::string kind;
  std::uint32_t index;
};

// The cell is asked of the page itself, not of the table, so the row need not be on screen. A cell
// of another class gives "?", which makes a comparison fail with readable text instead of a null
// dereference.
std::string objectListsRowText(CatalogListView& page, int section, int row) {
  auto cell = std::dynamic_pointer_cast<CatalogListCell>(page.cellForRowAtIndexPath(*page.tableView(), {section, row}));
  return cell ? cell->label()->text() : std::string("?");
}

// The page is handed the bare address of the menu, so the menu has to live as long as the page may
// push to it. The view is built before the appearance call, and the tests read the table straight
// after.
void showObjectList(CatalogListView& page, ObjectListsRequests& menu) {
  page.setCatalogsMenuContentManager(&menu);
  page.view();
  page.viewDidAppear(false);
}

}  // namespace

TEST(CatalogObjectLists, ListTheirObjectsAndFileTheChosenOne) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  ObjectListsNightless night;
  // The shared horizon is the address of a local, so it has to be taken away again before this
  // test returns.
  SkyHorizon::setShared(&night);
  setObjectDetailPageMaker([](const std::string& kind, std::uint32_t index) -> std::shared_ptr<CatalogsMenuContent> {
    return std::make_shared<ObjectListsPage>(kind, index);
  });
  ObjectListsRequests menu;

  auto stars = std::make_shared<CatalogMainStarsView>();
  showObjectList(*stars, menu);
  EXPECT_EQ(stars->tableView()->numberOfRowsInSection(0), 180);
  // The flag is set first and applied by the call after it. The expected 0 rows also show that
  // toggleVisibility does not flip the flag: if it did, the list would be back at 180.
  stars->setShowVisibleOnly(true);
  stars->toggleVisibility();
  EXPECT_EQ(stars->tableView()->numberOfRowsInSection(0), 0);  // every star below the horizon
  stars->setShowVisibleOnly(false);
  stars->toggleVisibility();
  // Read with the full list restored and before the row is chosen, so that the name filed among
  // the recent objects can be compared with what the row showed.
  const std::string firstStar = objectListsRowText(*stars, 0, 0);
  stars->didSelectRowAtIndexPath(*stars->tableView(), {0, 0});

  auto planets = std::make_shared<CatalogPlanetsView>();
  showObjectList(*planets, menu);
  // Fatal on a mismatch, because the loop and the choice of row 3 below rely on these rows being
  // there.
  ASSERT_EQ(planets->tableView()->numberOfRowsInSection(0), 7);
  std::vector<std::string> names;
  for (int r = 0; r < 7; ++r) names.push_back(objectListsRowText(*planets, 0, r));
  for (const char* body : {"Sun", "Moon", "Earth"})
    EXPECT_EQ(std::find(names.begin(), names.end(), body), names.end()) << body;
  // Row 3 is filed under body index 6, so a page that filed its row number instead would be caught
  // by the check on the recent entry.
  planets->didSelectRowAtIndexPath(*planets->tableView(), {0, 3});  // Jupiter

  auto dwarves = std::make_shared<CatalogDwarfPlanetsView>();
  showObjectList(*dwarves, menu);
  // Both sections must hold something: row 0 of the first is chosen next, and the sorting check
  // further down would pass on an empty section without proving anything.
  ASSERT_GT(dwarves->tableView()->numberOfRowsInSection(0), 0);
  ASSERT_GT(dwarves->tableView()->numberOfRowsInSection(1), 0);
  dwarves->didSelectRowAtIndexPath(*dwarves->tableView(), {0, 0});
  // Each section sorted by name; both keep their headers, empty or not.
  for (int s = 0; s < 2; ++s) {
    std::vector<std::string> shown;
    for (int r = 0; r < dwarves->tableView()->numberOfRowsInSection(s); ++r)
      shown.push_back(objectListsRowText(*dwarves, s, r));
    // Strings compare byte by byte here, so the order expected is that of the encoded names, not
    // of a language's collation.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << s;
  }
  dwarves->setShowVisibleOnly(true);
  dwarves->toggleVisibility();
  for (int s = 0; s < 2; ++s) {
    // Only an upper bound is checked, so a section emptied by the flag passes with 0 rows; its
    // header must be there all the same.
    EXPECT_LE(dwarves->tableView()->numberOfRowsInSection(s), int(dwarves->sectionRows(s).size()));
    EXPECT_TRUE(dwarves->viewForHeaderInSection(*dwarves->tableView(), s));
  }

  // One push for each choice: the star, Jupiter and the dwarf planet. The count is settled first
  // because the loop indexes into the vector.
  ASSERT_EQ(menu.pushed.size(), 3u);
  const auto& recents = FavoritesCatalog::sharedCatalog().recentObjects();
  // At least three, not exactly three, which leaves room for entries that were in the shared
  // catalogue before.
  ASSERT_GE(recents.size(), 3u);
  struct Filed {
    const char* kind;
    std::uint32_t index;
  } filed[] = {{"A", 0}, {"P", 6}, {"S", 0}};  // newest first
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(filed[i].kind);
    EXPECT_EQ(recents[std::size_t(i)]["objectKind"].string(), filed[i].kind);
    // The recent list runs newest first and the pushes oldest first, so entry i belongs to push 2
    // - i: entry 0, the dwarf planet, is pushed[2], and entry 2, the star, is pushed[0].
    auto page = std::dynamic_pointer_cast<ObjectListsPage>(menu.pushed[std::size_t(2 - i)]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind, filed[i].kind);
    // The page opened and the entry filed must name the same object; comparing them with each
    // other needs no knowledge of the catalogue's own numbering.
    EXPECT_EQ(page->index, std::uint32_t(recents[std::size_t(i)]["index"].toInteger()));
  }
  EXPECT_EQ(recents[1]["index"].toInteger(), 6);  // Jupiter's body index
  EXPECT_EQ(recents[2]["name"].string(), firstStar);
  // Both hooks are shared by the whole program. Left in place, the horizon would point at a
  // destroyed local and later tests would get this test's pages.
  setObjectDetailPageMaker({});
  SkyHorizon::setShared(nullptr);
}

TEST(CatalogObjectLists, ConstellationsFollowTheChosenNameForm) {
  // Pairs a value of the name setting with the row key whose text should be shown. Values 0 and 1
  // share one key.
  struct Case {
    int type;
    const char* key;
  };
  for (const Case& c : {Case{0, "usualName"}, Case{1, "usualName"}, Case{2, "name"}, Case{3, "abreviation"}}) {
    SCOPED_TRACE(c.type);
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
    // Stored once the environment is up and before the page is built, as nothing tells the page of
    // a later change.
    SettingsManager::sharedManager().setInteger(kConstellationNameType, c.type);
    ObjectListsRequests menu;
    auto page = std::make_shared<CatalogConstellationsView>();
    showObjectList(*page, menu);
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 88);
    std::vector<std::string> shown;
    for (int r = 0; r < 88; ++r) shown.push_back(objectListsRowText(*page, 0, r));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // The rows as displayed and the cells must follow the same order, so the front row is what row
    // 0 shows and what the selection below picks.
    EXPECT_EQ(shown.front(), page->displayedRows().front()[c.key].string());
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    const Value& recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
    EXPECT_EQ(recent["objectKind"].string(), "C");
    // The entry keeps the "name" text whatever form is on screen: with type 3 the row shows the
    // abbreviation, yet "name" is what gets filed.
    EXPECT_EQ(recent["name"].string(), page->displayedRows().front()["name"].string());
    // The index filed is the row's id, not its position, since the position changes with the form
    // of name the list is sorted by.
    EXPECT_EQ(recent["index"].toInteger(), page->displayedRows().front()["id"].toInteger());
  }
}
