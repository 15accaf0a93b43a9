// The full-screen night graph of a star on a tablet in landscape (1024 x 768): the graph
// made (with the Moon's times and the Sun's and Moon's paths), given its samples and
// twilights, laid out and drawn. Aim: 20 ms or less.
#include <benchmark/benchmark.h>

#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

using namespace velmora;

namespace {

void BM_FullScreenNightGraph(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  SolarSystemCatalog& catalog = SolarSystemCatalog::sharedCatalog();
  // Vega's place: any star would do.
  const Value times = catalog.computeRiseAndSetTimesForRightAscension(4.8736f, 0.6769f, false);
  const Value twilights = catalog.twilights();
  for (auto _ : state) {
    VisibilityDetailedViewGraph graph({0, 0, 1024, 768}, true);
    graph.setTwilights(twilights);
    graph.setRiseAndSetTimes(times);
    graph.setFrame({0, 0, 1024, 768});
    auto context = graphics::Context::create({1024, 768});
    graph.render(*context);
    benchmark::DoNotOptimize(context->image());
  }
}
BENCHMARK(BM_FullScreenNightGraph)->Unit(benchmark::kMillisecond);

}  // namespace
