// Cost of the series theories: one full planet series evaluation (48
// elements), one Moon position (the truncated series of 1850-2150 and the
// complete one, and interpolated), and each moon theory with and without its cache. Targets on
// the development machine: planets under 300 µs, the Moon under 15 µs.
#include <benchmark/benchmark.h>

#include "ephemeris/LunarInterpolation.h"
#include "ephemeris/LunarTheory.h"
#include "ephemeris/PlanetSeries.h"
#include "ephemeris/PlanetaryMoons.h"

namespace {

using velmora::vecteur3d;

void PlanetSeriesFullEvaluation(benchmark::State& state) {
  double elements[48];
  double t = 0.0123;
  for (auto _ : state) {
    velmora::evaluatePlanetSeries(t, elements);
    benchmark::DoNotOptimize(elements);
    t += 1e-4;
  }
}
BENCHMARK(PlanetSeriesFullEvaluation)->Unit(benchmark::kMicrosecond);

void PlanetPositionCached(benchmark::State& state) {
  vecteur3d<double> p;
  double jd = 2460000.5;
  velmora::planetHeliocentricPosition(jd, 4, p);
  for (auto _ : state) {
    velmora::planetHeliocentricPosition(jd, 4, p);
    benchmark::DoNotOptimize(p);
    jd += 1e-6;
  }
}
BENCHMARK(PlanetPositionCached)->Unit(benchmark::kMicrosecond);

template <void (*Position)(double, vecteur3d<double>&)>
void MoonPosition(benchmark::State& state) {
  vecteur3d<double> p;
  double jd = 2460000.5;
  for (auto _ : state) {
    Position(jd, p);
    benchmark::DoNotOptimize(p);
    jd += 0.01;
  }
}
BENCHMARK(MoonPosition<velmora::moonGeocentricPosition>)->Name("MoonPosition")->Unit(benchmark::kMicrosecond);
BENCHMARK(MoonPosition<velmora::moonGeocentricPositionCompleteSeries>)
    ->Name("MoonPositionCompleteSeries")
    ->Unit(benchmark::kMicrosecond);

// The Moon as the solar-system computer steps it: interpolated over its
// intervals, the time advancing by range(0) seconds per call.
void MoonPositionInterpolated(benchmark::State& state) {
  velmora::LunarInterpolation moon;
  vecteur3d<double> p;
  const double stride = state.range(0) / 86400.0;
  double jd = 2460000.5;
  for (auto _ : state) {
    moon.position(jd, p);
    benchmark::DoNotOptimize(p);
    jd += stride;
  }
}
BENCHMARK(MoonPositionInterpolated)->Arg(1)->Arg(3600)->Unit(benchmark::kMicrosecond);

template <void (*Theory)(double, int, vecteur3d<double>&)>
void MoonTheory(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const int satellites = static_cast<int>(state.range(1));
  vecteur3d<double> p;
  double jd = 2460000.51;
  int index = 0;
  for (auto _ : state) {
    if (!cached) velmora::resetPlanetaryMoonCaches();
    Theory(jd, index, p);
    benchmark::DoNotOptimize(p);
    index = (index + 1) % satellites;
    jd += cached ? 1e-7 : 1.0;
  }
  state.SetLabel(cached ? "cached" : "uncached");
}
BENCHMARK(MoonTheory<velmora::marsSatellitePosition>)
    ->Name("MarsSatellites")
    ->Args({1, 2})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MoonTheory<velmora::galileanSatellitePosition>)
    ->Name("GalileanSatellites")
    ->Args({1, 4})
    ->Args({0, 4})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MoonTheory<velmora::saturnSatellitePosition>)
    ->Name("SaturnSatellites")
    ->Args({1, 8})
    ->Args({0, 8})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MoonTheory<velmora::uranusSatellitePosition>)
    ->Name("UranusSatellites")
    ->Args({1, 5})
    ->Args({0, 5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
