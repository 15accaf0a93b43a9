// The full-screen night graph of a star on a tablet in landscape (1024 x 768): the graph
// made (with the Moon's times and the Sun's and Moon's paths), given its samples and
// twilights, laid out and drawn. Aim: 20 ms or less. Then the station's passes section.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/SatellitesPassagesDetailedView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "orbit/SatellitesComputer.h"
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
  const Value times = catalog.computeRiseAndSetTimesForRightAscension(4.8736f, 0.6769f, false, Equator::j2000);
  const Value twilights = RiseSetComputer::sharedComputer().twilightsOfNight();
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

namespace {

// The station's passes section: its coming passes computed and one pass graph each drawn
// (the section open). Aim: 50 ms or less.
void BM_StationPassesSection(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  SatellitesComputer computer;
  for (auto _ : state) {
    SatellitesPassagesDetailedView section;
    section.setFrame({0, 0, 600, 0});
    section.setTrajectories(computer.computeNextPasses(249));  // the station's record
    section.setExtented(true);
    section.layoutSubviews();
    const double height = std::max<double>(1, section.neededHeight());
    section.setFrame({0, 0, 600, height});
    auto context = graphics::Context::create({600, height});
    section.render(*context);
    benchmark::DoNotOptimize(context->image());
  }
}
BENCHMARK(BM_StationPassesSection)->Unit(benchmark::kMillisecond);

}  // namespace
