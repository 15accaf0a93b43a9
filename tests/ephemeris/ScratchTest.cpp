/*
 * Samples the Moon's velocity from two position sources by central differences and prints their
 * largest relative disagreement.
 */
#include <gtest/gtest.h>
#include "ephemeris/BodyPositions.h"
#include "ephemeris/LunarTheory.h"
using namespace velmora;
TEST(Scratch, MoonVelocity) {
  double worst = 0;
  for (double jd = 2396758.5; jd < 2506332.5; jd += 37.37) {
    vecteur3d<double> a, b, c, d;
    ellipticPositionToParent(2, jd - 0.01, a); ellipticPositionToParent(2, jd + 0.01, b);
    moonGeocentricPosition(jd - 0.001, c); moonGeocentricPosition(jd + 0.001, d);
    // Each factor is one over the time span: 1/0.02 day = 50, 1/0.002 day = 500.
    auto v1 = (b - a) * 50.0; auto v2 = (d - c) * 500.0;
    double e = norm(v1 - v2) / norm(v2);
    worst = std::max(worst, e);
  }
  printf("worst relative velocity error %.4f\n", worst);
}
