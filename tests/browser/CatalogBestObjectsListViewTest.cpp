// Tonight's best objects page: the line under each name, the row heights, one night's
// search at Paris shown in the catalogue's order (again whenever a modal panel closes),
// and what a chosen row opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "browser/CatalogBestObjectsListView.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/BestObjectsCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/ModalViewNotifications.h"
#include "platform/foundation/CivilDate.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"

using namespace velmora;

namespace {

Value bestEntry(Value::Dictionary d) { return Value(std::move(d)); }

// A detail page with nothing to draw. It answers its kind and index, takes a new index in place
// and counts its appearances, so a test can tell a reused page from a new one: reuse keeps the
// pointer, changes objectIndex() and raises appeared.
class BestSamplePage : public CatalogsMenuContent, public ObjectIndexedPage {
 public:
  BestSamplePage(std::string kind, std::uint32_t index)
      : CatalogsMenuContent("BestSamplePage"), kind_(std::move(kind)), index_(index) {
    setIsObjectDetailedView(true);
  }
  std::string objectKind() const override { return kind_; }
  std::uint32_t objectIndex() const override { return index_; }
  void setObjectIndex(std::uint32_t index) override { index_ = index; }
  void contentDidAppear() override { ++appeared; }
  int appeared = 0;

 private:
  std::string kind_;
  std::uint32_t index_;
};

// Remembers the last object page pushed and answers it from objectContentView(), so a choice meets
// the page left by the one before it. Clearing shown before a choice leaves no page to reuse. The
// other calls do nothing, and a pushed page is not told that it appeared.
class BestSampleManager : public CatalogsMenuContentManager {
 public:
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) override {
    ++pushes;
    shown = page;
  }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return shown; }
  void requestsMaximalLayout() override {}
  std::shared_ptr<CatalogsMenuContent> shown;
  int pushes = 0;
};

// The map time and place of the shared services: a December night at Paris.
class TonightAtParis : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    // Whole days become seconds, 15 * 3600 = 54000 more gives three in the afternoon, and
    // kUnixEpochOffset moves the sum from the Unix epoch to the one Date counts from. The fixed
    // date keeps the result independent of the day on which the test runs.
    const Date night = static_cast<double>(daysFromCivil(2026, 12, 12)) * 86400.0 + 15 * 3600.0 - kUnixEpochOffset;
    SolarSystemEnvironment e;
    e.mapDate = [night] { return night; };
    e.presentPlace = [] { return ObserverPlace{2.35, 48.85}; };
    e.presentZoneSecondsFromGMT = [](Date) { return 0; };
    SolarSystemComputer::setEnvironment(e);
    TimeManager::sharedManager().setDate(night);
    BestObjectsCatalog::sharedCatalog();  // the first filters
  }
  // The settings manager and the solar system computer are shared beyond one test. The eight
  // switches that the test below turns off are set back to true, and the empty environment drops
  // the functions installed by SetUp, so later tests do not inherit this night.
  void TearDown() override {
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"Tonight_showsStars", "Tonight_showsPlanets", "Tonight_showsConstellations",
                            "Tonight_showsGalaxies", "Tonight_showsNebulae", "Tonight_showsPlanetaryNebulae",
                            "Tonight_showsOpenClusters", "Tonight_showsGlobularClusters"})
      settings.setBool(key, true);
    SolarSystemComputer::setEnvironment({});
  }
  // Turns the main loop until the page shows a finished search.
  static bool waitForResult(CatalogBestObjectsListView& page) {
    // The page's own flag ends the wait. The limit of 120 keeps a search that never finishes from
    // blocking the run; the caller's ASSERT_TRUE then fails instead.
    return RunLoop::main().runUntil([&] { return !page.isSearching(); }, 120.0);
  }
  velmora::testing::BrowserEnvironment env{ui::UserInterfaceIdiom::Pad};
};

const std::vector<std::string> kTonightSectionOrder = {
    "Planets",       "Meteors",           "Stars",    "Nebulae",      "Planetary nebulae",
    "Open clusters", "Globular clusters", "Galaxies", "Double stars", "Constellations"};

}  // namespace

