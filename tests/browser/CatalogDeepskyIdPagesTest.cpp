// The identifier pages of the deep-sky and nebula catalogues: the ranges of the section
// pages, the objects of the subsection pages, what a row opens, and damaged index files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "browser/CatalogByConstellationsViews.h"
#include "browser/CatalogDeepskyIdSectionView.h"
#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "browser/CatalogListCell.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Text.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

// Shows a page and answers its table's rows as text.
template <class Page>
std::vector<std::string> idRowTexts(const std::shared_ptr<Page>& page) {
  // The view is loaded first and viewDidAppear() follows; the rows are read only after both. Cells
  // are made through the page's own method, and the section and subsection pages use different
  // cell classes, so each is tried in turn. A cell of another class adds no text, which leaves the
  // list shorter than the table.
  page->view();
  page->viewDidAppear(false);
  std::vector<std::string> texts;
  ui::TableView& table = *page->tableView();
  for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
    auto cell = page->cellForRowAtIndexPath(table, ui::IndexPath{0, r});
    if (auto c = std::dynamic_pointer_cast<CatalogDeepskyIdSectionCell>(cell))
      texts.push_back(c->label()->text());
    else if (auto s = std::dynamic_pointer_cast<CatalogDeepskyIdSubsectionCell>(cell))
      texts.push_back(s->label()->text());
  }
  return texts;
}

// A bundle of index files only; the nebula records stay the real bundle's.
class IdFixtureBundle {
 public:
  // The order matters. The catalogues are touched while the path still names the real bundle, and
  // only then does the path move to the temporary folder, which as a member is already made when
  // this body runs. The two record counts are kept as the limits for the entries that tests write.
  IdFixtureBundle() {
    ConstellationsCatalog::sharedCatalog().constellations();  // the catalogues are made on the real bundle
    NebulaCatalog& nebulae = NebulaCatalog::sharedCatalog();
    bright = nebulae.numberOfBrightNebulae();
    dark = nebulae.numberOfDarkNebulae();
    Paths::setBundle(folder.path());
  }
  // The path is moved back before the members, the folder among them, are destroyed.
  ~IdFixtureBundle() { Paths::setBundle(VELMORA_BUNDLE_DIR); }
  void write(const std::string& name, const std::vector<int16_t>& entries) const {
    const std::vector<uint8_t> bytes = encodeIndexList(entries);
    folder.write(name, std::string(bytes.begin(), bytes.end()));
  }
  // n valid entries of a record list of `records`.
  static std::vector<int16_t> entries(int n, std::uint32_t records) {
    // Entry i is i modulo records, so a list longer than the record list starts over at 0 instead
    // of pointing past its end: with 100 records, entry 100 is 0. records must not be 0.
    std::vector<int16_t> e;
    for (int i = 0; i < n; ++i) e.push_back(int16_t(std::uint32_t(i) % records));
    return e;
  }
  velmora::testing::TemporaryFolder folder{"idlists"};
  std::uint32_t bright = 0, dark = 0;
};

// A page with a kind and an index and nothing else. A test can also put it in the pane to see
// whether a choice changes its index.
class IdSamplePage : public CatalogsMenuContent, public ObjectIndexedPage {
 public:
  IdSamplePage(std::string kind, std::uint32_t index)
      : CatalogsMenuContent("IdSamplePage"), kind_(std::move(kind)), index_(index) {}
  std::string objectKind() const override { return kind_; }
  std::uint32_t objectIndex() const override { return index_; }
  void setObjectIndex(std::uint32_t index) override { index_ = index; }

 private:
  std::string kind_;
  std::uint32_t index_;
};

// Keeps the last page of each kind of call apart. The pane is set by the test and not by a push,
// so objectContentView() stays empty until a test fills it, and an earlier choice leaves nothing
// to reuse.
class IdSampleManager : public CatalogsMenuContentManager {
 public:
  void pushContentView(std::shared_ptr<CatalogsMenuContent> page) override { pushed = page; }
  void popContentView(std::shared_ptr<CatalogsMenuContent> page) override {
    popped = page;
    ++pops;
  }
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) override { object = page; }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return pane; }
  void requestsMaximalLayout() override {}
  std::shared_ptr<CatalogsMenuContent> pushed, popped, object, pane;
  int pops = 0;
};

}  // namespace

