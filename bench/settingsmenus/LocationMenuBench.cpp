// Cost of the location menu as the user meets it: opened upright on a tablet (every row
// built, filled and laid out, thirty recent places included), and turned on its side and
// back (both faces rebuilt). The aim is 30 ms or less for each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "MenuBench.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/LocationMenu.h"

using namespace velmora;

namespace {

void prepareLocationMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  menubench::prepareHome("locationmenubench");
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  // A full list of recent places, as after long use.
  GeolocationManager& places = GeolocationManager::sharedManager();
  for (int i = 0; i < 30; ++i) {
    Value::Dictionary place;
    place.set("automaticName", Value("Place " + std::to_string(i)));
    place.set("automaticNameDistance", Value(std::int64_t{i}));
    places.addLocation(Value(std::move(place)));
  }
}

void BM_LocationMenuOpen(benchmark::State& state) {
  prepareLocationMenu();
  auto header = menubench::tabletHeader();
  for (auto _ : state) benchmark::DoNotOptimize(menubench::openMenu<LocationMenu>(header)->recentLocations().size());
}
BENCHMARK(BM_LocationMenuOpen)->Unit(benchmark::kMillisecond);

void BM_LocationMenuRotateThereAndBack(benchmark::State& state) {
  prepareLocationMenu();
  menubench::rotateThereAndBack<LocationMenu>(state);
}
BENCHMARK(BM_LocationMenuRotateThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
