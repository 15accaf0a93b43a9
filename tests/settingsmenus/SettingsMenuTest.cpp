// The display settings menu: where its panel opens, lists opening under their item or in
// an extension column by the icon bar, the switches, and the rebuild at rotation.
#include <gtest/gtest.h>

#include "InputsTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "services/SettingsManager.h"
#include "settingsmenus/SettingsMenu.h"

namespace velmora::testing {
namespace {

class SettingsMenuTest : public InputsTest {
 protected:
  // Builds the menu at full screen size. The header is handed over before the first layout, and
  // the entries can be pressed as soon as this returns.
  SettingsMenu& open() {
    header_ = std::make_shared<ui::View>(ui::Rect{0, 0, ui::Screen::main().bounds().width(), 70});
    window().addSubview(header_);
    menu_ = std::make_shared<SettingsMenu>();
    menu_->setHeaderView(header_.get());
    menu_->view()->setFrame(ui::Screen::main().bounds());
    window().addSubview(menu_->view());
    menu_->layoutSubviews();
    return *menu_;
  }
  // The entry is looked up at each call, so a press after a rotation reaches the label of the
  // rebuilt menu and not a stale one.
  void press(const char* text) {
    SettingsMenu::Entry* e = menu_->entry(text);
    ASSERT_NE(e, nullptr) << text;
    e->label->sendActionsForControlEvents(ui::kTouchDown);
  }
  std::shared_ptr<ui::View> header_;
  // The menu is given the header as a plain pointer; declared after header_, this reference is
  // released first.
  std::shared_ptr<SettingsMenu> menu_;
};

TEST_F(SettingsMenuTest, PanelOpensFullFirstThenWhereItWasLeft) {
  {
    SettingsMenu first;
    // The opening is a share of the screen's length: 1 is the whole height in portrait, and 300
    // points of 1024, about 0.29, in landscape.
    EXPECT_FLOAT_EQ(first.dynamicBehaviorPortrait()->opening(), 1);
    EXPECT_FLOAT_EQ(first.dynamicBehaviorLandscape()->opening() * 1024, 300);
  }
  // The store keeps the position in points, while the behaviour holds a share: 500 becomes 500 /
  // 1024, about 0.49. It is written before the second menu is built, which picks it up in its
  // constructor.
  SettingsManager::sharedManager().setFloat(kSettingsMenuPortraitPosition, 500);
  SettingsMenu second;
  EXPECT_FLOAT_EQ(second.dynamicBehaviorPortrait()->opening() * 1024, 500);
}

TEST_F(SettingsMenuTest, WithIconsAListOpensUnderItsItem) {
  SettingsMenu& menu = open();
  menu.setLayoutWithIcons(false);
  advance(1, 10);
  ASSERT_EQ(menu.entries().size(), 20u);
  press("Grids");
  SettingsMenu::Entry* grids = menu.entry("Grids");
  EXPECT_EQ(menu.expandedItem(), grids->list.get());
  // With the icon bar shown, the list stays in the column of its own item, here the left one.
  EXPECT_EQ(menu.columnWithExpandedItem(), menu.leftScrollview());
  EXPECT_TRUE(grids->list->isExpanded());
  press("Grids");
  EXPECT_EQ(menu.expandedItem(), nullptr);
  EXPECT_FALSE(grids->list->isExpanded());
  // Only one list is open at a time: opening Stars closes Grids without a second touch on Grids.
  press("Grids");
  press("Stars");
  EXPECT_FALSE(grids->list->isExpanded());
  EXPECT_EQ(menu.expandedItem(), menu.entry("Stars")->list.get());
  // A switch closes the open list.
  press("Meteors");
  EXPECT_EQ(menu.expandedItem(), nullptr);
}

TEST_F(SettingsMenuTest, WithoutIconsTheTwinRisesInTheOtherHalf) {
  SettingsMenu& menu = open();
  menu.setLayoutWithoutIcons(false);
  advance(1, 10);
  EXPECT_TRUE(menu.useExtensions());
  const double w = menu.view()->frame().width();
  const double hh = MenuAppearanceProxy::proxy().menuHandleHeight();
  press("Grids");
  advance(1, 20);
  // Without icons it is the entry's twin that expands, not the list used under the item.
  EXPECT_EQ(menu.expandedItem(), menu.entry("Grids")->twin.get());
  EXPECT_EQ(menu.columnWithExpandedItem(), menu.rightScrollviewExtension());
  // The right column has slid out to the view's right edge, leaving its half to the extension,
  // which comes to rest half a handle's height below the top. Both are final positions, so the
  // time advanced above must cover the slide.
  EXPECT_DOUBLE_EQ(menu.rightScrollview()->frame().x(), w);
  EXPECT_DOUBLE_EQ(menu.rightScrollviewExtension()->frame().y(), hh / 2);
  // The icon bar coming back closes the list first.
  menu.setLayoutWithIcons(false);
  advance(1, 20);
  EXPECT_EQ(menu.expandedItem(), nullptr);
  EXPECT_DOUBLE_EQ(menu.rightScrollview()->frame().x(), w / 2);
  menu.setLayoutWithoutIcons(false);
  advance(1, 10);
  // Horizon is the mirror case: the left column moves out to -w / 2, for example -384 in a view
  // 768 wide, and the left extension takes its place.
  press("Horizon");
  advance(1, 20);
  EXPECT_EQ(menu.columnWithExpandedItem(), menu.leftScrollviewExtension());
  EXPECT_DOUBLE_EQ(menu.leftScrollview()->frame().x(), -w / 2);
}

TEST_F(SettingsMenuTest, SwitchesWriteTheirKeysAndRotationRebuildsFromTheStore) {
  SettingsMenu& menu = open();
  SettingsManager& settings = SettingsManager::sharedManager();
  // The test compares with the value found, so it holds whether the circle starts on or off.
  const bool meridian = settings.boolForKey("MeridianCircle");
  press("Meridian");
  EXPECT_EQ(settings.boolForKey("MeridianCircle"), !meridian);
  // Written straight to the store while the menu is open; the Equators mark checked below comes
  // from the rebuild.
  settings.setBool("GalacticEquator", true);
  // The order follows a real rotation: the announcement, then the new screen and view sizes, then
  // the call that ends it, by which time the landscape sizes must be in place.
  menu.willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, 2);
  menu.view()->setFrame({0, 0, 300, ui::Screen::main().bounds().height()});
  menu.didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(menu.nbColumns(), 1);
  // In landscape there is no right column, so code that uses this pointer has to allow for null.
  EXPECT_EQ(menu.rightScrollview(), nullptr);
  EXPECT_EQ(menu.entry("Meridian")->label->isSelected(), !meridian);
  EXPECT_TRUE(menu.entry("Equators")->label->isSelected());
  // Lists open under their item in the one column, whatever the icon bar.
  press("Equators");
  EXPECT_EQ(menu.columnWithExpandedItem(), menu.leftScrollview());
  int titles = 0;
  // The cast gives null for other views, so each title adds 1. A total of 1 shows that the rebuild
  // did not leave the old title in the header beside the new one.
  for (const auto& v : header_->subviews()) titles += dynamic_cast<MenuTitle*>(v.get()) != nullptr;
  EXPECT_EQ(titles, 1);
}

}  // namespace
}  // namespace velmora::testing
