// One composed frame of the tablet catalogue menu at 1024x768, mid-way through opening an
// object from the list (the list sliding to the left column while the root list has faded).
// Aim: 8 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogBrowser.h"
#include "browser/CatalogsMenuIPad.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void BM_TabletMenuMidTransitionFrame(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-tabletbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto clock = std::make_shared<ManualClock>(0.0);
  Clock::setCurrent(clock);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto manager = std::make_shared<MenuManager>();
  window->addSubview(manager->view());
  registerCatalogBrowser(*manager);
  auto menu = std::make_shared<CatalogsMenuIPad>();
  manager->menuContainer().setMenu(menu);
  manager->addChildViewController(menu);
  auto object = std::make_shared<CatalogsMenuContent>("BenchObjectPage");
  object->setIsObjectDetailedView(true);
  menu->pushObjectContent(object);
  // Past the root list's fade, half-way through the list's slide.
  for (int i = 0; i < 3; ++i) {
    clock->advance(0.1);
    RunLoop::main().runFor(0);
  }
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  app.composeScreen();
  for (auto _ : state) {
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  manager->menuContainer().removeMenu(false);
  Clock::setCurrent(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_TabletMenuMidTransitionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
