/*
 * Keeps the fed attitude and hands it out on request, gated by whether updates run and by the
 * chosen reference frame.
 */
#include "platform/sensors/MotionProvider.h"

#include "platform/foundation/SharedInstances.h"

namespace velmora {

MotionProvider& MotionProvider::shared() {
  static std::atomic<MotionProvider*> provider{nullptr};
  return SharedInstances::obtain(provider, [] { return new MotionProvider(); });
}

void MotionProvider::startDeviceMotionUpdates(AttitudeReferenceFrame frame) {
  if (!gyro_ && !magnetometer_) return;
  motionRunning_ = true;
  frame_ = frame;
}

void MotionProvider::stopDeviceMotionUpdates() { motionRunning_ = false; }

std::optional<DeviceMotion> MotionProvider::deviceMotion() const {
  if (!motionRunning_ || !motion_) return std::nullopt;
  if (frame_ == AttitudeReferenceFrame::XTrueNorthZVertical && !trueNorthAvailable_) return std::nullopt;
  return motion_;
}

void MotionProvider::setSensorsAvailable(bool gyro, bool magnetometer) {
  gyro_ = gyro;
  magnetometer_ = magnetometer;
  // Losing both sensors ends the updates, and their return does not resume them:
  // startDeviceMotionUpdates must be called again. The fed attitude is kept throughout.
  if (!gyro_ && !magnetometer_) stopDeviceMotionUpdates();
}

}  // namespace velmora
