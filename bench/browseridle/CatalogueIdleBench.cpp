// The open catalogue menu left alone in the program's window: the whole program started
// as it starts (its allocator policy, its services, its first frames), a tablet's screen
// in landscape, the catalogue opened as the find icon opens it, then no input for
// kIdleSeconds while the menu's star field drifts a step every 0.1 s. Prints the
// process's processor time over those seconds as a share of one core (all its threads,
// and its main thread alone), and the frames put on the window per second.
//
// Runs on the display in DISPLAY (under xvfb-run for instance; a window manager around
// it fits the window to the display, often at a fraction of a pixel a point), else on
// SDL's dummy video driver. Run with EGL_PLATFORM=surfaceless. Real time: pin it to two
// cores (taskset -c 2,3) and read it next to the machine's load.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "ProgramBench.h"
#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/ProgramStart.h"
#include "browser/CatalogsMenuIPhone.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/ui/Screen.h"
#include "support/PastFirstUseHelps.h"

using namespace velmora;

namespace {

constexpr double kSettleSeconds = 2.0, kIdleSeconds = 10.0;

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Reading {
  double process = 0, mainThread = 0;
  std::uint64_t frames = 0;
};

Reading readNow() {
  return {cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), cpuSeconds(CLOCK_THREAD_CPUTIME_ID), host::windowFramesPresented()};
}

void BM_CatalogueIdle(benchmark::State& state) {
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (startAsTheProgramDoes(state, "catalogue-idle", VELMORA_BUNDLE_DIR).empty()) return;
  for (auto _ : state) {
    static AppDelegate& delegate = *new AppDelegate();
    bool opened = false;
    Reading begun, ended;
    std::shared_ptr<Timer> begin, end;
    host::HostOptions options;
    options.seconds = kSettleSeconds + kIdleSeconds + 0.5;
    auto launch = [&] {
      // A user past the first start: no first-use help over the menu.
      velmora::testing::markFirstUseHelpsSeen();
      delegate.didFinishLaunching();
      MenuManager& menus = *delegate.mainViewController()->menuManager();
      for (auto& set : menus.menuContainer().iconContainer().iconsSets())
        for (auto& icon : set)
          if (icon->tag() == MenuManager::kFindIconTag && !opened) {
            icon->sendActionsForControlEvents(ui::kTouchUpInside);
            opened = true;
          }
      begin = Timer::schedule(
          kSettleSeconds, false, [&](Timer&) { begun = readNow(); }, RunLoop::main());
      end = Timer::schedule(
          kSettleSeconds + kIdleSeconds, false, [&](Timer&) { ended = readNow(); }, RunLoop::main());
    };
    const int status = host::runWindow(options, launch);
    if (status != 0 || !opened || ended.frames == 0) {
      state.SkipWithError("no window, no catalogue menu, or the idle seconds never ended");
      return;
    }
    state.counters["core_share_percent"] = 100 * (ended.process - begun.process) / kIdleSeconds;
    state.counters["main_thread_percent"] = 100 * (ended.mainThread - begun.mainThread) / kIdleSeconds;
    state.counters["frames_per_s"] = double(ended.frames - begun.frames) / kIdleSeconds;
    state.counters["points_per_pixel"] = 1 / ui::Screen::main().scale();
  }
}
BENCHMARK(BM_CatalogueIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
