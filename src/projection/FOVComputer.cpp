#include "projection/FOVComputer.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// Line through (fovA degrees, 1) and (fovB degrees, value) as slope per radian
// and pedestal; equal fields give the constant 1.
void line(float fovA, float fovB, float value, float& slope, float& pedestal) {
  if (fovA != fovB) {
    slope = static_cast<float>((1.0f - value) / ((fovA - fovB) * kDegToRad));
    pedestal = (fovB - fovA * value) / (fovB - fovA);
  } else {
    slope = 0.0f;
    pedestal = 1.0f;
  }
}

}  // namespace

FOVComputer& FOVComputer::sharedComputer() {
  static std::atomic<FOVComputer*> shared{nullptr};
  return SharedInstances::obtain(shared, [] { return new FOVComputer(); });
}

float* FOVComputer::fovMulitplierWithFov00(float fov00, float fov01, float fov11, float fov10, float value00,
                                           float value10) {
  if (nbParameters_ >= kCapacity) {
    logLine("Field-of-view factors: no room for another; the one asked for is left out");
    return nullptr;
  }
  uint32_t i = nbParameters_++;
  // First line through (fov00, value00) and (fov01, 1).
  line(fov01, fov00, value00, fov0_slopes[i], fov0_pedestals[i]);
  // Second line through (fov11, 1) and (fov10, value10).
  line(fov11, fov10, value10, fov1_slopes[i], fov1_pedestals[i]);
  return &parameters[i];
}

void FOVComputer::computeForFov(float fov) {
  const uint32_t n = nbParameters_;
  for (uint32_t i = 0; i < n; ++i) parametersForFov0[i] = fov0_slopes[i] * fov + fov0_pedestals[i];
  for (uint32_t i = 0; i < n; ++i) parametersForFov1[i] = fov1_slopes[i] * fov + fov1_pedestals[i];
  for (uint32_t i = 0; i < n; ++i) parametersMin[i] = std::min(parametersForFov0[i], parametersForFov1[i]);
  for (uint32_t i = 0; i < n; ++i) parameters[i] = std::clamp(parametersMin[i], 0.0f, 1.0f);
}

void FOVComputer::clear() { nbParameters_ = 0; }

}  // namespace velmora
