// What the settings-menu benchmarks share: a fresh home on a tablet held upright, a menu
// opened the way the menu manager opens it, and a turn on its side and back.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace velmora::menubench {

// A new home folder named after the benchmark and the bundle; upright tablet screen.
inline void prepareHome(const std::string& name) {
  std::string pattern = "/tmp/velmora-" + name + "-XXXXXX";
  if (const char* home = mkdtemp(pattern.data())) Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
}

// A menu under its header, sized to the screen and laid out.
template <class Menu>
std::shared_ptr<Menu> openMenu(const std::shared_ptr<ui::View>& header) {
  auto menu = std::make_shared<Menu>();
  menu->setHeaderView(header.get());
  menu->view()->setFrame(ui::Screen::main().bounds());
  menu->layoutSubviews();
  return menu;
}

inline std::shared_ptr<ui::View> tabletHeader() { return std::make_shared<ui::View>(ui::Rect{0, 0, 768, 70}); }

// Each iteration turns the open menu on its side and back, both layouts rebuilt.
template <class Menu>
void rotateThereAndBack(benchmark::State& state) {
  auto header = tabletHeader();
  auto menu = openMenu<Menu>(header);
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

}  // namespace velmora::menubench
