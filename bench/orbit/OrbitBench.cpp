// Propagations per second: near-Earth (SGP4) and deep-space (SDP4), with a kept
// model (the usual case for a track or a pass search), with a fresh model made
// from a kept orbit, and from the element lines (element set + orbit + model,
// what one position of the satellites computer costs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "orbit/cNoradBase.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {

struct Lines {
  const char* line1;
  const char* line2;
};
// A low orbit with drag (the full SGP4 drag terms).
constexpr Lines kNearEarth = {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
                              "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"};
// A Molniya orbit: deep space with the 12-hour resonance integration.
// (The labels "DeepSpace" below are this one.)
constexpr Lines kDeepSpace = {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                              "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"};
// A navigation satellite: deep space without resonance.
constexpr Lines kNavigation = {"1 28129U 03058A   06175.57071136 -.00000104  00000-0  10000-3 0   459",
                               "2 28129  54.7298 324.8098 0048506 266.2640  93.1663  2.00562768 18443"};
// A geostationary satellite (24-hour resonance).
constexpr Lines kGeostationary = {"1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
                                  "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119"};

// Times step through two days a minute at a time, as a track does.
void keptModel(benchmark::State& state, Lines lines) {
  cOrbit orbit(cElementSet("", lines.line1, lines.line2));
  cEci eci;
  double t = 0.0;
  for (auto _ : state) {
    if (orbit.position(t, eci) != OrbitError::None) state.SkipWithError("propagation failed");
    benchmark::DoNotOptimize(eci);
    t = t < 2880.0 ? t + 1.0 : 0.0;
  }
  state.SetItemsProcessed(state.iterations());
}

void freshModel(benchmark::State& state, Lines lines) {
  cOrbit orbit(cElementSet("", lines.line1, lines.line2));
  cEci eci;
  double t = 0.0;
  for (auto _ : state) {
    std::unique_ptr<cNoradBase> model = orbit.model()->createFor(orbit);
    if (model->position(t, eci) != OrbitError::None) state.SkipWithError("propagation failed");
    benchmark::DoNotOptimize(eci);
    t = t < 2880.0 ? t + 1.0 : 0.0;
  }
  state.SetItemsProcessed(state.iterations());
}

void fromLines(benchmark::State& state, Lines lines) {
  const std::string line1 = lines.line1, line2 = lines.line2;
  cEci eci;
  double t = 0.0;
  for (auto _ : state) {
    cOrbit orbit(cElementSet("SAT", line1, line2));
    if (orbit.position(t, eci) != OrbitError::None) state.SkipWithError("propagation failed");
    benchmark::DoNotOptimize(eci);
    t = t < 2880.0 ? t + 1.0 : 0.0;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(keptModel, NearEarth, kNearEarth);
BENCHMARK_CAPTURE(keptModel, DeepSpace, kDeepSpace);
BENCHMARK_CAPTURE(keptModel, Geostationary, kGeostationary);
BENCHMARK_CAPTURE(keptModel, DeepSpaceNotResonant, kNavigation);
BENCHMARK_CAPTURE(freshModel, NearEarth, kNearEarth);
BENCHMARK_CAPTURE(freshModel, DeepSpace, kDeepSpace);
BENCHMARK_CAPTURE(freshModel, Geostationary, kGeostationary);
BENCHMARK_CAPTURE(fromLines, NearEarth, kNearEarth);
BENCHMARK_CAPTURE(fromLines, DeepSpace, kDeepSpace);

}  // namespace
}  // namespace velmora::OrbitLib
