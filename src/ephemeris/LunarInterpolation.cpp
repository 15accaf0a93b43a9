/*
 * Serves the Moon's geocentric position from Chebyshev series fitted to the lunar theory, sparing
 * closely spaced requests a full evaluation. position() keeps two fitted intervals and calls fit()
 * only when neither holds the date and the previous request was near; isolated dates go straight
 * to the theory. Each call updates the request history, so call order decides which path answers.
 */
#include "ephemeris/LunarInterpolation.h"

#include <cmath>

#include "ephemeris/LunarTheory.h"
#include "maths/AstroConstants.h"

namespace velmora {

void LunarInterpolation::fit(Fitted& interval, double start) {
  constexpr int n = kDegree + 1;
  double values[n][3];
  for (int j = 0; j < n; ++j) {
    const double x = std::cos(M_PI * (j + 0.5) / n);
    vecteur3d<double> p;
    moonGeocentricPosition(start + 0.5 * kIntervalDays * (1.0 + x), p);
    for (int i = 0; i < 3; ++i) values[j][i] = p[i];
  }
  for (int k = 0; k < n; ++k) {
    double sum[3] = {0, 0, 0};
    for (int j = 0; j < n; ++j) {
      const double w = std::cos(M_PI * k * (j + 0.5) / n);
      for (int i = 0; i < 3; ++i) sum[i] += w * values[j][i];
    }
    // The k = 0 term is a plain mean, not doubled, so position() can add c[0] whole.
    for (int i = 0; i < 3; ++i) interval.coefficients[i][k] = (k == 0 ? 1.0 : 2.0) / n * sum[i];
  }
  interval.start = start;
  interval.fitted = true;
  ++fits_;
}

void LunarInterpolation::position(double jd, vecteur3d<double>& out) {
  const bool dense = requested_ && std::fabs(jd - lastRequest_) <= kIntervalDays / 16;
  // A non-finite date clears the flag, so the request after it never counts as dense.
  requested_ = std::isfinite(jd);
  lastRequest_ = jd;
  if (!std::isfinite(jd)) return moonGeocentricPosition(jd, out);
  if (!intervals_[lastUsed_].holds(jd)) {
    if (intervals_[1 - lastUsed_].holds(jd)) {
      lastUsed_ = 1 - lastUsed_;
    } else {
      if (!dense) return moonGeocentricPosition(jd, out);
      // Overwrites the interval not used last, so stepping back across the boundary needs no new
      // fit.
      lastUsed_ = 1 - lastUsed_;
      // Starts lie on a grid from J2000; with floor, a date 0.5 intervals before it starts at -1,
      // not 0.
      fit(intervals_[lastUsed_],
          kJulianDateJ2000 + std::floor((jd - kJulianDateJ2000) / kIntervalDays) * kIntervalDays);
      // Rounding may put jd just outside the interval computed from it.
      if (!intervals_[lastUsed_].holds(jd)) return moonGeocentricPosition(jd, out);
    }
  }
  const Fitted& interval = intervals_[lastUsed_];
  // Clenshaw's sum of the Chebyshev series at x in [-1, 1].
  const double x = 2.0 * (jd - interval.start) / kIntervalDays - 1.0;
  for (int i = 0; i < 3; ++i) {
    const double* c = interval.coefficients[i];
    double b1 = 0, b2 = 0;
    for (int k = kDegree; k >= 1; --k) {
      const double b0 = 2.0 * x * b1 - b2 + c[k];
      b2 = b1;
      b1 = b0;
    }
    out[i] = x * b1 - b2 + c[0];
  }
}

}  // namespace velmora
