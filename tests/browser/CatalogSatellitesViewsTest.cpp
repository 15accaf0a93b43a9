// The satellite types and the satellites of a type over the real bundle, and a type
// page without an elements file.
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogSatellitesViews.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/SatellitesCatalog.h"
#include "platform/foundation/Paths.h"

using namespace velmora;
using velmora::testing::ListPagesMenu;
using velmora::testing::listRowCount;
using velmora::testing::listRowText;
using velmora::testing::selectListRow;

TEST(CatalogSatellitesViews, TypesInPlainOrderCapitalised) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  velmora::testing::installListPagesDetailMaker();
  ListPagesMenu menu;
  auto types = std::make_shared<CatalogSatellitesTypesView>();
  EXPECT_FALSE(types->hasVisibleButton());
  velmora::testing::showListPage(*types, menu);
  std::vector<std::string> shown;
  // Collected in row order, so a position in this vector is also the row number to select later.
  for (int r = 0; r < listRowCount(*types); ++r) shown.push_back(listRowText(*types, r));
  ASSERT_GE(shown.size(), 10u);
  // Upper case sorts first: "GPS ..." before "Galileo ...", and shows as "Gps ...".
  auto gps = std::find(shown.begin(), shown.end(), "Gps Operational");
  auto galileo = std::find(shown.begin(), shown.end(), "Galileo Nav.");
  ASSERT_NE(gps, shown.end());
  ASSERT_NE(galileo, shown.end());
  EXPECT_LT(gps, galileo);
  EXPECT_EQ(shown.front(), "Amateur Radio");

  const std::size_t recents = FavoritesCatalog::sharedCatalog().recentObjects().size();
  selectListRow(*types, int(gps - shown.begin()));
  auto page = std::dynamic_pointer_cast<CatalogSatellitesView>(menu.pushedLists.back());
  ASSERT_TRUE(page);
  // Only the row's text is recapitalised. The subtitle and the scroll key keep the catalogue's
  // spelling, "GPS Operational", which is also the key into the index below.
  EXPECT_EQ(page->subtitle(), "GPS Operational");
  EXPECT_EQ(page->scrollPositionKey(), "CatalogSatellitesViewGPS Operational");
  EXPECT_EQ(page->storedParentViewContent(), types);
  velmora::testing::showListPage(*page, menu);
  const Value index = SatellitesCatalog::satellitesIndex();
  // The expected count is read from the index itself, so the test doesn't depend on how many
  // satellites the bundle lists.
  ASSERT_EQ(listRowCount(*page), int(index["GPS Operational"].size()));
  // The setter is followed by toggleVisibility, which applies the flag to the rows rather than
  // flipping it: the same pair with false brings the full list back.
  page->setShowVisibleOnly(true);
  page->toggleVisibility();
  // How many satellites pass the filter isn't fixed here, so only the upper bound is checked.
  EXPECT_LE(listRowCount(*page), int(index["GPS Operational"].size()));
  page->setShowVisibleOnly(false);
  page->toggleVisibility();

  // The filter is off again, so row 0 is the first entry of the index; the check below relies on
  // that.
  selectListRow(*page, 0);
  ASSERT_TRUE(velmora::testing::lastDetail(menu));
  EXPECT_EQ(velmora::testing::lastDetail(menu)->kind, "Sat");
  // The detail page gets the satellite's stored index, not its row number.
  EXPECT_EQ(velmora::testing::lastDetail(menu)->index, std::uint32_t(index["GPS Operational"][0]["index"].toInteger()));
  EXPECT_EQ(FavoritesCatalog::sharedCatalog().recentObjects().size(), recents);  // nothing filed
  setObjectDetailPageMaker({});
}

TEST(CatalogSatellitesViews, NoElementsFileLeavesNothingVisible) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  velmora::testing::TemporaryFolder emptyBundle("nosatellites");
  // The bundle now points to an empty folder, so the page has only the entries built here.
  Paths::setBundle(emptyBundle.path());
  Value::Array entries;
  for (int i : {3, 8, 12})
    entries.push_back(Value(Value::Dictionary{{"name", Value("sat " + std::to_string(i))}, {"index", Value(i)}}));
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogSatellitesView>(entries, "Weather");
  EXPECT_TRUE(page->hasBackButton());
  velmora::testing::showListPage(*page, menu);
  // Unfiltered rows come straight from the entries, so all three show without an elements file.
  EXPECT_EQ(listRowCount(*page), 3);
  EXPECT_EQ(listRowText(*page, 0), "Sat 3");
  page->setShowVisibleOnly(true);
  page->toggleVisibility();
  EXPECT_EQ(listRowCount(*page), 0);
  auto types = std::make_shared<CatalogSatellitesTypesView>();
  velmora::testing::showListPage(*types, menu);
  // The types are read from the bundle, so this list is empty, unlike the page given its entries
  // by hand.
  EXPECT_EQ(listRowCount(*types), 0);
  // No row choice opened this page, so its parent is set by hand.
  page->setParentViewContent(types);
  page->swipesDetected();  // back on the tablet too
  ASSERT_EQ(menu.popped.size(), 1u);
  // The pop request names the page to return to, not the one being left.
  EXPECT_EQ(menu.popped[0], types);
  types->swipesDetected();  // the types page stays on a tablet
  EXPECT_EQ(menu.popped.size(), 1u);
}
