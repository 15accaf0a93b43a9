// The map's overlay: its text overlays follow the view mode, the book reader comes and
// goes with the story notifications, and touches reach the map except where a child
// claims them.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MapOverlay.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"

namespace velmora {
namespace {

int mapOverlayReaderCount(const MapOverlay& overlay) {
  int count = 0;
  for (const auto& child : overlay.subviews()) count += dynamic_cast<BookReaderView*>(child.get()) != nullptr;
  return count;
}

class MapOverlayTest : public ::testing::Test {
 protected:
  testing::MenusEnvironment environment_;
  NotificationCenter& center_ = NotificationCenter::defaultCenter();
  MapOverlay overlay_{ui::Rect(0, 0, 1024, 768)};
};

TEST_F(MapOverlayTest, TextOverlaysFollowTheViewModeAndTouchesReachTheMapOutsideTheCompass) {
  overlay_.setHidden(false);
  overlay_.layoutIfNeeded();
  const double k = MenuAppearanceProxy::proxy().compassIconSize();
  EXPECT_EQ(overlay_.timeAndCoordinatesOverlay()->frame(), ui::Rect(0, 0, 1024, 100));
  EXPECT_FALSE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_TRUE(overlay_.timeAndDistanceOverlay()->isHidden());

  const ui::Point compass{1024 - k / 2, k / 2};
  EXPECT_EQ(overlay_.hitTest(compass, nullptr), &overlay_.timeAndCoordinatesOverlay()->compassIconView());
  for (ui::Point p : {ui::Point{512, 384}, ui::Point{20, 20}, ui::Point{1024 - k - 2, k / 2}, ui::Point{1020, 700}})
    EXPECT_EQ(overlay_.hitTest(p, nullptr), nullptr) << p.x << "," << p.y;

  center_.post(kViewModeWillChangeToSpaceview, nullptr);
  EXPECT_FALSE(overlay_.viewModeIsSkyview());
  EXPECT_TRUE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_FALSE(overlay_.timeAndDistanceOverlay()->isHidden());
  EXPECT_EQ(overlay_.hitTest({512, 384}, nullptr), nullptr);
  // The hidden sky-view overlay still claims its compass corner: the touch stays out of the map.
  EXPECT_NE(overlay_.hitTest(compass, nullptr), nullptr);

  center_.post(kViewModeWillChangeToSkyview, nullptr);
  EXPECT_TRUE(overlay_.viewModeIsSkyview());
  EXPECT_FALSE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_TRUE(overlay_.timeAndDistanceOverlay()->isHidden());
}

TEST_F(MapOverlayTest, BookReaderComesWithAFolderAndASecondOneReplacesTheFirst) {
  center_.post(SHOW_BOOK_READER, nullptr);
  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", 3}}));
  EXPECT_EQ(overlay_.bookReader(), nullptr);
  center_.post(HIDE_BOOK_READER, nullptr);  // nothing to hide

  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/first"}}));
  ASSERT_NE(overlay_.bookReader(), nullptr);
  EXPECT_EQ(overlay_.bookReader()->bookFolder(), "stories/first");
  EXPECT_TRUE(overlay_.bookReader()->hasPlayed());
  overlay_.layoutSubviews();
  EXPECT_EQ(overlay_.bookReader()->frame(), overlay_.bounds());
  EXPECT_EQ(overlay_.subviews().back().get(), overlay_.bookReader());

  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/second"}}));
  EXPECT_EQ(overlay_.bookReader()->bookFolder(), "stories/second");
  EXPECT_EQ(mapOverlayReaderCount(overlay_), 1);

  center_.post(HIDE_BOOK_READER, nullptr);
  EXPECT_EQ(overlay_.bookReader(), nullptr);
  EXPECT_EQ(mapOverlayReaderCount(overlay_), 0);
}

TEST_F(MapOverlayTest, TimeSliderPushesTheScaleSliderAsideAcrossViewModes) {
  EXPECT_FALSE(overlay_.spaceSliderIsHidden());
  center_.post(kTargetToolRequestTimeSlider, nullptr);
  center_.post(kViewModeWillChangeToSpaceview, nullptr);
  EXPECT_TRUE(overlay_.spaceSliderIsHidden());
  center_.post(kTargetToolRequestTimeSliderClosed, nullptr);
  EXPECT_FALSE(overlay_.spaceSliderIsHidden());
}

}  // namespace
}  // namespace velmora
