// The planet series through our encoded stream against the test values
// printed with the theory, its five-day cache and the element conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "TheoryTestSupport.h"
#include "ephemeris/PlanetSeries.h"

namespace velmora {
namespace {

using namespace theorytest;

struct CheckBlock {
  int planet;
  double jd;
  std::map<char, double> values;  // a l k h q p
};

std::vector<CheckBlock> checkValues() {
  const std::map<std::string, int> planets = {{"MERCURY", 0}, {"VENUS", 1},  {"EARTH-MOON", 2}, {"MARS", 3},
                                              {"JUPITER", 4}, {"SATURN", 5}, {"URANUS", 6},     {"NEPTUNE", 7}};
  std::vector<CheckBlock> blocks;
  for (const std::string& line : readLines(dataPath("vsop87_main.chk"))) {
    auto t = split(line);
    if (t.size() >= 3 && t[0] == "VSOP87" && planets.count(t[1])) {
      blocks.push_back({planets.at(t[1]), std::stod(t[2].substr(2)), {}});
    } else if (!blocks.empty() && t.size() == 9) {  // three (name, value, unit)
      for (int k = 0; k < 9; k += 3) blocks.back().values[t[k][0]] = number(t[k + 1]);
    }
  }
  return blocks;
}

TEST(PlanetSeries, ReproducesThePublishedCheckValues) {
  auto blocks = checkValues();
  ASSERT_EQ(blocks.size(), 80u);  // 8 bodies × 10 dates, 2000 back to 1099
  const char names[6] = {'a', 'l', 'k', 'h', 'q', 'p'};
  double worst = 0;
  for (const CheckBlock& b : blocks) {
    ASSERT_EQ(b.values.size(), 6u);
    double elements[48];
    evaluatePlanetSeries((b.jd - 2451545.0) / 365250.0, elements);
    for (int e = 0; e < 6; ++e) {
      double expected = b.values.at(names[e]);
      double got = elements[6 * b.planet + e];
      double d = e == 1 ? std::remainder(got - expected, 2 * M_PI) : got - expected;
      worst = std::max(worst, std::fabs(d));
      // The file prints ten decimals; the rounding of the 61000
      // printed coefficients (eleven decimals) adds up to 3e-10.
      EXPECT_NEAR(d, 0.0, 3e-10) << "planet " << b.planet << " JD " << b.jd << " element " << names[e];
    }
  }
  std::printf("VSOP87 check values: worst difference %.2e\n", worst);
}

TEST(PlanetSeries, PeriodicAndSecularPartsFadeBeyondSixMillennia) {
  // Between 6.0 and 6.1 millennia the powers t¹..t⁵ fade linearly to zero;
  // the elements stay continuous at both edges of the fade.
  double lo[48], hi[48];
  for (double edge : {6.0, 6.1, -6.0, -6.1}) {
    evaluatePlanetSeries(edge - 1e-9, lo);
    evaluatePlanetSeries(edge + 1e-9, hi);
    for (int s = 0; s < 48; ++s) {
      double d = s % 6 == 1 ? std::remainder(hi[s] - lo[s], 2 * M_PI) : hi[s] - lo[s];
      // λ moves by its mean motion (up to 26088 rad per millennium).
      EXPECT_NEAR(d, 0.0, s % 6 == 1 ? 1e-4 : 1e-6) << "slot " << s << " at " << edge;
    }
  }
  // At 7 millennia only the constant terms, the periodic terms of power 0
  // and the mean motions remain: the elements of one instant differ from
  // those of an instant 0.5 millennium later by periodic terms alone,
  // so semi-major axes stay near their mean value.
  double far[48];
  evaluatePlanetSeries(7.0, far);
  EXPECT_NEAR(far[6 * 2], 1.0, 1e-4);     // Earth-Moon barycentre
  EXPECT_NEAR(far[6 * 4], 5.2026, 2e-3);  // Jupiter
  for (int p = 0; p < 8; ++p) {
    EXPECT_GE(far[6 * p + 1], 0.0);
    EXPECT_LT(far[6 * p + 1], 2 * M_PI);
  }
}

TEST(PlanetSeries, CacheServesFiveDaysAndTheEllipseFollowsTheSeries) {
  resetPlanetSeriesCache();
  const long before = planetSeriesEvaluations();
  const double jd = 2460000.5;
  vecteur3d<double> first, within, beyond;
  planetHeliocentricPosition(jd, 2, first);
  planetHeliocentricPosition(jd + 5.0, 2, within);
  EXPECT_EQ(planetSeriesEvaluations() - before, 1);
  planetHeliocentricPosition(jd + 11.0, 2, beyond);  // six days after the cached instant
  EXPECT_EQ(planetSeriesEvaluations() - before, 2);

  // Every planet, five days from the cached instant, against a fresh
  // evaluation of the series at that date.
  for (int p = 0; p < 8; ++p) {
    resetPlanetSeriesCache();
    vecteur3d<double> cached, fresh, unused;
    planetHeliocentricPosition(jd, p, unused);
    planetHeliocentricPosition(jd + 5.0, p, cached);
    resetPlanetSeriesCache();
    planetHeliocentricPosition(jd + 5.0, p, fresh);
    // The osculating ellipse drifts from the series by the perturbations
    // of five days: well below an arcsecond seen from the Sun.
    EXPECT_LT(distance(cached, fresh) / std::sqrt(dot(fresh, fresh)), 5e-6) << "planet " << p;
  }
}

TEST(PlanetSeries, ElementsToPositionCases) {
  // Circular orbit in the reference plane.
  const double circular[6] = {2.0, 0.3, 0, 0, 0, 0};
  vecteur3d<double> p;
  ASSERT_TRUE(ellipticElementsToPosition(circular, p, 2.0, 0.01, 10.0));
  EXPECT_NEAR(p[0], 2.0 * std::cos(0.4), 1e-15);
  EXPECT_NEAR(p[1], 2.0 * std::sin(0.4), 1e-15);
  EXPECT_NEAR(p[2], 0.0, 1e-15);

  // Eccentric, inclined orbit: the distance equals a(1 - e·cos E) with E
  // solving Kepler's equation, whatever the number of steps it takes.
  const double e = 0.97, varpi = 1.1, node = 0.4, incl = 0.3;
  const double el[6] = {1.0,
                        2.5,
                        e * std::cos(varpi),
                        e * std::sin(varpi),
                        std::sin(incl / 2) * std::cos(node),
                        std::sin(incl / 2) * std::sin(node)};
  ASSERT_TRUE(ellipticElementsToPosition(el, p, 1.0, 0.0, 0.0));
  double M = 2.5 - varpi, E = M;
  for (int i = 0; i < 200; ++i) E = M + e * std::sin(E);
  EXPECT_NEAR(std::sqrt(dot(p, p)), 1.0 - e * std::cos(E), 1e-9);

  // Non-finite input or an open orbit fail soft.
  const double open[6] = {1.0, 0.0, 1.0, 0.5, 0, 0};
  EXPECT_FALSE(ellipticElementsToPosition(open, p, 1.0, 0.0, 0.0));
  EXPECT_TRUE(std::isnan(p[0]));
  EXPECT_FALSE(ellipticElementsToPosition(circular, p, 1.0, NAN, 1.0));
  EXPECT_FALSE(ellipticElementsToPosition(circular, p, 1.0, 0.01, INFINITY));
  vecteur3d<double> q;
  planetHeliocentricPosition(NAN, 3, q);  // no hang, no crash
  EXPECT_TRUE(std::isnan(q[0]));
}

TEST(PlanetSeries, BadIndexGivesTheSun) {
  vecteur3d<double> p = {{1, 1, 1}};
  planetHeliocentricPosition(2451545.0, 8, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  planetHeliocentricPosition(2451545.0, -1, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
}

}  // namespace
}  // namespace velmora
