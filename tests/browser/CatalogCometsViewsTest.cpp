// The comets pages over the real bundle: the groups of the index file, the magnitude
// bands and their overlaps, the list of a group, and the page without an index file.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogCometsViews.h"
#include "catalogues/FavoritesCatalog.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"

using namespace velmora;
using velmora::testing::ListPagesMenu;
using velmora::testing::listRowCount;
using velmora::testing::listRowText;
using velmora::testing::selectListRow;

// Twenty bands: one open at the bright end, eighteen named for magnitudes 16 to 33, and one open
// at the faint end. Band i from 1 to 18 is named after 15 + i. The last two overlap, so 33.5 falls
// in both.
TEST(CatalogCometsViews, MagnitudeBandsOverlapAtTheFaintEnd) {
  velmora::testing::BrowserEnvironment env;
  const auto bands = CatalogCometsView::magnitudeBands();
  ASSERT_EQ(bands.size(), 20u);
  EXPECT_EQ(bands.front().legend, "Less than 16");
  EXPECT_EQ(bands[1].legend, "Magnitude 16");
  EXPECT_EQ(bands[18].legend, "Magnitude 33");
  EXPECT_EQ(bands.back().legend, "Greater than 33");
  // The bands the catalogue fills for a comet of magnitude m (lower <= m < upper, m != 0).
  auto bandsOf = [&](double m) {
    // The lower limit belongs to a band and the upper one does not, so 16 goes to "Magnitude 16"
    // and 15.9 to "Less than 16". 100 is not below the upper limit of the last band and finds
    // none.
    std::vector<std::string> in;
    for (const auto& b : bands)
      if (m != 0 && b.minimumMagnitude <= m && m < b.maximumMagnitude) in.push_back(b.legend);
    return in;
  };
  struct Case {
    double magnitude;
    std::vector<std::string> bands;
  } cases[] = {
      {33.5, {"Magnitude 33", "Greater than 33"}},
      {16, {"Magnitude 16"}},
      {15.9, {"Less than 16"}},
      {-3, {"Less than 16"}},
      {0, {}},  // a magnitude that could not be computed
      {100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(bandsOf(c.magnitude), c.bands) << c.magnitude;
}

// The page has two layouts, groups of comet numbers and magnitude bands, and a chosen row of
// either pushes a list page that carries the row's title as its subtitle. The scroll key ends in 0
// for the groups and in 1 for the bands, so the two positions are stored apart.
TEST(CatalogCometsViews, GroupsAndBandsOpenTheirComets) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  velmora::testing::installListPagesDetailMaker();
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogCometsView>();
  EXPECT_TRUE(page->hasIdsMagButton());
  EXPECT_FALSE(page->hasVisibleButton());
  velmora::testing::showListPage(*page, menu);
  ui::TableView& table = *page->tableView();
  ASSERT_GT(page->numberOfSectionsInTableView(table), 0);
  EXPECT_EQ(listRowText(*page, 0), "1P - 100P");
  EXPECT_EQ(page->scrollPositionKey(), "CatalogCometsView0");

  selectListRow(*page, 0);
  auto group = std::dynamic_pointer_cast<CatalogCometsListView>(menu.pushedLists.back());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->subtitle(), "1P - 100P");
  EXPECT_TRUE(group->hasBackButton());  // on the tablet too
  EXPECT_EQ(group->storedParentViewContent(), page);
  EXPECT_EQ(group->scrollPositionKey(), "CatalogCometsListView1P - 100P");
  velmora::testing::showListPage(*group, menu);
  ASSERT_GT(listRowCount(*group), 0);
  const std::string first = listRowText(*group, 0);
  EXPECT_NE(first.find(" mag "), std::string::npos) << first;
  selectListRow(*group, 0);
  ASSERT_TRUE(velmora::testing::lastDetail(menu));
  EXPECT_EQ(velmora::testing::lastDetail(menu)->kind, "K");
  // Opening a comet also files it at the front of the recent objects.
  EXPECT_EQ(FavoritesCatalog::sharedCatalog().recentObjects().front()["objectKind"].string(), "K");
  group->swipesDetected();  // back on both devices
  EXPECT_EQ(menu.popped.size(), 1u);

  // The bands: one section of 20, each with its own scroll key; the offset carries over.
  table.setContentOffset({0, 40}, false);
  // The flag is set before the toggle, which then switches the table to the bands and stores its
  // present offset, 40, under the key of the new layout.
  page->setShowListAsMagnitudes(true);
  page->toggleIdsAndMagnitudes();
  EXPECT_EQ(page->numberOfSectionsInTableView(table), 1);
  EXPECT_EQ(listRowCount(*page), 20);
  EXPECT_EQ(page->scrollPositionKey(), "CatalogCometsView1");
  EXPECT_FLOAT_EQ(SettingsManager::sharedManager().floatForKey("CatalogCometsView1"), 40);
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 40);
  // Row 19 is the last of the twenty, the open faint band.
  selectListRow(*page, 19);
  auto faint = std::dynamic_pointer_cast<CatalogCometsListView>(menu.pushedLists.back());
  ASSERT_TRUE(faint);
  EXPECT_EQ(faint->subtitle(), "Greater than 33");
  setObjectDetailPageMaker({});
}

// The groups come from the bundle, so an empty folder leaves no section at all, while the bands
// need no file and still give their twenty rows.
TEST(CatalogCometsViews, WithoutAnIndexFileOnlyTheBandsRemain) {
  velmora::testing::BrowserEnvironment env;
  velmora::testing::TemporaryFolder emptyBundle("nocometindex");
  Paths::setBundle(emptyBundle.path());
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogCometsView>();
  velmora::testing::showListPage(*page, menu);
  EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 0);
  page->setShowListAsMagnitudes(true);
  page->toggleIdsAndMagnitudes();
  EXPECT_EQ(listRowCount(*page), 20);
}
