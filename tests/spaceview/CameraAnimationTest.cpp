// The player of one camera-animation step against a camera of its own: how many ticks
// each type takes, where it leaves the camera, and the eased progress.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "maths/Angles.h"
#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/CameraAnimation.h"

namespace velmora::testing {
namespace {

using namespace CameraStep;

// The result of one playback. ticks counts every animateToNextStep call, the last one included, so
// a step that ends on its first tick gives 1.
struct Played {
  int ticks = 0;
  // Entry i is the distance after tick i + 1: with 0.05 s ticks, entry 9 belongs to 0.5 s.
  std::vector<float> distances;  // after each tick
};

// Plays a step as the space view does: start, then one tick per 0.05 s until it ends.
Played play(CameraAnimation& step, SpaceProjectionManager& camera) {
  Played p;
  step.rewind();
  step.startAnimation();
  // The tick comes before the test, so even a step of no duration is advanced once. The limit of
  // 10000 ticks makes a step that never ends fail on its tick count instead of hanging the run.
  do {
    step.animateToNextStep();
    ++p.ticks;
    p.distances.push_back(camera.cameraDistance());
  } while (step.isAnimating() && p.ticks < 10000);
  return p;
}

// Builds the dictionary a step is made from. type and duration replace entries of the same key in
// more, while the ease rates become 5 only where the caller gave none, so an explicit rate of 0
// survives.
Value descriptor(int type, float duration, Value::Dictionary more = {}) {
  more.set(kType, type);
  more.set(kDuration, duration);
  if (!more.contains(kEaseIn)) more.set(kEaseIn, 5.0f);
  if (!more.contains(kEaseOut)) more.set(kEaseOut, 5.0f);
  return Value(std::move(more));
}

class CameraAnimationTest : public ::testing::Test {
 protected:
  // The start state that the expected values below are worked out from. The table test also calls
  // this between its cases; the view mode is not set here.
  void SetUp() override {
    camera.setScreenRect({{0, 0}, {1024, 768}});
    camera.setEyeView({0.2f, 1.0f});
    camera.setCameraTarget({{1, 2, 3}});
    camera.setCameraDistance(2.0f);
  }
  // Declared before camera, which is constructed from it: members are initialised in declaration
  // order and destroyed in reverse.
  NotificationCenter center;
  SpaceProjectionManager camera{center};
};

// Runs a table of steps through play() and compares the tick count, then the camera's final state.
// At 0.05 s a tick, 1 s takes 20 ticks and 0.5 s takes 10.
TEST_F(CameraAnimationTest, EachTypeTakesItsTicksAndEndsOnItsStopValues) {
  struct Case {
    const char* name;
    Value step;
    int ticks;
    std::function<void(SpaceProjectionManager&)> check;
  };
  // These must equal the eye view set in SetUp; the cases use them for angles that a step has to
  // leave alone.
  const float alt0 = 0.2f, az0 = 1.0f;
  const std::vector<Case> cases = {
      {"distance over 1 s: 20 ticks, exactly the stop value", descriptor(kDistance, 1.0f, {{kDistanceStop, 7.5f}}), 20,
       [](SpaceProjectionManager& c) { EXPECT_EQ(c.cameraDistance(), 7.5f); }},
      {"a step of no duration applies its stop value at once", descriptor(kDistance, 0, {{kDistanceStop, 0.25f}}), 1,
       [](SpaceProjectionManager& c) { EXPECT_EQ(c.cameraDistance(), 0.25f); }},
      {"target: the camera moves with it",
       descriptor(kTarget, 0.5f, {{kTargetStopX, 5.0f}, {kTargetStopY, -1.0f}, {kTargetStopZ, 0.5f}}), 10,
       [](SpaceProjectionManager& c) {
         EXPECT_NEAR(c.cameraTarget()[0], 5, 1e-5);
         EXPECT_NEAR(c.cameraTarget()[1], -1, 1e-5);
         EXPECT_NEAR(c.cameraDistance(), 2, 1e-4);
       }},
      {"type 3 forces -45 degrees and keeps the azimuth",
       descriptor(kDistanceTiltedAltitude, 1.0f, {{kDistanceStop, 4.0f}, {kAltStop, 1.2f}, {kAzStop, 3.0f}}), 20,
       [az0](SpaceProjectionManager& c) {
         // The descriptor asks for altitude 1.2 and azimuth 3.0, yet neither may show up: only its
         // distance stop of 4 is used.
         EXPECT_NEAR(c.eyeView().alt, -kPi / 4, 1e-6);
         EXPECT_NEAR(c.eyeView().az, az0, 1e-6);
         EXPECT_EQ(c.cameraDistance(), 4.0f);
       }},
      {"type 4 distance and altitude", descriptor(kDistanceAltitude, 1.0f, {{kDistanceStop, 3.0f}, {kAltStop, -1.0f}}),
       20,
       [az0](SpaceProjectionManager& c) {
         EXPECT_FLOAT_EQ(c.eyeView().alt, -1.0f);
         EXPECT_FLOAT_EQ(c.eyeView().az, az0);
       }},
      {"type 8 half a turn: the azimuth is not cast back",
       descriptor(kAltitudeAzimuth, 2.0f, {{kAltStop, alt0}, {kAzStop, az0 + kPiF}}), 41,
       [az0](SpaceProjectionManager& c) { EXPECT_NEAR(c.eyeView().az, az0 + kPi, 1e-5); }},
      {"type 6 switches the view mode on its first tick", descriptor(kSwitchViewMode, 3.0f, {{kViewMode, 2.0f}}), 1,
       [](SpaceProjectionManager& c) { EXPECT_EQ(c.viewMode(), 2); }},
      // 0.05 s added 40 times in single precision falls just short of 2: one tick more.
      {"type 9 over 2 s holds the camera still", descriptor(kPause, 2.0f), 41,
       [alt0, az0](SpaceProjectionManager& c) {
         EXPECT_EQ(c.cameraDistance(), 2.0f);
         EXPECT_FLOAT_EQ(c.eyeView().alt, alt0);
         EXPECT_FLOAT_EQ(c.eyeView().az, az0);
       }},
      {"an unknown type pauses", descriptor(42, 0.1f), 3,
       [](SpaceProjectionManager& c) { EXPECT_EQ(c.cameraDistance(), 2.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share the fixture's one camera, so its angles, target and distance are put back
    // before each.
    SetUp();
    // SetUp leaves the mode alone, so without this the mode 2 set by the type 6 case would carry
    // over into the later ones.
    camera.setViewMode(0);
    camera.setCameraDistance(2.0f);
    CameraAnimation step(camera, c.step, center);
    Played p = play(step, camera);
    EXPECT_EQ(p.ticks, c.ticks);
    EXPECT_TRUE(step.hasAnimated());
    c.check(camera);
  }
}

TEST_F(CameraAnimationTest, DistanceMovesSmoothlyFromStartToStop) {
  CameraAnimation step(camera, descriptor(kDistance, 1.0f, {{kDistanceStop, 12.0f}}), center);
  Played p = play(step, camera);
  ASSERT_EQ(p.ticks, 20);
  // Slow start, slow end, always forward.
  for (std::size_t i = 1; i < p.distances.size(); ++i) EXPECT_GT(p.distances[i], p.distances[i - 1]);
  // The way is 10 units, from 2 to 12, so 1.3 % is about 0.13, where an even pace would give 0.5.
  EXPECT_LT(p.distances[0] - 2.0f, 0.2f);  // 1.3 % of the way after the first tick
  // Entry 18 is the last tick but one; entry 19 is already the stop value.
  EXPECT_LT(12.0f - p.distances[18], 0.2f);
  EXPECT_NEAR(p.distances[9], 7.0f, 0.5f) << "half way at half time";
}

TEST_F(CameraAnimationTest, StartValuesAreTheCastAnglesOfTheEyeView) {
  // An altitude three turns up and an azimuth of -7 radians start the step from their
  // principal values, so the camera does not spin through the extra turns.
  camera.setEyeView({float(0.3 + 6 * kPi), -7.0f});
  CameraAnimation step(camera, descriptor(kAltitude, 1.0f, {{kAltStop, 0.3f}}), center);
  step.startAnimation();
  step.animateToNextStep();
  // With the start cast to 0.3, start and stop coincide and one tick changes nothing. From the
  // uncast 19.15, the first eased tick would still be close to 19.
  EXPECT_NEAR(camera.eyeView().alt, 0.3, 1e-4);
  EXPECT_FLOAT_EQ(CameraAnimation::castAngle(-7.0f, kPi), float(-7.0 + kTwoPi));
  // 2.0 exceeds the limit of about 1.571, so a whole turn comes off and gives -4.283. The result
  // is the same direction, but need not lie within plus or minus the limit.
  EXPECT_FLOAT_EQ(CameraAnimation::castAngle(2.0f, kHalfPi), float(2.0 - kTwoPi));
}

TEST_F(CameraAnimationTest, EasedProgress) {
  // Unequal pairs matter here: with equal rates, a mismatch between the two halves of the curve
  // could go unnoticed.
  for (auto [a, b] : {std::pair{5.0, 5.0}, {1.0, 0.01}, {0.01, 5.0}, {3.0, 0.5}}) {
    SCOPED_TRACE(::testing::Message() << "rates " << a << ", " << b);
    EXPECT_NEAR(CameraAnimation::easedProgress(0, a, b), 0, 1e-12);
    EXPECT_NEAR(CameraAnimation::easedProgress(1, a, b), 1, 1e-9);
    // The two halves meet at t = 0.5.
    EXPECT_NEAR(CameraAnimation::easedProgress(0.5 - 1e-9, a, b), CameraAnimation::easedProgress(0.5, a, b), 1e-6);
    // Each sample is compared with the one 0.05 before it, beginning with 0.05 against 0, so a
    // flat stretch fails as well as a backward one.
    for (double t = 0.05; t <= 1.0; t += 0.05)
      EXPECT_GT(CameraAnimation::easedProgress(t, a, b), CameraAnimation::easedProgress(t - 0.05, a, b));
  }
  // Small rates move almost evenly; strong rates start and end slowly.
  EXPECT_NEAR(CameraAnimation::easedProgress(0.3, 0.01, 0.01), 0.3, 0.005);
  // An even pace would give 0.1 here and 0.9 in the next check.
  EXPECT_LT(CameraAnimation::easedProgress(0.1, 5, 5), 0.03);
  EXPECT_GT(CameraAnimation::easedProgress(0.9, 5, 5), 0.97);
  // A rate of 0 leaves the curve without a normaliser: the progress is linear, not NaN.
  for (auto [a, b] : {std::pair{0.0, 0.0}, {0.0, 5.0}, {5.0, 0.0}})
    EXPECT_DOUBLE_EQ(CameraAnimation::easedProgress(0.3, a, b), 0.3);
}

// The zero rates reach the step because descriptor() fills in only missing keys.
TEST_F(CameraAnimationTest, ZeroEaseRatesStillReachTheStopValue) {
  CameraAnimation step(camera, descriptor(kDistance, 1.0f, {{kDistanceStop, 4.0f}, {kEaseIn, 0.0f}, {kEaseOut, 0.0f}}),
                       center);
  Played p = play(step, camera);
  // Every tick is checked, since a NaN halfway would be hidden by a correct final distance.
  for (float d : p.distances) EXPECT_TRUE(std::isfinite(d));
  EXPECT_NEAR(p.distances[9], 3.0f, 1e-4) << "linear: half way at half time";
  // Compared exactly, because the last tick has to land on the stop value itself and not on a
  // rounded interpolation.
  EXPECT_EQ(camera.cameraDistance(), 4.0f);
}

TEST_F(CameraAnimationTest, NotificationsCarryTheStepAndItsUserInfo) {
  std::vector<Notification> posted;
  // The callback writes to posted by reference; posted is declared first and so outlives the
  // token.
  ObserverToken token = center.addObserver("", nullptr, [&](const Notification& n) {
    // The camera is built on the same center, so its projection changes are left out of the counts
    // below.
    if (n.name != SPACEVIEW_PROJECTION_HAS_CHANGED) posted.push_back(n);
  });
  Value::Dictionary info{{"volume", 0.4f}, {"fadingTime", 3.0f}};
  CameraAnimation step(
      camera,
      descriptor(kPause, 0.1f,
                 {{kOnStart, SET_BACKGROUNDHUM_VOLUME}, {kOnStartUserInfo, info}, {kOnStop, HIDE_ANIMATION_LEGEND}}),
      center);
  // The two sends are called directly, without playing the step, so exactly two notifications are
  // expected, start first.
  step.sendOnStartNotification();
  step.sendOnStopNotification();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].name, SET_BACKGROUNDHUM_VOLUME);
  EXPECT_EQ(posted[0].object, &step);
  EXPECT_EQ(posted[0].userInfo, Value(info));
  EXPECT_EQ(posted[1].name, HIDE_ANIMATION_LEGEND);
  // The descriptor gives user info for the start only, and the stop must not inherit it.
  EXPECT_TRUE(posted[1].userInfo.isNull());
  // A step without notifications posts nothing.
  CameraAnimation silent(camera, descriptor(kPause, 0.1f), center);
  silent.sendOnStartNotification();
  silent.sendOnStopNotification();
  EXPECT_EQ(posted.size(), 2u);
}

}  // namespace
}  // namespace velmora::testing
