// The satellites page of the largest type of the bundle's index: made (which propagates
// every satellite of the type once, to know which are above the horizon now) and its rows
// fetched for showing. Aim: 50 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "browser/CatalogSatellitesViews.h"
#include "catalogues/SatellitesCatalog.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"

using namespace velmora;

namespace {

void BM_LargestSatelliteTypePage(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-satellitesbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  const Value index = SatellitesCatalog::satellitesIndex();
  std::string largest;
  std::size_t size = 0;
  for (const auto& [type, satellites] : index.dictionary())
    if (satellites.size() > size) {
      size = satellites.size();
      largest = type;
    }
  for (auto _ : state) {
    auto page = std::make_shared<CatalogSatellitesView>(index[largest].array(), largest);
    page->view();
    page->viewDidAppear(false);
    benchmark::DoNotOptimize(page->displayedRows().size());
  }
  state.SetLabel(largest + ", " + std::to_string(size) + " satellites");
}
BENCHMARK(BM_LargestSatelliteTypePage)->Unit(benchmark::kMillisecond);

}  // namespace
