#pragma once
// Unit circles shared by the sky map's reference lines, in the model coordinates of
// the frame they are drawn in (y is the frame's pole).
//
//   horizontalCircle      n points (sin t, 0, -cos t), t = 360 deg * k / n: the plane y = 0
//   meridianCircle        n points (0, -cos t, sin t): the plane x = 0
#include <cmath>

#include "maths/Angles.h"

namespace velmora {

struct GridGeometry {
  // Writes 3 * n floats.
  static void horizontalCircle(float* out, int n) {
    for (int k = 0; k < n; ++k) {
      double t = kTwoPi * k / n;
      out[3 * k] = float(std::sin(t));
      out[3 * k + 1] = 0;
      out[3 * k + 2] = float(-std::cos(t));
    }
  }
  static void meridianCircle(float* out, int n) {
    for (int k = 0; k < n; ++k) {
      double t = kTwoPi * k / n;
      out[3 * k] = 0;
      out[3 * k + 1] = float(-std::cos(t));
      out[3 * k + 2] = float(std::sin(t));
    }
  }
};

}  // namespace velmora
