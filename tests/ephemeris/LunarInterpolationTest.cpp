// The interpolated Moon against its series, over the span of the truncated
// series and at the edges of the intervals and of the span.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "ephemeris/LunarInterpolation.h"
#include "ephemeris/LunarTheory.h"

namespace velmora {
namespace {

constexpr double kInterpolationAuKm = 149597870.7;

double interpolationAngleArcsec(const vecteur3d<double>& a, const vecteur3d<double>& b) {
  return std::atan2(norm(cross(a, b)), dot(a, b)) * 180 / M_PI * 3600;
}

// Asks `moon` for jd after a request a minute earlier, so that the interval
// holding jd is fitted (or already is).
vecteur3d<double> interpolatedAt(LunarInterpolation& moon, double jd) {
  vecteur3d<double> p;
  moon.position(jd - 1.0 / 1440, p);
  moon.position(jd, p);
  return p;
}

TEST(LunarInterpolation, StaysWithinItsBoundOfTheSeriesFrom1850To2150) {
  // Random instants over the span (fixed seed), each with the start of its
  // interval, just after it and just before the next: against the series the
  // interpolation stands for (at most kBoundArcsec, and a metre in distance),
  // and against the complete series (the truncation's bound plus that, under 1").
  const double span = kLunarTruncationSpanCenturies * 36525.0;
  const double L = LunarInterpolation::kIntervalDays;
  std::mt19937_64 random(1850);
  std::uniform_real_distribution<double> instant(2451545.0 - span, 2451545.0 + span);
  const double completeBound =
      std::hypot(kLunarTruncationBound[0], kLunarTruncationBound[1]) + LunarInterpolation::kBoundArcsec;
  double worstSeries = 0, worstComplete = 0, worstDistance = 0;
  LunarInterpolation moon;
  for (int i = 0; i < 1500; ++i) {
    const double jd = instant(random);
    const double start = 2451545.0 + std::floor((jd - 2451545.0) / L) * L;
    for (double t : {jd, start, start + 1e-6, start + L - 1e-6}) {
      if (std::fabs(t - 2451545.0) > span) continue;
      const vecteur3d<double> p = interpolatedAt(moon, t);
      vecteur3d<double> series, complete;
      moonGeocentricPosition(t, series);
      moonGeocentricPositionCompleteSeries(t, complete);
      const double angle = interpolationAngleArcsec(p, series);
      const double dr = std::fabs(norm(p) - norm(series)) * kInterpolationAuKm;
      const double full = interpolationAngleArcsec(p, complete);
      worstSeries = std::max(worstSeries, angle);
      worstDistance = std::max(worstDistance, dr);
      worstComplete = std::max(worstComplete, full);
      ASSERT_LE(angle, LunarInterpolation::kBoundArcsec) << "JD " << t;
      ASSERT_LE(dr, 1e-3) << "JD " << t;
      ASSERT_LE(full, completeBound) << "JD " << t;
    }
  }
  EXPECT_LT(completeBound, 1.0);
  EXPECT_GT(moon.fits(), 1000);  // the requests above were interpolated
  std::printf("Moon, interpolated against its series: worst %.2g\" and %.2g km; against the complete series %.3f\"\n",
              worstSeries, worstDistance, worstComplete);
}

TEST(LunarInterpolation, IntervalsOnEitherSideOfTheSpanEdgesFollowTheirOwnSeries) {
  // 1850 and 2150 are interval edges: the interval inside interpolates the
  // truncated series, the one outside the complete series, neither a mix.
  const double span = kLunarTruncationSpanCenturies * 36525.0;
  for (double edge : {2451545.0 - span, 2451545.0 + span}) {
    for (double t : {edge - 2.0, edge - 1e-5, edge + 1e-5, edge + 2.0}) {
      LunarInterpolation moon;
      const vecteur3d<double> p = interpolatedAt(moon, t);
      vecteur3d<double> series;
      moonGeocentricPosition(t, series);
      EXPECT_LE(interpolationAngleArcsec(p, series), LunarInterpolation::kBoundArcsec) << "JD " << t;
      EXPECT_EQ(moon.fits(), 1) << "JD " << t;
    }
  }
}

TEST(LunarInterpolation, SparseRequestsTakeTheSeriesItself) {
  // Daily steps, a first request and jumps: the series' own result, no fit;
  // close requests then fit once per interval.
  LunarInterpolation moon;
  for (int day = 0; day < 40; ++day) {
    const double jd = 2460000.3 + day;
    vecteur3d<double> p, series;
    moon.position(jd, p);
    moonGeocentricPosition(jd, series);
    EXPECT_EQ(p, series) << "day " << day;
  }
  EXPECT_EQ(moon.fits(), 0);
  const double start = 2451545.0 + 4000 * LunarInterpolation::kIntervalDays;
  vecteur3d<double> p;
  for (int hour = 0; hour < 24 * 10; ++hour) moon.position(start + 0.01 + hour / 24.0, p);
  EXPECT_EQ(moon.fits(), 4);  // ten days of hours: the first hour from the series, then four intervals
  moon.position(NAN, p);
  EXPECT_TRUE(std::isnan(p[0]));
}

TEST(LunarInterpolation, BackAndForthAcrossAnEdgeFitsEachIntervalOnce) {
  // What a rise and set search asks: a day of hours across an interval's edge, then
  // refinements on either side of it, three times over. The two intervals are fitted once
  // each, and the positions stay the series' within the bound.
  const double edge = 2451545.0 + 4000 * LunarInterpolation::kIntervalDays;
  LunarInterpolation moon;
  for (int round = 0; round < 3; ++round) {
    vecteur3d<double> p, series;
    for (int hour = -12; hour < 12; ++hour) moon.position(edge + 0.001 + hour / 24.0, p);
    for (double t : {edge - 0.3, edge - 0.3 + 1e-4, edge + 0.2, edge + 0.2 + 1e-4, edge - 0.1}) {
      moon.position(t, p);
      moonGeocentricPosition(t, series);
      EXPECT_LE(interpolationAngleArcsec(p, series), LunarInterpolation::kBoundArcsec) << "JD " << t;
    }
  }
  EXPECT_EQ(moon.fits(), 2);
}

}  // namespace
}  // namespace velmora
