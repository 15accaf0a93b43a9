// The solar-system computer: one step of all 29 bodies as the sky map computes
// it at each change of time, and a year of daily steps as the detail pages do.
#include <benchmark/benchmark.h>

#include "ephemeris/SolarSystemComputer.h"

using velmora::ObserverPlace;
using velmora::SolarSystemComputer;

namespace {

// One step of the attitude computer, the map time advancing by a second per call
// (real time) or by an hour (fast time), so the theories' caches behave as in use.
void BM_OneStepAllBodies(benchmark::State& state) {
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{2.35, 48.85});
  c.computesAll();
  c.setAllBodiesActive(true);
  const double stride = state.range(0) / 86400.0;
  double jd = 2461386.625;
  for (auto _ : state) {
    c.computeFromJDStart(jd, jd, false);
    benchmark::DoNotOptimize(c.raOfBody(21)[0]);
    jd += stride;
  }
}
BENCHMARK(BM_OneStepAllBodies)->Arg(1)->Arg(3600)->Unit(benchmark::kMicrosecond);

// One step with the planets from their mean elements (the fast-time mode).
void BM_OneStepElliptic(benchmark::State& state) {
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{2.35, 48.85});
  c.computesAll();
  c.setAllBodiesActive(true);
  double jd = 2461386.625;
  for (auto _ : state) {
    c.computeFromJDStart(jd, jd, true);
    benchmark::DoNotOptimize(c.raOfBody(5)[0]);
    jd += 1.0 / 24;
  }
}
BENCHMARK(BM_OneStepElliptic)->Unit(benchmark::kMicrosecond);

// A year of daily steps: all bodies (range 29) or the Sun, the Moon and the planets.
void BM_YearOfDailySteps(benchmark::State& state) {
  SolarSystemComputer c(365);
  c.setObserverPlace(ObserverPlace{2.35, 48.85});
  c.computesAll();
  if (state.range(0) == 29)
    c.setAllBodiesActive(true);
  else
    for (int b = 0; b <= 9; ++b) c.setSolarSystemBody(b, true);
  double jd = 2461041.5;
  for (auto _ : state) {
    c.computeFromJDStart(jd, jd + 364, false);
    benchmark::DoNotOptimize(c.altOfBody(2)[364]);
  }
}
BENCHMARK(BM_YearOfDailySteps)->Arg(10)->Arg(29)->Unit(benchmark::kMillisecond);

}  // namespace
