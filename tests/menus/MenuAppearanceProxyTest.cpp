// The shared look of the menus follows the main screen's idiom.
#include <gtest/gtest.h>

#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

using namespace velmora;

TEST(MenuAppearanceProxy, ItemsMarginFollowsTheIdiom) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    float margin;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Phone, 7}, Case{ui::UserInterfaceIdiom::Pad, 13}}) {
    ui::Screen::main().configure(c.idiom, ui::InterfaceOrientation::Portrait, 2);
    EXPECT_EQ(MenuAppearanceProxy::proxy().menuItemsMargin(), c.margin);
  }
}
