// The longest texts of the bundle in the room the pages give them, on both devices and in
// both orientations: the search results' names, the online look-up's failure line, the
// satellite page's information lines, the Moon page's lines, the catalogue list's names and
// the meteor showers' rows. Nothing is cut that the room could hold (a long text takes a
// smaller font first), and no two texts overlap.
#include <gtest/gtest.h>

#include <functional>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogCells.h"
#include "browser/CatalogLegendCell.h"
#include "browser/CatalogMeteorsView.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogSearchListView.h"
#include "browser/CatalogsMenuIPad.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/SatellitesDataDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"

using namespace velmora;

namespace {

// The scale a label draws its font at in its bounds (it shrinks to fit when allowed).
double drawnScale(const ui::Label& label) {
  if (!label.adjustsFontSizeToFitWidth() || label.numberOfLines() != 1) return 1;
  const double natural = graphics::measureText(label.displayText(), 0, 1).width;
  const double width = label.bounds().width();
  return natural > width && natural > 0 ? std::max(label.minimumScaleFactor(), width / natural) : 1;
}

// Whether the label's bounds cut its text.
bool cutsItsText(const ui::Label& label) {
  const graphics::AttributedString text = label.displayText(drawnScale(label));
  if (text.empty()) return false;
  const ui::Rect b = label.bounds();
  if (label.numberOfLines() == 1) return graphics::measureText(text, 0, 1).width > b.width() + 0.5;
  const graphics::Size all = graphics::measureText(text, b.width(), 0);
  const graphics::Size shown = graphics::measureText(text, b.width(), label.numberOfLines());
  return all.height > shown.height + 0.5 || shown.height > b.height() + 0.5;
}

// Whether the label's bounds cut its text at the top or the bottom (a label draws its text
// centred in its height and clips it to its bounds).
bool cutsItsTextHeight(const ui::Label& label) {
  const graphics::AttributedString text = label.displayText(drawnScale(label));
  if (text.empty()) return false;
  const double width = label.numberOfLines() == 1 ? 0 : label.bounds().width();
  return graphics::measureText(text, width, label.numberOfLines()).height > label.bounds().height() + 0.5;
}

// Where the label's text is drawn, in its superview's coordinates.
ui::Rect drawnText(const ui::Label& label) {
  const graphics::AttributedString text = label.displayText(drawnScale(label));
  const ui::Rect f = label.frame();
  if (text.empty()) return {f.x(), f.y(), 0, 0};
  const double width = std::min(f.width(), graphics::measureText(text, 0, 1).width);
  const double x = label.textAlignment() == ui::TextAlignment::Right    ? f.maxX() - width
                   : label.textAlignment() == ui::TextAlignment::Center ? f.x() + (f.width() - width) / 2
                                                                        : f.x();
  return {x, f.y(), width, f.height()};
}

bool overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.width() > 0 && b.width() > 0 && a.x() < b.maxX() - 0.5 && b.x() < a.maxX() - 0.5;
}

void forEachLine(ui::View& view, const std::function<void(DetailedViewLine&)>& f) {
  if (auto* line = dynamic_cast<DetailedViewLine*>(&view)) f(*line);
  for (const auto& sub : view.subviews()) forEachLine(*sub, f);
}

// A line's legend and value: both whole, side by side, a value never without its legend.
void expectLineReadable(DetailedViewLine& line) {
  line.layoutSubviews();
  const ui::Label &legend = *line.legendLabel(), &value = *line.valueLabel();
  SCOPED_TRACE(legend.text() + " | " + value.text() + " in " + std::to_string(line.bounds().width()));
  if (!value.text().empty() && line.alpha() != 0 && !line.isHidden()) EXPECT_FALSE(line.legend().empty());
  EXPECT_FALSE(cutsItsText(legend));
  EXPECT_FALSE(cutsItsText(value));
  EXPECT_FALSE(overlap(drawnText(legend), drawnText(value)));
}