// The line has up to three parts: an identifier chosen by idType (0 to 3), three stars, and the
// magnitude after its sign. A lower observationNote is the better one: 1 fills three stars, 2 two
// and 3 one, while 0 and 4 fill none. 1.7 still counts as 1 and is not rounded up to 2. A mag of
// 99 leaves the magnitude out, and -4.46 prints as -4.5, with one decimal.
TEST(CatalogBestObjectCell, TheLineUnderTheName) {
  struct Case {
    const char* what;
    Value entry;
    const char* line;
  } cases[] = {
      {"Messier with its rating and magnitude",
       bestEntry({{"name", Value("Andromeda Galaxy")},
                  {"idType", Value(0)},
                  {"numericalId", Value(31)},
                  {"observationNote", Value(2)},
                  {"mag", Value(3.4)}}),
       "M31 ☆★★ ◉ 3.4"},
      {"identifier equal to the name",
       bestEntry({{"name", Value("M31")},
                  {"idType", Value(0)},
                  {"numericalId", Value(31)},
                  {"observationNote", Value(2)},
                  {"mag", Value(3.4)}}),
       "☆★★ ◉ 3.4"},
      {"NGC, best rated",
       bestEntry({{"name", Value("Double Cluster")},
                  {"idType", Value(1)},
                  {"numericalId", Value(869)},
                  {"observationNote", Value(1.7)},
                  {"mag", Value(5.3)}}),
       "NGC869 ★★★ ◉ 5.3"},
      {"IC",
       bestEntry({{"name", Value("x")},
                  {"idType", Value(2)},
                  {"numericalId", Value(434)},
                  {"observationNote", Value(3)},
                  {"mag", Value(99)}}),
       "IC434 ☆☆★"},
      {"Caldwell",
       bestEntry({{"name", Value("x")},
                  {"idType", Value(3)},
                  {"numericalId", Value(14)},
                  {"observationNote", Value(1)},
                  {"mag", Value(4.3)}}),
       "Caldwell 14 ★★★ ◉ 4.3"},
      {"no identifier past 3",
       bestEntry({{"name", Value("Vega")},
                  {"idType", Value(4)},
                  {"numericalId", Value(67174)},
                  {"observationNote", Value(1)},
                  {"mag", Value(0.0)}}),
       "★★★ ◉ 0.0"},
      {"negative idType and magnitude",
       bestEntry(
           {{"name", Value("Venus")}, {"idType", Value(-1)}, {"observationNote", Value(1)}, {"mag", Value(-4.46)}}),
       "★★★ ◉ -4.5"},
      {"rating 0",
       bestEntry({{"name", Value("a")}, {"idType", Value(9)}, {"observationNote", Value(0)}, {"mag", Value(99)}}),
       "☆☆☆"},
      {"rating 4",
       bestEntry({{"name", Value("a")}, {"idType", Value(9)}, {"observationNote", Value(4)}, {"mag", Value(99)}}),
       "☆☆☆"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogBestObjectCell::subLineForEntry(c.entry), c.line) << c.what;
}

// A row is 72 high plus the height of its description wrapped at the row's width, and that
// addition stops at 200. The one sentence here adds less than 40; the text of 80 repeats, 3760
// characters, reaches the stop and gives 272.
TEST(CatalogBestObjectCell, RowHeightsGrowWithTheDescriptionUpTo200) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  const double width = 300;
  EXPECT_EQ(CatalogBestObjectCell::heightForDataDictionary(bestEntry({{"name", Value("M31")}}), width), 72);
  const double short1 = CatalogBestObjectCell::heightForDataDictionary(
      bestEntry({{"name", Value("M31")}, {"text", Value("A spiral galaxy.")}}), width);
  EXPECT_GT(short1, 72);
  EXPECT_LT(short1, 72 + 40);
  std::string longText;
  for (int i = 0; i < 80; ++i) longText += "A long description that wraps over many lines. ";
  EXPECT_EQ(CatalogBestObjectCell::heightForDataDictionary(
                bestEntry({{"name", Value("M31")}, {"text", Value(longText)}}), width),
            72 + 200);

  // A described row shows its three lines; a name-only row shows the name alone.
  CatalogBestObjectCell cell;
  const Value m31 = bestEntry({{"name", Value("Andromeda Galaxy")},
                               {"text", Value("A spiral galaxy.")},
                               {"idType", Value(0)},
                               {"numericalId", Value(31)},
                               {"observationNote", Value(2)},
                               {"mag", Value(3.4)}});
  cell.setDataDictionary(m31);
  EXPECT_EQ(cell.label()->text(), "Andromeda Galaxy");
  EXPECT_EQ(cell.subLabel()->text(), "M31 ☆★★ ◉ 3.4");
  EXPECT_EQ(cell.legendLabel()->text(), "A spiral galaxy.");
  // The same cell takes the same entry again, now as a name-only row, so the two lower labels have
  // to be emptied rather than left with the text of the call before.
  cell.setDataDictionary(m31, true);
  EXPECT_EQ(cell.subLabel()->text(), "");
  EXPECT_EQ(cell.legendLabel()->text(), "");
}