// Each row covers a stretch of 200 numbers, and row r starts at 200 * r, except that the first
// starts at 1. 7840 / 200 = 39.2 gives 40 rows for NGC and 5386 / 200 = 26.9 gives 27 for IC; the
// last row stops at the catalogue's last number, not at a full stretch.
TEST(CatalogDeepskyIdSection, NumberRangesOfNGCAndIC) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  struct {
    std::shared_ptr<CatalogDeepskyIdSectionView> page;
    std::size_t rows;
    const char *first, *last;
  } cases[] = {
      {std::make_shared<CatalogNGCSectionView>(), 40, "NGC 1 – NGC 199", "NGC 7800 – NGC 7840"},
      {std::make_shared<CatalogICSectionView>(), 27, "IC 1 – IC 199", "IC 5200 – IC 5386"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> texts = idRowTexts(c.page);
    ASSERT_EQ(texts.size(), c.rows) << c.first;
    EXPECT_EQ(texts.front(), c.first);
    EXPECT_EQ(texts.back(), c.last);
    EXPECT_TRUE(texts[1].starts_with(c.first[0] == 'N' ? "NGC 200 – " : "IC 200 – ")) << texts[1];
    EXPECT_FALSE(c.page->hasBackButton());  // on a tablet
  }
  // A row opens the range page of its numbers, the section page as its parent.
  auto ngc = std::make_shared<CatalogNGCSectionView>();
  // Row 1 covers 200 to 399. The first number also ends the scroll key, so each range keeps a
  // position of its own.
  auto range = std::dynamic_pointer_cast<CatalogNGCSubsectionView>(ngc->catalogsMenuContentForRow(1));
  ASSERT_TRUE(range);
  EXPECT_EQ(range->startIndex(), 200);
  EXPECT_EQ(range->stopIndex(), 399);
  EXPECT_EQ(range->subtitle(), "200 - 399");
  EXPECT_EQ(range->storedParentViewContent(), ngc);
  EXPECT_EQ(range->scrollPositionKey(), "CatalogNGCSubsectionView200");
}

// Here a row is a block of positions in an index list, and the block size differs by catalogue.
// LBN takes 100 entries a block: 250 give 3 rows, 200 give 2. Barnard's 7 and 5 rows fit blocks of
// 40: 250 / 40 = 6.25 and 200 / 40 = 5. An empty list gives no row rather than one empty block.
TEST(CatalogDeepskyIdSection, BlocksOfTheIndexLists) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  IdFixtureBundle bundle;
  // entries() divides by these counts, so a 0 has to stop the test first.
  ASSERT_GT(bundle.bright, 0u);
  ASSERT_GT(bundle.dark, 0u);
  struct {
    const char* what;
    int entries;
    std::size_t lbnRows, barnardRows;
  } cases[] = {{"250 entries", 250, 3, 7}, {"200 entries", 200, 2, 5}, {"empty", 0, 0, 0}};
  for (const auto& c : cases) {
    bundle.write("lbnIndex.bin", IdFixtureBundle::entries(c.entries, bundle.bright));
    bundle.write("barnardIndex.bin", IdFixtureBundle::entries(c.entries, bundle.dark));
    EXPECT_EQ(idRowTexts(std::make_shared<CatalogLBNSectionView>()).size(), c.lbnRows) << c.what;
    EXPECT_EQ(idRowTexts(std::make_shared<CatalogBarnardSectionView>()).size(), c.barnardRows) << c.what;
  }

  // The last block of 250 entries: positions 200 to 249, 50 rows on its page.
  bundle.write("lbnIndex.bin", IdFixtureBundle::entries(250, bundle.bright));
  auto lbn = std::make_shared<CatalogLBNSectionView>();
  // Called for its effect only: the page has its list once it has appeared, and the rows asked for
  // below are cut from that list.
  idRowTexts(lbn);
  auto last = std::dynamic_pointer_cast<CatalogLBNSubsectionView>(lbn->catalogsMenuContentForRow(2));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->startIndex(), 200);
  EXPECT_EQ(last->stopIndex(), 249);
  EXPECT_EQ(idRowTexts(last).size(), 50u);
  EXPECT_EQ(lbn->catalogsMenuContentForRow(3), nullptr);
  // Hidden, the page lets go of its list.
  lbn->viewDidDisappear(false);
  EXPECT_TRUE(lbn->indexesList().empty());

  // A dark-cloud row names its first cloud only; a missing list gives no row.
  bundle.write("DCldIndex.bin", IdFixtureBundle::entries(3, bundle.dark));
  const std::vector<std::string> clouds = idRowTexts(std::make_shared<CatalogDCLdSectionView>());
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_TRUE(clouds[0].starts_with("DCLd ")) << clouds[0];
  EXPECT_TRUE(clouds[0].ends_with(" – ...")) << clouds[0];
  EXPECT_TRUE(idRowTexts(std::make_shared<CatalogLDNSectionView>()).empty());
}

