// Menu items and labels: their sizes, the option list's layout, touches, and a value
// whose picker opens in the keyboard's place (tablet: C = 384, M = 10, G = 13).
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/SelectionList.h"
#include "menus/StandardLegendedMenuLabel.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "support/Fingers.h"

using namespace velmora;
using velmora::ui::Rect;
using velmora::ui::Size;

namespace {

// A value edited through a picker (the date and time inputs are such items).
class PickedValueLabel : public StandardLegendedMenuLabel {
 public:
  // The base constructor can't reach this class's inputView(), since virtual calls made during
  // base construction stay in the base. The refresh therefore has to run here, once the override
  // is in force and the picker member has been initialised.
  explicit PickedValueLabel(const std::string& text) : StandardLegendedMenuLabel(text) { refreshInputView(); }
  // The picker is made on the first call and kept, so later calls return the same view. The
  // keyboard check further down compares addresses and relies on this.
  std::shared_ptr<ui::View> inputView() override {
    if (!picker) picker = std::make_shared<ui::View>(Rect{0, 0, 768, 216});
    return picker;
  }
  std::shared_ptr<ui::View> picker;
};

}  // namespace

TEST(MenuItems, SizesOfLabelsAndLists) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  const double m = 10, g = 13, c = 384;
  auto empty = std::make_shared<StandardMenuLabel>("");
  // Empty text keeps its side margins, 2 * 10 = 20 points wide, but takes no height.
  EXPECT_EQ(empty->neededSize(), (Size{2 * m, 0}));
  auto toggle = std::make_shared<StandardMenuLabel>("Constellations");
  Size plain = toggle->neededSize();
  EXPECT_GT(plain.height, 20);
  EXPECT_LE(plain.width, c);
  toggle->setSelected(true);  // measured in the selected font either way
  EXPECT_EQ(toggle->neededSize(), plain);
  // Hiding goes further than empty text: even the 20 points of margin are gone, so the item counts
  // for nothing in a layout.
  toggle->setHidden(true);
  EXPECT_EQ(toggle->neededSize(), (Size{}));
  auto longText = std::make_shared<StandardMenuLabel>(std::string(400, 'w'));
  EXPECT_EQ(longText->neededSize().height, 120) << "at most 120 points high";
  // A list: zero high collapsed, G + each option + G expanded.
  auto list = std::make_shared<SelectionList>();
  auto a = std::make_shared<SelectionListLabel>("Lines");
  auto b = std::make_shared<SelectionListLabel>("Lines and names, much wider");
  list->addItem(a);
  list->addItem(b);
  // The widest option sets the list's width even while the list is collapsed to height 0.
  // Expanded, two options bring three margins, 3 * 13 = 39 points on top of their own heights.
  Size sa = a->expandedSize(), sb = b->expandedSize();
  EXPECT_EQ(list->neededSize(), (Size{std::max(sa.width, sb.width), 0}));
  list->setIsExpanded(true);
  EXPECT_EQ(list->neededSize(), (Size{std::max(sa.width, sb.width), g + sa.height + g + sb.height + g}));
  // A legended value: the legend adds its lines, none when empty.
  auto value = std::make_shared<StandardLegendedMenuLabel>("12:30");
  // The size without a legend is the baseline for the checks below. Its width is fixed by the
  // column and not by the text: 384 - 2 * 10 = 364.
  Size bare = value->neededSize();
  EXPECT_EQ(bare.width, c - 2 * m);
  value->setLegend("");
  EXPECT_EQ(value->neededSize(), bare);
  value->setLegend("Local time\nof the map\nsummer time");
  // The expected height is measured with the legend's own font attributes and at the same 364
  // points of width, because another font or width could break the lines differently. The result
  // is rounded up to whole points, so a text 40.2 high would add 41.
  auto small = graphics::measureText(
      graphics::AttributedString("Local time\nof the map\nsummer time", p.catalogListSmallFontAttributes()), c - 2 * m);
  EXPECT_EQ(value->neededSize().height, bare.height + std::ceil(small.height));
  // A header: the side menu's width by 30.
  EXPECT_EQ(MenuItemHeader().neededSize(), (Size{300, 30}));
}

TEST(MenuItems, OptionListLayoutLeansToItsAlignment) {
  velmora::testing::MenusEnvironment env;
  const double g = 13;
  auto list = std::make_shared<SelectionList>();
  auto a = std::make_shared<SelectionListLabel>("Stars");
  auto hidden = std::make_shared<SelectionListLabel>("Hidden");
  // The hidden option is placed between the two visible ones, where a margin wrongly added for it
  // would push the second one down.
  hidden->setHidden(true);
  auto b = std::make_shared<SelectionListLabel>("Deep sky");
  list->addItem(a);
  list->addItem(b);
  list->addItem(hidden, a.get());  // right after the first
  ASSERT_EQ(list->menuItems()[1], hidden);
  // Alignment 0 puts the options at the left edge and 2 at the right. In a list 300 wide, an
  // option 120 wide starts at x = 0 or at x = 180.
  for (int alignment : {0, 2}) {
    list->setAlignment(alignment);
    list->setFrame({0, 0, 300, 200});
    // The frame is the same on both passes, so the layout is called directly instead of counting
    // on a change of size to trigger it.
    list->layoutSubviews();
    double xa = alignment == 0 ? 0 : 300 - a->frame().width();
    EXPECT_EQ(a->frame(), (Rect{xa, g, a->neededSize().width, a->neededSize().height}));
    // The hidden option takes no room and adds no margin.
    EXPECT_EQ(b->frame().y(), g + a->frame().height() + g);
    // The alignment was set on the list alone, which has to hand it on to its options.
    EXPECT_EQ(b->alignment(), alignment);
    EXPECT_EQ(list->topLine()->frame(), (Rect{0, 0, 300, 1}));
    // The lower line is one point high and starts at 198 of 200, so it ends one point short of the
    // list's bottom edge.
    EXPECT_EQ(list->bottomLine()->frame(), (Rect{0, 198, 300, 1}));
    EXPECT_EQ(list->topLine()->image(), menuImage(alignment == 2 ? "onePxLeftBarIpad.png" : "onePxRightBarIpad.png"));
    // If the image could not be loaded, the comparison above could still pass with null on both
    // sides. This check rules that out.
    ASSERT_TRUE(list->topLine()->image());
  }
  // The list takes a raw pointer to find the item. The test's own shared pointer keeps the label
  // alive, so its superview can still be asked for afterwards.
  list->removeItem(hidden.get());
  EXPECT_EQ(list->menuItems().size(), 2u);
  EXPECT_FALSE(hidden->superview());
}

