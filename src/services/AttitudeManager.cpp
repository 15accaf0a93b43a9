/*
 * Samples device motion on a repeating timer, combines it with the compass heading into one
 * altitude and azimuth, smooths both and sends them to the observers. Settings notifications start
 * and stop that timer through compassHasChanged, while touches and rotations only toggle
 * mapControlIsEnabled_, so the timer keeps running and can still switch between true and magnetic
 * north. Lying flat is a separate gate, evaluated on the smoothed altitude at the end of each
 * steered sample.
 */
#include "services/AttitudeManager.h"

#include <cmath>

#include "maths/Angles.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/sensors/MotionProvider.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kTwoPiFloat = static_cast<double>(kTwoPiF);  // reductions use float 2π
constexpr double kSamplingInterval = 0.05;                    // seconds
constexpr double kTouchPause = 3.0;                           // seconds
constexpr double kTrueNorthRetry = 10.0;                      // seconds

// fmod keeps the sign of its argument, so callers add a full turn first where the angle may be
// negative: -0.5 would stay -0.5, while -0.5 + 2π gives about 5.78.
float reduce(double angle) { return static_cast<float>(std::fmod(angle, kTwoPiFloat)); }

}  // namespace

AttitudeManager& AttitudeManager::sharedManager() {
  static std::atomic<AttitudeManager*> manager{nullptr};
  return SharedInstances::obtain(manager, [] { return new AttitudeManager(); });
}

AttitudeManager::AttitudeManager() {
  MotionProvider& motion = MotionProvider::shared();
  motion.setDeviceMotionUpdateInterval(kSamplingInterval);
  motion.setShowsDeviceMovementDisplay(false);
  motion.setMagnetometerUpdateInterval(1.0);
  motion.startMagnetometerUpdates();
  cancelledForFlatMode_ = false;
  GeolocationManager::sharedManager().addObserver(this);
  gyroAvailable_ = motion.gyroAvailable();
  magnetometerAvailable_ = motion.magnetometerAvailable();
  // True north is tried first; timerAction falls back to magnetic north when no motion data
  // arrives.
  if (magnetometerAvailable_) motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XTrueNorthZVertical);
  statusUpdate();
  SettingsManager& settings = SettingsManager::sharedManager();
  compassToken_ = settings.addObserver(kCompassIsActivated, nullptr, [this](const Notification&) {
    compassHasChanged(SettingsManager::sharedManager().boolForKey(kCompassIsActivated));
  });
  flatModeToken_ = settings.addObserver(kFlatMode, nullptr, [this](const Notification&) {
    flatModeHasChanged(SettingsManager::sharedManager().boolForKey(kFlatMode));
  });
  // The settings are only stored here. Sampling does not begin until startEvents is called,
  // directly or through a change of the compass setting.
  userWantsCompass_ = settings.boolForKey(kCompassIsActivated);
  userWantsFlatMode_ = settings.boolForKey(kFlatMode);
}

bool AttitudeManager::sensorsAvailable() const { return MotionProvider::shared().magnetometerAvailable(); }

bool AttitudeManager::usesTrueNorth() const {
  return MotionProvider::shared().attitudeReferenceFrame() == AttitudeReferenceFrame::XTrueNorthZVertical;
}

bool AttitudeManager::geolocationIsPossible() const {
  LocationProvider& provider = LocationProvider::shared();
  int status = provider.authorizationStatus();
  return provider.locationServicesEnabled() &&
         (status == kLocationAuthorizationAlways || status == kLocationAuthorizationWhenInUse);
}

void AttitudeManager::statusUpdate() {
  int authorization = LocationProvider::shared().authorizationStatus();
  // The order decides: a missing magnetometer outranks everything, and true north in use outranks
  // a refused location, so 3 is reported only while magnetic north is in use.
  if (!magnetometerAvailable_)
    status_ = 4;
  else if (usesTrueNorth())
    status_ = 1;
  else if (authorization == kLocationAuthorizationRestricted || authorization == kLocationAuthorizationDenied)
    status_ = 3;
  else
    status_ = 2;
  // The copy gives all observers of this dispatch the same value. An observer must not call
  // status() from this callback, since that would recompute and dispatch again.
  int status = status_;
  observers_.dispatch([this, status](AttitudeManagerObserver* o) { o->attitudeManagerUpdatedStatus(*this, status); });
}

int AttitudeManager::status() {
  statusUpdate();
  return status_;
}

