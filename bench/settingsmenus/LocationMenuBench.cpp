// Cost of the location menu as the user meets it: opened upright on a tablet (every row
// built, filled and laid out, thirty recent places included), and turned on its side and
// back (both faces rebuilt). The aim is 30 ms or less for each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/LocationMenu.h"

using namespace velmora;

namespace {

void prepareLocationMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/velmora-locationmenubench-XXXXXX";
  if (const char* home = mkdtemp(pattern)) Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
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
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 768, 70});
  for (auto _ : state) {
    auto menu = std::make_shared<LocationMenu>();
    menu->setHeaderView(header.get());
    menu->view()->setFrame(ui::Screen::main().bounds());
    menu->layoutSubviews();
    benchmark::DoNotOptimize(menu->recentLocations().size());
  }
}
BENCHMARK(BM_LocationMenuOpen)->Unit(benchmark::kMillisecond);

void BM_LocationMenuRotateThereAndBack(benchmark::State& state) {
  prepareLocationMenu();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 768, 70});
  auto menu = std::make_shared<LocationMenu>();
  menu->setHeaderView(header.get());
  menu->view()->setFrame(ui::Screen::main().bounds());
  menu->layoutSubviews();
  for (auto _ : state) {
    for (auto to : {ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait}) {
      menu->willRotateToInterfaceOrientation(to, 0);
      ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, to, 1);
      menu->view()->setFrame(ui::Screen::main().bounds());
      menu->didRotateFromInterfaceOrientation(to);
    }
    benchmark::DoNotOptimize(menu->nbColumns());
  }
}
BENCHMARK(BM_LocationMenuRotateThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
