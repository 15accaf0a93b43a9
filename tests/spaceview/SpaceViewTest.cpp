// The space view itself: its camera scripts played on the 0.05 s timer, the
// notifications around them, touches, find requests and its teardown.
#include "SpaceViewTestSupport.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "maths/Angles.h"
#include "platform/graphics/GLContext.h"
#include "services/SettingsManager.h"
#include "spaceview/SolarSystemBodyEarthManager.h"
#include "spaceview/SolarSystemBodyMinorManagers.h"

namespace velmora::testing {
namespace {

using namespace CameraStep;

class SpaceViewTest : public SpaceViewFixture {
 protected:
  void play(Value::Array steps, bool intro = false) {
    Value::Dictionary info{{kAnimations, Value(std::move(steps))}};
    if (intro) info.set(kIsIntroAnimation, true);
    NotificationCenter::defaultCenter().post(ADD_ANIMATIONS_TO_SPACEVIEW, nullptr, Value(std::move(info)));
  }
};

TEST_F(SpaceViewTest, ScriptPlaysStepAfterStepOnTheTimer) {
  SpaceView& v = makeView();
  auto humming = record(SET_BACKGROUNDHUM_VOLUME);
  auto legend = record(SHOW_ANIMATION_LEGEND);
  auto hidden = record(HIDE_ANIMATION_LEGEND);
  const float startDistance = camera().cameraDistance();
  Value::Dictionary pause{{kOnStart, SHOW_ANIMATION_LEGEND}, {kOnStop, HIDE_ANIMATION_LEGEND}};
  play({step(kPause, 2.0f, pause), step(kSwitchViewMode, 0, {{kViewMode, 1.0f}}),
        step(kDistance, 0.5f, {{kDistanceStop, 3.0f}})});
  // The first tick runs at once: the pause has started and said so.
  EXPECT_TRUE(v.animationTimerIsRunning());
  EXPECT_EQ(legend->posted.size(), 1u);
  EXPECT_EQ(v.queuedAnimationCount(), 2u);

  advance(1.9);
  EXPECT_EQ(camera().cameraDistance(), startDistance) << "a pause holds the camera still";
  EXPECT_TRUE(hidden->posted.empty());
  // 41 ticks of the pause, its stop notification, then the mode switch on that tick.
  advance(0.16);
  EXPECT_EQ(hidden->posted.size(), 1u);
  EXPECT_EQ(camera().viewMode(), 1);
  ASSERT_NE(v.presentAnimation(), nullptr);
  EXPECT_EQ(v.presentAnimation()->type(), kSwitchViewMode);
  advance(0.05);
  EXPECT_EQ(v.presentAnimation()->type(), kDistance) << "the next step starts on the following tick";
  advance(1.0);
  EXPECT_EQ(camera().cameraDistance(), 3.0f);
  EXPECT_FALSE(v.animationTimerIsRunning()) << "the timer ends with the script";
  EXPECT_TRUE(humming->posted.empty()) << "a script that runs out stops no sound";
}

TEST_F(SpaceViewTest, StoppingAScriptPostsItsEndButNotTheStepsStopNotification) {
  SpaceView& v = makeView();
  auto hidden = record(HIDE_ANIMATION_LEGEND);
  auto humming = record(SET_BACKGROUNDHUM_VOLUME);
  auto intro = record(INTRO_ANIMATION_HAS_PLAYED);
  auto music = record(kStopMusic);

  v.stopAnimationTimer();  // nothing plays: nothing is posted
  EXPECT_TRUE(hidden->posted.empty() && humming->posted.empty());

  auto ended = record("STEP_HAS_ENDED");
  play({step(kDistance, 1.0f, {{kDistanceStop, 5.0f}, {kOnStop, "STEP_HAS_ENDED"}}), step(kPause, 1.0f)});
  advance(0.3);
  // A new script replaces the one playing, at once.
  play({step(kDistance, 1.0f, {{kDistanceStop, 0.5f}})});
  ASSERT_EQ(hidden->posted.size(), 1u);
  ASSERT_EQ(humming->posted.size(), 1u);
  EXPECT_EQ(humming->posted[0].object, &v);
  EXPECT_FLOAT_EQ(float(humming->posted[0].userInfo["volume"].toDouble()), 0.1f);
  EXPECT_FLOAT_EQ(float(humming->posted[0].userInfo["fadingTime"].toDouble()), 3.0f);
  EXPECT_TRUE(ended->posted.empty());
  EXPECT_EQ(v.queuedAnimationCount(), 0u);
  EXPECT_TRUE(v.animationTimerIsRunning());

  // A menu opening stops the script through the notification.
  NotificationCenter::defaultCenter().post("STOP_ANIMATION_TIMER");
  EXPECT_FALSE(v.animationTimerIsRunning());
  EXPECT_EQ(v.presentAnimation(), nullptr);
  const float stoppedAt = camera().cameraDistance();
  advance(1.0);
  EXPECT_EQ(camera().cameraDistance(), stoppedAt);

  // The introduction ends with its own notifications instead of the hum.
  play({step(kPause, 5.0f)}, true);
  EXPECT_TRUE(v.introAnimationIsPlaying());
  v.stopAnimationTimer();
  EXPECT_EQ(intro->posted.size(), 1u);
  EXPECT_EQ(music->posted.size(), 1u);
  EXPECT_EQ(humming->posted.size(), 2u);
  EXPECT_FALSE(v.introAnimationIsPlaying());
}

TEST_F(SpaceViewTest, GesturesFollowTheFingers) {
  SpaceView& v = makeView();
  struct Phase {
    char kind;  // b: begin, m: move finger 0, e: end fingers, c: cancel all
    std::vector<ui::Point> points;
    int tapCount;
    std::vector<std::size_t> which;
    int state;
  };
  struct Case {
    const char* name;
    std::vector<Phase> phases;
  };
  const std::vector<Case> cases = {
      {"one finger, lifted",
       {{'b', {{100, 100}}, 1, {}, SpaceView::kTouchOneFinger}, {'e', {}, 0, {0}, SpaceView::kTouchIdle}}},
      {"a second finger makes a pinch; lifting one drags on",
       {{'b', {{100, 100}}, 1, {}, SpaceView::kTouchOneFinger},
        {'b', {{200, 100}}, 1, {}, SpaceView::kTouchTwoFingers},
        {'e', {}, 0, {1}, SpaceView::kTouchOneFinger},
        {'e', {}, 0, {0}, SpaceView::kTouchIdle}}},
      {"two fingers together, lifted together",
       {{'b', {{100, 100}, {200, 100}}, 1, {}, SpaceView::kTouchTwoFingers},
        {'e', {}, 0, {0, 1}, SpaceView::kTouchIdle}}},
      {"two-finger double tap",
       {{'b', {{100, 100}, {200, 100}}, 2, {}, SpaceView::kTouchTwoFingersDoubleTap},
        {'e', {}, 0, {0}, SpaceView::kTouchOneFinger}}},
      {"one-finger double tap",
       {{'b', {{100, 100}}, 2, {}, SpaceView::kTouchDoubleTapDone}, {'e', {}, 0, {0}, SpaceView::kTouchIdle}}},
      {"cancelled fingers end the gesture",
       {{'b', {{100, 100}, {200, 100}}, 1, {}, SpaceView::kTouchTwoFingers},
        {'c', {}, 0, {0, 1}, SpaceView::kTouchIdle}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fingers f(v);
    double t = 100;
    for (const Phase& p : c.phases) {
      t += 0.3;
      if (p.kind == 'b') f.begin(p.points, t, p.tapCount);
      if (p.kind == 'e') f.end(p.which, t);
      if (p.kind == 'c') f.cancel(p.which, t);
      EXPECT_EQ(v.touchState(), p.state) << "after '" << p.kind << "'";
    }
    f.endAll(t + 0.3);
    v.stopAnimationTimer();
  }
}

TEST_F(SpaceViewTest, DragsTurnTheCameraOnlyAtHumanSpeeds) {
  SpaceView& v = makeView();
  struct Case {
    double seconds;  // for 30 points
    bool turns;
  };
  // 30 points in 10 s is 3 points/s; in 0.01 s, 3000 points/s.
  for (Case c : {Case{10, false}, Case{1, true}, Case{0.05, true}, Case{0.01, false}}) {
    SCOPED_TRACE(::testing::Message() << "30 points in " << c.seconds << " s");
    Fingers f(v);
    f.begin({{100, 100}}, 50);
    f.move({110, 100}, 50.5);  // sets the time base of the speed
    const float az = camera().eyeView().az;
    f.move({140, 100}, 50.5 + c.seconds);
    EXPECT_EQ(camera().eyeView().az != az, c.turns);
    f.end({0}, 51 + c.seconds);
  }
  // Two events at the same instant give no speed (not an infinite one): no turn.
  Fingers f(v);
  f.begin({{100, 100}}, 80);
  f.move({110, 100}, 80.5);
  const float az = camera().eyeView().az;
  f.move({140, 100}, 80.5);
  EXPECT_EQ(camera().eyeView().az, az);
}

TEST_F(SpaceViewTest, OnlyShortStillTapsSelect) {
  SpaceView& v = makeView(1024, 768);
  lookAt(6, 0.01f);  // Jupiter in the middle
  ASSERT_EQ(scene().selectedBodyIndex(), 0u);
  const ui::Point centre{512, 384};
  struct Case {
    double held;
    bool moved;
    bool selects;
  };
  for (Case c : {Case{0.05, false, false}, Case{0.95, false, false}, Case{0.3, true, false}, Case{0.3, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << " s" << (c.moved ? ", moved" : ""));
    Fingers f(v);
    f.begin({centre}, 10);
    if (c.moved) f.move({centre.x + 1, centre.y}, 10.05);
    f.end({0}, 10 + c.held);
    EXPECT_EQ(scene().selectedBodyIndex() == 6, c.selects);
  }
}

TEST_F(SpaceViewTest, AStepThatMayNotBeInterruptedIgnoresPinchesAndTapsButNotDrags) {
  SpaceView& v = makeView(1024, 768);
  play({step(kPause, 5.0f, {{kInterruptible, false}})});
  ASSERT_FALSE(v.animationCanBeInterruptedByTouches());
  const float distance = camera().cameraDistance();
  Fingers pinch(v);
  pinch.begin({{400, 384}, {600, 384}}, 20);
  pinch.move({0, 1}, {{300, 384}, {700, 384}}, 20.1);
  EXPECT_EQ(camera().cameraDistance(), distance);
  pinch.end({0, 1}, 20.2);
  Fingers drag(v);
  drag.begin({{100, 100}}, 21);
  drag.move({110, 100}, 21.5);
  const float az = camera().eyeView().az;
  drag.move({140, 100}, 22);
  EXPECT_NE(camera().eyeView().az, az);
  drag.end({0}, 22.1);
  EXPECT_TRUE(v.animationTimerIsRunning());

  // An interruptible one stops at the pinch, which then zooms.
  play({step(kPause, 5.0f, {{kInterruptible, true}})});
  Fingers zoom(v);
  zoom.begin({{400, 384}, {600, 384}}, 30);
  zoom.move({0, 1}, {{300, 384}, {700, 384}}, 30.1);
  EXPECT_FALSE(v.animationTimerIsRunning());
  EXPECT_NEAR(camera().cameraDistance(), distance / 2, 1e-5);
}

// Wherever the camera is, a one-finger double tap selects the Sun and ends on the view
// of the inner solar system: 3 AU from the Sun, 60 degrees below its plane. From the
// farther scales the camera comes in scale by scale first, and a second double tap
// there changes nothing.
TEST_F(SpaceViewTest, DoubleTapInAnyScaleFliesBackToTheSun) {
  SpaceView& v = makeView();
  struct Case {
    int mode;
    float lightYears;  // the camera's distance from the Sun
  } cases[] = {{0, 1.58e-5f * 0.4f}, {0, 1.58e-5f * 40}, {1, 55},   {1, 277},
               {2, 30000},           {3, 2.5e6f},        {4, 6e7f}, {4, 3e8f}};
  double t = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view mode " << c.mode << ", " << c.lightYears << " light-years");
    scene().selectBody(6);
    camera().setViewMode(c.mode);
    camera().setEyeView({0.4f, 1.0f});
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraDistance(c.lightYears / SpaceProjectionManager::unitOfViewMode(c.mode));
    v.dispatchEyeViewChange();
    for (int tap = 0; tap < 2; ++tap) {
      Fingers f(v);
      f.begin({{50, 50}}, t, 2);
      f.end({0}, t + 0.05);
      t += 20;
      EXPECT_EQ(scene().selectedBodyIndex(), 0u);
      advance(8, 0.05);
      EXPECT_FALSE(v.animationTimerIsRunning());
      EXPECT_EQ(camera().viewMode(), 0);
      EXPECT_NEAR(camera().cameraDistance(), 3.0f, 1e-4) << "AU";
      EXPECT_NEAR(camera().eyeView().alt, float(-kPi / 3), 1e-4);
      EXPECT_LT(norm(camera().cameraTarget()), 1e-6f) << "on the Sun";
    }
  }
}

TEST_F(SpaceViewTest, PlanetSearchFromTheLocalGroupEndsOnThePlanet) {
  SpaceView& v = makeView();
  camera().setViewMode(3);
  Value::Dictionary jupiter{{"kind", "P"}, {"index", 6}, {"name", "Jupiter"}};
  NotificationCenter::defaultCenter().post(
      "MAP_SEARCH_REQUESTED", nullptr,
      Value(Value::Dictionary{
          {"searchedObject", Value(jupiter)}, {"rightAscension", 1.0f}, {"declination", 0.2f}, {"distance", 0.0f}}));
  EXPECT_EQ(camera().viewMode(), 0);
  EXPECT_EQ(scene().selectedBodyIndex(), 6u);
  EXPECT_TRUE(v.animationTimerIsRunning());
  // The approach takes four seconds; the circling goes on after it.
  advance(4.5, 0.05);
  vecteur3d<float> target = camera().cameraTarget(), position = body(6).heliocentricPosition();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(target[i], position[i], 1e-4);
  EXPECT_NEAR(camera().cameraDistance(), 71492 / 149597870.691 * 10, 1e-6);

  // Requests without an object, or of a kind the view does not fly to, change nothing.
  NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr, Value(Value::Dictionary{}));
  NotificationCenter::defaultCenter().post(
      "MAP_SEARCH_REQUESTED", nullptr,
      Value(Value::Dictionary{{"searchedObject", Value(Value::Dictionary{{"kind", "Met"}, {"index", 1}})}}));
  EXPECT_EQ(scene().selectedBodyIndex(), 6u);
}

// The go-to of a planet's and a comet's page, as the user presses it in the space view:
// the pages know their body's distance, so the button is on, and the view flies there.
TEST_F(SpaceViewTest, PlanetAndCometPagesGoToFliesTheSpaceViewToThem) {
  makeView();
  SettingsManager::sharedManager().setObject("MapDisplayMode", Value("spaceview"));
  SolarSystemCatalog& bodies = SolarSystemCatalog::sharedCatalog();
  bodies.updateSolarSystem(false);
  bodies.refreshEphemeris();

  PlanetDetailedView saturn;
  saturn.setObjectIndex(7);
  CoordinatesDetailedView& saturnPlace = *saturn.coordinatesDetailedView();
  ASSERT_TRUE(saturnPlace.gotoActionButton()->gotoButtonEnabled());
  const double saturnAU = bodies.attitudeSolarSystemComputer().distanceToEarthOfBody(7)[0];
  EXPECT_NEAR(saturnPlace.distanceForSpaceMapSearch(), saturnAU / 63241.077, 1e-9);
  saturnPlace.gotoActionButton()->gotoButtonPressed();
  EXPECT_EQ(scene().selectedBodyIndex(), 7u);
  advance(4.5, 0.05);
  const vecteur3d<float> target = camera().cameraTarget(), position = body(7).heliocentricPosition();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(target[i], position[i], 1e-4);

  CometCatalog& comets = CometCatalog::sharedCatalog();
  int32_t encke = -1;
  for (int32_t i = 0; i < 20 && encke < 0; ++i)
    if (comets.cometsSystemComputer().cometData(i)["code"].toString() == "2P") encke = i;
  ASSERT_GE(encke, 0);
  CometDetailedView comet;
  comet.setObjectIndex(static_cast<uint32_t>(encke));
  CoordinatesDetailedView& cometPlace = *comet.coordinatesDetailedView();
  ASSERT_TRUE(cometPlace.gotoActionButton()->gotoButtonEnabled());
  EXPECT_NEAR(cometPlace.distanceForSpaceMapSearch() * 63241.077, comets.cometForIndex(encke)["distance"].toDouble(),
              1e-6);
  cometPlace.gotoActionButton()->gotoButtonPressed();
  EXPECT_EQ(comets.displayedCometIndex(), encke);
  ASSERT_TRUE(scene().comet());
  EXPECT_TRUE(scene().comet()->hasHeliocentricPosition());
  // The view takes in the comet's whole orbit: twice its semi-major axis from the Sun.
  advance(4.5, 0.05);
  const double a = comets.cometsSystemComputer().cometData(encke)["semiMajorAxis"].toDouble();
  EXPECT_NEAR(camera().cameraDistance(), 2 * a, 0.01 * a);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(camera().cameraTarget()[i], 0, 1e-4);
}

TEST_F(SpaceViewTest, TimeChangeKeepsTheCameraOnTheSelectedBody) {
  SpaceView& v = makeView();
  scene().selectBody(4);  // Mars
  lookAt(4, 0.001f);
  const vecteur3d<float> before = body(4).heliocentricPosition();
  clock->advance(10 * 86400.0);
  v.refreshAfterTimeChange();
  const vecteur3d<float> after = body(4).heliocentricPosition();
  EXPECT_GT(norm(after - before), 0.05f) << "Mars moved in ten days";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(camera().cameraTarget()[i], after[i], 1e-6);
  EXPECT_EQ(v.timeRefreshCount(), 1);
}

TEST_F(SpaceViewTest, TeardownAnnouncesTheReleaseAndLeavesNoContext) {
  auto released = record(kSpaceviewHasBeenReleased);
  makeView();
  EXPECT_NE(graphics::GLContext::current(), nullptr);
  view->drawView();
  EXPECT_GT(view->frameCount(), 0u);
  view.reset();
  EXPECT_EQ(released->posted.size(), 1u);
  EXPECT_EQ(graphics::GLContext::current(), nullptr);
  // A second view comes up as the first did.
  makeView();
  view->drawView();
  EXPECT_NE(view->presentedFrame(), nullptr);
}

TEST_F(SpaceViewTest, TheScaleSliderStartsATravelToItsDistance) {
  SpaceView& v = makeView();
  auto scripts = record(ADD_ANIMATIONS_TO_SPACEVIEW);
  NotificationCenter::defaultCenter().post(kGotoDistanceOnSpaceview, nullptr,
                                           Value(Value::Dictionary{{"targetDistance", 20.0f}}));
  ASSERT_EQ(scripts->posted.size(), 1u);
  EXPECT_TRUE(v.animationTimerIsRunning());
  // A distance that is not a number is no request.
  NotificationCenter::defaultCenter().post(kGotoDistanceOnSpaceview, nullptr,
                                           Value(Value::Dictionary{{"targetDistance", "far"}}));
  EXPECT_EQ(scripts->posted.size(), 1u);
}

TEST_F(SpaceViewTest, ASearchedSatelliteIsTrackedAroundTheEarth) {
  SpaceView& v = makeView();
  auto& earth = static_cast<SolarSystemBodyEarthManager&>(body(1));
  // The observer's line: from the centre two Earth radii out.
  const std::vector<float>& line = earth.userLocationVertices();
  ASSERT_EQ(line.size(), 6u);
  EXPECT_NEAR(std::hypot(line[3], line[4], line[5]), 2.0, 1e-5);

  auto refreshes = record(kRefreshColors);
  // The bundle's element sets are old: take the first satellite that still propagates.
  int tracked = -1;
  for (int i = 0; i < 40 && tracked < 0; ++i) {
    Value::Dictionary sat{{"kind", "Sat"}, {"index", i}};
    NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr,
                                             Value(Value::Dictionary{{"searchedObject", Value(sat)}}));
    if (earth.tracksSatellite()) tracked = i;
  }
  ASSERT_GE(tracked, 0) << "no satellite of the bundle propagates to the test date";
  EXPECT_EQ(scene().selectedBodyIndex(), 1u) << "a satellite search flies to the Earth";
  const std::vector<float>& track = earth.satellitesTrajectoryVertices();
  ASSERT_GE(track.size(), 3u * 100);
  for (std::size_t k = 0; k < track.size(); k += 3)
    ASSERT_GT(std::hypot(track[k], track[k + 1], track[k + 2]), 1.0) << "above the ground";
  const std::size_t posted = refreshes->posted.size();
  EXPECT_GE(posted, 1u);
  const vecteur3d<float> before = earth.satellitePosition();
  v.stopAnimationTimer();
  advance(1.05);
  EXPECT_GT(refreshes->posted.size(), posted) << "the one-second update";
  EXPECT_GT(norm(earth.satellitePosition() - before), 0.0f);
  // A negative index ends the tracking.
  earth.createSatellitesVertices(-1);
  EXPECT_FALSE(earth.tracksSatellite());
  EXPECT_TRUE(earth.satellitesTrajectoryVertices().empty());
}

}  // namespace
}  // namespace velmora::testing
