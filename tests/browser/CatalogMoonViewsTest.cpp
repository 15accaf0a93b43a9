// The Moon map, the lists of lunar features by kind and the crater pages: over a small
// lunar-feature file written here (where the satellite craters are), and over the real
// bundle's crater sections.
#include <gtest/gtest.h>

#include <fstream>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogMoonViews.h"
#include "catalogues/MoonCatalog.h"
#include "formats/LunarRecords.h"

using namespace velmora;
using velmora::testing::ListPagesDetail;
using velmora::testing::ListPagesMenu;
using velmora::testing::listRowCount;
using velmora::testing::listRowText;
using velmora::testing::selectListRow;

namespace {

LunarFeatureRecord moonFixtureFeature(const char* name, int kind, int children = 0, bool farSide = false) {
  LunarFeatureRecord r;
  r.name = name;
  r.kind = uint8_t(kind);
  r.nbChildren = children;
  r.hiddenFace = farSide ? 1 : 0;
  return r;
}

void moonFixtureWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Records: 0 a crater chain; 1-4 Alpha and its three satellites (one on the far side);
// 5 Beta, which claims two satellites the file does not hold; 6 Gamma, the last crater,
// claiming five past the end of the file; 7 a sea.
class MoonFixture {
 public:
  MoonFixture() {
    std::vector<LunarFeatureRecord> records{
        moonFixtureFeature("Catena Alpha", 0),     moonFixtureFeature("Alpha", 1, 3),
        moonFixtureFeature("Alpha B", 1),          moonFixtureFeature("Alpha C", 1),
        moonFixtureFeature("Alpha D", 1, 0, true), moonFixtureFeature("Beta", 1, 2),
        moonFixtureFeature("Gamma", 1, 5),         moonFixtureFeature("Mare Fixture", 6)};
    std::vector<uint8_t> bytes;
    for (const auto& r : records) {
      auto b = r.encode();
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    moonFixtureWrite(folder.file("d.bin"), bytes);
    moonFixtureWrite(folder.file("o.bin"), encodeLunarNameOrigin("An origin"));
    LunarIndexHeader header;
    header.first.fill(8);
    header.first[0] = 0;
    header.count[0] = 1;
    header.first[1] = 1;
    header.count[1] = 6;
    header.first[6] = 7;
    header.count[6] = 1;
    moonFixtureWrite(folder.file("i.bin"), header.encode());
    catalog = std::make_unique<MoonCatalog>(folder.file("d.bin"), folder.file("o.bin"), folder.file("i.bin"),
                                            CatalogPlace(), [] { return Value(); });
  }
  velmora::testing::TemporaryFolder folder{"moonlists"};
  std::unique_ptr<MoonCatalog> catalog;
};

Value::Bytes moonRecordBytes(std::initializer_list<std::int32_t> records, std::size_t extra = 0) {
  Value::Bytes bytes;
  for (std::int32_t r : records)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(std::uint32_t(r) >> shift));
  bytes.resize(bytes.size() + extra, 0xff);
  return bytes;
}

}  // namespace

TEST(CatalogMoonViews, MoonMapListsTheSixteenKindsAndOpensThem) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  velmora::testing::installListPagesDetailMaker();
  MoonFixture moon;
  ListPagesMenu menu;
  auto map = std::make_shared<CatalogMoonElementsView>(moon.catalog.get());
  EXPECT_FALSE(map->hasVisibleButton());
  velmora::testing::showListPage(*map, menu);
  const char* kinds[] = {"Crater chains", "Craters",   "Ridges", "Ditches", "Lakes",  "Landing sites",
                         "Seas",          "Mountains", "Oceans", "Marshes", "Plains", "Promontory",
                         "Rilles",        "Scarps",    "Bays",   "Valleys"};
  ASSERT_EQ(listRowCount(*map), 16);  // empty kinds too
  for (int k = 0; k < 16; ++k) EXPECT_EQ(listRowText(*map, k), kinds[k]);

  selectListRow(*map, 1);  // the craters open by sections, never as one list
  ASSERT_EQ(menu.pushedLists.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<CatalogMoonElementsAlphabeticView>(menu.pushedLists.back()));
  EXPECT_EQ(menu.pushedLists.back()->storedParentViewContent(), map);

  selectListRow(*map, 6);
  auto seas = std::dynamic_pointer_cast<CatalogMoonElementsByKindView>(menu.pushedLists.back());
  ASSERT_TRUE(seas);
  EXPECT_EQ(seas->kind(), 6);
  EXPECT_EQ(seas->title(), "Seas");
  EXPECT_EQ(seas->storedParentViewContent(), map);
  velmora::testing::showListPage(*seas, menu);
  ASSERT_EQ(listRowCount(*seas), 1);
  EXPECT_EQ(listRowText(*seas, 0), "Mare Fixture");
  selectListRow(*seas, 0);
  ListPagesDetail* detail = velmora::testing::lastDetail(menu);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->kind, "MoonEl");
  EXPECT_EQ(detail->index, 0u);  // the first feature of its kind
  EXPECT_EQ(detail->moonKind, 6);

  // A right swipe leaves a list of one kind on both devices.
  seas->swipesDetected();
  EXPECT_EQ(menu.popped.size(), 1u);
  setObjectDetailPageMaker({});
}

