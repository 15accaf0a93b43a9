// The map overlay on a 1024 x 768 tablet screen in landscape with the flower of map tools
// open and the ruler shown: the ruler's angle is measured again and the overlay (texts,
// compass, ruler, the seven tools and the close button) composed, as after a pan of the
// map under the open flower. Aim: 4 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "menus/MapOverlay.h"
#include "menus/MapTargetToolsSkyView.h"
#include "menus/RulerOverlay.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

void BM_MapOverlayWithOpenFlower(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-overlaybench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto& settings = SettingsManager::sharedManager();
  settings.setBool(kShowRulerKey, true);
  for (const char* key : {"AzimuthalCoordinates", "EquatorialCoordinates", "FOVDisplay", "LocalTimeDisplay"})
    settings.setBool(key, true);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  ProjectionManager::sharedManager().setFrame(window->bounds());
  auto overlay = std::make_shared<MapOverlay>(window->bounds());
  overlay->setHidden(false);
  window->addSubview(overlay);
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  // A long touch on the map, as the sky view hands it to the tools.
  MapTargetToolsSkyView& tools = *overlay->mapTargetToolsSkyView();
  auto touch = std::make_shared<ui::Touch>(1, window.get(), ui::Point{512, 384}, 1);
  tools.touchesBegan({touch}, ui::Event(1, {touch}));
  RunLoop::main().runFor(0.8);
  touch->moveTo({512, 384}, 2, ui::TouchPhase::Ended);
  tools.touchesEnded({touch}, ui::Event(2, {touch}));
  if (!tools.isActive()) state.SkipWithError("the flower did not open");
  app.composeScreen();
  RulerOverlay& ruler = *overlay->rulerOverlay();
  for (auto _ : state) {
    ruler.updateDistanceString();
    ruler.setNeedsDisplay();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  overlay->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_MapOverlayWithOpenFlower)->Unit(benchmark::kMillisecond);

}  // namespace
