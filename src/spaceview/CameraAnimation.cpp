/*
 * Moves the space camera through one step. The constructor takes from the dictionary just the
 * values its type needs, startAnimation samples the camera as it stands, and each
 * animateToNextStep advances the clock, turns it into an eased fraction and writes the weighted
 * mean of start and stop to the manager. The cases that move something share that one pair of
 * fractions. Ticks and notifications are driven by the caller: neither starting nor ticking posts
 * anything. The manager and the notification centre are held by reference and must outlive the
 * step.
 */
#include "spaceview/CameraAnimation.h"

#include <cmath>

#include "maths/Angles.h"
#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"

namespace velmora {

namespace {

float floatOf(const Value& d, const char* key) { return static_cast<float>(d[key].toDouble(0)); }

// Anything but a string gives an empty name, which the send methods take as no notification.
std::string nameOf(const Value& d, const char* key) {
  const Value& v = d[key];
  return v.isString() ? v.string() : std::string();
}

}  // namespace

CameraAnimation::CameraAnimation(SpaceProjectionManager& manager, const Value& d, NotificationCenter& center)
    : manager_(manager), center_(center) {
  type_ = static_cast<int>(d[CameraStep::kType].toInteger(0));
  duration_ = floatOf(d, CameraStep::kDuration);
  easeIn_ = floatOf(d, CameraStep::kEaseIn);
  easeOut_ = floatOf(d, CameraStep::kEaseOut);
  animationCanBeInterruptedByTouches_ = d[CameraStep::kInterruptible].toBool(false);
  // Stops that the type does not use keep their zeros and are not applied, because
  // animateToNextStep switches on the same type. A new moving type needs a case here, in
  // setInitialValue and in animateToNextStep.
  switch (type_) {
    case CameraStep::kDistance:
    case CameraStep::kDistanceTiltedAltitude: cameraDistanceStopPoint_ = floatOf(d, CameraStep::kDistanceStop); break;
    case CameraStep::kTarget:
      cameraTargetStopPoint_ = {{floatOf(d, CameraStep::kTargetStopX), floatOf(d, CameraStep::kTargetStopY),
                                 floatOf(d, CameraStep::kTargetStopZ)}};
      break;
    case CameraStep::kPosition:
      cameraPositionStopPoint_ = {{floatOf(d, CameraStep::kPositionStopX), floatOf(d, CameraStep::kPositionStopY),
                                   floatOf(d, CameraStep::kPositionStopZ)}};
      break;
    case CameraStep::kDistanceAltitude:
      cameraDistanceStopPoint_ = floatOf(d, CameraStep::kDistanceStop);
      cameraAltStopPoint_ = floatOf(d, CameraStep::kAltStop);
      break;
    case CameraStep::kAltitude: cameraAltStopPoint_ = floatOf(d, CameraStep::kAltStop); break;
    case CameraStep::kSwitchViewMode: newViewMode_ = static_cast<int>(d[CameraStep::kViewMode].toInteger(0)); break;
    case CameraStep::kDistanceAltitudeAzimuth:
      cameraDistanceStopPoint_ = floatOf(d, CameraStep::kDistanceStop);
      cameraAltStopPoint_ = floatOf(d, CameraStep::kAltStop);
      cameraAzStopPoint_ = floatOf(d, CameraStep::kAzStop);
      break;
    case CameraStep::kAltitudeAzimuth:
      cameraAltStopPoint_ = floatOf(d, CameraStep::kAltStop);
      cameraAzStopPoint_ = floatOf(d, CameraStep::kAzStop);
      break;
    default: break;
  }
  onStartNotification_ = nameOf(d, CameraStep::kOnStart);
  onStopNotification_ = nameOf(d, CameraStep::kOnStop);
  // User info of any other kind is dropped, leaving the default Value to be posted.
  if (d[CameraStep::kOnStartUserInfo].isDictionary()) onStartNotificationUserInfo_ = d[CameraStep::kOnStartUserInfo];
  if (d[CameraStep::kOnStopUserInfo].isDictionary()) onStopNotificationUserInfo_ = d[CameraStep::kOnStopUserInfo];
}

// The two fractions keep their last values here; the first tick after a start recomputes them
// before they are used.
void CameraAnimation::rewind() {
  time_ = 0;
  isAnimating_ = false;
  hasAnimated_ = false;
}

// Start values are taken now rather than at construction, so a step continues from wherever the
// camera has been moved in the meantime.
void CameraAnimation::startAnimation() {
  time_ = 0;
  setInitialValue();
  isAnimating_ = true;
  hasAnimated_ = false;
}

// Works in double so that repeated turns lose little precision. With the limit pi/2, 5.5 becomes
// 5.5 - 6.283 = -0.783. An infinite angle is handed back as it is, since adding turns to it would
// never end the loops.
float CameraAnimation::castAngle(float angle, double limit) {
  double a = angle;
  if (!std::isfinite(a)) return angle;
  while (a < -limit) a += kTwoPi;
  while (a > limit) a -= kTwoPi;
  return static_cast<float>(a);
}

void CameraAnimation::setInitialValue() {
  const AltAz eye = manager_.eyeView();
  const float alt = castAngle(eye.alt, kHalfPi);
  const float az = castAngle(eye.az, kPi);
  switch (type_) {
    case CameraStep::kDistance: cameraDistanceStartPoint_ = manager_.cameraDistance(); break;
    case CameraStep::kTarget: cameraTargetStartPoint_ = manager_.cameraTarget(); break;
    case CameraStep::kPosition: cameraPositionStartPoint_ = manager_.cameraPosition(); break;
    case CameraStep::kDistanceTiltedAltitude:
      // The altitude always ends at -45 degrees and the azimuth stays, whatever the
      // dictionary says.
      cameraDistanceStartPoint_ = manager_.cameraDistance();
      cameraAltStartPoint_ = alt;
      cameraAzStartPoint_ = az;
      // Set at the start, over whatever stop was held; equal azimuths at both ends make the mix
      // hold the azimuth still.
      cameraAltStopPoint_ = static_cast<float>(-kPi / 4);
      cameraAzStopPoint_ = az;
      break;
    case CameraStep::kDistanceAltitude:
      cameraDistanceStartPoint_ = manager_.cameraDistance();
      cameraAltStartPoint_ = alt;
      break;
    case CameraStep::kAltitude: cameraAltStartPoint_ = alt; break;
    case CameraStep::kDistanceAltitudeAzimuth:
      cameraDistanceStartPoint_ = manager_.cameraDistance();
      cameraAltStartPoint_ = alt;
      cameraAzStartPoint_ = az;
      break;
    case CameraStep::kAltitudeAzimuth:
      cameraAltStartPoint_ = alt;
      cameraAzStartPoint_ = az;
      break;
    default: break;
  }
}

// D scales the two exponential pieces so that they meet at t = 0.5 and end at 1. With both rates
// 2, D is about 18.68, giving f = 0.189 at t = 0.25 and 0.5 at t = 0.5; equal rates make the curve
// symmetric.
double CameraAnimation::easedProgress(double t, double a, double b) {
  const double D = (a + b) * std::exp((a + b) / 2) - a * std::exp(a / 2) - b * std::exp(b / 2);
  // Without a normaliser (a rate of 0) the curve is undefined: move evenly instead.
  if (!(std::fabs(D) > 0) || !std::isfinite(D)) return t;
  double f;
  if (t < 0.5)
    f = b * std::exp(b / 2) * (std::exp(a * t) - 1) / D;
  else
    f = 1 - a * std::exp(a / 2) * (std::exp(b) - 1) / D + a * std::exp(a / 2 + b) * (1 - std::exp(-b * t)) / D;
  // Very large rates can overflow the exponentials; linear progress then replaces the result.
  return std::isfinite(f) ? f : t;
}

void CameraAnimation::advanceAnimationProgress() {
  if (!isAnimating_) return;
  time_ = static_cast<float>(double(time_) + kTick);
  double f;
  // The comparison is strict and comes before the division. A duration of 0 therefore ends on the
  // first tick without dividing by zero, and a duration of 0.12 s runs at 0.05 and 0.10 and ends
  // on the third tick, at 0.15.
  if (time_ > duration_) {
    isAnimating_ = false;
    hasAnimated_ = true;
    f = 1;
  } else {
    f = easedProgress(double(time_) / double(duration_), easeIn_, easeOut_);
  }
  // Both weights are set together for mix. On the last tick they are exactly 1 and 0, so the
  // camera lands on the stop value however the ticks fell.
  elapsedFraction_ = static_cast<float>(f);
  remainingFraction_ = static_cast<float>(1 - f);
}

// Needs startAnimation first, as the start points are sampled there. The clock moves before the
// values are applied, so the first tick already shows progress.
void CameraAnimation::animateToNextStep() {
  advanceAnimationProgress();
  switch (type_) {
    case CameraStep::kDistance:
      manager_.setCameraDistance(mix(cameraDistanceStartPoint_, cameraDistanceStopPoint_));
      break;
    case CameraStep::kTarget: {
      vecteur3d<float> t;
      for (int i = 0; i < 3; ++i) t[i] = mix(cameraTargetStartPoint_[i], cameraTargetStopPoint_[i]);
      manager_.setCameraTarget(t);
      break;
    }
    case CameraStep::kPosition: {
      vecteur3d<float> p;
      for (int i = 0; i < 3; ++i) p[i] = mix(cameraPositionStartPoint_[i], cameraPositionStopPoint_[i]);
      manager_.setCameraPosition(p);
      break;
    }
    case CameraStep::kDistanceTiltedAltitude:
    case CameraStep::kDistanceAltitudeAzimuth:
      manager_.setCameraDistance(mix(cameraDistanceStartPoint_, cameraDistanceStopPoint_));
      manager_.setAltitude(mix(cameraAltStartPoint_, cameraAltStopPoint_));
      manager_.setAzimuth(mix(cameraAzStartPoint_, cameraAzStopPoint_));
      break;
    case CameraStep::kDistanceAltitude:
      manager_.setCameraDistance(mix(cameraDistanceStartPoint_, cameraDistanceStopPoint_));
      manager_.setAltitude(mix(cameraAltStartPoint_, cameraAltStopPoint_));
      break;
    case CameraStep::kAltitude: manager_.setAltitude(mix(cameraAltStartPoint_, cameraAltStopPoint_)); break;
    case CameraStep::kSwitchViewMode:
      manager_.setViewMode(newViewMode_);
      // The step is finished by its first tick whatever its duration, overriding the state the
      // clock has just set.
      isAnimating_ = false;
      hasAnimated_ = true;
      break;
    case CameraStep::kAltitudeAzimuth:
      manager_.setAltitude(mix(cameraAltStartPoint_, cameraAltStopPoint_));
      manager_.setAzimuth(mix(cameraAzStartPoint_, cameraAzStopPoint_));
      break;
    default: break;  // a pause
  }
}

void CameraAnimation::sendOnStartNotification() {
  if (!onStartNotification_.empty()) center_.post(onStartNotification_, this, onStartNotificationUserInfo_);
}

void CameraAnimation::sendOnStopNotification() {
  if (!onStopNotification_.empty()) center_.post(onStopNotification_, this, onStopNotificationUserInfo_);
}

}  // namespace velmora