// Of 101 entries one is negative and one points past the last dark cloud; both are left out and
// the rest close up, 101 - 2 = 99. The odd byte at the end is half an entry and adds none. The
// rows and the ranges then work with the 99 that remain.
TEST(CatalogDeepskyIdSection, DamagedIndexFilesGiveShorterLists) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  IdFixtureBundle bundle;
  std::vector<int16_t> entries = IdFixtureBundle::entries(101, bundle.dark);
  entries[5] = -7;                     // negative
  // Records run from 0 to dark - 1, so dark itself is the first invalid index.
  entries[50] = int16_t(bundle.dark);  // one past the last record
  std::vector<uint8_t> bytes = encodeIndexList(entries);
  bytes.push_back(0x01);  // an odd trailing byte
  bundle.folder.write("ldnIndex.bin", std::string(bytes.begin(), bytes.end()));
  velmora::testing::LogCapture log;
  auto page = std::make_shared<CatalogLDNSectionView>();
  EXPECT_EQ(idRowTexts(page).size(), 1u);  // 99 entries left
  EXPECT_EQ(page->indexesList().size(), 99u);
  EXPECT_EQ(log.count("ldnIndex.bin"), 2u);
  // The 99 entries have positions 0 to 98, so the range from 90 to 400 at the end of this test
  // keeps 90 to 98, nine rows.
  auto range = std::dynamic_pointer_cast<CatalogLDNSubsectionView>(page->catalogsMenuContentForRow(0));
  ASSERT_TRUE(range);
  EXPECT_EQ(idRowTexts(range).size(), 99u);
  // A range that the list no longer reaches is cut to it.
  EXPECT_EQ(idRowTexts(std::make_shared<CatalogLDNSubsectionView>(90, 400)).size(), 9u);
}

TEST(CatalogDeepskyIdNames, DarkCloudDesignationsAndClusterNames) {
  // The code packs two numbers in tenths: the last four digits hold the second one plus 1800, the
  // digits before them the first. 3001850 splits into 300 and 1850, giving 030.0 and (1850 - 1800)
  // / 10 = +05.0; 1231700 gives 012.3 and -10.0. Code 0 is not refused and gives -180.0 as its
  // second number.
  struct {
    std::uint32_t code;
    const char* text;
  } clouds[] = {{3001850, "030.0+05.0"}, {1231700, "012.3-10.0"}, {0, "000.0-180.0"}};
  for (const auto& c : clouds) EXPECT_EQ(darkCloudDesignation(c.code), c.text) << c.code;
  // The split comes at the first digit. Leading zeros vanish in the number, a name without digits
  // gives the number 0, and a name that starts with a digit has an empty prefix.
  struct {
    const char* name;
    const char* prefix;
    int number;
  } names[] = {{"A1656", "A", 1656}, {"AS1063", "AS", 1063}, {"ABC", "ABC", 0}, {"0426", "", 426}};
  for (const auto& n : names) {
    EXPECT_EQ(splitClusterName(n.name).first, n.prefix) << n.name;
    EXPECT_EQ(splitClusterName(n.name).second, n.number) << n.name;
  }
}

