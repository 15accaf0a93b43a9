// An NGC range page appearing on a tablet: the 200 numbers' visibility computed in one pass
// over the deep-sky records, the rows built and the table laid out. Aim: 20 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void BM_NgcRangePageAppears(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-ngcbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto page = std::make_shared<CatalogNGCSubsectionView>(200, 399);
  window->addSubview(page->view());
  auto& app = ui::Application::shared();
  for (auto _ : state) {
    page->viewDidAppear(false);
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(page->displayedRows().size());
    page->viewDidDisappear(false);
  }
  page->view()->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_NgcRangePageAppears)->Unit(benchmark::kMillisecond);

}  // namespace
