// Costs of a settings-like menu column of 20 items (toggles, values with legends, an
// opened option list, a section header) on the tablet: laying it out again (what every
// option list that opens or closes asks), and building and laying out a new one (what
// opening the menu asks: every text measured). The aim is 2 ms or less for the layout.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "menus/MenuColumnLayout.h"
#include "menus/SelectionList.h"
#include "menus/StandardLegendedMenuLabel.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"

using namespace velmora;

namespace {

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/velmora-menubench-XXXXXX";
  if (const char* home = mkdtemp(pattern)) Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
}

std::shared_ptr<MenuColumnLayout> twentyItemColumn() {
  auto column = std::make_shared<MenuColumnLayout>(ui::Rect{0, 0, 384, 900});
  auto header = std::make_shared<MenuItemHeader>();
  header->setLegend("Sky map");
  column->addItem(header);
  std::shared_ptr<MenuItem> opener;
  for (int i = 0; i < 14; ++i) {
    auto toggle = std::make_shared<StandardMenuLabel>("Setting number " + std::to_string(i + 1));
    toggle->setSelected(i % 3 == 0);
    if (i == 4) opener = toggle;
    column->addItem(toggle);
  }
  for (int i = 0; i < 4; ++i) {
    auto value = std::make_shared<StandardLegendedMenuLabel>(std::to_string(10 + i) + ":30");
    value->setLegend("Local time of the map, with the summer time of the place");
    column->addItem(value);
  }
  auto list = std::make_shared<SelectionList>();
  for (const char* option : {"None", "Lines", "Lines and names", "Lines, names and boundaries"})
    list->addItem(std::make_shared<SelectionListLabel>(option));
  column->addItem(list, opener.get());
  return column;
}

void LayOutTwentyItemColumn(benchmark::State& state) {
  prepare();
  auto column = twentyItemColumn();
  for (auto _ : state) {
    column->setNeedsLayout();
    for (auto& item : column->menuItems()) item->setNeedsLayout();
    column->layoutIfNeeded();
    benchmark::DoNotOptimize(column->contentView()->frame());
  }
}
BENCHMARK(LayOutTwentyItemColumn)->Unit(benchmark::kMillisecond);

void BuildAndLayOutTwentyItemColumn(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    auto column = twentyItemColumn();
    column->layoutIfNeeded();
    benchmark::DoNotOptimize(column->contentView()->frame());
  }
}
BENCHMARK(BuildAndLayOutTwentyItemColumn)->Unit(benchmark::kMillisecond);

}  // namespace
