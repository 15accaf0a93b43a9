// The table of position functions and constants of the 29 bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/BodyPositions.h"
#include "ephemeris/LunarTheory.h"
#include "ephemeris/PlanetSeries.h"
#include "ephemeris/PlanetaryMoons.h"

namespace velmora {
namespace {

TEST(BodyPositions, EntriesCallTheirTheoryWithTheRightSubIndex) {
  const double jd = 2460310.5;
  vecteur3d<double> viaTable, direct;
  struct Case {
    int body;
    void (*theory)(double, int, vecteur3d<double>&);
    int subIndex;
  };
  const Case cases[] = {
      {1, planetHeliocentricPosition, 2}, {3, planetHeliocentricPosition, 0}, {9, planetHeliocentricPosition, 7},
      {10, marsSatellitePosition, 0},     {11, marsSatellitePosition, 1},     {12, galileanSatellitePosition, 0},
      {15, galileanSatellitePosition, 3}, {16, saturnSatellitePosition, 0},   {21, saturnSatellitePosition, 5},
      {22, saturnSatellitePosition, 7},   {23, saturnSatellitePosition, 6},   {24, uranusSatellitePosition, 0},
      {28, uranusSatellitePosition, 4}};
  for (const Case& c : cases) {
    bodyPositionFunctions[c.body](jd, viaTable);
    c.theory(jd, c.subIndex, direct);
    EXPECT_EQ(viaTable, direct) << "body " << c.body;
  }
  bodyPositionFunctions[2](jd, viaTable);
  moonGeocentricPosition(jd, direct);
  EXPECT_EQ(viaTable, direct);
  bodyPositionFunctions[0](jd, viaTable);
  EXPECT_EQ(viaTable, (vecteur3d<double>{{0, 0, 0}}));
}

TEST(BodyPositions, EllipticSolutionCases) {
  vecteur3d<double> p;
  for (double jd : {2451545.0, 2299160.5, 2500000.5}) {
    ellipticPositionToParent(0, jd, p);
    EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  }
  // At the elements' epoch the Earth is opposite a Sun at mean anomaly
  // 356.047° and perihelion argument 282.9404° on an orbit of 1 AU.
  ellipticPositionToParent(1, 2451545.0, p);
  const double d = M_PI / 180, M = 356.047 * d, e = 0.016709;
  const double E = M + e * std::sin(M) * (1 + e * std::cos(M));
  const double x = std::cos(E) - e, y = std::sqrt(1 - e * e) * std::sin(E);
  const double u = 282.9404 * d + std::atan2(y, x), r = std::hypot(x, y);
  EXPECT_NEAR(p[0], -r * std::cos(u), 1e-6);
  EXPECT_NEAR(p[1], -r * std::sin(u), 1e-6);
  EXPECT_NEAR(p[2], 0.0, 1e-12);
  // The fast solution (one step of Kepler's equation, no perturbations)
  // stays near the series: planets within 15 % of their distance...
  for (int body = 3; body <= 9; ++body) {
    vecteur3d<double> series;
    ellipticPositionToParent(body, 2460310.5, p);
    bodyPositionFunctions[body](2460310.5, series);
    double dist = std::sqrt(dot(p - series, p - series));
    EXPECT_LT(dist, 0.15 * std::sqrt(dot(series, series))) << "body " << body;
  }
  // ...and the Moon within a few thousand km.
  vecteur3d<double> moon;
  ellipticPositionToParent(2, 2460310.5, p);
  moonGeocentricPosition(2460310.5, moon);
  EXPECT_LT(std::sqrt(dot(p - moon, p - moon)) * 149597870.7, 5000.0);
}

TEST(BodyPositions, ConstantsAreUsable) {
  for (int b = 1; b < kBodyCount; ++b) {
    const BodyConstants& c = bodyConstants[b];
    // Magnitudes need a positive albedo for every body but the Sun.
    EXPECT_GT(c.albedo, 0.0) << "body " << b;
    EXPECT_GT(c.rotationPeriod, 2.0) << "body " << b;
    // A tilt equal to the orbital period was a copying slip.
    if (b >= 10) {
      EXPECT_NE(c.tilt, c.orbitalPeriod) << "body " << b;
    }
  }
  // Synchronous moons turn once per orbit.
  for (int b : {12, 13, 16, 19, 21, 25, 27}) {
    EXPECT_NEAR(bodyConstants[b].rotationPeriod / 24.0, bodyConstants[b].orbitalPeriod,
                0.01 * bodyConstants[b].orbitalPeriod)
        << "body " << b;
  }
  // Moons in their planet's equator share its pole (within a degree).
  for (int b = 12; b <= 21; ++b) {
    if (b == 14 || b == 15) continue;  // Ganymede and Callisto keep their table values
    const BodyConstants& moon = bodyConstants[b];
    const BodyConstants& planet = bodyConstants[bodyParents[b]];
    EXPECT_NEAR(moon.tilt, planet.tilt, 1.0) << "body " << b;
  }
  EXPECT_EQ(bodyParents[0], -1);
  EXPECT_EQ(bodyParents[2], 1);
  EXPECT_EQ(bodyParents[22], 7);
}

}  // namespace
}  // namespace velmora
