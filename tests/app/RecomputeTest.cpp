#include <cmath>

#include "AppTestSupport.h"
#include "projection/ProjectionManager.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceView.h"

namespace velmora::testing {
namespace {

class RecomputeTest : public AppFixture {
 protected:
  MainViewController& launchLookingEast() {
    MainViewController& c = launch();
    SettingsManager::sharedManager().setBool(kVisibleOnly, false);
    // Half-way up in the east (the projection's altitude runs from the nadir).
    ProjectionManager::sharedManager().setEyeView({static_cast<float>(M_PI / 2 + 0.5), static_cast<float>(M_PI / 2)});
    return c;
  }
};

TEST_F(RecomputeTest, RealTimeMinuteKeepsTheEyeDirectionWhileTheSkyTurns) {
  MainViewController& c = launchLookingEast();
  auto& projection = ProjectionManager::sharedManager();
  RaDec eq = projection.eyeViewEq();
  AltAz horizontal = projection.eyeView();
  int refreshes = c.skyview()->timeRefreshCount();

  // Ten minutes of real time: the 1 s timer asks for a recompute at each new minute.
  for (int i = 0; i < 600; ++i) {
    clock->advance(1.0);
    turn();
  }
  EXPECT_GE(c.skyview()->timeRefreshCount() - refreshes, 9);
  EXPECT_LT(separation(projection.eyeViewEq(), eq), 2e-4);
  // Ten minutes turn the sky by 2.5 degrees: the map followed the stars, not the horizon.
  double moved = std::hypot(projection.eyeView().alt - horizontal.alt, projection.eyeView().az - horizontal.az);
  EXPECT_GT(moved, 0.01);
}

TEST_F(RecomputeTest, FixedDateFollowsTheProjectionsOwnRefresh) {
  MainViewController& c = launchLookingEast();
  auto& projection = ProjectionManager::sharedManager();
  RaDec eq = projection.eyeViewEq();
  AltAz horizontal = projection.eyeView();
  int refreshes = c.skyview()->timeRefreshCount();

  TimeManager::sharedManager().setDate(kLaunchDate + 3 * 3600.0);
  EXPECT_EQ(c.skyview()->timeRefreshCount(), refreshes + 1);
  EXPECT_NEAR(projection.eyeView().alt, horizontal.alt, 1e-5);
  EXPECT_NEAR(projection.eyeView().az, horizontal.az, 1e-5);
  // Three hours later the same horizontal direction shows stars 45 degrees further east.
  EXPECT_GT(separation(projection.eyeViewEq(), eq), 0.3);
}

TEST_F(RecomputeTest, ChangeOfPlaceNeverRepoints) {
  MainViewController& c = launchLookingEast();
  auto& projection = ProjectionManager::sharedManager();
  AltAz horizontal = projection.eyeView();
  RaDec eq = projection.eyeViewEq();
  int refreshes = c.skyview()->timeRefreshCount();

  // The place moves (as a fix or the location menu would move it; it may snap onto a
  // nearby town).
  GeolocationManager::sharedManager().updatePresentLocationFromMap(-33.9f, 151.2f);
  EXPECT_NEAR(SettingsManager::sharedManager().objectForKey(kPresentLocationKey)["Latitude"].toDouble(), -33.9, 0.5);

  EXPECT_EQ(c.skyview()->timeRefreshCount(), refreshes + 1);
  EXPECT_NEAR(projection.eyeView().alt, horizontal.alt, 1e-5);
  EXPECT_NEAR(projection.eyeView().az, horizontal.az, 1e-5);
  EXPECT_GT(separation(projection.eyeViewEq(), eq), 0.3);
}

TEST_F(RecomputeTest, SpaceViewIsRefreshedWhileShown) {
  MainViewController& c = launch();
  c.spaceViewRequested();
  turn();
  ASSERT_NE(c.spaceView(), nullptr);
  TimeManager::sharedManager().setDate(kLaunchDate + 86400.0);
  GeolocationManager::sharedManager().updatePresentLocationFromMap(10.0f, 20.0f);
  EXPECT_EQ(c.spaceView()->timeRefreshCount(), 2);
}

}  // namespace
}  // namespace velmora::testing
