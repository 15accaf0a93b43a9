// The Moon's series through our encoded stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "TheoryTestSupport.h"
#include "ephemeris/LunarTheory.h"
#include "ephemeris/tables/TheoryTables.h"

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
    moonGeocentricPositionCompleteSeries(c.jd, p);
    const double d = distance(p * kAuKm, vecteur3d<double>{{c.x, c.y, c.z}});
    worst = std::max(worst, d);
    EXPECT_LT(d, 1e-4) << "JD " << c.jd;  // 0.1 m
  }
  std::printf("Moon, notice check values: worst difference %.2e km\n", worst);
}

// The terms of a Moon stream (tables/README.md): the power indices on the path
// to each node, sorted (the two streams build different trees), with the
// accumulator, mapped to the pair (C, S).
using TermKey = std::pair<std::vector<int>, int>;
std::map<TermKey, std::pair<double, double>> moonTerms(TheoryTableId streamId, TheoryTableId pairsId) {
  const TableBytes stream = theoryTable(streamId), pairs = theoryTable(pairsId);
  std::map<TermKey, std::pair<double, double>> terms;
  std::vector<int> path;
  size_t at = 0, pair = 0;
  for (;;) {
    const unsigned b = stream.data[at++];
    if (b == 255) break;
    if (b >= 253) {
      path.pop_back();
      continue;
    }
    path.push_back(static_cast<int>(((b & 15u) << 8) | stream.data[at++]));
    std::vector<int> key = path;
    std::sort(key.begin(), key.end());
    for (unsigned k = 0; k < b >> 4; ++k, ++pair) {
      double cs[2];
      std::memcpy(cs, pairs.data + 16 * pair, sizeof cs);
      auto& slot = terms[{key, stream.data[at++]}];
      slot.first += cs[0];
      slot.second += cs[1];
    }
  }
  return terms;
}

TEST(LunarTheory, TruncationLeavesOutNoMoreThanItsBound) {
  // Every term of the truncated series is the complete series' term; the ones
  // left out, at their largest over the span (times |T|^k for a term in T^k),
  // add up to no more than the stated bound of each coordinate.
  const auto complete = moonTerms(TheoryTableId::elp82bStream, TheoryTableId::elp82bPairs);
  const auto truncated = moonTerms(TheoryTableId::elp82bTruncatedStream, TheoryTableId::elp82bTruncatedPairs);
  ASSERT_GT(complete.size(), 30000u);
  ASSERT_GT(truncated.size(), 1000u);
  double leftOut[3] = {0, 0, 0};
  for (const auto& [key, cs] : complete) {
    auto kept = truncated.find(key);
    if (kept != truncated.end()) {
      EXPECT_NEAR(kept->second.first, cs.first, 1e-12 * std::fabs(cs.first) + 1e-15);
      EXPECT_NEAR(kept->second.second, cs.second, 1e-12 * std::fabs(cs.second) + 1e-15);
      continue;
    }
    leftOut[key.second % 3] +=
        std::hypot(cs.first, cs.second) * std::pow(kLunarTruncationSpanCenturies, key.second / 3);
  }
  for (const auto& [key, cs] : truncated) EXPECT_TRUE(complete.contains(key));
  std::printf("Moon, truncated series: %zu of %zu terms, left out %.3f\" %.3f\" %.3f km\n", truncated.size(),
              complete.size(), leftOut[0], leftOut[1], leftOut[2]);
  for (int c = 0; c < 3; ++c) EXPECT_LE(leftOut[c], kLunarTruncationBound[c]) << "coordinate " << c;
  // The direction bound follows from the three, and is within the 1" promised.
  const double rMin = 356000, rEarth = 6378.14;
  const double parallax = std::asin(rEarth / rMin);
  const double direction = rMin / (rMin - rEarth) * std::hypot(kLunarTruncationBound[0], kLunarTruncationBound[1]) +
                           kLunarTruncationBound[2] * std::sin(parallax) / (rMin - rEarth) * 180 / M_PI * 3600;
  EXPECT_LE(direction, kLunarTruncationDirectionBound);
  EXPECT_LT(kLunarTruncationDirectionBound, 1.0);
}

TEST(LunarTheory, TruncatedSeriesStaysWithinItsBoundFrom1850To2150) {
  // 2001 instants over the span (a step of 55 days plus a fraction, so
  // that every phase of the month and the year is met) and the span's ends.
  const double span = kLunarTruncationSpanCenturies * 36525.0;
  const double angleBound = std::hypot(kLunarTruncationBound[0], kLunarTruncationBound[1]);
  double worstAngle = 0, worstDistance = 0;
  for (int i = 0; i <= 2000; ++i) {
    const double jd = 2451545.0 - span + i * (2 * span / 2000) + (i == 0 || i == 2000 ? 0 : 0.2137 * (i % 7));
    vecteur3d<double> fast, full;
    moonGeocentricPosition(jd, fast);
    moonGeocentricPositionCompleteSeries(jd, full);
    const double angle = std::atan2(norm(cross(fast, full)), dot(fast, full)) * 180 / M_PI * 3600;
    const double dr = std::fabs(norm(fast) - norm(full)) * kAuKm;
    worstAngle = std::max(worstAngle, angle);
    worstDistance = std::max(worstDistance, dr);
    ASSERT_LE(angle, angleBound) << "JD " << jd;
    ASSERT_LE(dr, kLunarTruncationBound[2]) << "JD " << jd;
  }
  std::printf("Moon, truncated against complete series 1850-2150: worst %.3f\" (bound %.2f\"), %.3f km\n", worstAngle,
              angleBound, worstDistance);
  // Outside the span the complete series is used.
  for (double jd : {2451545.0 - span - 1, 2451545.0 + span + 1, 2305447.5}) {
    vecteur3d<double> a, b;
    moonGeocentricPosition(jd, a);
    moonGeocentricPositionCompleteSeries(jd, b);
    EXPECT_EQ(a, b) << "JD " << jd;
  }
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
