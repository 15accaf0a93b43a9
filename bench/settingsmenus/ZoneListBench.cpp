// Cost of a turn of the time-zone picker's region wheel: the region's zone list rebuilt from
// the tz database's zones (each described as the place keeps it) and the zone wheel reloaded.
// The aim is 5 ms or less a turn.
#include <benchmark/benchmark.h>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "settingsmenus/TimeZoneLists.h"
#include "settingsmenus/TimeZonePickerView.h"

using namespace velmora;

namespace {

// The longest list: America's.
void BM_RegionZoneList(benchmark::State& state) {
  for (auto _ : state) {
    auto zones = timeZonesOfRegion("America");
    benchmark::DoNotOptimize(zones.data());
  }
}
BENCHMARK(BM_RegionZoneList)->Unit(benchmark::kMillisecond);

// The whole turn as the picker makes it: every region in turn, list rebuilt and wheel reloaded.
void BM_RegionTurnOfThePicker(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  auto picker = std::make_shared<TimeZonePickerView>(ui::Rect{0, 0, 768, 180});
  int region = 0;
  for (auto _ : state) {
    picker->pickers().selectRow(region, 0, false);
    picker->refreshTimeZonesLocations();
    benchmark::DoNotOptimize(picker->timeZoneLocations().size());
    region = (region + 1) % 10;
  }
}
BENCHMARK(BM_RegionTurnOfThePicker)->Unit(benchmark::kMillisecond);

}  // namespace
