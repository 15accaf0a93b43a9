#pragma once
// The machine's motion sensors (device attitude, magnetometer) and the orientation of
// the interface. A desktop has no sensors: both are reported unavailable until a test
// feeds them. Polled, never pushed; main thread only.
//
//   AttitudeReferenceFrame       which north the attitude's x axis points to
//   DeviceMotion                 rotation matrix (rows), pitch, roll
//   MotionProvider::shared()     the one provider
//   update intervals, start/stop of magnetometer and device-motion updates
//   deviceMotion()               the latest attitude, or none
//   tiltMotion()                 the latest attitude for tilt effects, updates running or not
//   interfaceOrientation()       1 portrait, 2 upside down, 3 landscape right, 4 landscape left
//   feeding: setSensorsAvailable, setAttitude, clearAttitude, setTrueNorthAvailable,
//            setInterfaceOrientation
#include <optional>

namespace velmora {

enum class AttitudeReferenceFrame : int {
  None = 0,
  XArbitraryZVertical = 1,
  XArbitraryCorrectedZVertical = 2,
  XMagneticNorthZVertical = 4,
  XTrueNorthZVertical = 8,
};

struct DeviceMotion {
  // Rotation matrix rows m11 m12 m13 / m21 m22 m23 / m31 m32 m33.
  double m[3][3] = {};
  double pitch = 0, roll = 0;  // radians
};

class MotionProvider {
 public:
  static MotionProvider& shared();

  bool gyroAvailable() const { return gyro_; }
  bool magnetometerAvailable() const { return magnetometer_; }

  void setDeviceMotionUpdateInterval(double seconds) { motionInterval_ = seconds; }
  double deviceMotionUpdateInterval() const { return motionInterval_; }
  void setMagnetometerUpdateInterval(double seconds) { magnetometerInterval_ = seconds; }
  void setShowsDeviceMovementDisplay(bool shows) { showsMovementDisplay_ = shows; }
  void startMagnetometerUpdates() { magnetometerRunning_ = magnetometer_; }

  // Starts (or restarts) device-motion updates in a reference frame; without the
  // sensors nothing starts.
  void startDeviceMotionUpdates(AttitudeReferenceFrame frame);
  void stopDeviceMotionUpdates();
  bool isDeviceMotionActive() const { return motionRunning_; }
  // The frame of the last start, kept while stopped.
  AttitudeReferenceFrame attitudeReferenceFrame() const { return frame_; }

  // The latest device motion; none while updates are stopped, while nothing was fed,
  // or in the true-north frame while true north is unavailable (no location fix).
  std::optional<DeviceMotion> deviceMotion() const;

  // The latest fed attitude while the sensors are available, whether or not device-motion
  // updates run: the interface's tilt effects follow it, as a device's own effects do.
  std::optional<DeviceMotion> tiltMotion() const { return gyro_ ? motion_ : std::nullopt; }

  int interfaceOrientation() const { return orientation_; }

  // --- feeding (tests, window host) ----------------------------------------
  void setSensorsAvailable(bool gyro, bool magnetometer);
  void setAttitude(const DeviceMotion& motion) { motion_ = motion; }
  void clearAttitude() { motion_.reset(); }
  void setTrueNorthAvailable(bool available) { trueNorthAvailable_ = available; }
  void setInterfaceOrientation(int orientation) { orientation_ = orientation; }

 private:
  MotionProvider() = default;
  bool gyro_ = false, magnetometer_ = false;
  double motionInterval_ = 0.01, magnetometerInterval_ = 0.01;
  bool showsMovementDisplay_ = false;
  bool magnetometerRunning_ = false;
  bool motionRunning_ = false;
  AttitudeReferenceFrame frame_ = AttitudeReferenceFrame::None;
  bool trueNorthAvailable_ = true;
  std::optional<DeviceMotion> motion_;
  int orientation_ = 3;  // landscape right: how a tablet lies on a desk
};

}  // namespace velmora
