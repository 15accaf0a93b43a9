// A star's detailed page on a tablet in landscape (1024 x 768): the page made, filled from
// the catalogue (identifiers, coordinates, rise and set, characteristics), laid out and
// drawn into the screen. Aim: 50 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/ObjectDetailedView.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void BM_StarDetailedPage(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-detailbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto& app = ui::Application::shared();
  // The brightest star of the list stands for any star.
  const Value stars = StarsCatalog::sharedCatalog().mainStars()["allStars"];
  const Value star = stars.size() ? stars[0] : Value();
  const Value times = SolarSystemCatalog::sharedCatalog().computeRiseAndSetTimesForRightAscension(
      static_cast<float>(star["rightAscension"].toDouble()), static_cast<float>(star["declination"].toDouble()), false,
      Equator::j2000);
  for (auto _ : state) {
    auto page = std::make_shared<ObjectDetailedView>("StarDetailedView");
    page->setObject(star);
    page->setRiseAndSetTimes(times);
    window->addSubview(page->view());
    page->identifiersDetailedView()->addIdentifiers({"HR 7001", "HD 172167", "HIP 91262", "SAO 67174", "alpha Lyr"});
    page->refreshInterface();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
    page->view()->removeFromSuperview();
  }
  RunLoop::main().runFor(0);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_StarDetailedPage)->Unit(benchmark::kMillisecond);

}  // namespace
