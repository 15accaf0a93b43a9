// On a phone in portrait: a tapped object's short page pulled up to its full page, as the
// phone's catalogue menu does it (the menu opened on the short page, then grown to full
// height), until the first composed frame of the full page. Jupiter, the Moon, Vega and
// M31. Aim: 300 ms or less each (a user waits for the page to follow the finger).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/DeepSkyCatalog.h"
#include "detailviews/ObjectPageMakers.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void pullUpToFullPage(benchmark::State& state, char kind, std::int64_t index) {
  char pattern[] = "/tmp/velmora-pullupbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  installObjectPageMakers();
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto& app = ui::Application::shared();
  const Value tapped(Value::Dictionary{{"index", Value(index)}, {"kind", Value(std::string(1, kind))}});
  for (auto _ : state) {
    auto menu = std::make_shared<CatalogsMenuIPhone>(tapped, kind, true);
    window->addSubview(menu->view());
    menu->layoutSubviews();
    menu->switchToMaximalView();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
    if (menu->displayedViewContent()) menu->displayedViewContent()->cancelPendingInternetAccesses();
    menu->view()->removeFromSuperview();
  }
  RunLoop::main().runFor(0);
  std::filesystem::remove_all(home);
}

void BM_PhonePullUpJupiter(benchmark::State& state) { pullUpToFullPage(state, 'P', 6); }
void BM_PhonePullUpMoon(benchmark::State& state) { pullUpToFullPage(state, 'P', 2); }
void BM_PhonePullUpStar(benchmark::State& state) { pullUpToFullPage(state, 'S', 3); }
void BM_PhonePullUpM31(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  pullUpToFullPage(state, 'D', m31["index"].toInteger());
}

BENCHMARK(BM_PhonePullUpJupiter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhonePullUpMoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhonePullUpStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhonePullUpM31)->Unit(benchmark::kMillisecond);

}  // namespace
