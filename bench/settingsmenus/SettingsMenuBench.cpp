// Cost of the settings menu as the user meets it: opened upright on a tablet (twenty items,
// their eleven lists and the eleven twins built from the store and laid out), and turned on
// its side and back (both layouts rebuilt). The aim is 30 ms or less for each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "settingsmenus/SettingsMenu.h"

using namespace velmora;

namespace {

void prepareSettingsMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/velmora-settingsmenubench-XXXXXX";
  if (const char* home = mkdtemp(pattern)) Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
}

void BM_SettingsMenuOpen(benchmark::State& state) {
  prepareSettingsMenu();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 768, 70});
  for (auto _ : state) {
    auto menu = std::make_shared<SettingsMenu>();
    menu->setHeaderView(header.get());
    menu->view()->setFrame(ui::Screen::main().bounds());
    menu->layoutSubviews();
    benchmark::DoNotOptimize(menu->entries().size());
  }
}
BENCHMARK(BM_SettingsMenuOpen)->Unit(benchmark::kMillisecond);

void BM_SettingsMenuRotateThereAndBack(benchmark::State& state) {
  prepareSettingsMenu();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 768, 70});
  auto menu = std::make_shared<SettingsMenu>();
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
BENCHMARK(BM_SettingsMenuRotateThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
