// Zoom-dependent factors of the sky-map layers. A layer registers a factor once
// and keeps the returned pointer; whenever the field of view changes, every
// factor is recomputed at once over contiguous arrays, and the layer reads its
// float through the pointer when it draws. Main thread only.
//
// A factor is value00 at field fov00 changing linearly to 1 at fov01, 1 between
// fov01 and fov11, and changing linearly from 1 at fov11 to value10 at fov10;
// the lines continue beyond their end points, the smaller wins, and the result
// is clipped to [0, 1]. A ramp whose two fields are equal is the constant 1.
#pragma once

#include <cstdint>

namespace velmora {

class FOVComputer {
 public:
  static constexpr uint32_t kCapacity = 200;

  static FOVComputer& sharedComputer();

  // Registers a factor; fields of view in degrees, values dimensionless.
  // Returns the address of its slot, valid for the life of the process (a
  // slot is reused after clear()), or nullptr when all 200 slots are taken.
  // The value is computed at the next computeForFov().
  float* fovMulitplierWithFov00(float fov00, float fov01, float fov11, float fov10, float value00, float value10);

  // Recomputes every registered factor for the field of view fov, radians.
  void computeForFov(float fov);

  // Forgets every registration (the sky view's layers register again).
  void clear();
  void resetComputer() { clear(); }

  uint32_t nbParameters() const { return nbParameters_; }

  FOVComputer() = default;
  FOVComputer(const FOVComputer&) = delete;
  FOVComputer& operator=(const FOVComputer&) = delete;

 private:
  uint32_t nbParameters_ = 0;
  alignas(32) float fov0_slopes[kCapacity] = {};
  alignas(32) float fov0_pedestals[kCapacity] = {};
  alignas(32) float fov1_slopes[kCapacity] = {};
  alignas(32) float fov1_pedestals[kCapacity] = {};
  alignas(32) float parametersForFov0[kCapacity] = {};
  alignas(32) float parametersForFov1[kCapacity] = {};
  alignas(32) float parametersMin[kCapacity] = {};
  alignas(32) float parameters[kCapacity] = {};
};

}  // namespace velmora