struct Room {
  ui::UserInterfaceIdiom idiom;
  ui::InterfaceOrientation orientation;
  const char* name;
};
const Room kRooms[] = {{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, "tablet landscape"},
                       {ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, "tablet portrait"},
                       {ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, "phone landscape"},
                       {ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, "phone portrait"}};

// The widths the menus give a list and an object page.
struct PaneWidths {
  double list, object;
};
PaneWidths paneWidths(const Room& room) {
  if (room.idiom == ui::UserInterfaceIdiom::Phone) {
    const double w = ui::Screen::main().bounds().width();
    return {w, w};
  }
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  auto menu = std::make_shared<CatalogsMenuIPad>();
  menu->view();
  menu->layoutSubviews();
  return {menu->rects().middleList.width(), menu->rects().object.width()};
}

}  // namespace

TEST(LongTexts, SearchNamesAndTheLookUpFailureAreWholeOnBothDevices) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.name);
    velmora::testing::BrowserEnvironment env(room.idiom, room.orientation);
    const PaneWidths widths = paneWidths(room);
    auto page = std::make_shared<CatalogSearchListView>();
    page->view()->setFrame({0, 0, widths.list, 600});
    page->layoutSubviews();
    const double table = page->tableView()->frame().width();
    ASSERT_GT(table, 100);
    for (const char* name : {"Ghost of Jupiter Nebula", "Polarissima Cluster", "Whirling Dervish Nebula",
                             "Twinkling Comet Cluster", "The Lost Jewel of Orion"}) {
      SCOPED_TRACE(name);
      CatalogSearchCell cell;
      cell.setFrame({0, 0, table, 44});
      cell.setDataDictionary(Value(Value::Dictionary{{"name", Value(name)}}));
      cell.layoutSubviews();
      EXPECT_FALSE(cutsItsText(*cell.label()));
    }
    // The online look-up's failure, in as many lines as it needs below the results, within
    // the list's width.
    page->catalogSearchIsComplete();
    ASSERT_TRUE(page->onlineFailureLabel());
    page->onlineFailureLabel()->setHidden(false);
    page->layoutSubviews();
    page->tableView()->layoutIfNeeded();
    const ui::Label& note = *page->onlineFailureLabel();
    EXPECT_FALSE(cutsItsText(note));
    const ui::Rect inList = note.convertRectTo(note.bounds(), page->tableView().get());
    EXPECT_GE(inList.x(), 0);
    EXPECT_LE(inList.maxX(), table + 0.5);
  }
}

// The catalogue list of the first page: every catalogue's name whole in the column the
// menu gives the list ("Planetary nebulae" on a tablet held sideways was cut while the
// column had room beside it).
TEST(LongTexts, CatalogueNamesAreWholeInTheirColumnOnBothDevices) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.name);
    velmora::testing::BrowserEnvironment env(room.idiom, room.orientation);
    double column = ui::Screen::main().bounds().width();
    if (room.idiom == ui::UserInterfaceIdiom::Pad) {
      CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
      auto menu = std::make_shared<CatalogsMenuIPad>();
      menu->view();
      menu->layoutSubviews();
      column = menu->rects().leftList.width();
    }
    auto root = std::make_shared<CatalogRootView>();
    root->view()->setFrame({0, 0, column, 600});
    root->viewWillAppear(false);
    ui::TableView& table = *root->tableView();
    ASSERT_LE(table.frame().maxX(), column);
    bool planetaryNebulae = false;
    for (int row = 0; row < root->numberOfRowsInSection(table, 0); ++row) {
      auto cell = std::dynamic_pointer_cast<CatalogCell>(root->cellForRowAtIndexPath(table, {0, row}));
      ASSERT_NE(cell, nullptr);
      cell->setFrame({0, 0, table.frame().width(), 40});
      cell->layoutSubviews();
      SCOPED_TRACE(cell->label()->text());
      EXPECT_FALSE(cutsItsText(*cell->label()));
      planetaryNebulae = planetaryNebulae || cell->label()->text() == localized("Planetary nebulae");
    }
    EXPECT_TRUE(planetaryNebulae) << "the longest name is not in the list";
  }
}