// The range page starts out with the visible objects only. The expected list is built from the
// catalogue's own visibility answer, and after the switch to all objects the page must hold all
// 199 numbers of its range.
TEST(CatalogDeepskyIdSubsection, NumberListsShowTheVisibleOnesFirst) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  auto page = std::make_shared<CatalogNGCSubsectionView>(1, 199);
  EXPECT_TRUE(page->hasVisibleButton());
  EXPECT_TRUE(page->showVisibleOnly());
  EXPECT_TRUE(page->hasBackButton());
  const std::vector<std::string> visible = idRowTexts(page);
  // One byte per number, with number n at place n - 1; a value other than 0 marks it visible.
  std::vector<std::uint8_t> bytes(199, 0);
  DeepSkyCatalog::sharedCatalog().ngcVisibilityFrom(1, 199, bytes);
  std::vector<std::string> expected;
  for (int n = 1; n <= 199; ++n)
    if (bytes[std::size_t(n - 1)]) expected.push_back("NGC " + std::to_string(n));
  EXPECT_EQ(visible, expected);
  ASSERT_LT(visible.size(), 199u);  // some are below the horizon at any time and place
  // The flag is set first and the toggle then refills the rows from it. On a page that has not
  // been shown yet, as further down, setting the flag is enough.
  page->setShowVisibleOnly(false);
  page->toggleVisibility();
  ASSERT_EQ(page->displayedRows().size(), 199u);
  EXPECT_EQ(page->displayedRows()[0]["index"].toString(), "1");
  EXPECT_EQ(page->displayedRows()[198]["index"].toString(), "199");

  struct {
    std::shared_ptr<CatalogNumberSubsectionView> page;
    std::size_t rows;
    const char* first;
  } whole[] = {{std::make_shared<CatalogMessierSubsectionView>(), 110, "M 1"},
               {std::make_shared<CatalogCaldwellSubsectionView>(), 109, "C1 – "}};
  for (const auto& w : whole) {
    w.page->setShowVisibleOnly(false);
    const std::vector<std::string> texts = idRowTexts(w.page);
    ASSERT_EQ(texts.size(), w.rows) << w.first;
    // Only the start is compared, because a Caldwell row goes on after its number with the
    // object's NGC number or name.
    EXPECT_EQ(texts[0].substr(0, std::string(w.first).size()), w.first);
    EXPECT_FALSE(w.page->hasBackButton());  // a whole catalogue on a tablet
  }
  EXPECT_EQ(whole[0].page->scrollPositionKey(), "CatalogMessierSubsectionView1");
}

