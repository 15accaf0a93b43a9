#pragma once
// Turns the device's attitude and compass heading into the direction the sky map
// looks at ("compass" map control): samples the motion sensors every 0.05 s, smooths
// altitude and azimuth and hands them to its observers; pauses while the map is
// touched or the interface rotates, stops steering while the device lies flat when
// the user asked for that, and reports which north it uses. Main thread only.
//
//   AttitudeManager::sharedManager()
//   startEvents / pauseEvents                  the 0.05 s sampling timer
//   pauseForTouch / restartAfterTouch          steering resumes 3.0 s after a touch
//   pauseForRotation / restartAfterRotation
//   status()        1 true north, 2 magnetic north, 3 magnetic north with location
//                   access refused, 4 no magnetometer (recomputed and sent to observers)
//   mapControlIsActive(), cancelledForFlatMode(), usesTrueNorth(), geolocationIsPossible(),
//   sensorsAvailable()
//   addObserver / removeObserver, AttitudeManagerObserver (attitude in radians)
#include <memory>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/GeolocationManager.h"
#include "services/ObserverList.h"

namespace velmora {

class AttitudeManager;
class Timer;

class AttitudeManagerObserver {
 public:
  virtual ~AttitudeManagerObserver() = default;
  // Smoothed altitude and azimuth of the view, radians (azimuth from north through east).
  virtual void attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz attitude) = 0;
  virtual void attitudeManagerUpdatedStatus(AttitudeManager&, int status) = 0;
};

class AttitudeManager : private GeolocationManagerObserver {
 public:
  static AttitudeManager& sharedManager();

  void startEvents();
  void pauseEvents();
  void pauseForTouch();
  void restartAfterTouch();
  void pauseForRotation() { mapControlIsEnabled_ = false; }
  void restartAfterRotation();

  bool usesTrueNorth() const;
  bool geolocationIsPossible() const;
  // The device steers the map now: only while the sensors are sampled (never on a machine
  // without them), the compass wanted, no finger or rotation pausing it, not lying flat.
  bool mapControlIsActive() const {
    return motionTimer_ && userWantsCompass_ && mapControlIsEnabled_ && !cancelledForFlatMode_;
  }
  int status();  // recomputes and tells the observers
  bool cancelledForFlatMode() const { return cancelledForFlatMode_; }
  // Whether the machine has the sensors the compass mode follows (a desktop has none:
  // the mode is then not offered).
  bool sensorsAvailable() const;
  bool inFlatMode() const { return false; }

  float smoothedAltitude() const { return smoothedAltitude_; }                                 // radians
  float smoothedAzimuth() const { return smoothedAzimuth_; }                                   // radians
  double timeForNextGeographicalNorthTry() const { return timeForNextGeographicalNorthTry_; }  // reference-date seconds
  bool isSampling() const { return motionTimer_ != nullptr; }

  void compassHasChanged(bool activated);
  void flatModeHasChanged(bool flatMode) { userWantsFlatMode_ = flatMode; }

  void addObserver(AttitudeManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(AttitudeManagerObserver* observer) { observers_.removeObserver(observer); }

  // One sample of the sensors (the sampling timer's action).
  void timerAction();

 private:
  AttitudeManager();
  void statusUpdate();
  void touchTimerAction();
  void geolocationManagerDidChangeAuthorizationStatus(GeolocationManager&, int status) override;

  ObserverList<AttitudeManagerObserver> observers_;
  std::shared_ptr<Timer> motionTimer_;
  std::shared_ptr<Timer> touchTimer_;
  bool gyroAvailable_ = false;
  bool magnetometerAvailable_ = false;
  bool mapControlIsEnabled_ = false;
  bool userWantsFlatMode_ = false;
  bool userWantsCompass_ = false;
  bool cancelledForFlatMode_ = false;
  double timeForNextGeographicalNorthTry_ = 0;
  bool initialComputation_ = true;
  float altitude_ = 0;
  vecteur3d<double> vForAzimuth_{};
  float azimuth_ = 0, heading_ = 0;
  int status_ = 0;
  float coreMotionAzimuthCorrection_ = 0;
  float smoothedAzimuth_ = 0, smoothedAltitude_ = 0;
  ObserverToken compassToken_, flatModeToken_;
};

}  // namespace velmora
