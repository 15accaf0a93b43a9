// The meteor showers list over the real bundle: a row per shower with its period, the
// visible-only list, and what a chosen shower files and opens.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogMeteorsView.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "menus/MenuAppearanceProxy.h"

using namespace velmora;
using velmora::testing::ListPagesDetail;
using velmora::testing::ListPagesMenu;

TEST(CatalogMeteorsView, ListsEveryShowerWithItsPeriod) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogMeteorsView>();
  EXPECT_TRUE(page->hasVisibleButton());
  EXPECT_FALSE(page->showVisibleOnly());
  EXPECT_EQ(page->holographicImageName(), "catalogueHoloMeteorsIphone.png");
  velmora::testing::showListPage(*page, menu);

  const int showers = int(MeteorsCatalog::sharedCatalog().numberOfShowers());
  ASSERT_EQ(showers, 40);
  ASSERT_EQ(velmora::testing::listRowCount(*page), showers);
  bool quadrantids = false;
  for (int r = 0; r < showers; ++r) {
    const std::string text = velmora::testing::listRowText(*page, r);
    EXPECT_NE(text.find("|From "), std::string::npos) << text;
    if (text.rfind("Quadrantids|", 0) == 0) {
      EXPECT_EQ(text, "Quadrantids|From Dec 28 To Jan 12");  // across the new year, no years
      quadrantids = true;
    }
  }
  EXPECT_TRUE(quadrantids);

  // The visible ones are a subset in the same order.
  const Value lists = MeteorsCatalog::sharedCatalog().meteors();
  page->setShowVisibleOnly(true);
  page->toggleVisibility();
  EXPECT_EQ(velmora::testing::listRowCount(*page), int(lists["visibleMeteors"].size()));
  EXPECT_LE(velmora::testing::listRowCount(*page), showers);
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 0}), 55);
}

TEST(CatalogMeteorsView, PeriodTexts) {
  velmora::testing::BrowserEnvironment env;
  auto shower = [](int m1, int d1, int m2, int d2) {
    return Value(Value::Dictionary{
        {"monthStart", Value(m1)}, {"dayStart", Value(d1)}, {"monthStop", Value(m2)}, {"dayStop", Value(d2)}});
  };
  struct Case {
    Value shower;
    const char* text;
  } cases[] = {
      {shower(12, 28, 1, 12), "From Dec 28 To Jan 12"},
      {shower(7, 17, 8, 24), "From Jul 17 To Aug 24"},
      {shower(2, 29, 3, 1), "From Feb 29 To Mar 1"},  // a leap day is still a day of the period
      {shower(0, 1, 1, 12), ""},                      // a damaged date gives no period
      {shower(1, 3, 13, 1), ""},
      {Value(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogMeteorsView::periodText(c.shower), c.text);
}

TEST(CatalogMeteorsView, ChosenShowerIsFiledAndOpened) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  velmora::testing::installListPagesDetailMaker();
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogMeteorsView>();
  velmora::testing::showListPage(*page, menu);
  EXPECT_FALSE(page->hasBackButton());  // tablet
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 0}), 60);

  velmora::testing::selectListRow(*page, 3);
  ListPagesDetail* opened = velmora::testing::lastDetail(menu);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->kind, "Met");
  EXPECT_EQ(opened->index, 3u);
  const Value& recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["objectKind"].string(), "Met");
  EXPECT_EQ(recent["index"].toInteger(), 3);

  // A shower page in the tablet's object pane takes the next shower in place...
  menu.pane = menu.pushedObjects.back();
  velmora::testing::selectListRow(*page, 5);
  EXPECT_EQ(menu.pushedObjects.size(), 1u);
  EXPECT_EQ(opened->index, 5u);
  // ...a page of another kind is left alone and the shower opens in a new page.
  menu.pane = std::make_shared<ListPagesDetail>("S", 7);
  velmora::testing::selectListRow(*page, 6);
  EXPECT_EQ(menu.pushedObjects.size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<ListPagesDetail>(menu.pane)->index, 7u);
  setObjectDetailPageMaker({});
}