void AttitudeManager::startEvents() {
  // A second call while the timer runs does nothing, so there is one sampling timer at most.
  if (!magnetometerAvailable_ || !userWantsCompass_ || motionTimer_) return;
  mapControlIsEnabled_ = true;
  // The first sample after a start is taken as it is, instead of being blended with a direction
  // from before the pause.
  initialComputation_ = true;
  coreMotionAzimuthCorrection_ = 0;
  motionTimer_ = Timer::schedule(
      kSamplingInterval, true, [this](Timer&) { timerAction(); }, RunLoop::main());
}

void AttitudeManager::pauseEvents() {
  if (!magnetometerAvailable_ || !motionTimer_) return;
  mapControlIsEnabled_ = false;
  // A pending touch countdown is dropped as well, since there is no steering left for it to
  // resume.
  if (touchTimer_) touchTimer_->invalidate();
  touchTimer_.reset();
  motionTimer_->invalidate();
  motionTimer_.reset();
}

void AttitudeManager::pauseForTouch() {
  // Cancels the countdown of an earlier touch, which would otherwise give steering back while the
  // finger is still down.
  if (touchTimer_) touchTimer_->invalidate();
  touchTimer_.reset();
  mapControlIsEnabled_ = false;
}

void AttitudeManager::restartAfterTouch() {
  // A new countdown replaces the old one: touches ending at 0 s and 2 s bring steering back at 5
  // s, not at 3 s.
  if (touchTimer_) touchTimer_->invalidate();
  touchTimer_ = Timer::schedule(
      kTouchPause, false, [this](Timer&) { touchTimerAction(); }, RunLoop::main());
}

void AttitudeManager::touchTimerAction() {
  touchTimer_.reset();
  // Steering comes back only where it ran: without sensors (or with it stopped) the map
  // stays the user's, and a go-to still turns it.
  mapControlIsEnabled_ = motionTimer_ != nullptr;
}

void AttitudeManager::restartAfterRotation() { mapControlIsEnabled_ = motionTimer_ != nullptr; }

void AttitudeManager::compassHasChanged(bool activated) {
  // Stored before the call below, because startEvents refuses to run unless the compass is wanted.
  userWantsCompass_ = activated;
  if (activated)
    startEvents();
  else
    pauseEvents();
}

void AttitudeManager::geolocationManagerDidChangeAuthorizationStatus(GeolocationManager&, int) {
  // Zero means that no attempt at true north is planned.
  timeForNextGeographicalNorthTry_ = geolocationIsPossible() ? Clock::current()->now() + kTrueNorthRetry : 0;
}

