/*
 * Drives a SpaceProjectionManager through its setters, pinches and travel calls, and checks both
 * the camera's state and the animation steps it posts. Two notification centers are involved: the
 * one handed to the constructor receives the animation lists and time slider messages, while the
 * camera's own announces projection changes. Recorder collects posts from either, and stepsOf and
 * number unpack the step dictionaries. The animations are not played here, so the tests read the
 * steps' target values and see only those camera changes that the calls make at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::CameraStep;

namespace {

// The callback captures this, so a Recorder must stay where it was built and not be copied or
// moved. posts is declared before token so that the vector exists by the time the observer is
// registered.
struct Recorder {
  explicit Recorder(NotificationCenter& center)
      : token(center.addObserver("", nullptr, [this](const Notification& n) { posts.push_back(n); })) {}
  std::vector<Notification> named(const char* name) const {
    std::vector<Notification> out;
    for (const Notification& n : posts)
      if (n.name == name) out.push_back(n);
    return out;
  }
  std::vector<Notification> posts;
  ObserverToken token;
};

// Returns a copy, which lets tests bind a const reference to the result even when the notification
// itself was a temporary.
Value::Array stepsOf(const Notification& n) { return n.userInfo[kAnimations].array(); }

// The fallback -999 is a value no test expects, so a missing entry fails a comparison with 0
// instead of passing as one.
float number(const Value& step, const char* key) { return static_cast<float>(step[key].toDouble(-999)); }

// center is declared before camera because the camera is built with it, and members are destroyed
// in the reverse order. The 1024 by 768 screen enters the drag expectations.
class SpaceProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { camera.setScreenRect(graphics::Rect(0, 0, 1024, 768)); }
  velmora::testing::LogCapture quiet;
  NotificationCenter center;
  SpaceProjectionManager camera{center};
};

}  // namespace

TEST_F(SpaceProjectionTest, InitialCamera) {
  EXPECT_NEAR(camera.cameraDistance(), std::sqrt(5.0), 1e-6);
  // Together with the distance, this puts the eye at (0, -2, -1): sqrt(5) * cos(alt) = 2 and
  // sqrt(5) * sin(alt) = -1, at azimuth 0.
  EXPECT_NEAR(camera.eyeView().alt, std::atan2(-1.0, 2.0), 1e-6);
  EXPECT_NEAR(camera.eyeView().az, 0, 1e-7);
  EXPECT_EQ(camera.viewMode(), 0);
  EXPECT_FLOAT_EQ(camera.mainViewUnitScale(), 1.58128e-5f);
  EXPECT_NEAR(camera.zoom(), 1 / std::sqrt(5.0), 1e-6);
  matrice4d<float> product = camera.eclToGal() * camera.galToEcl();
  // In a 4 by 4 matrix stored flat, the diagonal is at 0, 5, 10 and 15, hence k % 5; the two
  // rotations must undo each other.
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(product.r[k], k % 5 == 0 ? 1 : 0, 1e-6);
  // The camera's distance from the Sun in light-years.
  EXPECT_NEAR(camera.sunDistanceToCamera(), std::sqrt(5.0) * 1.58128e-5, 1e-9);
}

TEST_F(SpaceProjectionTest, CameraPlacementAndTarget) {
  Recorder own(camera.notificationCenter());
  camera.setCameraDistance(3);
  camera.setEyeView({0.3f, 1.1f});
  // The placement rule: azimuth 0 lies toward -y, a quarter turn toward +x, and altitude lifts the
  // camera along z.
  vecteur3d<float> expected{
      {3 * std::cos(0.3f) * std::sin(1.1f), -3 * std::cos(0.3f) * std::cos(1.1f), 3 * std::sin(0.3f)}};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(camera.cameraPosition()[i], expected[i], 1e-5);
  // The eye view derived from a position gives that position back.
  camera.setCameraPosition({{1, 2, -0.5f}});
  camera.setCameraDistance(camera.cameraDistance());
  EXPECT_NEAR(camera.cameraPosition()[0], 1, 1e-5);
  EXPECT_NEAR(camera.cameraPosition()[1], 2, 1e-5);
  EXPECT_NEAR(camera.cameraPosition()[2], -0.5f, 1e-5);
  // Moving the target carries the camera along.
  camera.setCameraTarget({{10, 0, 0}});
  EXPECT_NEAR(camera.cameraPosition()[0], 11, 1e-5);
  // The offset from the target stays (1, 2, -0.5), whose squares add up to 5.25.
  EXPECT_NEAR(camera.cameraDistance(), std::sqrt(5.25), 1e-5);
  // The target projects to the centre of the view.
  vecteur3d<float> target = camera.cameraTarget();
  graphics::Point flat = camera.flatCoordForHeliocentricPosition3f(&target);
  EXPECT_NEAR(flat.x, 0, 1e-5);
  EXPECT_NEAR(flat.y, 0, 1e-5);
  // Five setter calls precede this count of four, so they do not post one notification each. Keep
  // that in mind when adding a call above.
  EXPECT_EQ(own.named(SPACEVIEW_PROJECTION_HAS_CHANGED).size(), 4u);
  // Altitude and azimuth setters, and a drag: no notification.
  size_t before = own.posts.size();
  camera.setAltitude(0.2f);
  camera.setAzimuth(-0.4f);
  camera.moveEyeViewByPixelsDX(100, 50, {0, 0});
  // A drag over the whole width or height turns the view by pi/2. Here 50 of 768 pixels add about
  // 0.102 to the altitude and 100 of 1024 add about 0.153 to the azimuth.
  EXPECT_NEAR(camera.eyeView().alt, 0.2f + 50 * 1.5707964f / 768, 1e-6);
  EXPECT_NEAR(camera.eyeView().az, -0.4f + 100 * 1.5707964f / 1024, 1e-6);
  EXPECT_EQ(own.posts.size(), before);
}

TEST_F(SpaceProjectionTest, PinchLimitsAndTransitions) {
  Recorder posted(center);
  Recorder own(camera.notificationCenter());
  // Mode 0: not below the minimum distance.
  camera.setMinimumCameraDistance(0.5f);
  camera.setCameraDistance(1);
  // The pinch factor multiplies the distance: 1 * 0.1 would be 0.1, so the minimum of 0.5 takes
  // over. The next pinch starts from there, and 0.5 * 300 gives 150.
  camera.pinchAndZoomAction(0.1f);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 0.5f);
  // Mode 0 beyond 100: the transition to the neighbourhood.
  camera.pinchAndZoomAction(300);
  ASSERT_EQ(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW).size(), 1u);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 150);
  // Mode 1 below 0.0039848256: to the solar system, distance left as scaled.
  camera.setViewMode(1);
  camera.setCameraDistance(1);
  camera.pinchAndZoomAction(0.0039f);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 0.0039f);
  auto lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
  // The recorder is not cleared between pinches, so the first entry is still the mode 0 transition
  // and the new list is at index 1.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1].object, &camera);
  EXPECT_EQ(stepsOf(lists[1])[1][kViewMode].toInteger(), 0);
  // Mode 4: pinned at the largest distance, no animation.
  camera.setViewMode(4);
  camera.setCameraDistance(10);
  camera.pinchAndZoomAction(2);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 15.687378f);
  EXPECT_EQ(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW).size(), 2u);
  size_t changes = own.named(SPACEVIEW_PROJECTION_HAS_CHANGED).size();
  camera.pinchAndZoomAction(1.01f);
  // The distance is already at its limit and cannot grow, yet the pinch still announces a
  // projection change.
  EXPECT_EQ(own.named(SPACEVIEW_PROJECTION_HAS_CHANGED).size(), changes + 1);
  // A pinch that is not a number changes nothing.
  camera.pinchAndZoomAction(NAN);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 15.687378f);
}

// The distance in light-years survives a change of mode while the number of units changes: 20
// units of 5 light-years in mode 1 become 0.01 units of 10000 in mode 2. The target goes back to
// the origin.
TEST_F(SpaceProjectionTest, ViewModesKeepThePhysicalDistance) {
  Recorder posted(center);
  camera.setViewMode(1);
  camera.setCameraDistance(20);  // 100 light-years
  camera.setCameraTarget({{3, 3, 3}});
  camera.setViewMode(2);
  EXPECT_NEAR(camera.cameraDistance(), 0.01, 1e-7);
  EXPECT_EQ(camera.cameraTarget(), (vecteur3d<float>{{0, 0, 0}}));
  EXPECT_NEAR(camera.cameraDistance() * camera.mainViewUnitScale(), 100, 1e-3);
  camera.setViewMode(0);
  EXPECT_NEAR(camera.cameraDistance() * 1.58128e-5, 100, 1e-2);
  // There is no mode 9, so the camera stays in mode 0.
  camera.setViewMode(9);
  EXPECT_EQ(camera.viewMode(), 0);
  // Two disabling and two enabling posts add up to the four setViewMode calls above, the refused
  // one included.
  ASSERT_EQ(posted.named(DISABLE_TIME_SLIDER_FUNCTION).size(), 2u);
  ASSERT_EQ(posted.named(ENABLE_TIME_SLIDER_FUNCTION).size(), 2u);
  EXPECT_EQ(posted.named(ENABLE_TIME_SLIDER_FUNCTION)[0].object, &camera);

  struct Case {
    float ly;
    int mode;
  } cases[] = {{0.0015f, 0}, {0.00158128f, 1}, {549, 1}, {550, 2}, {64999, 2}, {65000, 3}, {4e6f, 4}, {1e9f, 4}};
  for (const Case& c : cases) EXPECT_EQ(SpaceProjectionManager::viewModeForPhysicalDistance(c.ly), c.mode) << c.ly;
}

TEST_F(SpaceProjectionTest, ScreenFactorsAndFlatCoordinates) {
  camera.setScreenRect(graphics::Rect(0, 0, 500, 500));
  EXPECT_FLOAT_EQ(camera.scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(camera.scaleY(), 1.5f);
  camera.setScreenRect(graphics::Rect(0, 0, 768, 1024));
  EXPECT_FLOAT_EQ(camera.scaleX(), 1024.0f / 768);
  EXPECT_FLOAT_EQ(camera.scaleY(), 1);
  // The top right pixel maps to (1, 1): pixel y runs down the screen, flat y runs up.
  graphics::Point corner = camera.flatCoordForPixel({768, 0});
  EXPECT_DOUBLE_EQ(corner.x, 1);
  EXPECT_DOUBLE_EQ(corner.y, 1);

  float in[6] = {0.3f, -0.2f, 0.1f, -0.5f, 0.4f, 0.2f};
  float out[6] = {7, 7, 7, 7, 7, 7};
  // With a count of 0 the output must stay untouched, which the filler value 7 reveals.
  camera.setFlatCoordinates(in, out, 0);
  for (float v : out) EXPECT_EQ(v, 7);
  // The count is in points of three floats. The offset shifts x and y after the division by the
  // screen factors; its third component, 9, must leave no trace, since the output z is the plain
  // eye-space depth.
  camera.setFlatCoordinates(in, out, 2, {{0.5f, -0.25f, 9}});
  for (int i = 0; i < 2; ++i) {
    vecteur3d<float> p{{in[3 * i], in[3 * i + 1], in[3 * i + 2]}};
    graphics::Point f = camera.flatCoordForHeliocentricPosition3f(&p);
    EXPECT_NEAR(out[3 * i], 0.5 + f.x / camera.scaleX(), 1e-5);
    EXPECT_NEAR(out[3 * i + 1], -0.25 + f.y / camera.scaleY(), 1e-5);
    vecteur3d<float> e = transformPoint(camera.objectToEyeTransform(), p);
    EXPECT_FLOAT_EQ(out[3 * i + 2], e[2]);
  }
}

TEST_F(SpaceProjectionTest, ScaleTransitionScripts) {
  Recorder posted(center);
  struct Case {
    void (SpaceProjectionManager::*script)();
    int mode;
    // first is in units of the mode being left, last in units of the mode entered. Between solar
    // system and neighbourhood both directions switch at the same place: 900 * 1.58128e-5 and
    // 0.00284630409 * 5 are both about 0.01423 light-years.
    float first, last;
  } cases[] = {
      {&SpaceProjectionManager::animateFromSolarSystemToNeighborhood, 1, 900, 11},
      {&SpaceProjectionManager::animateFromNeighborhoodToSolarSystem, 0, 0.00284630409f, 30},
      {&SpaceProjectionManager::animateFromNeighborhoodToMilkyWay, 2, 140, 2.3f},
      {&SpaceProjectionManager::animateFromMilkyWayToNeighborhood, 1, 0.015f, 11},
      {&SpaceProjectionManager::animateFromMilkyWayToLocalGroup, 3, 20, 1},
      {&SpaceProjectionManager::animateFromLocalGroupToMilkyWay, 2, 0.2f, 2.3f},
      {&SpaceProjectionManager::animateFromLocalGroupToSupercluster, 4, 5, 1},
      {&SpaceProjectionManager::animateFromSuperclusterToLocalGroup, 3, 0.25f, 1},
  };
  for (const Case& c : cases) {
    posted.posts.clear();
    (camera.*c.script)();
    auto lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
    ASSERT_EQ(lists.size(), 1u);
    const Value::Array steps = stepsOf(lists[0]);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1][kType].toInteger(), kSwitchViewMode);
    EXPECT_EQ(steps[1][kViewMode].toInteger(), c.mode);
    // The switch step must lack the key altogether, whereas the first step must carry an explicit
    // false: the fallback of true there makes a missing key fail.
    EXPECT_FALSE(steps[1].dictionary().contains(kInterruptible));
    EXPECT_FLOAT_EQ(number(steps[0], kDistanceStop), c.first);
    EXPECT_FLOAT_EQ(number(steps[2], kDistanceStop), c.last);
    EXPECT_EQ(steps[0][kOnStart].string(), SET_BACKGROUNDHUM_VOLUME);
    EXPECT_FLOAT_EQ(number(steps[0][kOnStartUserInfo], "volume"), 1);
    EXPECT_FLOAT_EQ(number(steps[2][kOnStartUserInfo], "volume"), 0.1f);
    EXPECT_FLOAT_EQ(number(steps[2][kOnStartUserInfo], "fadingTime"), 2);
    EXPECT_FALSE(steps[0][kInterruptible].toBool(true));
  }
  // The supercluster settle lasts 0.
  EXPECT_EQ(number(stepsOf(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW)[0])[2], kDuration), 0);
}

TEST_F(SpaceProjectionTest, TravelToADistance) {
  Recorder posted(center);
  camera.setRandomSource([] { return 1 << 30; });  // r = 0.5: altitude 0
  // At 2e7 light-years per unit of mode 4 this is about 15.6874 units, the largest distance of the
  // pinch test; from there on no travel is posted.
  camera.animateForPhysicalDistance(313747552.0f);
  EXPECT_TRUE(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW).empty());

  camera.animateForPhysicalDistance(600);  // from mode 0: switch to mode 1
  // Travel picks its mode by other limits than viewModeForPhysicalDistance, where 550 light-years
  // already means mode 2. Here 600 stays in mode 1, and its 120 units are cut to 110.
  EXPECT_EQ(camera.viewMode(), 1);
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 1);
  auto lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
  ASSERT_EQ(lists.size(), 1u);
  const Value::Array steps = stepsOf(lists[0]);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(number(steps[0], kDistanceStop), 110);
  EXPECT_EQ(steps[0][kOnStop].string(), START_THEATRICAL_SOUND_EFFECT);
  EXPECT_TRUE(steps[0][kInterruptible].toBool());
  EXPECT_EQ(steps[1][kType].toInteger(), kAltitudeAzimuth);
  EXPECT_FLOAT_EQ(number(steps[1], kAltStop), 0);
  // The two turning steps aim at half a turn and then a full turn from the present azimuth, so the
  // camera ends up facing as it began.
  EXPECT_NEAR(number(steps[1], kAzStop), camera.eyeView().az + M_PI, 1e-6);
  EXPECT_NEAR(number(steps[2], kAzStop), camera.eyeView().az + 2 * M_PI, 1e-6);
  EXPECT_FLOAT_EQ(number(steps[1][kOnStartUserInfo], "fadingTime"), 4);

  posted.posts.clear();
  camera.animateForPhysicalDistance(600);  // same mode: one step
  lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(stepsOf(lists[0]).size(), 1u);
  EXPECT_FLOAT_EQ(number(stepsOf(lists[0])[0], kDistanceStop), 110);

  // Clamps of the other modes (light-years per mode unit).
  struct Case {
    float ly;
    int mode;
    float distance;
  } cases[] = {{1e-7f, 0, 0.1f}, {0.01f, 0, 100}, {100000, 2, 6.5f}, {100, 1, 20}, {4.5e6f, 3, 4}, {1e8f, 4, 5}};
  for (const Case& c : cases) {
    posted.posts.clear();
    camera.animateForPhysicalDistance(c.ly);
    EXPECT_EQ(camera.viewMode(), c.mode) << c.ly;
    const Value::Array& s = stepsOf(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW).back());
    EXPECT_NEAR(number(s[0], kDistanceStop), c.distance, c.distance * 1e-5) << c.ly;
  }
}

TEST_F(SpaceProjectionTest, TravelTowardAnObject) {
  Recorder posted(center);
  camera.setViewMode(1);
  camera.animateForRa(0, 0, 3);
  auto lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
  ASSERT_EQ(lists.size(), 1u);
  const Value step = stepsOf(lists[0])[0];
  EXPECT_EQ(step[kType].toInteger(), kDistanceAltitudeAzimuth);
  // 3 light-years over 5 per unit. Staying in mode 1, a single step carries distance and both
  // angles.
  EXPECT_FLOAT_EQ(number(step, kDistanceStop), 0.6f);
  EXPECT_FLOAT_EQ(number(step, kAltStop), 0);
  EXPECT_NEAR(number(step, kAzStop), M_PI / 2 + M_PI / 8, 1e-6);
  EXPECT_FALSE(step[kInterruptible].toBool(true));

  // Into another mode: switch, place, then turn with linear constants.
  posted.posts.clear();
  camera.animateForRa(0.5f, 0.3f, 1000);
  EXPECT_EQ(camera.viewMode(), 2);
  // 1000 light-years are 0.1 units of mode 2. The distance is set at once, which leaves only the
  // angles to animate.
  EXPECT_FLOAT_EQ(camera.cameraDistance(), 0.1f);
  const Value turn = stepsOf(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW)[0])[0];
  EXPECT_EQ(turn[kType].toInteger(), kAltitudeAzimuth);
  EXPECT_EQ(number(turn, kEaseIn), 0);
  vecteur3d<float> g = transformPoint(
      camera.eqToGal(),
      vecteur3d<float>{{std::cos(0.3f) * std::cos(0.5f), std::cos(0.3f) * std::sin(0.5f), std::sin(0.3f)}});
  // g is the object's direction in the galactic frame; the camera's altitude is its latitude with
  // the sign reversed.
  EXPECT_NEAR(number(turn, kAltStop), -std::atan2(g[2], std::hypot(g[0], g[1])), 1e-5);
  posted.posts.clear();
  // 4e8 light-years would be 20 units of mode 4, beyond the limit of 15.687378, so the call posts
  // nothing.
  camera.animateForRa(0, 0, 4e8f);
  EXPECT_TRUE(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW).empty());
}

TEST_F(SpaceProjectionTest, FlyAroundAndDiscoveryTour) {
  Recorder posted(center);
  // The random value r spans 200 degrees of altitude: 0 gives -100, and 0.5 gives 0 as in the
  // travel test. The second step mirrors the first.
  camera.setRandomSource([] { return 0; });  // the lowest altitude: -100 degrees
  camera.animateForFlyAround();
  const Value::Array& fly = stepsOf(posted.named(ADD_ANIMATIONS_TO_SPACEVIEW)[0]);
  ASSERT_EQ(fly.size(), 2u);
  EXPECT_NEAR(number(fly[0], kAltStop), -100 * M_PI / 180, 1e-6);
  EXPECT_NEAR(number(fly[1], kAltStop), 100 * M_PI / 180, 1e-6);
  EXPECT_FALSE(fly[0].dictionary().contains(kOnStart));

  posted.posts.clear();
  camera.animationForDiscovery();
  auto lists = posted.named(ADD_ANIMATIONS_TO_SPACEVIEW);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_TRUE(lists[0].userInfo[kIsIntroAnimation].toBool());
  const Value::Array& tour = stepsOf(lists[0]);
  ASSERT_EQ(tour.size(), 21u);
  // Plain numbers, so renumbering the step constants also fails here. Steps of type 6 carry no
  // interruptible key; among the others only the third step refuses interruption. Failure messages
  // count steps from 1, the indices below from 0.
  const int types[21] = {6, 1, 7, 8, 7, 0, 6, 7, 8, 0, 6, 7, 0, 6, 7, 7, 0, 6, 7, 8, 9};
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(tour[i][kType].toInteger(), types[i]) << i + 1;
    if (types[i] == 6) {
      EXPECT_FALSE(tour[i].dictionary().contains(kInterruptible));
    } else {
      EXPECT_EQ(tour[i][kInterruptible].toBool(), i != 2) << i + 1;
    }
  }
  EXPECT_EQ(tour[3][kOnStart].string(), SHOW_ANIMATION_LEGEND);
  EXPECT_EQ(tour[3][kOnStartUserInfo]["legend"].string(), "our planet and the Sun ...");
  EXPECT_EQ(tour[3][kOnStop].string(), HIDE_ANIMATION_LEGEND);
  EXPECT_FALSE(tour[18].dictionary().contains(kOnStop));
  EXPECT_EQ(tour[20][kOnStart].string(), INTRO_ANIMATION_HAS_PLAYED);
  EXPECT_EQ(tour[20][kOnStop].string(), SHOW_SCALESLIDER_HINT);
  EXPECT_FLOAT_EQ(number(tour[7], kDistanceStop), 24.61f);
  EXPECT_EQ(tour[10][kViewMode].toInteger(), 2);
}
