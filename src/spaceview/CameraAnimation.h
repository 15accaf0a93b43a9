#pragma once
// The player of one camera-animation step of the space view: it reads a step
// dictionary (vocabulary in projection/CameraAnimationScripts.h), takes the camera's
// start values when the step starts, and at every 0.05 s tick moves the camera of a
// SpaceProjectionManager between the start and the stop values along an eased
// progress, then posts the step's start and stop notifications when asked.
//
//   CameraAnimation(manager, descriptor)   the step, not started (missing keys read as 0 / NO / none)
//   rewind / startAnimation                back to time 0 / take the start values and run
//   animateToNextStep                      one tick: +0.05 s, apply the values by type
//   sendOnStartNotification / sendOnStopNotification   post the step's notifications
//   easedProgress                          the progress f of a time fraction t (0..1)
//
// Types (CameraStep::StepType): 0 distance, 1 target, 2 position, 3 distance with the
// altitude brought to -45 degrees, 4 distance and altitude, 5 altitude, 6 view mode
// (at once), 7 distance, altitude and azimuth, 8 altitude and azimuth, 9 and any
// other a pause. Angles are radians; distances view units of the current mode.
// Main thread only.
#include <string>

#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SpaceProjectionManager;

class CameraAnimation {
 public:
  static constexpr double kTick = 0.05;  // seconds a tick adds

  // The step's notifications go to `center` (the default centre by default).
  CameraAnimation(SpaceProjectionManager& manager, const Value& descriptor,
                  NotificationCenter& center = NotificationCenter::defaultCenter());

  void rewind();
  void startAnimation();
  void animateToNextStep();
  void sendOnStartNotification();
  void sendOnStopNotification();

  bool isAnimating() const { return isAnimating_; }
  bool hasAnimated() const { return hasAnimated_; }
  bool animationCanBeInterruptedByTouches() const { return animationCanBeInterruptedByTouches_; }
  int type() const { return type_; }
  float duration() const { return duration_; }  // seconds
  float time() const { return time_; }          // seconds played
  float elapsedFraction() const { return elapsedFraction_; }

  // Progress f at time fraction t of a step with the two ease rates: exponential
  // acceleration at rate easeIn in the first half, exponential slowing at rate easeOut
  // in the second; f(0) = 0, f(1) = 1. A rate of 0 (for which the curve has no
  // normaliser) gives a linear progress.
  static double easedProgress(double t, double easeIn, double easeOut);
  // An angle brought into [-limit, limit) by whole turns (the altitude with pi/2, the
  // azimuth with pi); comparisons in double precision.
  static float castAngle(float angle, double limit);

 private:
  void setInitialValue();
  void advanceAnimationProgress();
  float mix(float start, float stop) const { return start * remainingFraction_ + stop * elapsedFraction_; }

  SpaceProjectionManager& manager_;
  NotificationCenter& center_;
  int type_ = 0;
  float elapsedFraction_ = 0, remainingFraction_ = 1;
  float easeIn_ = 0, easeOut_ = 0;
  float cameraDistanceStartPoint_ = 0, cameraDistanceStopPoint_ = 0;
  vecteur3d<float> cameraTargetStartPoint_{{0, 0, 0}}, cameraTargetStopPoint_{{0, 0, 0}};
  vecteur3d<float> cameraPositionStartPoint_{{0, 0, 0}}, cameraPositionStopPoint_{{0, 0, 0}};
  float cameraAltStartPoint_ = 0, cameraAltStopPoint_ = 0;
  float cameraAzStartPoint_ = 0, cameraAzStopPoint_ = 0;
  int newViewMode_ = 0;
  float duration_ = 0;
  float time_ = 0;
  bool isAnimating_ = false;
  bool hasAnimated_ = false;
  bool animationCanBeInterruptedByTouches_ = false;
  std::string onStartNotification_, onStopNotification_;  // empty: none
  Value onStartNotificationUserInfo_, onStopNotificationUserInfo_;
};

}  // namespace velmora
