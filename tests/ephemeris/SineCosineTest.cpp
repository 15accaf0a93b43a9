// The sine and cosine of the moons' term sums against the C library's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ephemeris/SineCosine.h"

namespace velmora {
namespace {

void expectLibraryValues(double x, double tolerance) {
  double s = 0, c = 0;
  sineCosine(x, s, c);
  EXPECT_NEAR(s, std::sin(x), tolerance) << "x = " << x;
  EXPECT_NEAR(c, std::cos(x), tolerance) << "x = " << x;
}

TEST(SineCosine, AgreesWithTheLibraryToTheLastBitsOverItsReach) {
  // Random angles over the whole reach (the moons' arguments φ + ν·t grow to a
  // few 10^5 radians over centuries) and near zero, then the edges of the
  // quadrants, where the reduction changes multiple and a wrong sign or swap
  // of the four cases would show as an error of order 1.
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> wide(-kSineCosineReach, kSineCosineReach), narrow(-7.0, 7.0);
  for (int i = 0; i < 200000; ++i) {
    expectLibraryValues(wide(random), 3e-16);
    expectLibraryValues(narrow(random), 3e-16);
  }
  std::vector<double> edges = {0.0, -0.0, 1e-300, -1e-8, kSineCosineReach, -kSineCosineReach};
  for (int q = -9; q <= 9; ++q)
    for (double d : {-1e-12, 0.0, 1e-12}) {
      edges.push_back(q * M_PI / 4 + d);
      edges.push_back(q * M_PI / 2 + d);
      edges.push_back(123456.0 * M_PI + q * M_PI / 4 + d);
    }
  for (double x : edges) expectLibraryValues(x, 3e-16);
}

TEST(SineCosine, EachLaneGivesTheScalarResultToTheBit) {
  // The moons' sums take their terms two or four at a time: a lane mixed up
  // with another, or a quadrant read wrong from the rounded multiple, would
  // show here.
  std::mt19937_64 random(62);
  std::uniform_real_distribution<double> wide(-kSineCosineReach, kSineCosineReach), narrow(-7.0, 7.0);
  for (int i = 0; i < 200000; ++i) {
    const double x0 = i % 2 ? wide(random) : narrow(random), x1 = i % 3 ? narrow(random) : -x0;
    DoublePair s, c;
    sineCosinePair(DoublePair{x0, x1}, s, c);
    double s0, c0, s1, c1;
    sineCosine(x0, s0, c0);
    sineCosine(x1, s1, c1);
    ASSERT_EQ(s[0], s0) << x0;
    ASSERT_EQ(c[0], c0) << x0;
    ASSERT_EQ(s[1], s1) << x1;
    ASSERT_EQ(c[1], c1) << x1;
    DoubleQuad sq, cq;
    sineCosineLanes<DoubleQuad, LongQuad>(DoubleQuad{x1, x0, -x1, x0 * 0.5}, sq, cq);
    double sh, ch;
    sineCosine(x0 * 0.5, sh, ch);
    ASSERT_TRUE(sq[0] == s1 && cq[0] == c1 && sq[1] == s0 && cq[1] == c0) << x0 << " " << x1;
    ASSERT_TRUE(sq[2] == -s1 && cq[2] == c1 && sq[3] == sh && cq[3] == ch) << x0 << " " << x1;
  }
}

TEST(SineCosine, BeyondItsReachAndForNonNumbersTheLibraryAnswers) {
  for (double x : {kSineCosineReach * 1.0001, -3.0e7, 1e300}) {
    double s = 0, c = 0;
    sineCosine(x, s, c);
    EXPECT_EQ(s, std::sin(x)) << x;
    EXPECT_EQ(c, std::cos(x)) << x;
  }
  for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    double s = 0, c = 0;
    sineCosine(x, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
  }
}

}  // namespace
}  // namespace velmora
