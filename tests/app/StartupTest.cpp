/*
 * Starts the app through the shared fixture and checks what one launch leaves behind: the recorded
 * order of the start's steps, the settings after the first-run reset, the views stacked in the
 * window, and how often geolocation was started. Stored defaults stand in for an earlier run, so
 * they have to be written before launch(). The step list and the counters belong to the fixture
 * and are read once launch() has returned.
 */
#include "AppTestSupport.h"
#include "analytics/Analytics.h"
#include "analytics/AnalyticsTracker.h"
#include "app/KeyboardNightVisionCover.h"
#include "menus/MapOverlay.h"
#include "menus/MenuManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"

namespace velmora::testing {
namespace {

using StartupTest = AppFixture;

TEST_F(StartupTest, ServicesComeUpInOrderAfterTheFirstRunReset) {
  // Left over from an earlier install: the first-run reset must clear it before
  // any service reads the settings.
  UserDefaults::standard().set("MapDisplayMode", Value("spaceview"));
  UserDefaults::standard().set("StaleKey", Value(42));

  launch();

  // The whole vector is compared, so a missing, extra, repeated or swapped step fails. A service
  // added to the start needs its entry here at the place where it comes up.
  const std::vector<std::string> expected = {"resetDefaultsIfNeeded",
                                             "MainViewController",
                                             "MenuManager",
                                             "TimeManager",
                                             "attachGeolocation",
                                             "GeolocationManager",
                                             "SolarSystemCatalog",
                                             "createAttitude",
                                             "AttitudeManager",
                                             "ConnectionManager",
                                             "createReachability",
                                             "Reachability",
                                             "ExtensionsProductManager",
                                             "Analytics",
                                             "ReleaseNotifications",
                                             "Skyview",
                                             "MapOverlay",
                                             "MenuManagerView",
                                             "AttitudeEvents"};
  EXPECT_EQ(steps, expected);

  auto& settings = SettingsManager::sharedManager();
  EXPECT_TRUE(settings.objectForKey("StaleKey").isNull());
  // "spaceview" was stored before the launch, so reading "skyview" shows that the old choice did
  // not survive.
  EXPECT_EQ(settings.objectForKey(kMapDisplayMode).toString(), "skyview");
  // The flag must be both present in the store and false. The later launch further down writes the
  // same false to say that no reset is wanted.
  EXPECT_TRUE(UserDefaults::standard().hasStoredValue(kFullDefaultsReset));
  EXPECT_FALSE(settings.boolForKey(kFullDefaultsReset));

  EXPECT_EQ(Analytics::sharedInstance().dispatchInterval(), 120.0);
  auto tracker = Analytics::sharedInstance().defaultTracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->name(), kTrackingIdentifier);
  EXPECT_EQ(attitudeStarts, 1);
}

TEST_F(StartupTest, ScreenStacksSkyMapOverlayAndMenus) {
  MainViewController& controller = launch();
  ui::Window* window = delegate->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(window->rootViewController(), &controller);

  // Index order is the stacking order: map, overlay, menus. The size is asserted first because the
  // indexing below would run past the end of a shorter list.
  auto& layers = controller.view()->subviews();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].get(), controller.skyview());
  EXPECT_EQ(layers[1].get(), controller.mapOverlay());
  EXPECT_EQ(layers[2].get(), controller.menuManager()->view().get());
  EXPECT_FALSE(controller.mapOverlay()->isHidden());
  EXPECT_EQ(controller.skyview()->mapTargetTools(), controller.mapOverlay()->mapTargetToolsSkyView());
  EXPECT_EQ(controller.mapOverlay()->delegate(), &controller);
  EXPECT_EQ(controller.menuManager()->viewModeDelegate(), &controller);
  EXPECT_NE(controller.keyboardNightVisionCover(), nullptr);
  EXPECT_TRUE(controller.skyViewIsDisplayed());
  EXPECT_FALSE(controller.spaceViewIsDisplayed());
  EXPECT_EQ(controller.view()->bounds().size, ui::Screen::main().bounds().size);
}

TEST_F(StartupTest, GeolocationStartsOnlyAtFirstLaunch) {
  struct Case {
    const char* name;
    bool storedPlace;
    int starts;
  };
  // Both cases run in one test body, so the second starts with whatever the first launch left in
  // the defaults.
  for (const Case& c : {Case{"first launch", false, 1}, Case{"later launch", true, 0}}) {
    SCOPED_TRACE(c.name);
    if (c.storedPlace) {
      // A later launch: no reset asked, and a place stored by an earlier run.
      UserDefaults::standard().set(kFullDefaultsReset, Value(false));
      Value::Dictionary place{{"Latitude", Value(48.85)}, {"Longitude", Value(2.35)}};
      UserDefaults::standard().set(kPresentLocationKey, Value(place));
    }
    // The first case leaves the counter at 1; without this the second could not come out at 0.
    geolocationStarts = 0;
    delegate.reset();
    launch();
    EXPECT_EQ(geolocationStarts, c.starts);
    if (c.storedPlace) {
      // The stored place must still be there after the launch, which also shows that no reset
      // wiped it.
      EXPECT_FALSE(SettingsManager::sharedManager().objectForKey(kPresentLocationKey).isNull());
    }
  }
}

}  // namespace
}  // namespace velmora::testing
