// The text overlays along the top of the map and the compass icon, over the real sky
// and space projections, the shared settings and the look's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MenusTestSupport.h"
#include "menus/CompassIconView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "platform/graphics/Image.h"
#include "platform/sensors/MotionProvider.h"
#include "projection/ProjectionManager.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

constexpr float kMapTextDegree = static_cast<float>(std::numbers::pi / 180);
constexpr const char* kMapTextDisplayKeys[] = {
    kAzimuthalCoordinatesKey, kEquatorialCoordinatesKey, kGalacticCoordinatesKey, kFOVDisplayKey,
    kLocalTimeDisplayKey,     kJulianDateDisplayKey,     kSiderealTimeDisplayKey};

void mapTextSetAllKeys(bool on) {
  for (const char* key : kMapTextDisplayKeys) SettingsManager::sharedManager().setBool(key, on);
}

class MapTextOverlaysTest : public ::testing::Test {
 protected:
  testing::MenusEnvironment environment_;
  TimeManager timeManager_;
};

TEST_F(MapTextOverlaysTest, SpaceOverlayFollowsTheCameraAndTheDisplayKeys) {
  NotificationCenter center;
  SpaceProjectionManager space(center);
  mapTextSetAllKeys(true);
  TimeAndDistanceOverlay overlay(ui::Rect(0, 0, 1024, 100), space, timeManager_);
  // 1e-4 light-years from the Sun: 6.32 AU, 52.6 minutes of light.
  space.setCameraPosition({{0, 0, 1e-4f / SpaceProjectionManager::unitOfViewMode(0)}});
  EXPECT_EQ(overlay.distanceLabel().text(), "6.32 AU\n53 minutes\nSolar system");
  const std::string time = overlay.timeLabel().text();
  EXPECT_EQ(std::count(time.begin(), time.end(), '\n'), 3) << time;  // date, time, sidereal time, Julian date
  EXPECT_NE(time.find('.', time.rfind('\n')), std::string::npos) << time;

  overlay.layoutSubviews();
  const ui::Rect right = overlay.distanceLabel().frame();
  EXPECT_GT(right.size.height, 0);
  EXPECT_NEAR(right.maxX(), 1024 - MenuAppearanceProxy::proxy().menuItemsMargin(), 0.5);

  mapTextSetAllKeys(false);
  EXPECT_EQ(overlay.timeLabel().text(), "");
  // The space view's right label has no display key: only the time label empties.
  EXPECT_EQ(overlay.distanceLabel().text(), "6.32 AU\n53 minutes\nSolar system");
}

TEST_F(MapTextOverlaysTest, SkyOverlayShowsTheCentreOfViewAndTurnsTheCompass) {
  ProjectionManager& projection = ProjectionManager::sharedManager();
  mapTextSetAllKeys(false);
  SettingsManager::sharedManager().setBool(kAzimuthalCoordinatesKey, true);
  TimeAndCoordinatesOverlay overlay(ui::Rect(0, 0, 1024, 100), projection, timeManager_);
  projection.setEyeView({20 * kMapTextDegree, -30 * kMapTextDegree});
  EXPECT_EQ(overlay.coordinatesLabel().text(), "Alt 20.00\u00b0  Az 330.00\u00b0\n");
  EXPECT_NEAR(overlay.compassIconView().azimuth(), -30 * kMapTextDegree, 1e-5);
  EXPECT_EQ(overlay.timeLabel().text(), "");

  SettingsManager::sharedManager().setBool(kAzimuthalCoordinatesKey, false);
  EXPECT_EQ(overlay.coordinatesLabel().text(), "");

  // Only the compass corner takes touches.
  overlay.layoutSubviews();
  const float k = MenuAppearanceProxy::proxy().compassIconSize();
  EXPECT_EQ(overlay.compassIconView().frame(), ui::Rect(1024 - k, 0, k, k));
  EXPECT_TRUE(overlay.pointInside({1024 - k / 2, k / 2}, nullptr));
  EXPECT_FALSE(overlay.pointInside({1024 - k - 1, k / 2}, nullptr));
  EXPECT_FALSE(overlay.pointInside({512, 20}, nullptr));
}

// The needle's pointing half at azimuth pi/2 lies right of the centre: filled in the
// ring's colour, or the actuator's in compass mode; the other half is only outlined.
TEST_F(MapTextOverlaysTest, CompassNeedlePointsToTheAzimuthAndTouchesToggleCompassMode) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  SettingsManager& settings = SettingsManager::sharedManager();
  settings.setBool(kCompassIsActivated, false);
  const double k = proxy.compassIconSize();
  auto compass = std::make_shared<CompassIconView>(ui::Rect(0, 0, k, k));
  compass->setAzimuth(static_cast<float>(std::numbers::pi / 2));
  const int cx = int(k / 2), cy = int(k / 2);
  auto byte = [](double v) { return int(std::lround(v * 255)); };

  auto shot = compass->snapshot();
  graphics::RGBA8 right = shot->pixel(cx + 4, cy), left = shot->pixel(cx - 4, cy);
  EXPECT_GT(right.a, 200);
  EXPECT_NEAR(right.r, byte(proxy.holo1Color().red), 3);
  EXPECT_NEAR(right.g, byte(proxy.holo1Color().green), 3);
  EXPECT_EQ(left.a, 0);
  EXPECT_EQ(shot->pixel(cx, cy - 8).a, 0);  // inside the ring, off the needle

  // Without the attitude sensors (a desktop) the mode is not offered: a touch changes
  // nothing, and a stored choice of the mode shows it off.
  compass->touchesBegan({}, ui::Event(0, {}));
  EXPECT_FALSE(settings.boolForKey(kCompassIsActivated));
  EXPECT_FALSE(compass->compassIsActing());
  settings.setBool(kCompassIsActivated, true);
  EXPECT_FALSE(compass->compassIsActing());
  compass->touchesBegan({}, ui::Event(0, {}));
  EXPECT_TRUE(settings.boolForKey(kCompassIsActivated)) << "kept for a machine with the sensors";
  settings.setBool(kCompassIsActivated, false);

  MotionProvider::shared().setSensorsAvailable(true, true);
  compass->touchesBegan({}, ui::Event(0, {}));
  EXPECT_TRUE(settings.boolForKey(kCompassIsActivated));
  EXPECT_TRUE(compass->compassIsActing());
  right = compass->snapshot()->pixel(cx + 4, cy);
  EXPECT_NEAR(right.r, byte(proxy.actuatorColor().red), 3);
  EXPECT_NEAR(right.g, byte(proxy.actuatorColor().green), 3);

  compass->touchesBegan({}, ui::Event(0, {}));
  EXPECT_FALSE(settings.boolForKey(kCompassIsActivated));
  EXPECT_FALSE(compass->compassIsActing());
  MotionProvider::shared().setSensorsAvailable(false, false);
}

}  // namespace
}  // namespace velmora
