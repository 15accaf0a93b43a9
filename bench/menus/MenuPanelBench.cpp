// One step of a menu panel drag on a 1024 x 768 tablet screen in landscape: the finger
// moves on the handle, the behaviour moves the panel, the container lays it out again
// (zones, masks, backgrounds, handle) and the screen is composed. Aim: 4 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "menus/DynamicBehavior.h"
#include "menus/Menu.h"
#include "menus/MenuContainer.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

class BenchMenu : public Menu {
 public:
  BenchMenu() : Menu("BenchMenu") {
    tag_ = 1;
    dynamicBehaviorPortrait_ = std::make_unique<MinimalToFullBehavior>(768, 270, 300);
    dynamicBehaviorLandscape_ = std::make_unique<MinimalToFullBehavior>(1024, 300, 330);
    dynamicBehaviorLandscape_->setLandscapeMode(true);
    dynamicBehaviorPortrait_->setInitialPosition(400);
    dynamicBehaviorLandscape_->setInitialPosition(400);
  }
};

void BM_MenuPanelDragStep(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-menubench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto& settings = SettingsManager::sharedManager();
  for (const char* key : {kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey}) settings.setBool(key, true);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto container = std::make_shared<MenuContainer>(window->bounds());
  window->addSubview(container);
  container->setMenu(std::make_shared<BenchMenu>());
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  app.composeScreen();
  auto& h = container->handle();
  ui::Point p = h.convertPointTo(h.bounds().center(), nullptr);
  double t = 1;
  app.sendTouches({{1, ui::TouchPhase::Began, p}}, t);
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 200 points, 10 points a step at 0.05 s: a slow drag.
    const double dx = (step++ / 20) % 2 ? -10 : 10;
    p.x += dx;
    t += 0.05;
    app.sendTouches({{1, ui::TouchPhase::Moved, p}}, t);
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  app.sendTouches({{1, ui::TouchPhase::Ended, p}}, t + 0.05);
  container->removeMenu(false);
  container->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_MenuPanelDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