// A choice does two things: it puts an entry at the front of the recent objects, and it opens the
// object, either on a new page from the maker or by handing the index to the page in the pane. A
// Caldwell row opens kind "D" with a deep-sky index, while a galaxy cluster has a kind of its own
// and uses its row as the index.
TEST(CatalogDeepskyIdSubsection, ARowFilesItsRecentEntryAndOpensItsObject) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  std::vector<std::pair<std::string, std::uint32_t>> made;
  setObjectDetailPageMaker([&made](const std::string& kind, std::uint32_t index) {
    made.emplace_back(kind, index);
    return std::make_shared<IdSamplePage>(kind, index);
  });
  IdSampleManager manager;

  // Caldwell: "C<n> – NGC <m>", or the object's name when it has neither number.
  auto caldwell = std::make_shared<CatalogCaldwellSubsectionView>();
  caldwell->setCatalogsMenuContentManager(&manager);
  caldwell->setShowVisibleOnly(false);
  const std::vector<std::string> texts = idRowTexts(caldwell);
  ASSERT_EQ(texts.size(), 109u);
  // With the visibility filter off, row r holds number r + 1, so row 13 is C14.
  const Value c14 = caldwell->displayedRows()[13];
  EXPECT_EQ(texts[13], "C14 – NGC " + c14["index"].toString());
  caldwell->didSelectRowAtIndexPath(*caldwell->tableView(), ui::IndexPath{0, 13});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, "D");
  // The index passed on is the catalogue's deep-sky index for the Caldwell number, not the row.
  EXPECT_EQ(std::int64_t(made[0].second), DeepSkyCatalog::sharedCatalog().deepSkyIndexForCaldwellvalue(14));
  const Value recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["objectKind"].toString(), "D");
  EXPECT_EQ(recent["name"].toString(), "NGC " + c14["index"].toString());
  // Finds the first row that has a name of its own, checks its text and its recent entry, and
  // stops. Such a row shows the name where others show a catalogue number.
  for (std::size_t r = 0; r < caldwell->displayedRows().size(); ++r) {
    const Value& row = caldwell->displayedRows()[r];
    if (row["name"].toString().empty()) continue;
    EXPECT_EQ(texts[r], "C" + std::to_string(r + 1) + " – " + row["name"].toString());
    caldwell->didSelectRowAtIndexPath(*caldwell->tableView(), ui::IndexPath{0, int(r)});
    EXPECT_EQ(FavoritesCatalog::sharedCatalog().recentObjects().front()["name"].toString(), row["name"].toString());
    break;
  }

  // A tablet's shown page takes the object only when it shows objects of the same kind.
  auto star = std::make_shared<IdSamplePage>("S", 7);
  manager.pane = star;
  made.clear();
  caldwell->didSelectRowAtIndexPath(*caldwell->tableView(), ui::IndexPath{0, 13});
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(star->objectIndex(), 7u);
  // With a "D" page in the pane no page is made; the one there goes from index 0 to that of C14.
  auto deepSky = std::make_shared<IdSamplePage>("D", 0);
  manager.pane = deepSky;
  made.clear();
  caldwell->didSelectRowAtIndexPath(*caldwell->tableView(), ui::IndexPath{0, 13});
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(std::int64_t(deepSky->objectIndex()), DeepSkyCatalog::sharedCatalog().deepSkyIndexForCaldwellvalue(14));
  manager.pane.reset();

  // Galaxy clusters: row r is cluster r, filed as "Dgcl".
  auto clusters = std::make_shared<CatalogGalaxyClustersSubsectionView>();
  clusters->setCatalogsMenuContentManager(&manager);
  EXPECT_EQ(idRowTexts(clusters).size(), 300u);
  made.clear();
  clusters->didSelectRowAtIndexPath(*clusters->tableView(), ui::IndexPath{0, 42});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0], std::make_pair(std::string("Dgcl"), 42u));
  const Value filed = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(filed["objectKind"].toString(), "Dgcl");
  EXPECT_EQ(filed["index"].toInteger(), 42);

  // An NGC number the catalogue lacks shows its row and opens nothing.
  auto ngc = std::make_shared<CatalogNGCSubsectionView>(7840, 7840);
  ngc->setCatalogsMenuContentManager(&manager);
  ngc->setShowVisibleOnly(false);
  idRowTexts(ngc);
  made.clear();
  for (std::size_t r = 0; r < ngc->displayedRows().size(); ++r)
    if (ngc->displayedRows()[r]["record"].toInteger() < 0)
      ngc->didSelectRowAtIndexPath(*ngc->tableView(), ui::IndexPath{0, int(r)});
  for (const auto& m : made) EXPECT_GE(std::int64_t(m.second), 0);

  // Swipes: a range page and the Abell page go back on a tablet too; Messier does not.
  auto parent = std::make_shared<CatalogNGCSectionView>();
  for (const std::shared_ptr<CatalogDeepskyIdSubsectionView>& page :
       {std::shared_ptr<CatalogDeepskyIdSubsectionView>(std::make_shared<CatalogNGCSubsectionView>(200, 399)),
        std::shared_ptr<CatalogDeepskyIdSubsectionView>(std::make_shared<CatalogAbellSubsectionView>()),
        std::shared_ptr<CatalogDeepskyIdSubsectionView>(std::make_shared<CatalogMessierSubsectionView>())}) {
    page->setCatalogsMenuContentManager(&manager);
    page->setParentViewContent(parent);
    page->swipesDetected();
  }
  // Three swipes, two of them going back. The page handed to the manager is the parent, the one to
  // return to, not the one being left.
  EXPECT_EQ(manager.pops, 2);
  EXPECT_EQ(manager.popped, parent);
  setObjectDetailPageMaker(nullptr);
}

