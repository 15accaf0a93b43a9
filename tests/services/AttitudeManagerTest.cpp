/*
 * Drives the shared AttitudeManager with simulated sensors and checks the directions, status codes
 * and steering state that come out. A test puts an attitude and a heading into the shared
 * providers, starts events, then moves a manual clock and turns the main loop, upon which samples
 * are taken and observers called. Samples are smoothed against earlier ones, so a test that needs
 * a fresh reading pauses and restarts the events first. Headings go in as degrees, while attitudes
 * come out in radians. Recorders live on the stack and must be removed from the manager before
 * their test ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlaceTestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/MotionProvider.h"
#include "services/AttitudeManager.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

// Radians in one degree: multiplying turns degrees into radians, dividing turns them back.
constexpr double kDeg = M_PI / 180.0;

// Keeps every callback in order, so a test can count the samples as well as compare the first and
// last values.
struct AttitudeRecorder : AttitudeManagerObserver {
  std::vector<AltAz> attitudes;
  std::vector<int> statuses;
  void attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz a) override { attitudes.push_back(a); }
  void attitudeManagerUpdatedStatus(AttitudeManager&, int s) override { statuses.push_back(s); }
};

// Portrait attitude: pitch and the sign of m33 give the altitude, the first row the
// motion azimuth (atan2(m11, m12) + π).
DeviceMotion portrait(double pitch, double m33 = 1.0, double m11 = 0.0, double m12 = 1.0) {
  // With the default first row the motion azimuth is atan2(0, 1) + π = 180°. A pitch of 90° is the
  // horizon; a pitch of 50° stands for 40° above it when m33 is negative, and a pitch of 0° with
  // m33 positive is straight down, about -90°.
  DeviceMotion motion;
  motion.m[0][0] = m11;
  motion.m[0][1] = m12;
  motion.m[2][2] = m33;
  motion.pitch = pitch;
  return motion;
}

class AttitudeManagerTest : public testing::PlaceTest {
 protected:
  void SetUp() override {
    PlaceTest::SetUp();
    // Kept as a member because the tests move this same clock on by hand after it has been made
    // the current one.
    clock_ = std::make_shared<ManualClock>(800000000.0);
    Clock::setCurrent(clock_);
    MotionProvider& motion = MotionProvider::shared();
    motion.setSensorsAvailable(true, true);
    motion.setInterfaceOrientation(1);
    motion.setAttitude(portrait(M_PI / 2));
    // Sampling starts and stops with this setting, so it is on before a test begins.
    SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  }
  void TearDown() override {
    // The manual clock is withdrawn before the base fixture cleans up, in the reverse of the order
    // of SetUp.
    Clock::setCurrent(nullptr);
    PlaceTest::TearDown();
  }
  // Advances the manual clock in sampling steps, turning the main loop after each.
  void advance(double seconds) {
    // Steps of 0.05 s, the last one cut to what is left; the small margin keeps rounding in the
    // sum from adding a further step. advance(0.05) is thus a single step, which the tests rely on
    // to get exactly one sample.
    for (double done = 0; done < seconds - 1e-9; done += 0.05) {
      clock_->advance(std::min(0.05, seconds - done));
      RunLoop::main().runFor(0);
    }
  }
  void heading(double degrees) { LocationProvider::shared().updateHeading(degrees); }
  std::shared_ptr<ManualClock> clock_;
};

TEST_F(AttitudeManagerTest, UprightIsTheHorizonAndFlatSuspendsSteering) {
  SettingsManager::sharedManager().setBool(kFlatMode, true);
  AttitudeManager& manager = AttitudeManager::sharedManager();
  AttitudeRecorder recorder;
  manager.addObserver(&recorder);
  manager.startEvents();
  advance(0.05);
  ASSERT_EQ(recorder.attitudes.size(), 1u);
  EXPECT_NEAR(recorder.attitudes[0].alt, 0.0, 1e-6);

  // Lying screen up: about -90°, steering stops with one status callback.
  MotionProvider::shared().setAttitude(portrait(0.0));
  manager.pauseEvents();
  manager.startEvents();  // the next sample starts afresh, unsmoothed
  // Drops what the upright sample recorded, so that the checks below see only what lying flat
  // brings about.
  recorder.attitudes.clear();
  recorder.statuses.clear();
  // Ten sampling steps, yet the status may be reported only once: it marks the change and is not
  // repeated with each sample.
  advance(0.5);
  EXPECT_TRUE(manager.cancelledForFlatMode());
  EXPECT_FALSE(manager.mapControlIsActive());
  EXPECT_TRUE(recorder.attitudes.empty());
  EXPECT_EQ(recorder.statuses, std::vector<int>{1});

  // Lifted: the smoothed altitude leaves the flat band at once and steering resumes.
  MotionProvider::shared().setAttitude(portrait(M_PI / 2));
  advance(0.05);
  EXPECT_FALSE(manager.cancelledForFlatMode());
  ASSERT_EQ(recorder.attitudes.size(), 1u);
  // One smoothing step from flat to upright: 0.1 × 0° + 0.9 × (-90°) = -81°.
  EXPECT_NEAR(recorder.attitudes[0].alt, -81.0 * kDeg, 1e-5);
  manager.removeObserver(&recorder);
}

TEST_F(AttitudeManagerTest, AzimuthIsSmoothedThroughNorth) {
  AttitudeManager& manager = AttitudeManager::sharedManager();
  AttitudeRecorder recorder;
  manager.addObserver(&recorder);
  heading(350);
  manager.startEvents();
  advance(0.05);
  ASSERT_EQ(recorder.attitudes.size(), 1u);
  EXPECT_NEAR(recorder.attitudes[0].az, 350 * kDeg, 1e-5);
  heading(10);
  // Sixty samples: the 20° between the headings shrink by 0.9 each time, to about 0.04°, well
  // within the 0.01 radians allowed at the end.
  advance(3.0);
  // The cosine compares distance from north whichever way the angle is written, so 350° and -10°
  // count alike. Half a degree is added to the 10° as tolerance.
  for (const AltAz& a : recorder.attitudes)  // never the long way round through south
    EXPECT_GE(std::cos(a.az), std::cos(10.5 * kDeg)) << a.az / kDeg;
  EXPECT_NEAR(recorder.attitudes[1].az, -8 * kDeg, 1e-5);  // 0.1 × 370° + 0.9 × 350° − 360°
  EXPECT_NEAR(recorder.attitudes.back().az, 10 * kDeg, 0.01);
  manager.removeObserver(&recorder);
}

TEST_F(AttitudeManagerTest, SteeringResumesThreeSecondsAfterTheLastTouch) {
  AttitudeManager& manager = AttitudeManager::sharedManager();
  manager.startEvents();
  EXPECT_TRUE(manager.mapControlIsActive());
  manager.pauseForTouch();
  EXPECT_FALSE(manager.mapControlIsActive());
  manager.restartAfterTouch();
  // The wait runs from restartAfterTouch(), not from the pause. One jump to just short of three
  // seconds and a last hundredth pin down the moment it ends.
  clock_->advance(2.99);
  RunLoop::main().runFor(0);
  EXPECT_FALSE(manager.mapControlIsActive());
  clock_->advance(0.01);
  RunLoop::main().runFor(0);
  EXPECT_TRUE(manager.mapControlIsActive());

  // A second touch within the pause starts the wait again.
  manager.pauseForTouch();
  manager.restartAfterTouch();
  advance(2.0);
  manager.pauseForTouch();
  manager.restartAfterTouch();
  // By now 4.95 s have passed since the first release but only 2.95 s since the second, so a wait
  // still counted from the first would already have ended.
  advance(2.95);
  EXPECT_FALSE(manager.mapControlIsActive());
  advance(0.1);
  EXPECT_TRUE(manager.mapControlIsActive());

  // Rotation and pauseEvents.
  manager.pauseForRotation();
  EXPECT_FALSE(manager.mapControlIsActive());
  // Unlike a touch, a rotation has no waiting time: steering is back as soon as it ends.
  manager.restartAfterRotation();
  EXPECT_TRUE(manager.mapControlIsActive());
  manager.pauseEvents();
  EXPECT_FALSE(manager.isSampling());
  // The setting was already true, so writing it again, even unchanged, is enough to start sampling
  // after pauseEvents().
  SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  EXPECT_TRUE(manager.isSampling());
  SettingsManager::sharedManager().setBool(kCompassIsActivated, false);
  EXPECT_FALSE(manager.isSampling());
}

TEST_F(AttitudeManagerTest, CompassPointingBackwardsAboveThirtyDegreesIsReversed) {
  AttitudeManager& manager = AttitudeManager::sharedManager();
  AttitudeRecorder recorder;
  manager.addObserver(&recorder);
  // Motion azimuth 180°; 40° above the horizon (pitch 50° with the screen facing down).
  MotionProvider::shared().setAttitude(portrait(50 * kDeg, -0.5));
  heading(0);  // 180° away from the motion azimuth
  manager.startEvents();
  advance(0.05);
  ASSERT_EQ(recorder.attitudes.size(), 1u);
  EXPECT_NEAR(recorder.attitudes[0].alt, 40 * kDeg, 1e-5);
  // The compass says 0° but the motion says 180°, so the heading is turned round to π.
  EXPECT_NEAR(recorder.attitudes[0].az, M_PI, 1e-5);

  // At the horizon the same compass is believed.
  manager.pauseEvents();
  // Changed while paused, so that the next sample is not blended with the 40° altitude before it.
  MotionProvider::shared().setAttitude(portrait(M_PI / 2));
  manager.startEvents();
  recorder.attitudes.clear();
  advance(0.05);
  ASSERT_EQ(recorder.attitudes.size(), 1u);
  // The motion azimuth is still 180°, yet at the horizon the compass reading of 0° is kept.
  EXPECT_NEAR(recorder.attitudes[0].az, 0.0, 1e-5);
  manager.removeObserver(&recorder);
}

TEST_F(AttitudeManagerTest, MagneticNorthFallbackAndTrueNorthRetry) {
  MotionProvider::shared().setTrueNorthAvailable(false);
  AttitudeManager& manager = AttitudeManager::sharedManager();
  // The missing true north does not show yet; the status turns to 2 once events have started.
  EXPECT_EQ(manager.status(), 1);
  AttitudeRecorder recorder;
  manager.addObserver(&recorder);
  manager.startEvents();
  advance(0.05);
  EXPECT_FALSE(manager.usesTrueNorth());
  EXPECT_EQ(recorder.statuses.back(), 2);
  EXPECT_EQ(manager.timeForNextGeographicalNorthTry(), 0.0);  // no location access: no retry

  // Location access granted: true north is tried again 10 s later.
  LocationProvider::shared().setFixedLocation({48.85, 2.35, ""});
  LocationProvider::shared().setAuthorizationStatus(kLocationAuthorizationWhenInUse);
  // Turns the loop without moving the clock, so the retry time can be compared exactly with now
  // plus ten seconds.
  RunLoop::main().runFor(0);
  EXPECT_DOUBLE_EQ(manager.timeForNextGeographicalNorthTry(), clock_->now() + 10.0);
  MotionProvider::shared().setTrueNorthAvailable(true);
  // True north is available from here on, but the manager must not take it up before the planned
  // retry: not at 9.9 s, but by 10.1 s.
  advance(9.9);
  EXPECT_FALSE(manager.usesTrueNorth());
  advance(0.2);
  EXPECT_TRUE(manager.usesTrueNorth());
  EXPECT_EQ(recorder.statuses.back(), 1);
  manager.removeObserver(&recorder);
}

TEST_F(AttitudeManagerTest, WithoutAMagnetometerTheMapIsSteeredByTouchOnly) {
  MotionProvider::shared().setSensorsAvailable(false, false);
  AttitudeManager& manager = AttitudeManager::sharedManager();
  EXPECT_EQ(manager.status(), 4);
  // The compass setting is still on from SetUp, so it is the lack of sensors that keeps sampling
  // from starting.
  manager.startEvents();
  EXPECT_FALSE(manager.isSampling());
}

}  // namespace
}  // namespace velmora
