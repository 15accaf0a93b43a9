// One composed frame of the catalogue browser's root list over its backgrounds, in
// landscape on a tablet and on a phone: the star field takes a tick (so it is drawn
// again, as ten times a second on screen), then the screen is composed. Aim: 8 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogGridBackground.h"
#include "browser/CatalogHologramView.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogStarsBackground.h"
#include "browser/CatalogsMenuIPhone.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

void BM_BrowserRootFrame(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-browserbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto idiom = state.range(0) ? ui::UserInterfaceIdiom::Pad : ui::UserInterfaceIdiom::Phone;
  ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto stars = CatalogStarsBackground::make(window->bounds());
  stars->pauseAnimation();  // ticked by hand below
  window->addSubview(stars);
  window->addSubview(std::make_shared<CatalogGridBackground>(window->bounds()));
  auto hologram = std::make_shared<CatalogHologramView>(window->bounds());
  window->addSubview(hologram);
  hologram->setDisplayedImageName(std::string("DefocusMore.png"));
  auto root = std::make_shared<CatalogRootView>();
  window->addSubview(root->view());
  root->viewWillAppear(false);
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  app.composeScreen();
  for (auto _ : state) {
    stars->tick();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  root->view()->removeFromSuperview();
  stars->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_BrowserRootFrame)->Arg(1)->Arg(0)->ArgName("tablet")->Unit(benchmark::kMillisecond);

// One composed frame of the open catalogue menu in its panel (icon bar, header, root list
// over the star field, grid and hologram) at 1024x768 and 568x320, the star field ticked
// by hand. The tablet size shows the phone menu until the tablet's own menu exists.
void BM_BrowserMenuFrame(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-browserbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto idiom = state.range(0) ? ui::UserInterfaceIdiom::Pad : ui::UserInterfaceIdiom::Phone;
  ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto manager = std::make_shared<MenuManager>();
  window->addSubview(manager->view());
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  manager->menuContainer().setMenu(menu);
  manager->addChildViewController(menu);
  menu->starsBackground()->pauseAnimation();  // ticked by hand below
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  app.composeScreen();
  for (auto _ : state) {
    menu->starsBackground()->tick();
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  manager->menuContainer().removeMenu(false);
  manager->view()->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_BrowserMenuFrame)->Arg(1)->Arg(0)->ArgName("tablet")->Unit(benchmark::kMillisecond);

}  // namespace