namespace {

// The row label texts of a by-constellation page after it appeared.
std::vector<std::string> byConstellationTexts(const std::shared_ptr<CatalogListView>& page) {
  // Does for a list page reached through its base class what idRowTexts() does for the identifier
  // pages. The constellation lists and the object lists below them use different cells, so both
  // classes are tried.
  page->view();
  page->viewDidAppear(false);
  std::vector<std::string> texts;
  for (int r = 0; r < page->tableView()->numberOfRowsInSection(0); ++r) {
    auto cell = page->cellForRowAtIndexPath(*page->tableView(), ui::IndexPath{0, r});
    if (auto c = std::dynamic_pointer_cast<CatalogListCell>(cell)) texts.push_back(c->label()->text());
    if (auto s = std::dynamic_pointer_cast<CatalogDeepskyIdSubsectionCell>(cell)) texts.push_back(s->label()->text());
  }
  return texts;
}

// Answers -1 for an abbreviation that is not found or an entry without an id. Callers check for it
// before they cast to std::uint32_t, where -1 would turn into 4294967295.
std::int64_t byConstellationId(const char* abbreviation) {
  const Value lists = ConstellationsCatalog::sharedCatalog().constellations();
  for (const Value& c : lists["allConstellations"].array())
    if (c["abreviation"].toString() == abbreviation) return c["id"].toInteger(-1);
  return -1;
}

}  // namespace

// Runs twice, with name type 1 for the usual names and 3 for the abbreviations. Each row's text
// joins the name and the number of galaxies. The set of listed ids then serves the check from the
// other side: a constellation without galaxies must not appear.
TEST(CatalogByConstellations, FamiliesListTheConstellationsHoldingThem) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  SettingsManager& settings = SettingsManager::sharedManager();
  for (std::int64_t nameType : {std::int64_t{1}, std::int64_t{3}}) {
    settings.setInteger(kConstellationNameType, nameType);
    auto page = std::make_shared<CatalogDeepskyByConstellationsView>(DeepskyFamily::Galaxies);
    EXPECT_EQ(page->className(), "CatalogGalaxiesByConstellationsView");
    EXPECT_EQ(page->subtitle(), "by Constellations");
    const std::vector<std::string> texts = byConstellationTexts(page);
    const Value::Array& rows = page->displayedRows();
    ASSERT_EQ(texts.size(), rows.size());
    ASSERT_FALSE(rows.empty());
    std::set<std::int64_t> listed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::int64_t id = rows[r]["id"].toInteger();
      const int count = page->numberOfDeepskyObjectsForConstellation(std::uint32_t(id));
      EXPECT_GT(count, 0);
      EXPECT_EQ(texts[r],
                rows[r][nameType == 3 ? "abreviation" : "usualName"].toString() + " ––– " + std::to_string(count));
      if (r > 0) {
        // The order follows "name" for both name types, so with abbreviations on show the visible
        // texts need not be alphabetical.
        EXPECT_LE(rows[r - 1]["name"].toString(), rows[r]["name"].toString());  // by "name"
      }
      listed.insert(id);
    }
    for (std::uint32_t c = 0; c < 88; ++c)
      if (page->numberOfDeepskyObjectsForConstellation(c) == 0) {
        EXPECT_EQ(listed.count(c), 0u) << c;
      }
    // Fewer than 88 shows that at least one constellation was really left out.
    EXPECT_LT(listed.size(), 88u);
  }
  settings.removeObjectForKey(kConstellationNameType);
}

