// Nutation of the Earth's axis, IAU 1980 theory (63-term series).
//
//   NutationTriple      nutation in longitude, in obliquity, and the true obliquity
//   nutationIAU1980     the triple in degrees, with a per-thread cache of the last day
//   LongitudeNutation   nutation in longitude alone, arcseconds, no cache
//   NutationTerm, nutationTerms()  the series table (for checks)
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

struct NutationTriple {
  double dpsi;     // nutation in longitude, degrees
  double deps;     // nutation in obliquity, degrees
  double epsilon;  // true obliquity of the ecliptic, degrees
};

// Mean obliquity used by nutationIAU1980: 23 deg 26' 27.407", degrees (fixed;
// its drift of 47" per century moves the equation of the equinoxes by under
// 0.004" between 1800 and 2200).
inline constexpr double kNutationMeanObliquity = 23.44094638888889;

// Nutation at Julian day jd (TT; UT is close enough for the sidereal time),
// all three values in degrees. A call within 0.1 day of the previous
// computation on the same thread returns that result again without evaluating
// the series. Safe to call from any thread: the cache is per thread.
void nutationIAU1980(double jd, NutationTriple& triple);
NutationTriple nutationIAU1980(double jd);

// Nutation in longitude at Julian day jd (TT), arcseconds. Not cached.
double LongitudeNutation(double jd);

// One periodic term: multipliers of the Moon's mean elongation D, the Sun's mean
// anomaly M, the Moon's mean anomaly M', its argument of latitude F and the
// longitude of its ascending node; longitude sine coefficient and its rate per
// Julian century, obliquity cosine coefficient and its rate, in 0.0001".
struct NutationTerm {
  int8_t d, m, mp, f, om;
  double s0, s1, c0, c1;
};

std::span<const NutationTerm> nutationTerms();

}  // namespace velmora
