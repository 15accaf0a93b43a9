// Visibility computations: tonight's best objects for one night over the
// bundle (constellations, five bodies in their own motion, the selection file),
// the Moon's rise, transit and set (with its hourly samples of the night), the
// twilights, and one fixed position.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "catalogues/BestObjectsCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/RiseSetComputer.h"

using namespace velmora;

namespace {

constexpr Date k2026Dec12At15 = 818780400.0;

std::string bundleFile(const char* name) { return std::string(VELMORA_BUNDLE_DIR) + "/" + name; }

void atParis() {
  ::setenv("TZ", "UTC", 1);
  SolarSystemEnvironment e;
  e.mapDate = [] { return k2026Dec12At15; };
  e.presentPlace = [] { return ObserverPlace{2.35, 48.85}; };
  e.presentZoneSecondsFromGMT = [](Date) { return 0; };
  SolarSystemComputer::setEnvironment(e);
}

void BM_TonightBestObjects(benchmark::State& state) {
  atParis();
  BestObjectsRequest r;
  r.now = k2026Dec12At15;
  r.observationTimes = 6;
  r.observationMean = 4;
  ConstellationsCatalog constellations(bundleFile("constellation_search.xml"), CatalogPlace());
  r.constellations = constellations.constellations()["allConstellations"].array();
  r.bodies = {{4, -4.0f}, {5, 1.0f}, {6, -2.5f}, {7, 0.8f}, {2, -11.0f}};
  r.bestObjectsPath = bundleFile("bestObjects_search.bin");
  for (auto _ : state) benchmark::DoNotOptimize(BestObjectsCatalog::computeSections(r));
}
BENCHMARK(BM_TonightBestObjects)->Unit(benchmark::kMillisecond);

void BM_MoonRiseTransitSet(benchmark::State& state) {
  atParis();
  RiseSetComputer computer;
  for (auto _ : state) benchmark::DoNotOptimize(computer.computeHorizonCrossingTimesOfBody(k2026Dec12At15, 2));
}
BENCHMARK(BM_MoonRiseTransitSet)->Unit(benchmark::kMillisecond);

// The same an hour before noon: the night's hourly samples then begin 22 hours before the
// map time, the most the night asks for beyond the hours after it.
void BM_MoonRiseTransitSetBeforeNoon(benchmark::State& state) {
  atParis();
  RiseSetComputer computer;
  const Date at11 = k2026Dec12At15 - 4 * 3600.0;
  for (auto _ : state) benchmark::DoNotOptimize(computer.computeHorizonCrossingTimesOfBody(at11, 2));
}
BENCHMARK(BM_MoonRiseTransitSetBeforeNoon)->Unit(benchmark::kMillisecond);

void BM_Twilights(benchmark::State& state) {
  atParis();
  RiseSetComputer computer;
  for (auto _ : state) benchmark::DoNotOptimize(computer.twilightsForDate(k2026Dec12At15));
}
BENCHMARK(BM_Twilights)->Unit(benchmark::kMillisecond);

// The evening and morning of the night that holds the map time, as the night graph shows them.
void BM_TwilightsOfNight(benchmark::State& state) {
  atParis();
  RiseSetComputer computer;
  for (auto _ : state) benchmark::DoNotOptimize(computer.twilightsOfNight(k2026Dec12At15));
}
BENCHMARK(BM_TwilightsOfNight)->Unit(benchmark::kMillisecond);

void BM_FixedPositionCrossing(benchmark::State& state) {
  atParis();
  RiseSetComputer computer;
  const HorizonFrame frame = computer.frameAt(k2026Dec12At15);
  float ra = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RiseSetComputer::geometricalHorizonCrossing(frame, ra, 0.3f, 15.0f));
    ra += 0.01f;
  }
}
BENCHMARK(BM_FixedPositionCrossing);

}  // namespace
