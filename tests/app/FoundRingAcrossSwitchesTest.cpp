// The ring of the space view's last find, read back from the frame, after the user went to
// the sky map, tapped an object there, closed its page and came back: the view is made
// anew, the camera is where the find took it, and the ring is on the object again.
#include <functional>

#include "AppTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "menus/HelpDisplayManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "projection/SpaceProjectionManager.h"
#include "skymap/Skyview.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SpaceView.h"
#include "support/SpaceViewMarkPixels.h"
#include "support/ViewTestEnvironment.h"

namespace velmora::testing {
namespace {

// Both helpers hold fatal assertions, which in googletest return only from the helper itself. The
// test body goes on after a failed press or tap, so it checks for itself that the view it needs
// exists.
class FoundRingAcrossSwitchesTest : public AppFixture {
 protected:
  void toView(MainViewController& c, int iconTag) {
    ASSERT_TRUE(pressMenuIcon(c, iconTag));
    advance(0.5);
    HelpDisplayManager& help = *HelpDisplayManager::sharedManager();
    // Help is acknowledged one piece at a time with a layout after each. The limit of eight ends
    // the loop even if acknowledgeShownHelp() keeps returning true.
    for (int i = 0; i < 8 && help.acknowledgeShownHelp(); ++i) ui::Application::shared().layoutIfNeeded();
  }
  // A tap in the middle of the map, then Esc closes the page it opened.
  void tapOnTheMap(MainViewController& c) {
    // Recording has to start before the touch, because the stop request posted while the tap is
    // handled is the proof that the map received it.
    auto stops = recordNotifications(kMapSearchRequestStop);
    auto& app = ui::Application::shared();
    const ui::Rect sky = c.skyview()->convertRectTo(c.skyview()->bounds(), nullptr);
    const ui::Point at{sky.origin.x + sky.size.width / 2, sky.origin.y + sky.size.height / 2};
    // Began and Ended share touch number 1 and take their times from the manual clock, so the
    // finger is down for 0.2 s, four steps of 0.05 s.
    app.sendTouches({{1, ui::TouchPhase::Began, at}}, clock->monotonic());
    advance(0.2);
    app.sendTouches({{1, ui::TouchPhase::Ended, at}}, clock->monotonic());
    advance(0.5);
    ASSERT_FALSE(stops->posted.empty()) << "the tap reached the map";
    app.goBack();
    advance(0.5);
  }
};

TEST_F(FoundRingAcrossSwitchesTest, TheLastFindsRingIsOnItsObjectWhenTheUserComesBackAfterATapOnTheMap) {
  MainViewController& c = launch();
  const DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  const Value m13 = deepSky.deepSkyForMessiervalue(13), m31 = deepSky.deepSkyForMessiervalue(31);
  ASSERT_TRUE(m13.isDictionary() && m31.isDictionary());
  struct Case {
    const char* what;
    Value object;
    double ra, de, distance;  // radians, light-years
    int mode;
    std::function<const SpaceViewTargetManager&(SpaceView&)> mark;
  };
  // The casts are unchecked, so each scene constant must go with its own manager class. The
  // written return type hands back a reference to the scene's mark, where a deduced one would copy
  // it.
  auto neighbourhood = [](SpaceView& v) -> const SpaceViewTargetManager& {
    return static_cast<NeighborhoodObjectManager*>(v.scene(SpaceView::kNeighborhood))->target();
  };
  auto milkyWay = [](SpaceView& v) -> const SpaceViewTargetManager& {
    return static_cast<MilkywayObjectManager*>(v.scene(SpaceView::kMilkyway))->target();
  };
  auto localGroup = [](SpaceView& v) -> const SpaceViewTargetManager& {
    return static_cast<LocalGroupObjectManager*>(v.scene(SpaceView::kLocalGroup))->target();
  };
  auto deepSkyCase = [](const char* what, const Value& d, int mode, auto mark) {
    return Case{what, d,   d["rightAscension"].toDouble(), d["declination"].toDouble(), d["distance"].toDouble(),
                mode, mark};
  };
  // Sirius is written out by hand, at about 101.29 and -16.72 degrees turned into radians, while
  // the other two take their places from the catalogue's dictionaries.
  const Case cases[] = {
      {"Sirius", Value(Value::Dictionary{{"kind", "S"}, {"name", "Sirius"}, {"index", 1}}), 1.7677936, -0.2917512, 8.6,
       1, neighbourhood},
      deepSkyCase("M13", m13, 2, milkyWay),
      deepSkyCase("M31", m31, 3, localGroup),
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    toView(c, MenuManager::kSpaceViewIconTag);
    ASSERT_NE(c.spaceView(), nullptr);
    // The go-to of the object's page, the flight played on until the camera circles it.
    NotificationCenter::defaultCenter().post(
        kMapSearchRequested, nullptr,
        Value(Value::Dictionary{
            {"searchedObject", k.object}, {"rightAscension", k.ra}, {"declination", k.de}, {"distance", k.distance}}));
    advance(3);
    // With the timer stopped, the eye change and the draw are made by hand, so that the mark and
    // the presented frame belong to the same camera position.
    c.spaceView()->stopAnimationTimer();
    c.spaceView()->dispatchEyeViewChange();
    c.spaceView()->drawView();
    ASSERT_EQ(SpaceProjectionManager::sharedManager().viewMode(), k.mode);
    ASSERT_LT(k.mark(*c.spaceView()).flatVec()[2], 0) << "the object is in front of the camera";
    // The square is worked out once, from the first view's mark, and used again after the return.
    // The second count therefore passes only if the ring is back at the same pixels.
    const MarkSquare ring = markSquare(k.mark(*c.spaceView()), *c.spaceView());
    ASSERT_GT(orangePixelsIn(*c.spaceView()->presentedFrame(), ring), 15) << "the ring on the object";

    toView(c, MenuManager::kSkyViewIconTag);
    ASSERT_NE(c.skyview(), nullptr);
    tapOnTheMap(c);
    toView(c, MenuManager::kSpaceViewIconTag);
    ASSERT_NE(c.spaceView(), nullptr);
    c.spaceView()->drawView();
    EXPECT_EQ(SpaceProjectionManager::sharedManager().viewMode(), k.mode) << "the camera is where it was";
    EXPECT_GT(orangePixelsIn(*c.spaceView()->presentedFrame(), ring), 15) << "the ring on the object again";
    // The next case starts by pressing the space view icon, and pressMenuIcon() fails for an icon
    // that is not on display.
    toView(c, MenuManager::kSkyViewIconTag);
  }
}

}  // namespace
}  // namespace velmora::testing