// One page goes through a search with the first filters, one without constellations and one with
// every kind off. The last two are started by the notification, not by a call on the page, and the
// table is emptied at once instead of showing the old result until the new one comes.
TEST_F(TonightAtParis, ShowsTheSearchInTheCataloguesOrderAndSearchesAgainWhenAPanelCloses) {
  auto page = std::make_shared<CatalogBestObjectsListView>();
  EXPECT_TRUE(page->hasTonightFilterButton());
  EXPECT_FALSE(page->hasBackButton());  // on a tablet
  page->view();
  page->contentDidAppear();
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);  // nothing while it searches
  ASSERT_TRUE(waitForResult(*page));
  const Value::Array& sections = page->bestObjects();
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(page->tableView()->numberOfSections(), int(sections.size()));

  // The sections keep the catalogue's order; the filters' first values leave meteors and
  // double stars out.
  std::size_t last = 0;
  // The position may not fall from one section to the next. Planets, Stars, Galaxies gives 0, 2, 7
  // and passes; Stars after Galaxies gives 2 after 7 and fails. An unknown title stops the test
  // before its position is used.
  for (const Value& s : sections) {
    const std::string title = s["sectionTitle"].toString();
    auto at = std::find(kTonightSectionOrder.begin(), kTonightSectionOrder.end(), title);
    ASSERT_NE(at, kTonightSectionOrder.end()) << title;
    const std::size_t position = std::size_t(at - kTonightSectionOrder.begin());
    EXPECT_GE(position, last) << title;
    last = position;
    EXPECT_NE(title, "Meteors");
    EXPECT_NE(title, "Double stars");
  }

  // Rows: constellations at 40 with the name alone; the others 72 and more.
  for (int s = 0; s < int(sections.size()); ++s) {
    const bool constellations = sections[std::size_t(s)]["sectionTitle"].toString() == "Constellations";
    auto cell = std::dynamic_pointer_cast<CatalogBestObjectCell>(
        page->cellForRowAtIndexPath(*page->tableView(), ui::IndexPath{s, 0}));
    ASSERT_TRUE(cell);
    const double h = page->heightForRowAtIndexPath(*page->tableView(), ui::IndexPath{s, 0});
    if (constellations) {
      EXPECT_EQ(h, 40);
      EXPECT_EQ(cell->subLabel()->text(), "");
    } else {
      EXPECT_GE(h, 72);
      EXPECT_LE(h, 272);
      EXPECT_NE(cell->subLabel()->text(), "");
    }
  }

  // Closing any modal panel searches again, with what the settings now say.
  SettingsManager::sharedManager().setBool("Tonight_showsConstellations", false);
  NotificationCenter::defaultCenter().post(kHideModalView);
  // The flag is already set when post() returns, so the page handles the notification within the
  // call, and no turn of the main loop is needed to start the search.
  EXPECT_TRUE(page->isSearching());
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);
  ASSERT_TRUE(waitForResult(*page));
  // Without this, an empty result would let the loop below pass with nothing compared.
  ASSERT_FALSE(page->bestObjects().empty());
  for (const Value& s : page->bestObjects()) EXPECT_NE(s["sectionTitle"].toString(), "Constellations");

  // Every kind off: an empty list, and no message.
  for (const char* key :
       {"Tonight_showsStars", "Tonight_showsPlanets", "Tonight_showsGalaxies", "Tonight_showsNebulae",
        "Tonight_showsPlanetaryNebulae", "Tonight_showsOpenClusters", "Tonight_showsGlobularClusters"})
    SettingsManager::sharedManager().setBool(key, false);
  NotificationCenter::defaultCenter().post(kHideModalView);
  ASSERT_TRUE(waitForResult(*page));
  EXPECT_TRUE(page->bestObjects().empty());
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);

  // A page gone mid-search hears nothing of it.
  page->startSearching();
  // The test gives up its page while the catalogue is still at work, then turns the main loop
  // until the catalogue is done, so that the result arrives after the page was let go. The wait
  // asks the catalogue because the page can no longer be asked.
  page.reset();
  RunLoop::main().runUntil([] { return !BestObjectsCatalog::sharedCatalog().isSearching(); }, 120.0);
}

