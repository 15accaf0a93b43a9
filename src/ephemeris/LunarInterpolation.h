// The Moon's position for a caller that asks for it at close instants (a sky
// stepping by seconds or hours): the series evaluated at the ten Chebyshev
// nodes of a fixed interval of 2.5 days, then the polynomials through them. A
// step by the hour then costs a sixth of a series evaluation, a step by the
// second next to nothing.
//
// Contents
//   LunarInterpolation   one caller's fitted interval and the rule for fitting one
#pragma once

#include "maths/Vectors.h"

namespace velmora {

// Holds the state of one caller (one solar-system computer): not shared
// between threads, no global state.
class LunarInterpolation {
 public:
  // Days of an interval; intervals are counted from J2000.0, so that the edges
  // of the truncated series' span (J2000 ± 54787.5 days) are interval edges and
  // no interval mixes the two series.
  static constexpr double kIntervalDays = 2.5;
  // Degree of the polynomials of x, y and z.
  static constexpr int kDegree = 9;
  // Most the interpolated direction departs from the series' (arcseconds;
  // tested, the worst met being 1.4e-5", and 2 mm in distance). The series'
  // own truncation leaves out up to 0.89" (LunarTheory.h): together under 1".
  static constexpr double kBoundArcsec = 1e-4;

  // The Moon's geocentric position at Julian date `jd` (TT), in AU, ecliptic
  // and equinox of J2000, as moonGeocentricPosition gives it: from a fitted
  // interval when one holds jd; else fitted anew when the previous request was
  // within a sixteenth of an interval (dense requests pay back the fit of
  // kDegree + 1 evaluations); else from the series (sparse requests, such as a
  // year of daily steps, cost no more than before). The last two intervals
  // fitted are kept: a caller that goes back and forth across an interval's
  // edge (a day of hourly steps, then the refinement of events on either side)
  // fits each of them once.
  void position(double jd, vecteur3d<double>& out);

  // Number of intervals fitted so far (tests, benchmarks).
  long fits() const { return fits_; }

 private:
  struct Fitted {
    double start = 0;
    bool fitted = false;
    double coefficients[3][kDegree + 1] = {};
    bool holds(double jd) const { return fitted && jd >= start && jd < start + kIntervalDays; }
  };
  void fit(Fitted& interval, double start);

  Fitted intervals_[2];
  int lastUsed_ = 0;  // the interval that served the last request; the other is refitted first
  bool requested_ = false;
  double lastRequest_ = 0;
  long fits_ = 0;
};

}  // namespace velmora
