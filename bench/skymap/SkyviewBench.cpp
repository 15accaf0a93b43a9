// One frame of the sky view at 1024 x 768 points with every layer that is part of
// the program, at fields of view of 90, 30, 5, 2 and 0.5 degrees. The frame includes
// reading the picture back for the screen, as the program does.
// Run with EGL_PLATFORM=surfaceless (and LP_NUM_THREADS as on the target machine).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"

using namespace velmora;

namespace {

// A fresh home folder and the sky view, made once for the whole run.
struct Scene {
  Scene() {
    setLogSink([](std::string_view) {});
    // The nearby-towns request is refused at once: no network in a benchmark.
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    char pattern[] = "/tmp/velmora-skyview-bench-XXXXXX";
    if (mkdtemp(pattern)) home = pattern;
    Paths::setHome(home);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    // 2026-03-20 21:30:20 UTC: a fixed sky.
    Clock::setCurrent(std::make_shared<ManualClock>(795735020.0));
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    view = Skyview::create(ui::Rect{{0, 0}, {1024, 768}});
  }
  std::string home;
  std::shared_ptr<Skyview> view;
};

Scene& scene() {
  static Scene& s = *new Scene();
  return s;
}

void BM_SkyviewFrame(benchmark::State& state) {
  Scene& s = scene();
  if (!s.view) {
    state.SkipWithError("no OpenGL ES 1.1 context");
    return;
  }
  ProjectionManager& projection = ProjectionManager::sharedManager();
  projection.setEyeView({float(35 * M_PI / 180), float(180 * M_PI / 180)});
  projection.setFov(float(state.range(0) / 10.0 * M_PI / 180));
  s.view->dispatchFovChange();
  s.view->dispatchEyeViewChange();
  for (auto _ : state) s.view->drawView();
  state.counters["fov_deg"] = state.range(0) / 10.0;
}
BENCHMARK(BM_SkyviewFrame)->Arg(900)->Arg(300)->Arg(50)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