// objectHasBeenSelected() turns type and mainType into a kind, then either hands the index to the
// shown page of that kind or has the maker build a page and pushes it. The made list tells which
// pages were built, and the manager tells which one is on show.
TEST(CatalogBestObjectsListView, AChosenRowOpensThePageOfItsKind) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  std::vector<std::pair<std::string, std::uint32_t>> made;
  // The maker is kept outside the test but writes to a local vector, so it has to be taken out
  // again before the test returns.
  setObjectDetailPageMaker([&made](const std::string& kind, std::uint32_t index) {
    made.emplace_back(kind, index);
    return std::make_shared<BestSamplePage>(kind, index);
  });
  BestSampleManager manager;
  auto page = std::make_shared<CatalogBestObjectsListView>();
  page->setCatalogsMenuContentManager(&manager);
  auto choose = [&](int type, int mainType, int index) {
    page->objectHasBeenSelected(
        bestEntry({{"type", Value(type)}, {"mainType", Value(mainType)}, {"index", Value(index)}}));
  };

  struct Case {
    int type, mainType, index;
    const char* kind;
  } kinds[] = {{2, 1, 224, "D"}, {8, 0, 3, "Met"}, {9, 0, 5, "P"}, {6, 0, 11, "S"}, {7, 0, 40, "S"}, {10, 0, 56, "C"}};
  for (const Case& c : kinds) {
    manager.shown.reset();  // a phone: every choice pushes
    made.clear();
    choose(c.type, c.mainType, c.index);
    ASSERT_EQ(made.size(), 1u) << c.kind;
    EXPECT_EQ(made[0].first, c.kind);
    EXPECT_EQ(made[0].second, std::uint32_t(c.index));
  }
  const int pushes = manager.pushes;
  choose(5, 0, 1);   // a kind without a page
  choose(9, 0, -1);  // no index
  EXPECT_EQ(manager.pushes, pushes);

  // The shown page of the same kind takes the object, never across the Moon.
  manager.shown.reset();
  choose(6, 0, 11);
  auto star = std::dynamic_pointer_cast<BestSamplePage>(manager.shown);
  // Type 7 after type 6 stays within "S": no page is pushed, the index goes from 11 to 40, and the
  // page is told once that it appeared. That single call comes from the reuse, because the sample
  // manager makes none.
  choose(7, 0, 40);
  EXPECT_EQ(manager.shown, star);
  EXPECT_EQ(star->objectIndex(), 40u);
  EXPECT_EQ(star->appeared, 1);
  choose(9, 0, 2);  // the Moon: a new planet page
  auto moon = manager.shown;
  EXPECT_NE(moon, star);
  // Both objects have kind "P", so the kind alone does not decide the reuse: going from index 2 to
  // 5 needs a new page, while 5 to 6 below keeps the one on show.
  choose(9, 0, 5);  // Mars is not shown on the Moon's page
  EXPECT_NE(manager.shown, moon);
  auto mars = std::dynamic_pointer_cast<BestSamplePage>(manager.shown);
  choose(9, 0, 6);  // Jupiter reuses Mars's
  EXPECT_EQ(manager.shown, mars);
  EXPECT_EQ(mars->objectIndex(), 6u);
  setObjectDetailPageMaker(nullptr);
}