void AttitudeManager::timerAction() {
  MotionProvider& motion = MotionProvider::shared();
  std::optional<DeviceMotion> deviceMotion = motion.deviceMotion();
  DeviceMotion attitude = deviceMotion.value_or(DeviceMotion{});  // no attitude: zeros

  // True north needs a location fix: without device motion fall back to magnetic north.
  if (!deviceMotion) {
    // Each sample without motion data comes through here and moves the next attempt 10 s ahead, so
    // true north is tried again only once data has been flowing for that long.
    motion.stopDeviceMotionUpdates();
    motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XMagneticNorthZVertical);
    statusUpdate();
    timeForNextGeographicalNorthTry_ = geolocationIsPossible() ? Clock::current()->now() + kTrueNorthRetry : 0;
  }
  // ... and try true north again from time to time.
  if (!usesTrueNorth() && timeForNextGeographicalNorthTry_ != 0 &&
      timeForNextGeographicalNorthTry_ < Clock::current()->now()) {
    motion.stopDeviceMotionUpdates();
    motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XTrueNorthZVertical);
    statusUpdate();
  }
  // Placed after the choice of north, so that choice goes on during a touch or rotation. The
  // smoothing below stands still meanwhile.
  if (!userWantsCompass_ || !mapControlIsEnabled_) return;

  const int o = motion.interfaceOrientation();
  const auto& m = attitude.m;

  // Motion azimuth v, radians.
  double angle;
  if (o == 1 || o == 2) {
    vForAzimuth_ = {{m[0][0], m[0][1], m[0][2]}};
    angle = std::atan2(m[0][0], m[0][1]);
  } else {
    vForAzimuth_ = {{m[1][0], m[1][1], m[1][2]}};
    angle = std::atan2(m[1][0], m[1][1]);
  }
  // The two orientations sharing a matrix row differ by half a turn. An angle of 0.5 becomes about
  // 3.64 for orientation 1 and stays 0.5 for 2; both ways bring atan2's -π..π to a non-negative
  // range.
  float v = (o == 1 || o == 4) ? static_cast<float>(angle + kPi) : reduce(angle + kTwoPiFloat);
  azimuth_ = v;

  // Compass azimuth w, radians, turned to the interface orientation.
  heading_ = static_cast<float>(GeolocationManager::sharedManager().heading());
  float w = static_cast<float>(heading_ * kPi / 180.0);
  if (o == 2)
    w = reduce(w + kPi);
  else if (o == 4)
    w = reduce(w - kPi / 2 + kTwoPiFloat);
  else if (o != 1)
    w = reduce(w + kPi / 2);

  // Altitude a, radians.
  double s = m[2][2] > 0 ? 1.0 : -1.0;
  float a;
  if (o == 1) {
    a = static_cast<float>(s * (attitude.pitch - kPi / 2));
  } else if (o == 2) {
    a = static_cast<float>(s * (-kPi / 2 - attitude.pitch));
  } else {
    a = static_cast<float>(o == 4 ? attitude.roll - kPi / 2 : -kPi / 2 - attitude.roll);
    // Below -200° a full turn is added: in orientation 4 a roll of -130° gives -220°, which
    // becomes 140°.
    if (a < -3.490658503988659) a = static_cast<float>(a + kTwoPiFloat);
  }
  altitude_ = a;

  // Above 30°, a compass more than a quarter turn away from the motion azimuth points
  // the wrong way round.
  if (a > kPi / 6 &&
      std::fabs(static_cast<double>(w) - (static_cast<double>(v) + coreMotionAzimuthCorrection_)) > kPi / 2) {
    // The correction is kept from the last accepted sample. With v plus correction at 100° and a
    // compass at 290°, the gap of 190° turns the compass to 110°.
    w = reduce(w + kPi);
  } else {
    // Remembers how far the compass is from the motion azimuth, as the reference for judging later
    // samples.
    coreMotionAzimuthCorrection_ = w - v;
  }

  if (initialComputation_) {
    smoothedAzimuth_ = w;
    smoothedAltitude_ = a;
  } else {
    // Each sample moves the result a tenth of the way, so about 22 samples, or 1.1 s, cover 90% of
    // a jump. Across north a full turn is shifted first: from 0.1 towards 6.2 a plain average
    // would give 0.71, while this gives about 6.365, the same direction as 0.08. Results can thus
    // lie slightly outside 0..2π.
    double e = smoothedAzimuth_;
    if (e < kPi / 2 && w > 3 * kPi / 2) {
      smoothedAzimuth_ = static_cast<float>((0.1 * (w - kTwoPiFloat) + 0.9 * e) + kTwoPiFloat);
    } else if (w < kPi / 2 && e > 3 * kPi / 2) {
      smoothedAzimuth_ = static_cast<float>((0.1 * (w + kTwoPiFloat) + 0.9 * e) - kTwoPiFloat);
    } else {
      smoothedAzimuth_ = static_cast<float>(0.1 * w + 0.9 * e);
    }
    smoothedAltitude_ = static_cast<float>(0.1 * a + 0.9 * smoothedAltitude_);
  }
  initialComputation_ = false;

  // Lying flat (-95° .. -85°) with flat mode wanted: steering is suspended.
  bool flat = smoothedAltitude_ > -1.6580627893946132 && smoothedAltitude_ < -1.4835298641951802 && userWantsFlatMode_;
  if (flat) {
    // Observers are told once, on entering the flat state, and not again while it lasts. The flag
    // is set before the dispatch so that mapControlIsActive() already answers false in their
    // callbacks; the status number itself does not change.
    bool turned = !cancelledForFlatMode_;
    cancelledForFlatMode_ = true;
    if (turned) {
      int status = status_;
      observers_.dispatch(
          [this, status](AttitudeManagerObserver* ob) { ob->attitudeManagerUpdatedStatus(*this, status); });
    }
  } else {
    cancelledForFlatMode_ = false;
  }
  // Smoothing goes on while the device lies flat, so raising it out of the band ends the
  // suspension, and the same sample is already sent.
  if (!cancelledForFlatMode_) {
    AltAz view{smoothedAltitude_, smoothedAzimuth_};
    observers_.dispatch(
        [this, view](AttitudeManagerObserver* ob) { ob->attitudeManagerHasUpdatedAttitude(*this, view); });
  }
}

}  // namespace velmora
