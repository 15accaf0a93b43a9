// Cost of a touch on the location menu's world map, once the city list is loaded: the
// touched point turned into a place, the nearest of the bundle's cities found, the place
// named, stored and announced. The aim is 5 ms or less a touch.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/WorldLocationView.h"

using namespace velmora;

namespace {

void prepareWorldMap() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/velmora-worldmapbench-XXXXXX";
  if (const char* home = mkdtemp(pattern)) Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  // Conditions and town requests go nowhere: refused at once on loopback.
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
}

// The nearest known city alone, after the first load.
void BM_NearestCity(benchmark::State& state) {
  prepareWorldMap();
  GeolocationManager::cityFromCoordinates(0, 0);  // the first load
  float lon = -180;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GeolocationManager::cityFromCoordinates(41.9f, lon)["city"].string().size());
    lon = lon >= 180 ? -180 : lon + 7.3f;
  }
}
BENCHMARK(BM_NearestCity)->Unit(benchmark::kMillisecond);

// The whole touch: point to place, the manager's update, the place's name read back.
void BM_WorldMapTouchToPlaceName(benchmark::State& state) {
  prepareWorldMap();
  auto map = std::make_shared<WorldLocationView>(ui::Rect{0, 0, 384, 192});
  GeolocationManager& place = GeolocationManager::sharedManager();
  GeolocationManager::cityFromCoordinates(0, 0);
  double x = 0;
  for (auto _ : state) {
    const WorldMapPlace touched = map->coordinatesFromPoints({x, 60});
    place.updatePresentLocationFromMap(touched.lat, touched.lon);
    benchmark::DoNotOptimize(place.presentLocation()["automaticName"].string().size());
    x = x >= 384 ? 0 : x + 13.7;
  }
}
BENCHMARK(BM_WorldMapTouchToPlaceName)->Unit(benchmark::kMillisecond);

}  // namespace
