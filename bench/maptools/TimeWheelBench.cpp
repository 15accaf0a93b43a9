// One tick of a spinning time-slider wheel in the launched application on a 1024 x 768
// tablet screen in landscape: the wheel hands its phase to the slider, the slider sets
// the fixed date, the map is recomputed for it (solar system, projection, sky view) and
// the screen is composed with the sky map drawn. Aim: 16 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/SkyviewTimeSliderView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "skymap/Skyview.h"

using namespace velmora;

namespace {

void BM_SpinningTimeWheelTick(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-wheelbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto clock = std::make_shared<ManualClock>(795735020.0);  // 2026-03-20 21:30 UTC
  Clock::setCurrent(clock);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  auto delegate = std::make_unique<AppDelegate>(MainViewController::defaultPlaceServices());
  if (!delegate->didFinishLaunching()) {
    state.SkipWithError("the application did not launch");
    return;
  }
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr);
  for (int i = 0; i < 40; ++i) {
    clock->advance(0.01);
    RunLoop::main().runFor(0);
  }
  MainViewController& controller = *delegate->mainViewController();
  SkyviewTimeSliderView* slider =
      controller.menuManager()->menuContainer().timeSliderContainer().skyviewTimeSliderView();
  if (!slider) {
    state.SkipWithError("no time slider");
    return;
  }
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  app.composeScreen();
  float phase = 0;
  for (auto _ : state) {
    // 100 points a second in hour mode: 1.1 points (40 s of map time) a tick.
    phase += 1.1f;
    clock->advance(0.011);
    slider->flyWheelView().setPhase(phase);
    slider->flywheelHasMovedBy(slider->flyWheelView(), phase);
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(app.composeScreen());
  }
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
  RunLoop::main().runFor(0);
  delegate.reset();
  RunLoop::main().runFor(0);
  Clock::setCurrent(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_SpinningTimeWheelTick)->Unit(benchmark::kMillisecond);

}  // namespace
