/*
 * Evaluates a polynomial for the mean angle, then adds a nutation correction taken from the
 * per-thread cache.
 */
#include "maths/SiderealTime.h"

#include <cmath>

#include "maths/AstroConstants.h"
#include "maths/JulianDay.h"
#include "maths/Nutation.h"

namespace velmora {

double meanSiderealTime(double jd) {
  double d = jd - kJulianDateJ2000;
  double t = d / 36525.0;
  // The linear term takes days, the higher ones centuries.
  return normalizeDegrees360(280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0);
}

double apparentSiderealTime(double jd) {
  NutationTriple n;
  nutationIAU1980(jd, n);
  return meanSiderealTime(jd) + n.dpsi * std::cos(n.epsilon * kDegToRad);
}

}  // namespace velmora
