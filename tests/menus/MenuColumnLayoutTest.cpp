// The column of menu items: where each item goes, and scrolling an opened option list
// into view (tablet: P = 10, G = 13).
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MenuColumnLayout.h"
#include "menus/SelectionList.h"

using namespace velmora;
using velmora::ui::Rect;
using velmora::ui::Size;

namespace {

// An item of a fixed size.
class FixedItem : public MenuItem {
 public:
  explicit FixedItem(Size s, Size expanded = {}) : standard_(s), expanded_(expanded.width ? expanded : s) {}
  Size standardSize() const override { return standard_; }
  Size expandedSize() const override { return expanded_; }
  void setAlignment(int a) override { alignment = a; }
  int alignment = -1;

 private:
  Size standard_, expanded_;
};

}  // namespace

TEST(MenuColumnLayout, StacksItemsWithMarginsOnlyAfterItemsThatTakeRoom) {
  velmora::testing::MenusEnvironment env;
  const double p = 10, g = 13;
  auto column = std::make_shared<MenuColumnLayout>(Rect{0, 0, 300, 500});
  column->layoutSubviews();
  EXPECT_EQ(column->contentView()->frame(), (Rect{0, 0, 300, p}));
  EXPECT_EQ(column->standardSize(), (Size{}));
  auto a = std::make_shared<FixedItem>(Size{100, 40});
  auto hidden = std::make_shared<FixedItem>(Size{250, 30});
  hidden->setHidden(true);
  auto list = std::make_shared<SelectionList>();
  list->addItem(std::make_shared<SelectionListLabel>("North"));
  list->addItem(std::make_shared<SelectionListLabel>("South"));
  auto b = std::make_shared<FixedItem>(Size{200, 50});
  column->addItem(a);
  column->addItem(hidden);
  column->addItem(b);
  column->addItem(list, a.get());  // opened under the first item: expanded
  ASSERT_EQ(column->menuItems()[1], list);
  EXPECT_TRUE(list->isExpanded());
  double listH = list->expandedSize().height;
  column->layoutSubviews();
  EXPECT_EQ(a->frame(), (Rect{0, p, 100, 40}));
  EXPECT_EQ(list->frame().y(), p + 40 + g);
  EXPECT_EQ(b->frame(), (Rect{0, p + 40 + g + listH + g, 200, 50}));
  double bottom = p + 40 + g + listH + g + 50 + g;
  EXPECT_EQ(column->contentView()->frame(), (Rect{0, 0, 300, bottom}));
  EXPECT_EQ(column->scrollView()->contentSize(), (Size{300, bottom}));
  // Collapsed, the list takes no room and no margin.
  list->setIsExpanded(false);
  column->layoutSubviews();
  EXPECT_EQ(b->frame().y(), p + 40 + g);
  // Sizes: the widest and the sum of heights plus G each (hidden items count too).
  EXPECT_EQ(column->standardSize(), (Size{250, 40 + g + 30 + g + 0 + g + 50 + g}));
  // Alignment: later items take it, and the column places every item at the right edge.
  EXPECT_EQ(a->alignment, 0);
  column->setAlignment(2);
  auto c = std::make_shared<FixedItem>(Size{80, 20});
  column->addItem(c);
  column->layoutSubviews();
  EXPECT_EQ(a->alignment, 0);
  EXPECT_EQ(c->alignment, 2);
  EXPECT_EQ(a->frame().x(), 200);
  EXPECT_EQ(c->frame().x(), 220);
  column->removeItem(c.get());
  EXPECT_EQ(column->menuItems().size(), 4u);
}

TEST(MenuColumnLayout, ScrollsAnOpenedPairIntoView) {
  velmora::testing::MenusEnvironment env;
  const double p = 10, g = 13;
  // A column 300 high: V = 290.
  struct Case {
    const char* what;
    int first, bottom;  // indexes of the pair among ten 60-point items
    double offset;      // expected content offset after the animation (0: no scroll)
  };
  // Item k at y = p + k (60 + g).
  auto y = [&](int k) { return p + k * (60 + g); };
  const Case cases[] = {
      {"fits in the first screenful", 0, 2, 0},
      {"below: the bottom item's lower edge meets the view's", 5, 6, y(6) + 60 - 290 - p},
      {"taller than the view: the item P below the top", 2, 7, y(2) - p},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto column = std::make_shared<MenuColumnLayout>(Rect{0, 0, 300, 300});
    std::vector<std::shared_ptr<FixedItem>> items;
    for (int k = 0; k < 10; ++k) {
      items.push_back(std::make_shared<FixedItem>(Size{100, 60}));
      column->addItem(items.back());
    }
    column->layoutSubviews();
    column->animateLayoutSubviews(items[c.first].get(), items[c.bottom].get());
    env.advance(1.0, 20);
    EXPECT_NEAR(column->scrollView()->contentOffset().y, c.offset, 1e-9);
  }
}
