// Cost of the settings menu as the user meets it: opened upright on a tablet (twenty items,
// their eleven lists and the eleven twins built from the store and laid out), and turned on
// its side and back (both layouts rebuilt). The aim is 30 ms or less for each.
#include <benchmark/benchmark.h>

#include "MenuBench.h"
#include "settingsmenus/SettingsMenu.h"

using namespace velmora;

namespace {

void prepareSettingsMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  menubench::prepareHome("settingsmenubench");
}

void BM_SettingsMenuOpen(benchmark::State& state) {
  prepareSettingsMenu();
  auto header = menubench::tabletHeader();
  for (auto _ : state) benchmark::DoNotOptimize(menubench::openMenu<SettingsMenu>(header)->entries().size());
}
BENCHMARK(BM_SettingsMenuOpen)->Unit(benchmark::kMillisecond);

void BM_SettingsMenuRotateThereAndBack(benchmark::State& state) {
  prepareSettingsMenu();
  menubench::rotateThereAndBack<SettingsMenu>(state);
}
BENCHMARK(BM_SettingsMenuRotateThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
