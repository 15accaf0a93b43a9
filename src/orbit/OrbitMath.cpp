#include "orbit/OrbitMath.h"

#include <cmath>

namespace velmora::OrbitLib {

double Fmod2p(double radians) {
  double r = std::fmod(radians, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

double AcTan(double sinx, double cosx) {
  if (cosx == 0.0) return sinx > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  double a = std::atan(sinx / cosx);
  return cosx < 0.0 ? a + kPi : a;
}

}  // namespace velmora::OrbitLib
