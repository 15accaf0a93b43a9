// The menu base: its screen view, the icon separator for both orientations, the
// behaviour of the current orientation, and night vision (tablet: icon bar 96 points).
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "analytics/Analytics.h"
#include "menus/Menu.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "support/RecordingTracker.h"

using namespace velmora;
using velmora::ui::Rect;
using Orientation = velmora::ui::InterfaceOrientation;

namespace {

// A menu with a separate behaviour for each orientation, sized for the tablet's 1024 points of
// height in portrait and 768 in landscape. The two differ in their limits and starting positions,
// so a test can tell which one it was given and whether a position was carried over.
class SampleMenu : public Menu {
 public:
  SampleMenu() : Menu("SampleMenu") {
    dynamicBehaviorPortrait_ = std::make_unique<MinimalToFullBehavior>(1024, 270, 370);
    dynamicBehaviorLandscape_ = std::make_unique<MinimalToFullBehavior>(768, 300, 400);
    dynamicBehaviorLandscape_->setLandscapeMode(true);
    // Portrait starts fully open, 1024 of 1024, and landscape only part of the way, 500 of 768.
    // Synchronising them therefore makes a visible change.
    dynamicBehaviorPortrait_->setInitialPosition(1024);
    dynamicBehaviorLandscape_->setInitialPosition(500);
    // This comes last because dynamicBehavior() returns one of the two behaviours made above,
    // according to the current orientation.
    layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
  }
  // Lets a test choose the layout with or without icons directly, without moving a panel to get
  // there.
  void setIcons(bool on) { layoutHasIcons_ = on; }
};

using velmora::testing::ScreenViewRecorder;

}  // namespace

TEST(Menu, EachInstanceSendsOneScreenViewNamedAfterItsClass) {
  velmora::testing::MenusEnvironment env;
  auto recorder = std::make_shared<ScreenViewRecorder>();
  // The tracker has to be in place before the first menu is made, since the screen view is sent
  // during construction.
  Analytics::sharedInstance().setDefaultTracker(recorder);
  auto first = std::make_shared<SampleMenu>();
  auto second = std::make_shared<SampleMenu>();
  EXPECT_EQ(recorder->sent, (std::vector<std::string>{"SampleMenu", "SampleMenu"}));
  // What the panel reads of any menu.
  EXPECT_EQ(first->tag(), -1);
  EXPECT_TRUE(first->hasMenuHandle());
  EXPECT_FALSE(first->hasLimitedSize());
  EXPECT_FALSE(first->hasPermanentHeader());
  EXPECT_TRUE(first->needsAttitudeManagerPause());
  EXPECT_FALSE(first->pointInside({1, 1}));
  first->willStartResizing();
  EXPECT_TRUE(first->isInLiveResize());
  first->didStopResizing();
  EXPECT_FALSE(first->isInLiveResize());
  // The analytics instance is shared and outlives this test, so the recorder is taken out again.
  Analytics::sharedInstance().setDefaultTracker(nullptr);
}

TEST(Menu, IconSeparatorAlongTheBarInEachOrientation) {
  velmora::testing::MenusEnvironment env;
  auto menu = std::make_shared<SampleMenu>();
  menu->view()->setFrame({0, 0, 768, 400});
  menu->layoutIconSeparator();  // never created: nothing happens
  EXPECT_FALSE(menu->iconSeparator());
  menu->createIconSeparator();
  ASSERT_EQ(menu->view()->subviews().size(), 2u);
  EXPECT_EQ(menu->view()->subviews()[0], menu->iconsMask());  // the band under the line
  struct Case {
    Orientation orientation;
    bool icons;
    Rect separator, mask;
    const char* image;
  };
  // The view stays 768 by 400 in all cases and the bar is 96 thick. In portrait the line lies at
  // 400 - 96 = 304 with icons, and at 400, just past the bottom edge, without. In landscape the
  // bar is on the left: the line is at x = 96, or at -1, just outside the edge. The mask keeps its
  // place in both states and is only hidden.
  const Case cases[] = {
      {Orientation::Portrait, true, {0, 304, 768, 1}, {0, 304, 768, 96}, "iconBarPortraitIpad.png"},
      {Orientation::PortraitUpsideDown, false, {0, 400, 768, 1}, {0, 304, 768, 96}, "iconBarPortraitIpad.png"},
      {Orientation::LandscapeLeft, true, {96, 0, 1, 400}, {0, 0, 96, 400}, "iconBarLandscapeIpad.png"},
      {Orientation::LandscapeRight, false, {-1, 0, 1, 400}, {0, 0, 96, 400}, "iconBarLandscapeIpad.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    // The same menu is laid out again for each case, so every frame, image and hidden flag has to
    // be set anew and nothing may linger from the case before.
    ui::Screen::main().setOrientation(c.orientation);
    menu->setIcons(c.icons);
    menu->layoutIconSeparator();
    EXPECT_EQ(menu->iconSeparator()->frame(), c.separator);
    EXPECT_EQ(menu->iconsMask()->frame(), c.mask);
    EXPECT_EQ(menu->iconsMask()->isHidden(), !c.icons);
    EXPECT_EQ(menu->iconSeparator()->image(), menuImage(c.image));
    // The behaviour follows the interface's orientation at the moment of the call.
    bool land = ui::isLandscape(c.orientation);
    EXPECT_EQ(menu->dynamicBehavior(), land ? menu->dynamicBehaviorLandscape() : menu->dynamicBehaviorPortrait());
  }
}

TEST(Menu, NightVisionRecoloursSeparatorAndMaskAtOnce) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  auto menu = std::make_shared<SampleMenu>();
  menu->createIconSeparator();
  EXPECT_EQ(menu->iconSeparator()->color(), p.baseColor());
  // No layout is asked for after the switch, so the separator and its mask must take the new
  // colours by themselves.
  p.setNightVision(true);
  EXPECT_EQ(menu->iconSeparator()->color(), (graphics::Color{0.5, 0, 0, 1}));
  EXPECT_EQ(*menu->iconsMask()->backgroundColor(), (graphics::Color{0.1, 0, 0, 1}));
}

TEST(Menu, BehavioursOfTheTwoOrientationsFollowEachOther) {
  velmora::testing::MenusEnvironment env;
  auto menu = std::make_shared<SampleMenu>();
  velmora::testing::RecordingBehaviorDelegate d;
  // One call must reach both behaviours, so that the delegate keeps hearing from the menu after
  // the screen is turned.
  menu->setDynamicBehaviorDelegate(&d);
  EXPECT_EQ(menu->dynamicBehaviorPortrait()->delegate(), &d);
  EXPECT_EQ(menu->dynamicBehaviorLandscape()->delegate(), &d);
  // Portrait, fully open: the landscape panel opens fully too.
  menu->synchronizeBehaviors();
  // What carries over is being fully open, not the number of points: 1024 of 1024 in portrait
  // becomes 768 of 768 in landscape.
  EXPECT_FLOAT_EQ(menu->dynamicBehaviorLandscape()->position(), 768);
  EXPECT_TRUE(menu->dynamicBehaviorLandscape()->titleIsDisplayed());
  // Without positions, each keeps its own.
  menu->dynamicBehaviorLandscape()->setInitialPosition(500);
  menu->synchronizeBehaviorsWithoutPosition();
  EXPECT_FLOAT_EQ(menu->dynamicBehaviorLandscape()->position(), 500);
  EXPECT_FLOAT_EQ(menu->dynamicBehaviorPortrait()->position(), 1024);
}