TEST(MenuItems, LabelsFireTouchDownAndTouchUpWhereverTheTouchEnds) {
  velmora::testing::MenusEnvironment env;
  auto label = std::make_shared<StandardMenuLabel>("Horizon");
  std::vector<std::string> events;
  label->addTarget([&](ui::Control&) { events.push_back("down"); }, ui::kTouchDown);
  label->addTarget([&](ui::Control&) { events.push_back("up"); }, ui::kTouchUpInside);
  velmora::testing::Fingers fingers(*label);
  fingers.begin({{5, 5}}, 0.1);
  // The finger leaves the label before it lifts. The touch-up event must fire all the same,
  // although its control event is named for a touch ending inside.
  fingers.move({900, 900}, 0.2);
  fingers.end({0}, 0.3);  // far outside
  fingers.begin({{5, 5}}, 0.4);
  fingers.cancel({0}, 0.5);
  // The first touch gives "down" and "up". The cancelled one gives only the last "down", so a
  // cancelled touch never counts as a press.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down"}));
}

TEST(MenuItems, NightVisionRestylesLabelsAndLines) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  auto toggle = std::make_shared<StandardMenuLabel>("Grids");
  auto option = std::make_shared<SelectionListLabel>("Equatorial");
  auto list = std::make_shared<SelectionList>();
  // Reads the colour of the first run only, so the label must have a text that isn't empty.
  auto colorOf = [](const ui::Label& l) { return *l.attributedText()->runs()[0].attributes.foregroundColor; };
  EXPECT_EQ(colorOf(*toggle->label()), p.titleColor());
  toggle->setSelected(true);
  EXPECT_EQ(colorOf(*toggle->label()), p.textColor());
  EXPECT_EQ(toggle->label()->attributedText()->runs()[0].attributes.strokeWidth, 7);
  // Nothing is called on the labels or the list after this, so the change has to reach existing
  // items through the shared proxy. The toggle is still selected here and the option is not, hence
  // their different reds.
  p.setNightVision(true);
  EXPECT_EQ(colorOf(*toggle->label()), (graphics::Color{0.8, 0, 0, 1}));
  EXPECT_EQ(colorOf(*option->label()), (graphics::Color{1, 0, 0, 1}));
  EXPECT_EQ(list->topLine()->color(), (graphics::Color{1, 0, 0, 1}));
}

TEST(MenuItems, APickedValueOpensItsPickerInTheKeyboardsPlaceAndDeselectionClosesIt) {
  velmora::testing::MenusEnvironment env;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto value = std::make_shared<PickedValueLabel>("21:45");
  value->setLegend("Time");
  // The height is asked for after the legend is set, because the legend adds to it. The width is
  // the column less its margins, 384 - 20 = 364.
  value->setFrame({0, 100, 364, value->neededSize().height});
  window->addSubview(value);
  window->layoutIfNeeded();
  value->layoutSubviews();
  EXPECT_TRUE(value->fakeTextfield()->isUserInteractionEnabled());
  // The field covers the value row: a tap there opens the picker.
  Rect field = value->fakeTextfield()->frame();
  EXPECT_EQ(field.height(), value->label()->frame().height());
  value->setSelected(true);
  // The field's frame is in the item's coordinates, so the conversion starts from the item. The
  // null target stands for the window.
  ui::Point inWindow = value->convertPointTo(field.center(), nullptr);
  // The fingers below are given the field directly, so this check is what shows that a touch at
  // this point would find the field and not the item around it.
  ASSERT_EQ(window->hitTest(inWindow, nullptr), value->fakeTextfield().get());
  velmora::testing::Fingers fingers(*value->fakeTextfield());
  fingers.begin({inWindow}, 0.1);
  fingers.end({0}, 0.2);
  ASSERT_TRUE(value->fakeTextfield()->isFirstResponder());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(ui::Keyboard::shared().inputView(), value->picker.get());
  // Selected with a picker: the value shows in the actuator colour.
  EXPECT_EQ(*value->label()->attributedText()->runs()[0].attributes.foregroundColor,
            MenuAppearanceProxy::proxy().actuatorColor());
  // Deselecting must be enough to end the editing: the test neither taps elsewhere nor resigns the
  // field itself.
  value->setSelected(false);
  EXPECT_FALSE(value->fakeTextfield()->isFirstResponder());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  // A value without a picker lets touches through to the item (a plain toggle).
  auto plain = std::make_shared<StandardLegendedMenuLabel>("On");
  EXPECT_FALSE(plain->fakeTextfield()->isUserInteractionEnabled());
  // The picker still exists at this point. Switching off the modal display alone makes the field
  // let touches through again.
  value->setDisplaysModalView(false);
  EXPECT_FALSE(value->fakeTextfield()->isUserInteractionEnabled());
}