TEST(LongTexts, SatelliteAndMoonLinesAreWholeAndApartOnBothDevices) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.name);
    velmora::testing::BrowserEnvironment env(room.idiom, room.orientation);
    const double width = paneWidths(room).object;
    // The satellite page's information, every line shown.
    SatellitesInfoDetailedView info;
    info.setFrame({0, 0, width, 400});
    info.setExtented(true);
    info.setObject(Value(Value::Dictionary{{"name", Value("ISS (ZARYA) DEB (SOYUZ MS-22 COOLANT)")},
                                           {"noradCatalogNumber", Value(25544)},
                                           {"internationalDesignator", Value("1963-047A")},
                                           {"ownership", Value("PRC    ")},
                                           {"launchDate", Value("1998-11-20")},
                                           {"launchSite", Value("TYMSC  ")}}));
    info.layoutSubviews();
    ASSERT_FALSE(info.lines().empty());
    for (const auto& line : info.lines()) {
      line->setFrame({0, 0, width, line->neededHeight()});
      expectLineReadable(*line);
    }
    // The Moon's page at the map time, its characteristics opened: each of its lines.
    SolarSystemCatalog::sharedCatalog().refreshEphemeris();
    PlanetDetailedView moon;
    moon.setObjectIndex(2);
    moon.view()->setFrame({0, 0, width, 2000});
    ASSERT_TRUE(moon.planetsCharacteristicsDetailedView());
    moon.planetsCharacteristicsDetailedView()->setExtented(true);
    moon.contentDidAppear();
    int lines = 0, valued = 0;
    forEachLine(*moon.view(), [&](DetailedViewLine& line) {
      if (line.bounds().width() <= 0) line.setFrame({0, 0, width, line.neededHeight()});
      expectLineReadable(line);
      ++lines;
      valued += !line.value().empty();
    });
    EXPECT_GT(lines, 5);
    EXPECT_GT(valued, 5);
    moon.cancelPendingInternetAccesses();
  }
}

// The meteor showers' rows: each name over its period, the two apart and each whole in
// its line ("Quadrantids" stood over "From Dec 28 To Jan 12"), the longest name whole or
// in a smaller font ("Daytime ζ-Pers..." was cut), and both lines within the row.
TEST(LongTexts, MeteorShowerNamesStandApartFromTheirPeriodsOnBothDevices) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.name);
    velmora::testing::BrowserEnvironment env(room.idiom, room.orientation);
    const PaneWidths widths = paneWidths(room);
    velmora::testing::ListPagesMenu menu;
    auto page = std::make_shared<CatalogMeteorsView>();
    velmora::testing::showListPage(*page, menu);
    page->view()->setFrame({0, 0, widths.list, 600});
    page->layoutSubviews();
    ui::TableView& table = *page->tableView();
    const double rowHeight = page->heightForRowAtIndexPath(table, {0, 0});
    bool daytime = false;
    for (int row = 0; row < velmora::testing::listRowCount(*page); ++row) {
      auto cell = std::dynamic_pointer_cast<CatalogLegendCell>(page->cellForRowAtIndexPath(table, {0, row}));
      ASSERT_NE(cell, nullptr);
      cell->setFrame({0, 0, table.frame().width(), rowHeight});
      cell->layoutSubviews();
      const ui::Label &name = *cell->label(), &period = *cell->legendLabel();
      SCOPED_TRACE(name.text() + " | " + period.text());
      ASSERT_FALSE(period.text().empty());
      daytime = daytime || name.text().starts_with("Daytime ");
      for (const ui::Label* label : {&name, &period}) {
        EXPECT_FALSE(cutsItsText(*label));
        EXPECT_FALSE(cutsItsTextHeight(*label));
        EXPECT_LE(label->frame().maxX(), table.frame().width() + 0.5);
      }
      EXPECT_LE(name.frame().maxY(), period.frame().y() + 0.5) << "the name runs into its period";
      EXPECT_LE(period.frame().maxY(), rowHeight + 0.5) << "the period runs out of its row";
    }
    EXPECT_TRUE(daytime) << "the longest names are not in the list";
  }
}
