// Cost per call of the time base: Julian day, sidereal time, nutation.
#include <benchmark/benchmark.h>

#include "maths/JulianDay.h"
#include "maths/Nutation.h"
#include "maths/SiderealTime.h"

using namespace velmora;

// The seconds run 15, 16 and so on to 59, then restart at 0 with the minute unchanged, so the date
// stays valid however many iterations run.
static void BM_JulianDayFromCalendarDate(benchmark::State& state) {
  CalendarDateTime date{2026, 12, 12, 3, 30, 15.0};
  for (auto _ : state) {
    // Marks the date as possibly changed, so the compiler cannot fold the conversion into a
    // constant.
    benchmark::DoNotOptimize(date);
    benchmark::DoNotOptimize(julianDayFromCalendarDate(date));
    date.second = date.second < 59 ? date.second + 1 : 0;
  }
}
BENCHMARK(BM_JulianDayFromCalendarDate);

// Real-time use: one call per second, always within the nutation cache.
static void BM_ApparentSiderealTimeCached(benchmark::State& state) {
  double jd = 2461386.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(apparentSiderealTime(jd));
    jd += 1e-7;
    // Steps of 1e-7 day (8.64 ms) reach this bound after about 500,000 calls; going back keeps the
    // time within 0.05 day, or 72 minutes, however long the run.
    if (jd > 2461386.55) jd = 2461386.5;
  }
}
BENCHMARK(BM_ApparentSiderealTimeCached);

// Trajectory steps a day apart: every call evaluates the series.
static void BM_ApparentSiderealTimeUncached(benchmark::State& state) {
  double jd = 2461386.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(apparentSiderealTime(jd));
    // The date is never wound back: 365,250 iterations end a thousand years on.
    jd += 1.0;
  }
}
BENCHMARK(BM_ApparentSiderealTimeUncached);

static void BM_NutationCached(benchmark::State& state) {
  NutationTriple n;
  double jd = 2461386.5;
  for (auto _ : state) {
    nutationIAU1980(jd, n);
    benchmark::DoNotOptimize(n);
    jd += 1e-7;
    if (jd > 2461386.55) jd = 2461386.5;
  }
}
BENCHMARK(BM_NutationCached);

static void BM_NutationUncached(benchmark::State& state) {
  NutationTriple n;
  double jd = 2461386.5;
  for (auto _ : state) {
    // The result comes back through n, so n is what must be kept alive.
    nutationIAU1980(jd, n);
    benchmark::DoNotOptimize(n);
    jd += 1.0;
  }
}
BENCHMARK(BM_NutationUncached);

static void BM_LongitudeNutation(benchmark::State& state) {
  double jd = 2461386.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LongitudeNutation(jd));
    // Day-long steps, as in BM_NutationUncached, make the two timings comparable.
    jd += 1.0;
  }
}
BENCHMARK(BM_LongitudeNutation);
