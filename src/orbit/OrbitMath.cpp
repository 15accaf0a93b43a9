#include "orbit/OrbitMath.h"

#include <cmath>

namespace velmora::OrbitLib {

double Fmod2p(double radians) {
  // Cheaper than fmod; both agree to a few units of the last place.
  double r = radians - kTwoPi * std::floor(radians * (1.0 / kTwoPi));
  if (r >= kTwoPi) r -= kTwoPi;  // rounding of the product
  if (r < 0.0) r = 0.0;
  return r;
}

double AcTan(double sinx, double cosx) {
  if (cosx == 0.0) return sinx > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  double a = std::atan(sinx / cosx);
  return cosx < 0.0 ? a + kPi : a;
}

}  // namespace velmora::OrbitLib