TEST(CatalogMoonViews, CratersOpenTheirSatellitesOrTheirPage) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  velmora::testing::installListPagesDetailMaker();
  MoonFixture moon;
  ListPagesMenu menu;
  // Record 7 is a sea and 99 lies past the file: neither is listed.
  auto mains =
      std::make_shared<CatalogMoonMainCratersView>(moonRecordBytes({1, 5, 6, 7, 99}), "A → G", moon.catalog.get());
  EXPECT_EQ(mains->subtitle(), "A → G");
  EXPECT_TRUE(mains->hasBackButton());
  velmora::testing::showListPage(*mains, menu);
  ASSERT_EQ(listRowCount(*mains), 3);
  EXPECT_EQ(listRowText(*mains, 0), "Alpha");

  selectListRow(*mains, 0);
  auto satellites = std::dynamic_pointer_cast<CatalogMoonSubCratersView>(menu.pushedLists.back());
  ASSERT_TRUE(satellites);
  EXPECT_EQ(satellites->subtitle(), "Alpha");
  velmora::testing::showListPage(*satellites, menu);
  ASSERT_EQ(listRowCount(*satellites), 4);            // the crater, then its three satellites
  EXPECT_EQ(listRowText(*satellites, 3), "Alpha D");  // on the far side, listed all the same
  selectListRow(*satellites, 2);
  ListPagesDetail* detail = velmora::testing::lastDetail(menu);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->index, 3u);  // the absolute record, with kind 1
  EXPECT_EQ(detail->moonKind, 1);

  // Satellite counts the file does not bear out open the crater itself.
  struct Case {
    int row;
    std::uint32_t record;
  } cases[] = {{1, 5}, {2, 6}};
  for (const Case& c : cases) {
    const std::size_t lists = menu.pushedLists.size(), objects = menu.pushedObjects.size();
    selectListRow(*mains, c.row);
    EXPECT_EQ(menu.pushedLists.size(), lists) << c.record;
    ASSERT_EQ(menu.pushedObjects.size(), objects + 1) << c.record;
    EXPECT_EQ(velmora::testing::lastDetail(menu)->index, c.record);
    EXPECT_EQ(velmora::testing::lastDetail(menu)->moonKind, 1);
  }

  // The tablet's pane takes a crater in place, with kind 1 again.
  menu.pane = std::make_shared<ListPagesDetail>("MoonEl", 0);
  selectListRow(*satellites, 0);
  EXPECT_EQ(std::static_pointer_cast<ListPagesDetail>(menu.pane)->index, 1u);
  EXPECT_EQ(std::static_pointer_cast<ListPagesDetail>(menu.pane)->moonKind, 1);

  // Whole record numbers only: 10 bytes are two craters.
  auto two = std::make_shared<CatalogMoonMainCratersView>(moonRecordBytes({1, 2}, 2), "", moon.catalog.get());
  velmora::testing::showListPage(*two, menu);
  EXPECT_EQ(listRowCount(*two), 2);
  // A crater range past the end of the file ends with the file.
  auto past = std::make_shared<CatalogMoonSubCratersView>(6, 40, "Gamma", moon.catalog.get());
  velmora::testing::showListPage(*past, menu);
  EXPECT_EQ(listRowCount(*past), 2);
  setObjectDetailPageMaker({});
}

TEST(CatalogMoonViews, BundleCraterSectionsByLetterAndGroup) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  ListPagesMenu menu;
  auto sections = std::make_shared<CatalogMoonElementsAlphabeticView>();
  velmora::testing::showListPage(*sections, menu);
  const int rows = listRowCount(*sections);
  ASSERT_GT(rows, 20);
  // Letters first, each with its first and last crater in the half-transparent legend.
  const std::string first = listRowText(*sections, 0);
  EXPECT_EQ(first.substr(0, 2), "A|");
  EXPECT_NE(first.find(" → "), std::string::npos) << first;
  EXPECT_EQ(listRowText(*sections, rows - 1), "Largest craters|");
  auto cell =
      std::dynamic_pointer_cast<CatalogLegendCell>(sections->cellForRowAtIndexPath(*sections->tableView(), {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_DOUBLE_EQ(cell->legendLabel()->alpha(), 0.5);

  selectListRow(*sections, 0);
  auto craters = std::dynamic_pointer_cast<CatalogMoonMainCratersView>(menu.pushedLists.back());
  ASSERT_TRUE(craters);
  EXPECT_EQ(craters->subtitle(), first.substr(2));
  velmora::testing::showListPage(*craters, menu);
  ASSERT_GT(listRowCount(*craters), 1);
  // Between the legend's first and last crater, every one of them an A.
  EXPECT_EQ(first.substr(2, listRowText(*craters, 0).size()), listRowText(*craters, 0));
  for (int r = 0; r < listRowCount(*craters); ++r) EXPECT_EQ(listRowText(*craters, r)[0], 'A');
}
