// One month of the Moon's phase calendar (42 daily steps of the Moon's engine, the grid's
// days) and the 31 days of the Moon's libration path. Aim: 50 ms or less each.
#include <benchmark/benchmark.h>

#include "detailviews/MoonCalendarDetailedView.h"
#include "detailviews/MoonLibrationDetailedView.h"
#include "platform/foundation/Calendar.h"

using namespace velmora;

namespace {

void BM_MoonCalendarMonth(benchmark::State& state) {
  MoonCalendarEngine engine;
  const Calendar gregorian;
  int month = 0;
  for (auto _ : state) {
    MoonCalendarMonth shown = computeMoonCalendarMonth(engine, 2026, 1 + month++ % 12, gregorian);
    benchmark::DoNotOptimize(shown.phases.data());
  }
}
BENCHMARK(BM_MoonCalendarMonth)->Unit(benchmark::kMillisecond);

void BM_MoonLibrationPath(benchmark::State& state) {
  double jd = 2461000.5;
  for (auto _ : state) {
    MoonLibrationPath path = computeMoonLibrationPath(jd);
    benchmark::DoNotOptimize(path.longitudes.data());
    jd += 1;
  }
}
BENCHMARK(BM_MoonLibrationPath)->Unit(benchmark::kMillisecond);

}  // namespace
