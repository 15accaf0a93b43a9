// The "Main satellites" section of Saturn on a tablet: one tap on the next arrow, which
// computes the eight moons, the planet and the Earth for the new instant, refreshes the
// close-up and draws it. Aim: 10 ms or less.
#include <benchmark/benchmark.h>

#include "detailviews/PlanetCloseupDisplay.h"
#include "detailviews/PlanetsSatelittesDateArrows.h"
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"
#include "detailviews/PlanetsSatellitesGraph.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

using namespace velmora;

namespace {

void BM_CloseupArrowStep(benchmark::State& state) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  PlanetsSatellitesDetailedViewGraph section;
  section.setFrame({0, 0, 600, 0});
  section.setObject(Value(Value::Dictionary{{"index", Value(int64_t{7})}, {"kind", Value("P")}}));
  section.computeSatellitesPosition();
  auto& closeup = *section.planetsSatellitesGraph()->planetCloseupDisplay();
  auto context = graphics::Context::create({600, 150});
  for (auto _ : state) {
    section.planetsSatelittesDateArrows()->nextButtonPressed();
    section.planetsSatelittesDateArrows()->nextButtonPressedEnd();
    closeup.drawRect(*context, closeup.bounds());
    context->flush();
  }
}
BENCHMARK(BM_CloseupArrowStep)->Unit(benchmark::kMillisecond);

}  // namespace
