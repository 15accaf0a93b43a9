// One frame of the sky view at 1024 x 768 points with every layer that is part of
// the program, seen from Paris on 2026-12-12 at 21:00 UTC: three views (south at 40
// degrees of altitude with a 70-degree field, Orion in a 20-degree field, M42 in a
// 2-degree field) and fields of view of 90, 30, 5, 2 and 0.5 degrees to the south.
// The frame includes reading the picture back for the screen, as the program does.
// Run with EGL_PLATFORM=surfaceless (and LP_NUM_THREADS as on the target machine).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "app/ProgramStart.h"
#include "app/ServiceWiring.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/sensors/LocationProvider.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"

using namespace velmora;

namespace {

// A fresh home folder and the sky view, made once for the whole run.
struct Scene {
  Scene() {
    applyProgramHeapPolicy();  // as the program does first
    setLogSink([](std::string_view) {});
    // The nearby-towns request is refused at once: no network in a benchmark.
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    char pattern[] = "/tmp/velmora-skyview-bench-XXXXXX";
    if (mkdtemp(pattern)) home = pattern;
    Paths::setHome(home);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    // The services the program wires before it makes any of them.
    wireSharedServices();
    // A fixed sky: the clock, the place and the map's date, set as the program sets
    // them for --date and --location before it makes the map.
    const Date instant = parseISODate("2026-12-12T21:00:00Z").value_or(0);
    Clock::setCurrent(std::make_shared<ManualClock>(instant));
    SettingsManager::resetDefaultsIfNeeded();
    if (auto paris = parseLocationOption("48.8566,2.3522,Europe/Paris"))
      GeolocationManager::sharedManager().takeLocationFix(*paris);
    TimeManager::sharedManager().setDate(TimeManager::dateShowingInstant(instant));
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    view = Skyview::create(ui::Rect{{0, 0}, {1024, 768}});
    // What the program's overlay and menus draw over the map on the tablet, which the
    // names keep off: the compass and its ring's disc, the room of the icon bar's icons
    // and their glows.
    if (view)
      view->setCoverings([](std::vector<Skyview::Covering>& covers) {
        covers.push_back({{964, 0, 60, 60}, {974, 10, 40, 40}, 20});
        covers.push_back({{16, 272, 64, 224}, {}, 0});
        for (const double top : {272.0, 352.0, 432.0}) covers.push_back({{16, top, 64, 64}, {17, top + 1, 62, 62}, 31});
      });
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

struct View {
  bool equatorial;
  double a, b;  // altitude and azimuth, or right ascension and declination (degrees)
  double fov;   // degrees
};

void BM_SkyviewView(benchmark::State& state, View v) {
  Scene& s = scene();
  if (!s.view) {
    state.SkipWithError("no OpenGL ES 1.1 context");
    return;
  }
  ProjectionManager& projection = ProjectionManager::sharedManager();
  const float rad = float(M_PI / 180);
  if (v.equatorial)
    projection.setEyeViewEq({float(v.a) * rad, float(v.b) * rad});
  else
    projection.setEyeView({float(v.a) * rad, float(v.b) * rad});
  projection.setFov(float(v.fov) * rad);
  s.view->dispatchFovChange();
  s.view->dispatchEyeViewChange();
  s.view->drawView();  // what the view loads on its first frame there
  for (auto _ : state) s.view->drawView();
}
BENCHMARK_CAPTURE(BM_SkyviewView, south70, View{false, 40, 180, 70})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkyviewView, orion20, View{true, 84.05, -1.2, 20})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkyviewView, m42_2, View{true, 83.82, -5.39, 2})->Unit(benchmark::kMillisecond);

}  // namespace