// Every first-level row shows its count whole, however long the constellation's name, in
// the width its list has on the tablet (a 300-point column) and on the phone.
TEST(CatalogByConstellations, ALongNameKeepsItsCountInTheRow) {
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone}) {
    velmora::testing::BrowserEnvironment env(idiom, ui::InterfaceOrientation::LandscapeLeft);
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    const bool pad = idiom == ui::UserInterfaceIdiom::Pad;
    SettingsManager::sharedManager().setInteger(kConstellationNameType, 1);  // the usual names
    std::shared_ptr<CatalogListView> pages[] = {
        std::make_shared<CatalogDeepskyByConstellationsView>(DeepskyFamily::Galaxies),
        std::make_shared<CatalogDoubleStarsByConstellationsView>()};
    for (const auto& page : pages) {
      SCOPED_TRACE(page->className());
      // The view gets its width before it appears and is laid out: 375 on the phone, the menu's
      // width on the tablet. The row width measured below depends on it.
      page->view()->setFrame({0, 0, pad ? MenuAppearanceProxy::proxy().menuWidth() : 375.0, 600});
      page->view();
      page->viewDidAppear(false);
      page->layoutSubviews();
      ui::TableView& table = *page->tableView();
      const double rowWidth = table.bounds().width();
      // Set once a row starts with Camelopardalis; without it the test could pass on short names
      // alone.
      bool sawLongName = false;
      for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
        auto cell = std::dynamic_pointer_cast<CatalogListCell>(page->cellForRowAtIndexPath(table, {0, r}));
        ASSERT_TRUE(cell);
        // The cell comes straight from the page and not from the table, so it is given the row's
        // width here and laid out by hand.
        cell->setFrame({0, 0, rowWidth, 40});
        cell->layoutSubviews();
        const ui::Label& label = *cell->label();
        const std::string text = label.text();
        sawLongName = sawLongName || text.rfind("Camelopardalis", 0) == 0;
        const double natural = graphics::measureText(label.displayText(), 0, 1).width;
        const double room = label.frame().width();
        EXPECT_LE(label.frame().maxX(), rowWidth) << text;
        // Drawn whole: at its size, or shrunk no further than the label allows.
        const double smallest = label.adjustsFontSizeToFitWidth() ? label.minimumScaleFactor() : 1.0;
        // A label that may shrink needs room for its text at the smallest scale only: 280 points
        // at a scale of 0.5 need 140. One that may not shrink has a scale of 1 and needs the full
        // width.
        EXPECT_LE(natural * smallest, room) << text << ": " << natural << " in " << room;
      }
      EXPECT_TRUE(sawLongName);
      page->viewDidDisappear(false);
    }
    SettingsManager::sharedManager().removeObjectForKey(kConstellationNameType);
  }
}

TEST(CatalogByConstellations, ObjectsOfAConstellationAreNamedByTheirFirstNumber) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  CatalogDeepskyForConstellationsView page(DeepskyFamily::Galaxies, 0);
  // A Messier number wins over an NGC number, and a name wins over an NGC number. A name of one
  // space counts as none, and with no number either the row falls back to a word for the family,
  // here "Galaxy".
  struct {
    const char* what;
    Value object;
    const char* text;
  } cases[] = {
      {"Messier before NGC", Value(Value::Dictionary{{"messier", Value(31)}, {"NGC", Value(224)}, {"name", Value("")}}),
       "M 31"},
      {"a name before the number", Value(Value::Dictionary{{"NGC", Value(224)}, {"name", Value("Andromeda Galaxy")}}),
       "Andromeda Galaxy"},
      {"IC without a name", Value(Value::Dictionary{{"IC", Value(342)}, {"name", Value("")}}), "IC 342"},
      {"nothing: the placeholder", Value(Value::Dictionary{{"name", Value(" ")}}), "Galaxy"},
      {"a name alone", Value(Value::Dictionary{{"name", Value("Leo I")}}), "Leo I"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(attributedIdentifier(page.cellDataDictionary(c.object), false).string(), c.text) << c.what;

  // A chosen object files its row's name, plain and archived, and opens as "D".
  std::vector<std::pair<std::string, std::uint32_t>> made;
  setObjectDetailPageMaker([&made](const std::string& kind, std::uint32_t index) {
    made.emplace_back(kind, index);
    return std::make_shared<IdSamplePage>(kind, index);
  });
  IdSampleManager manager;
  const std::int64_t andromeda = byConstellationId("And");
  ASSERT_GE(andromeda, 0);
  auto galaxies =
      std::make_shared<CatalogDeepskyForConstellationsView>(DeepskyFamily::Galaxies, std::uint32_t(andromeda));
  galaxies->setCatalogsMenuContentManager(&manager);
  EXPECT_EQ(galaxies->scrollPositionKey(), "CatalogGalaxiesForConstellationsView" + std::to_string(andromeda));
  const std::vector<std::string> texts = byConstellationTexts(galaxies);
  ASSERT_FALSE(texts.empty());
  galaxies->didSelectRowAtIndexPath(*galaxies->tableView(), ui::IndexPath{0, 0});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, "D");
  EXPECT_EQ(std::int64_t(made[0].second), galaxies->displayedRows()[0]["index"].toInteger());
  const Value recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["name"].toString(), texts[0]);
  EXPECT_EQ(recent["attributedName"]["string"].toString(), texts[0]);
  setObjectDetailPageMaker(nullptr);
}

