// Sidereal time and nutation against ERFA's IAU 1980/1982 routines over 1800-2200.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "maths/JulianDay.h"
#include "maths/Nutation.h"
#include "maths/SiderealTime.h"

using namespace velmora;

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;
constexpr double kArcsec = 1.0 / 3600.0;  // degrees

// 401 instants from 1800-01-01 to 2200-01-01, one per year with a varying
// fraction of the day so that every hour and every phase of the nutation's
// fast terms is met.
std::vector<double> crossCheckDays() {
  std::vector<double> days;
  double start = julianDayFromCalendarDate({1800, 1, 1, 0, 0, 0});
  for (int i = 0; i <= 400; ++i) days.push_back(start + i * 365.2425 + std::fmod(i * 0.618034, 1.0));
  return days;
}

double angleDifferenceDegrees(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

// Mean sidereal time: the same IAU 1982 polynomial as eraGmst82, written in
// degrees per day instead of seconds per century. The daily rate printed as
// 360.98564736629 differs from the exact 360 * (1 + 8640184.812866 / 3155760000)
// by about 4e-12 degree per day, so over |d| <= 73050 days (1800-2200) the two
// drift apart by up to 3e-7 degree; double rounding adds ~4e-9. Tolerance
// 4e-7 degree (0.0014", 0.0001 s of time).
TEST(ErfaCrossCheck, MeanSiderealTimeMatchesGmst82) {
  double worst = 0;
  for (double jd : crossCheckDays()) {
    double ours = meanSiderealTime(jd);
    double erfa = eraGmst82(jd, 0.0) * kRadToDeg;
    double diff = std::fabs(angleDifferenceDegrees(ours, erfa));
    worst = std::max(worst, diff);
    EXPECT_LT(diff, 4e-7) << "jd " << jd;
  }
  std::printf("worst mean sidereal time difference: %.3g deg\n", worst);
}

// Nutation: ours is the 63-term series of the 106-term IAU 1980 theory that
// eraNut80 evaluates, with every term under 0.0003" dropped (43 in longitude,
// fewer in obliquity), and fundamental arguments rounded to the printed
// polynomials (a few 1e-4 degree at most over two centuries, which moves the
// 17" main term by under 1e-4"). The dropped terms could in the worst alignment
// reach about 0.01"; over these dates they stay near 0.0015" and 0.001".
// Tolerances: 0.005" in longitude and 0.003" in obliquity.
TEST(ErfaCrossCheck, NutationMatchesNut80) {
  double worstPsi = 0, worstEps = 0, worstLongitude = 0;
  for (double jd : crossCheckDays()) {
    NutationTriple n = nutationIAU1980(jd);
    double dpsi, deps;
    eraNut80(jd, 0.0, &dpsi, &deps);
    double dPsi = std::fabs(n.dpsi - dpsi * kRadToDeg) / kArcsec;
    double dEps = std::fabs(n.deps - deps * kRadToDeg) / kArcsec;
    double dLon = std::fabs(LongitudeNutation(jd) - dpsi * kRadToDeg / kArcsec);
    worstPsi = std::max(worstPsi, dPsi);
    worstEps = std::max(worstEps, dEps);
    worstLongitude = std::max(worstLongitude, dLon);
    EXPECT_LT(dPsi, 0.005) << "jd " << jd;
    EXPECT_LT(dEps, 0.003) << "jd " << jd;
    EXPECT_LT(dLon, 0.005) << "jd " << jd;
    EXPECT_NEAR(n.epsilon, kNutationMeanObliquity + n.deps, 1e-15);
  }
  std::printf("worst nutation differences: dpsi %.4f\", deps %.4f\", LongitudeNutation %.4f\"\n", worstPsi, worstEps,
              worstLongitude);
}

// Apparent sidereal time against eraGst94 (GMST82 + equation of the equinoxes
// 1994). Beside the nutation truncation (0.005" * cos eps), eraEqeq94 adds the
// complementary terms 0.00264" sin(Omega) + 0.000063" sin(2 Omega), and uses the
// mean obliquity of date where we keep that of J2000 minus 0.15"; between 1800
// and 2200 the obliquity differs by up to 95", which changes dpsi cos(eps) by
// at most 19" * sin(23.4 deg) * 4.6e-4 rad = 0.0035". Tolerance 0.012" (3.3e-6 deg).
TEST(ErfaCrossCheck, ApparentSiderealTimeMatchesGst94) {
  double worst = 0;
  for (double jd : crossCheckDays()) {
    double ours = apparentSiderealTime(jd);
    double erfa = eraGst94(jd, 0.0) * kRadToDeg;
    double diff = std::fabs(angleDifferenceDegrees(ours, erfa)) / kArcsec;
    worst = std::max(worst, diff);
    EXPECT_LT(diff, 0.012) << "jd " << jd;
  }
  std::printf("worst apparent sidereal time difference: %.4f\"\n", worst);
}
