// A drag on the sky map in the program's window, in each of three scenes: the whole
// program (every default layer) in the window host, started as the program starts
// (its allocator policy and its start-up work on other cores), while another thread
// queues mouse motion at 95 events a second for 3 seconds per scene, as a mouse does.
// The scenes are those of the sky view's own benchmark: a wide field (70 degrees,
// south at 40 degrees of altitude), Orion in a 20-degree field and M42 in a 2-degree
// field. Prints, per scene, the frames drawn and put on the window per second of drag
// and how long the host went on working after the scene's last event (a backlog of
// queued events).
//
// Runs on the display in DISPLAY (under xvfb-run for instance), else on SDL's dummy
// video driver. Run with EGL_PLATFORM=surfaceless. Real time: pin it to two cores
// and read it next to the machine's load.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "ProgramBench.h"
#include "app/AppDelegate.h"
#include "app/ProgramStart.h"
#include "menus/IconContainer.h"
#include "menus/MenuContainer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/host/internal/SdlEvents.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"

using namespace velmora;

namespace {

constexpr double kSettle = 0.5, kDragSeconds = 3.0, kEventsPerSecond = 95;

struct DragScene {
  const char* name;
  bool equatorial;
  double a, b;  // altitude and azimuth, or right ascension and declination (degrees)
  double fov;   // degrees
};
constexpr DragScene kScenes[] = {
    {"wide", false, 40, 180, 70},
    {"20deg", true, 84.05, -1.2, 20},
    {"2deg", true, 83.82, -5.39, 2},
};
constexpr int kSceneCount = int(sizeof kScenes / sizeof kScenes[0]);
// Each scene: set, left to settle (its zones loaded, its first frames drawn), dragged.
constexpr double kScenePeriod = kSettle + kDragSeconds + kSettle;

struct Counts {
  std::uint64_t drawn = 0, shown = 0;
  std::chrono::steady_clock::time_point at;
};

void BM_WindowDrag(benchmark::State& state) {
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (startAsTheProgramDoes(state, "window-bench", VELMORA_BUNDLE_DIR).empty()) return;
  for (auto _ : state) {
    static AppDelegate& delegate = *new AppDelegate();
    Skyview* sky = nullptr;
    Counts begun[kSceneCount], ended[kSceneCount];
    std::thread mouse;
    std::atomic<bool> mouseDone{false};
    using Steady = std::chrono::steady_clock;
    Steady::time_point launched;
    host::HostOptions options;
    options.seconds = kSceneCount * kScenePeriod;  // the host is asked to stop when the last drag has settled
    auto counts = [&sky] { return Counts{sky ? sky->frameCount() : 0, host::windowFramesPresented(), Steady::now()}; };
    auto showScene = [&sky](const DragScene& scene) {
      ProjectionManager& projection = ProjectionManager::sharedManager();
      const float rad = float(M_PI / 180);
      if (scene.equatorial)
        projection.setEyeViewEq({float(scene.a) * rad, float(scene.b) * rad});
      else
        projection.setEyeView({float(scene.a) * rad, float(scene.b) * rad});
      projection.setFov(float(scene.fov) * rad);
      if (sky) {
        sky->dispatchFovChange();
        sky->dispatchEyeViewChange();
      }
    };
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
      sky = delegate.mainViewController()->skyview();
      showScene(kScenes[0]);
      launched = Steady::now();
      mouse = std::thread([&, launched] {
        auto push = [](Uint32 type, int x, int y) {
          SDL_Event e = host::leftMouseEvent(type, x, y);
          SDL_PushEvent(&e);
        };
        auto sleepUntil = [launched](double seconds) {
          std::this_thread::sleep_until(launched + std::chrono::duration<double>(seconds));
        };
        for (int i = 0; i < kSceneCount; ++i) {
          const double start = i * kScenePeriod;
          if (i > 0) RunLoop::main().postAndWait([&, i] { showScene(kScenes[i]); });
          sleepUntil(start + kSettle);
          RunLoop::main().postAndWait([&, i] { begun[i] = counts(); });
          push(SDL_MOUSEBUTTONDOWN, 200, 300);
          int n = int(kDragSeconds * kEventsPerSecond), x = 200;
          for (int k = 1; k <= n; ++k) {
            sleepUntil(start + kSettle + k / kEventsPerSecond);
            // Back and forth across the screen, 6 points an event: more than the map
            // tools' tolerance for a resting finger, so that their flower does not open
            // under the drag and take the next scene's press.
            x = 200 + 6 * ((k / 100) % 2 ? 100 - k % 100 : k % 100);
            push(SDL_MOUSEMOTION, x, 300);
          }
          // Let go where the drag ended: a release back at the press would end a tap,
          // and the next scene's press would make it a double tap (the whole sky).
          push(SDL_MOUSEBUTTONUP, x, 300);
          // Seen by the main loop once it has taken the events queued before it.
          RunLoop::main().postAndWait([&, i] { ended[i] = counts(); });
          sleepUntil(start + kScenePeriod);
        }
        mouseDone = true;
      });
    };
    int status = host::runWindow(options, launch);
    // A drag the host had not caught up with when it stopped still gets its last look.
    while (mouse.joinable() && !mouseDone.load()) RunLoop::main().runOnce(0.01);
    if (mouse.joinable()) mouse.join();
    if (status != 0 || !sky) {
      state.SkipWithError("no window or no sky map");
      return;
    }
    for (int i = 0; i < kSceneCount; ++i) {
      const std::string name = kScenes[i].name;
      const double dragEnd = std::chrono::duration<double>(begun[i].at - launched).count() + kDragSeconds;
      state.counters[name + "_drawn_per_s"] = double(ended[i].drawn - begun[i].drawn) / kDragSeconds;
      state.counters[name + "_shown_per_s"] = double(ended[i].shown - begun[i].shown) / kDragSeconds;
      state.counters[name + "_overrun_s"] = std::chrono::duration<double>(ended[i].at - launched).count() - dragEnd;
    }
  }
}
BENCHMARK(BM_WindowDrag)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