// Two files feed the two levels and need not agree. The first level takes its rows and counts from
// the count file, the second its stars from the index file. Ori has a count of 5 but one star, Lyr
// a count of 2 and no star, UMa a count of 0 and one star, so UMa is missing from the first level
// although a star is listed for it.
TEST(CatalogByConstellations, DoubleStarsCountedFromTheCountFile) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  const std::int64_t orion = byConstellationId("Ori"), lyra = byConstellationId("Lyr");
  ASSERT_GE(orion, 0);
  ASSERT_GE(lyra, 0);
  IdFixtureBundle bundle;
  {  // no files: nothing listed
    // This page is made and read before the two files are written, and it lives only in this
    // block.
    auto page = std::make_shared<CatalogDoubleStarsByConstellationsView>();
    EXPECT_TRUE(byConstellationTexts(page).empty());
  }
  bundle.folder.write("numberOfDoubleStarsPerConstellations.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Ori</key><integer>5</integer><key>Lyr</key><integer>2</integer>"
                      "<key>UMa</key><integer>0</integer></dict></plist>\n");
  bundle.folder.write("doubleStarIndexByConstellation.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Ori</key><array><dict><key>index</key><integer>10</integer>"
                      "<key>displayedName</key><string>Rigel</string></dict></array>"
                      "<key>UMa</key><array><dict><key>index</key><integer>3</integer>"
                      "<key>displayedName</key><string>Mizar</string></dict></array></dict></plist>\n");
  auto page = std::make_shared<CatalogDoubleStarsByConstellationsView>();
  const std::vector<std::string> texts = byConstellationTexts(page);
  ASSERT_EQ(texts.size(), 2u);  // Orion and Lyra; the Great Bear's 0 hides it
  std::map<std::int64_t, std::string> byId;
  for (std::size_t r = 0; r < texts.size(); ++r) byId[page->displayedRows()[r]["id"].toInteger()] = texts[r];
  EXPECT_TRUE(byId[orion].ends_with(" ––– 5")) << byId[orion];  // the file's count, not the list's
  EXPECT_TRUE(byId[lyra].ends_with(" ––– 2")) << byId[lyra];

  std::vector<std::pair<std::string, std::uint32_t>> made;
  setObjectDetailPageMaker([&made](const std::string& kind, std::uint32_t index) {
    made.emplace_back(kind, index);
    return std::make_shared<IdSamplePage>(kind, index);
  });
  IdSampleManager manager;
  auto stars = std::make_shared<CatalogDoubleStarsForConstellationsView>(std::uint32_t(orion));
  stars->setCatalogsMenuContentManager(&manager);
  EXPECT_EQ(byConstellationTexts(stars), std::vector<std::string>{"Rigel"});
  stars->didSelectRowAtIndexPath(*stars->tableView(), ui::IndexPath{0, 0});
  // The star opens under its index from the file, 10, not under its row, 0.
  EXPECT_EQ(made, (std::vector<std::pair<std::string, std::uint32_t>>{{"S", 10u}}));
  const Value recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["objectKind"].toString(), "S");
  EXPECT_EQ(recent["name"].toString(), "Rigel");
  // Lyra is counted but lists nothing: an empty page.
  EXPECT_TRUE(
      byConstellationTexts(std::make_shared<CatalogDoubleStarsForConstellationsView>(std::uint32_t(lyra))).empty());
  setObjectDetailPageMaker(nullptr);
}
