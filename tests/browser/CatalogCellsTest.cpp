// The root list's cell, the section header and the short title.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogCells.h"
#include "menus/MenuAppearanceProxy.h"

using namespace velmora;

namespace {

Value::Dictionary cellsRow(const char* name) {
  Value::Dictionary row;
  row["entryName"] = Value(name);
  return row;
}

}  // namespace

// The cell picks its font at the moment it gets its row, from whether it is selected then; a later
// change of selection alone leaves the text as it was. Hence the order of the calls here:
// setSelected() first, then setDataDictionary().
TEST(CatalogCell, TakesTheSelectedFontOnlyWhenSelectedBeforeItGetsItsRow) {
  velmora::testing::BrowserEnvironment env;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  EXPECT_EQ(CatalogCell::reuseIdentifier(), "CatalogCell_ID");
  // The selected look differs from the plain one by its colour.
  auto fontOf = [](const CatalogCell& cell) {
    // Reads the first run, so the cell must hold a text that is not empty.
    return *cell.label()->attributedText()->runs()[0].attributes.foregroundColor;
  };
  auto cell = std::make_shared<CatalogCell>();
  cell->setSelected(true);
  cell->setDataDictionary(cellsRow("Stars"));
  EXPECT_EQ(cell->label()->attributedText()->string(), "Stars");
  EXPECT_EQ(fontOf(*cell), *proxy.catalogListSelectedFontAttributes().foregroundColor);
  // Unselected afterwards: the font waits for the next row.
  cell->setSelected(false);
  EXPECT_EQ(fontOf(*cell), *proxy.catalogListSelectedFontAttributes().foregroundColor);
  cell->setDataDictionary(cellsRow("Planets"));
  EXPECT_EQ(fontOf(*cell), *proxy.catalogListFontAttributes().foregroundColor);
  // The comparisons above tell the two looks apart only if their colours differ.
  EXPECT_NE(*proxy.catalogListFontAttributes().foregroundColor,
            *proxy.catalogListSelectedFontAttributes().foregroundColor);
  // A row without a name shows nothing rather than failing.
  cell->setDataDictionary({});
  EXPECT_EQ(cell->label()->attributedText()->string(), "");
}

// The bar lies on the header's last point, 30 - 1 = 29, and starts at the inset; the legend starts
// at twice the inset, 14 on a phone and 0 on a tablet. The pixel read 20 points into the bar shows
// that it is painted and not merely placed.
TEST(CatalogSectionHeader, InsetsOnAPhoneAndDrawsItsBarEvenWithoutLegend) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    double inset;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Phone, 7}, Case{ui::UserInterfaceIdiom::Pad, 0}}) {
    velmora::testing::BrowserEnvironment env(c.idiom);
    auto header = std::make_shared<CatalogSectionHeader>(ui::Rect{0, 0, 300, 30});
    header->setLegend("");
    header->layoutIfNeeded();
    EXPECT_EQ(header->sectionBar()->frame(), (ui::Rect{c.inset, 29, 205, 1}));
    ASSERT_TRUE(header->sectionBar()->image());
    auto shot = header->snapshot();
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->pixel(int(c.inset) + 20, 29).a, 0);
    header->setLegend("Planets");
    header->layoutIfNeeded();
    ui::Rect label = header->legendLabel()->frame();
    EXPECT_EQ(label.origin.x, 2 * c.inset);
    EXPECT_GT(label.size.width, 0);
    EXPECT_EQ(label.size.height, 30);
  }
}

// A missing title leaves the present one alone. The label takes the full width and the proxy's
// title height, measured up from the bottom: a height of 44 in this 60-point view would start at
// 16.
TEST(ShortMenuTitle, SitsOnTheBottomEdgeAndKeepsItsTitleWhenGivenNone) {
  velmora::testing::BrowserEnvironment env;
  auto title = std::make_shared<ShortMenuTitle>(ui::Rect{0, 0, 320, 60});
  title->setTitle(std::string("Stars"));
  title->setTitle(std::nullopt);
  title->layoutIfNeeded();
  EXPECT_EQ(title->titleLabel()->attributedText()->string(), "Stars");
  double th = MenuAppearanceProxy::proxy().titleHeight();
  EXPECT_EQ(title->titleLabel()->frame(), (ui::Rect{0, 60 - th, 320, th}));
}
