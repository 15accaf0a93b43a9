#include "maths/Nutation.h"

#include <cmath>

#include "maths/Angles.h"
#include "maths/AstroConstants.h"
#include "maths/JulianDay.h"

namespace velmora {

namespace {

// IAU 1980 nutation, the 63 terms whose amplitude is at least 0.0003 arcsecond.
// Columns: D, M, M', F, Omega multipliers; sine coefficient of the longitude
// and its rate per Julian century; cosine coefficient of the obliquity and its
// rate; all in 0.0001 arcsecond. Order of the published table (Meeus 1998, 22.A).
const NutationTerm kNutationTerms[63] = {
    {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9},
    {-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1},
    {0, 0, 0, 2, 2, -2274, -0.2, 977, -0.5},
    {0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5},
    {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1},
    {0, 0, 1, 0, 0, 712, 0.1, -7, 0},
    {-2, 1, 0, 2, 2, -517, 1.2, 224, -0.6},
    {0, 0, 0, 2, 1, -386, -0.4, 200, 0},
    {0, 0, 1, 2, 2, -301, 0, 129, -0.1},
    {-2, -1, 0, 2, 2, 217, -0.5, -95, 0.3},
    {-2, 0, 1, 0, 0, -158, 0, 0, 0},
    {-2, 0, 0, 2, 1, 129, 0.1, -70, 0},
    {0, 0, -1, 2, 2, 123, 0, -53, 0},
    {2, 0, 0, 0, 0, 63, 0, 0, 0},
    {0, 0, 1, 0, 1, 63, 0.1, -33, 0},
    {2, 0, -1, 2, 2, -59, 0, 26, 0},
    {0, 0, -1, 0, 1, -58, -0.1, 32, 0},
    {0, 0, 1, 2, 1, -51, 0, 27, 0},
    {-2, 0, 2, 0, 0, 48, 0, 0, 0},
    {0, 0, -2, 2, 1, 46, 0, -24, 0},
    {2, 0, 0, 2, 2, -38, 0, 16, 0},
    {0, 0, 2, 2, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 29, 0, 0, 0},
    {-2, 0, 1, 2, 2, 29, 0, -12, 0},
    {0, 0, 0, 2, 0, 26, 0, 0, 0},
    {-2, 0, 0, 2, 0, -22, 0, 0, 0},
    {0, 0, -1, 2, 1, 21, 0, -10, 0},
    {0, 2, 0, 0, 0, 17, -0.1, 0, 0},
    {2, 0, -1, 0, 1, 16, 0, -8, 0},
    {-2, 2, 0, 2, 2, -16, 0.1, 7, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {-2, 0, 1, 0, 1, -13, 0, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {0, 0, 2, -2, 0, 11, 0, 0, 0},
    {2, 0, -1, 2, 1, -10, 0, 5, 0},
    {2, 0, 1, 2, 2, -8, 0, 3, 0},
    {0, 1, 0, 2, 2, 7, 0, -3, 0},
    {-2, 1, 1, 0, 0, -7, 0, 0, 0},
    {0, -1, 0, 2, 2, -7, 0, 3, 0},
    {2, 0, 0, 2, 1, -7, 0, 3, 0},
    {2, 0, 1, 0, 0, 6, 0, 0, 0},
    {-2, 0, 2, 2, 2, 6, 0, -3, 0},
    {-2, 0, 1, 2, 1, 6, 0, -3, 0},
    {2, 0, -2, 0, 1, -6, 0, 3, 0},
    {2, 0, 0, 0, 1, -6, 0, 3, 0},
    {0, -1, 1, 0, 0, 5, 0, 0, 0},
    {-2, -1, 0, 2, 1, -5, 0, 3, 0},
    {-2, 0, 0, 0, 1, -5, 0, 3, 0},
    {0, 0, 2, 2, 1, -5, 0, 3, 0},
    {-2, 0, 2, 0, 1, 4, 0, 0, 0},
    {-2, 1, 0, 2, 1, 4, 0, 0, 0},
    {0, 0, 1, -2, 0, 4, 0, 0, 0},
    {-1, 0, 1, 0, 0, -4, 0, 0, 0},
    {-2, 1, 0, 0, 0, -4, 0, 0, 0},
    {1, 0, 0, 0, 0, -4, 0, 0, 0},
    {0, 0, 1, 2, 0, 3, 0, 0, 0},
    {0, 0, -2, 2, 2, -3, 0, 0, 0},
    {-1, -1, 1, 0, 0, -3, 0, 0, 0},
    {0, 1, 1, 0, 0, -3, 0, 0, 0},
    {0, -1, 1, 2, 2, -3, 0, 0, 0},
    {2, -1, -1, 2, 2, -3, 0, 0, 0},
    {0, 0, 3, 2, 2, -3, 0, 0, 0},
    {2, -1, 0, 2, 2, -3, 0, 0, 0},
};

// Fundamental arguments in degrees, unreduced; t in Julian centuries from J2000.0 (TT).
struct FundamentalArguments {
  double d, m, mp, f, om;
};

FundamentalArguments fundamentalArguments(double t) {
  double t2 = t * t;
  double t3 = t2 * t;
  return {297.85036 + 445267.11148 * t - 0.0019142 * t2 + t3 / 189474.0,
          357.52772 + 35999.05034 * t - 0.0001603 * t2 - t3 / 300000.0,
          134.96298 + 477198.867398 * t + 0.0086972 * t2 + t3 / 56250.0,
          93.27191 + 483202.017538 * t - 0.0036825 * t2 + t3 / 327270.0,
          125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 / 450000.0};
}

struct NutationCache {
  bool valid = false;
  double jd = 0;
  double epsilon = 0;
  double dpsi = 0;
  double deps = 0;
};

// One cache per thread: background searches and detail pages compute for
// other dates than the map without disturbing it or each other.
thread_local NutationCache tCache;

}  // namespace

std::span<const NutationTerm> nutationTerms() { return kNutationTerms; }

void nutationIAU1980(double jd, NutationTriple& triple) {
  NutationCache& cache = tCache;
  // Within 0.1 day (inclusive) the last result still holds. An empty cache
  // always computes, so a first call near day 0 gets real values.
  if (cache.valid && std::fabs(jd - cache.jd) <= 0.1) {
    triple = {cache.dpsi, cache.deps, cache.epsilon};
    return;
  }
  double t = (jd - kJulianDateJ2000) / 36525.0;
  FundamentalArguments a = fundamentalArguments(t);
  double d = a.d * kDegToRad, m = a.m * kDegToRad, mp = a.mp * kDegToRad;
  double f = a.f * kDegToRad, om = a.om * kDegToRad;
  double sumPsi = 0;
  double sumEps = 0;
  for (const NutationTerm& term : kNutationTerms) {
    double arg = term.d * d + term.m * m + term.mp * mp + term.f * f + term.om * om;
    sumPsi += (term.s0 + term.s1 * t) * std::sin(arg);
    sumEps += (term.c0 + term.c1 * t) * std::cos(arg);
  }
  // 0.0001 arcsecond to degrees.
  double dpsi = sumPsi / 36000000.0;
  double deps = sumEps / 36000000.0;
  double epsilon = kNutationMeanObliquity + deps;
  cache = {true, jd, epsilon, dpsi, deps};
  triple = {dpsi, deps, epsilon};
}

NutationTriple nutationIAU1980(double jd) {
  NutationTriple triple;
  nutationIAU1980(jd, triple);
  return triple;
}

double LongitudeNutation(double jd) {
  double t = (jd - kJulianDateJ2000) / 36525.0;
  FundamentalArguments a = fundamentalArguments(t);
  double d = reduceDegreesInclusive360(a.d), m = reduceDegreesInclusive360(a.m), mp = reduceDegreesInclusive360(a.mp);
  double f = reduceDegreesInclusive360(a.f), om = reduceDegreesInclusive360(a.om);
  double dpsi = 0;
  for (const NutationTerm& term : kNutationTerms) {
    double arg = term.d * d + term.m * m + term.mp * mp + term.f * f + term.om * om;
    dpsi += std::sin(arg * kDegToRad) * (term.s0 + term.s1 * t) * 0.0001;
  }
  return dpsi;
}

}  // namespace velmora
