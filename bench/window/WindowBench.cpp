// A drag on the sky map in the program's window: the whole program (every default
// layer, a 70-degree field looking south) in the window host, while another thread
// queues mouse motion at 95 events a second for 3 seconds, as a mouse does. Prints
// the frames drawn and put on the window per second of drag, and how long the host
// went on working after the last event (a backlog of queued events).
//
// Runs on the display in DISPLAY (under xvfb-run for instance), else on SDL's dummy
// video driver. Run with EGL_PLATFORM=surfaceless. Real time: pin it to two cores
// and read it next to the machine's load.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "menus/IconContainer.h"
#include "menus/MenuContainer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/host/Host.h"
#include "platform/host/internal/SdlEvents.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"

using namespace velmora;

namespace {

constexpr double kDragStart = 0.5, kDragSeconds = 3.0, kEventsPerSecond = 95;

void BM_WindowDrag(benchmark::State& state) {
  setLogSink([](std::string_view) {});
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  char pattern[] = "/tmp/velmora-window-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary home");
    return;
  }
  Paths::setHome(pattern);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  for (auto _ : state) {
    static AppDelegate& delegate = *new AppDelegate();
    Skyview* sky = nullptr;
    std::uint64_t drawnAtStart = 0, shownAtStart = 0;
    std::thread mouse;
    using Steady = std::chrono::steady_clock;
    Steady::time_point launched;
    host::HostOptions options;
    options.seconds = kDragStart + kDragSeconds;  // the host is asked to stop when the drag ends
    auto launch = [&] {
      // A user past the first start: the first-use help, which takes every touch while
      // it shows, and the icon bar's demonstration acknowledged.
      SettingsManager::resetDefaultsIfNeeded();
      for (const char* key :
           {kMenuIconsHaveBeenSwappedOnce, kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey})
        SettingsManager::sharedManager().setBool(key, true);
      delegate.didFinishLaunching();
      // Paris, 2026-12-12 21:00 UTC (the map reads it as clock time at the place).
      TimeManager::sharedManager().setDate(818802000.0);
      ProjectionManager& projection = ProjectionManager::sharedManager();
      projection.setEyeView({float(40 * M_PI / 180), float(M_PI)});
      projection.setFov(float(70 * M_PI / 180));
      sky = delegate.mainViewController()->skyview();
      if (sky) {
        sky->dispatchFovChange();
        sky->dispatchEyeViewChange();
        drawnAtStart = sky->frameCount();
      }
      shownAtStart = host::windowFramesPresented();
      launched = Steady::now();
      mouse = std::thread([launched] {
        auto push = [](Uint32 type, int x, int y) {
          SDL_Event e = host::leftMouseEvent(type, x, y);
          SDL_PushEvent(&e);
        };
        std::this_thread::sleep_until(launched + std::chrono::duration<double>(kDragStart));
        push(SDL_MOUSEBUTTONDOWN, 300, 400);
        int n = int(kDragSeconds * kEventsPerSecond);
        for (int k = 1; k <= n; ++k) {
          std::this_thread::sleep_until(launched + std::chrono::duration<double>(kDragStart + k / kEventsPerSecond));
          // Back and forth across the screen, 4 points an event.
          int x = 300 + 4 * ((k / 100) % 2 ? 100 - k % 100 : k % 100);
          push(SDL_MOUSEMOTION, x, 400);
        }
        push(SDL_MOUSEBUTTONUP, 300, 400);
      });
    };
    int status = host::runWindow(options, launch);
    double returned = std::chrono::duration<double>(Steady::now() - launched).count();
    if (mouse.joinable()) mouse.join();
    if (status != 0 || !sky) {
      state.SkipWithError("no window or no sky map");
      return;
    }
    state.counters["drawn_per_s"] = double(sky->frameCount() - drawnAtStart) / kDragSeconds;
    state.counters["shown_per_s"] = double(host::windowFramesPresented() - shownAtStart) / kDragSeconds;
    state.counters["overrun_s"] = returned - (kDragStart + kDragSeconds);
  }
}
BENCHMARK(BM_WindowDrag)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
