// The Moon's series through our encoded stream.
#include <gtest/gtest.h>

#include <cmath>

#include "TheoryTestSupport.h"
#include "ephemeris/LunarTheory.h"

namespace velmora {
namespace {

using namespace theorytest;

constexpr double kAuKm = 1.0 / 6.684587122159438e-09;  // the theory's own conversion

TEST(LunarTheory, ReproducesTheCheckValuesOfTheTheory) {
  // Table H of the authors' notice "Lunar solution ELP 2000-82B"
  // (Chapront-Touzé & Chapront): geocentric x, y, z in km of the complete
  // theory, inertial mean ecliptic and equinox of J2000, printed to 1e-5 km.
  struct Case {
    double jd, x, y, z;
  };
  const Case cases[] = {
      {2469000.5, -361602.98536, 44996.99510, -30696.65316},  {2449000.5, -363132.34248, 35863.65378, -33196.00409},
      {2429000.5, -371577.58161, 75271.14315, -32227.94618},  {2409000.5, -373896.15893, 127406.79129, -30037.79225},
      {2389000.5, -346331.77361, 206365.40364, -28502.11732},
  };
  double worst = 0;
  for (const Case& c : cases) {
    vecteur3d<double> p;
    moonGeocentricPosition(c.jd, p);
    const double d = distance(p * kAuKm, vecteur3d<double>{{c.x, c.y, c.z}});
    worst = std::max(worst, d);
    EXPECT_LT(d, 1e-4) << "JD " << c.jd;  // 0.1 m
  }
  std::printf("Moon, notice check values: worst difference %.2e km\n", worst);
}

TEST(LunarTheory, AgreesWithTheTextbookExampleWithinItsTruncation) {
  // The worked example of the Moon's position in Meeus, Astronomical
  // Algorithms (2nd ed., Example 47.a): 1992 April 12, 0h TD, geometric
  // λ = 133.162655°, β = -3.229126°, Δ = 368409.7 km, mean equinox of date.
  // The book's series is a truncation of the same theory, good to about
  // 10" in longitude, 4" in latitude and a few km in distance.
  const double jd = 2448724.5, T = (jd - 2451545.0) / 36525.0;
  vecteur3d<double> j2000;
  moonGeocentricPosition(jd, j2000);
  // Back to the ecliptic of date: the transpose of the precession rotation.
  const double P = 1.0180391e-05 * T + 4.7020439e-07 * T * T, Q = -0.000113469002 * T + 1.2372674e-07 * T * T;
  const double S = std::sqrt(1 - P * P - Q * Q);
  const Rows toJ2000 = {{1 - 2 * P * P, 2 * P * Q, 2 * P * S},
                        {2 * P * Q, 1 - 2 * Q * Q, -2 * Q * S},
                        {-2 * P * S, 2 * Q * S, 1 - 2 * P * P - 2 * Q * Q}};
  vecteur3d<double> ofDate = applyTransposed(toJ2000, j2000);
  // From the theory's departure point to the mean equinox of date.
  const double precession = 5029.0966 / 3600.0 * T;
  const double lambda = std::atan2(ofDate[1], ofDate[0]) * 180 / M_PI + precession;
  const double beta = std::atan2(ofDate[2], std::hypot(ofDate[0], ofDate[1])) * 180 / M_PI;
  const double delta = std::sqrt(dot(ofDate, ofDate)) * kAuKm;
  std::printf("Moon 1992-04-12: dλ %.2f\"  dβ %.2f\"  dΔ %.2f km\n", (lambda - 133.162655) * 3600,
              (beta + 3.229126) * 3600, delta - 368409.7);
  EXPECT_NEAR(lambda, 133.162655, 10.0 / 3600);
  EXPECT_NEAR(beta, -3.229126, 4.0 / 3600);
  EXPECT_NEAR(delta, 368409.7, 5.0);
}

TEST(LunarTheory, KeepsNoState) {
  vecteur3d<double> a, b, other;
  moonGeocentricPosition(2460676.5, a);
  moonGeocentricPosition(2415020.0, other);
  moonGeocentricPosition(2460676.5, b);
  EXPECT_EQ(a, b);
  // Geocentric distance within the Moon's range.
  const double r = std::sqrt(dot(a, a)) * kAuKm;
  EXPECT_GT(r, 356000.0);
  EXPECT_LT(r, 407000.0);
}

}  // namespace
}  // namespace velmora
