// From a touched object to the first composed frame of its page on a tablet in landscape:
// the page made by the menus' maker for the kind and index, filled from its catalogue,
// laid out and drawn. A star, M31, Jupiter and the space station. Aim: 100 ms or less each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogsMenuContent.h"
#include "catalogues/DeepSkyCatalog.h"
#include "detailviews/ObjectPageMakers.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void tapToPage(benchmark::State& state, const std::string& kind, std::uint32_t index) {
  char pattern[] = "/tmp/velmora-tapbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto& app = ui::Application::shared();
  for (auto _ : state) {
    std::shared_ptr<CatalogsMenuContent> page = detailedViewForKind(kind, index);
    if (!page) {
      state.SkipWithError("no page");
      break;
    }
    window->addSubview(page->view());
    page->contentDidAppear();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
    page->cancelPendingInternetAccesses();
    page->view()->removeFromSuperview();
  }
  RunLoop::main().runFor(0);
  std::filesystem::remove_all(home);
}

void BM_TapToPageStar(benchmark::State& state) { tapToPage(state, "S", 100); }
void BM_TapToPageM31(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  tapToPage(state, "D", static_cast<std::uint32_t>(m31["index"].toInteger()));
}
void BM_TapToPageJupiter(benchmark::State& state) { tapToPage(state, "P", 6); }
void BM_TapToPageStation(benchmark::State& state) { tapToPage(state, "Sat", 249); }

BENCHMARK(BM_TapToPageStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapToPageM31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapToPageJupiter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapToPageStation)->Unit(benchmark::kMillisecond);

}  // namespace
