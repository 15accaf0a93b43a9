#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "maths/Nutation.h"
#include "maths/SiderealTime.h"

using namespace velmora;

namespace {
constexpr double kArcsecInDegrees = 1.0 / 3600.0;
}

// Meeus example 22.a (1987 April 10, 0h TD): dpsi = -3.788", deps = +9.443",
// true obliquity 23 deg 26' 36.850".
TEST(Nutation, PublishedExample) {
  NutationTriple n;
  nutationIAU1980(2446895.5, n);
  EXPECT_NEAR(n.dpsi / kArcsecInDegrees, -3.788, 0.0005);
  EXPECT_NEAR(n.deps / kArcsecInDegrees, 9.443, 0.0005);
  EXPECT_NEAR(n.epsilon, 23 + 26 / 60.0 + 36.850 / 3600.0, 0.0005 * kArcsecInDegrees);
  // The uncached longitude agrees with the cached triple to the series' precision.
  EXPECT_NEAR(LongitudeNutation(2446895.5), n.dpsi / kArcsecInDegrees, 1e-9);
}

TEST(Nutation, CacheServesWithinATenthOfADay) {
  const double jd = 2460000.25;
  NutationTriple first = nutationIAU1980(jd);
  NutationTriple near = nutationIAU1980(jd + 0.05);
  EXPECT_EQ(near.dpsi, first.dpsi);
  EXPECT_EQ(near.deps, first.deps);
  EXPECT_EQ(near.epsilon, first.epsilon);
  // Just inside the tenth of a day.
  NutationTriple edge = nutationIAU1980(jd + 0.09375);
  EXPECT_EQ(edge.dpsi, first.dpsi);
  // Further away recomputes: the Moon's terms move dpsi measurably in 0.2 day.
  NutationTriple far = nutationIAU1980(jd + 0.2);
  EXPECT_NE(far.dpsi, first.dpsi);
  EXPECT_NEAR(far.dpsi / kArcsecInDegrees, LongitudeNutation(jd + 0.2), 1e-9);
}

TEST(Nutation, RecomputationStartsFromZero) {
  const double jd = 2451545.0;
  NutationTriple first = nutationIAU1980(jd);
  (void)nutationIAU1980(jd + 36525.0);
  NutationTriple again = nutationIAU1980(jd);
  EXPECT_EQ(again.dpsi, first.dpsi);
  EXPECT_EQ(again.deps, first.deps);
  EXPECT_EQ(again.epsilon, first.epsilon);
}

// An empty cache must not pass for a result: the first call near day 0 computes.
TEST(Nutation, FirstCallNearDayZeroComputes) {
  NutationTriple n = nutationIAU1980(0.05);
  EXPECT_NE(n.dpsi, 0.0);
  EXPECT_NE(n.deps, 0.0);
  EXPECT_NEAR(n.dpsi / kArcsecInDegrees, LongitudeNutation(0.05), 1e-6);
  EXPECT_NEAR(n.epsilon, kNutationMeanObliquity + n.deps, 1e-15);
}

TEST(Nutation, NonFiniteDaysDoNotStall) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(std::isfinite(LongitudeNutation(inf)));
  EXPECT_FALSE(std::isfinite(LongitudeNutation(-inf)));
  EXPECT_FALSE(std::isfinite(nutationIAU1980(std::nan("")).dpsi));
  // A far but finite day is computed at once.
  EXPECT_TRUE(std::isfinite(LongitudeNutation(1e12)));
}

// Background work (name search, tonight's best objects, detail pages) computes
// for other dates than the map on other threads: each thread gets the results a
// lone thread would get, whatever the interleaving of cache updates.
TEST(Nutation, ThreadsOnDifferentDatesMatchSingleThreadResults) {
  const int n = 400;
  auto datesFor = [](double start) {
    std::vector<double> days;
    for (int i = 0; i < n; ++i) days.push_back(start + i * 0.37);  // every call misses the cache
    return days;
  };
  std::vector<double> daysA = datesFor(2451545.0), daysB = datesFor(2415020.5);
  auto run = [](const std::vector<double>& days, std::vector<NutationTriple>& out, std::vector<double>& sidereal) {
    for (double jd : days) {
      out.push_back(nutationIAU1980(jd));
      out.push_back(nutationIAU1980(jd + 0.05));  // a cache hit of this thread
      sidereal.push_back(apparentSiderealTime(jd));
    }
  };
  std::vector<NutationTriple> refA, refB, gotA, gotB;
  std::vector<double> sidRefA, sidRefB, sidA, sidB;
  run(daysA, refA, sidRefA);
  run(daysB, refB, sidRefB);
  for (int round = 0; round < 3; ++round) {
    gotA.clear();
    gotB.clear();
    sidA.clear();
    sidB.clear();
    std::thread ta([&] { run(daysA, gotA, sidA); });
    std::thread tb([&] { run(daysB, gotB, sidB); });
    ta.join();
    tb.join();
    ASSERT_EQ(gotA.size(), refA.size());
    ASSERT_EQ(gotB.size(), refB.size());
    for (size_t i = 0; i < refA.size(); ++i) {
      EXPECT_EQ(gotA[i].dpsi, refA[i].dpsi);
      EXPECT_EQ(gotA[i].epsilon, refA[i].epsilon);
      EXPECT_EQ(gotB[i].dpsi, refB[i].dpsi);
      EXPECT_EQ(gotB[i].epsilon, refB[i].epsilon);
    }
    EXPECT_EQ(sidA, sidRefA);
    EXPECT_EQ(sidB, sidRefB);
  }
}
