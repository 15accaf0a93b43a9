// The two drawings a pan of the telescope view redoes at 1024 x 768 points: the eyepiece
// mask (surround, clear circle, double cross-hair, handles and frame dots) drawn into its
// picture, and a sky-view frame holding only the Telrad rings (the frame's own clearing
// and read-back included). Run with EGL_PLATFORM=surfaceless.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "app/ServiceWiring.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "skymap/SkyviewLayers.h"
#include "telescope/EyepieceMasking.h"
#include "telescope/OpticsManager.h"

using namespace velmora;

namespace {

struct TelescopeScene {
  TelescopeScene() {
    setLogSink([](std::string_view) {});
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    char pattern[] = "/tmp/velmora-telescope-bench-XXXXXX";
    if (mkdtemp(pattern)) Paths::setHome(pattern);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    wireSharedServices();
    Clock::setCurrent(std::make_shared<ManualClock>(8.0e8));
    SettingsManager::resetDefaultsIfNeeded();
    SettingsManager::sharedManager().setBool("Telrad", true);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    OpticsManager& optics = OpticsManager::sharedManager();
    for (const OpticElementPtr& e : optics.elementsOfKind(kOpticsElementReticle))
      if (e->integer("reticleKind") == 1) optics.selectOpticElement(e);
    mask = std::make_shared<EyepieceMasking>(ui::Rect{0, 0, 1024, 768});
    view = Skyview::create(ui::Rect{{0, 0}, {1024, 768}});
    if (view)
      for (int slot = 0; slot < kSkyviewSlotCount; ++slot)
        if (slot != kTelradRenderer) view->setRenderer(slot, nullptr);
    ProjectionManager::sharedManager().setFov(float(20 * M_PI / 180));
  }
  std::shared_ptr<EyepieceMasking> mask;
  std::shared_ptr<Skyview> view;
};

TelescopeScene& telescopeScene() {
  static TelescopeScene& s = *new TelescopeScene();
  return s;
}

void BM_EyepieceMaskRedraw(benchmark::State& state) {
  TelescopeScene& s = telescopeScene();
  float angle = 0;
  for (auto _ : state) {
    s.mask->setFrameAngles(angle, angle + 0.5f);  // a pan turns both frames
    angle += 0.01f;
    benchmark::DoNotOptimize(s.mask->snapshot());
  }
}
BENCHMARK(BM_EyepieceMaskRedraw)->Unit(benchmark::kMillisecond);

void BM_TelradFrame(benchmark::State& state) {
  TelescopeScene& s = telescopeScene();
  if (!s.view) {
    state.SkipWithError("no OpenGL ES 1.1 context");
    return;
  }
  for (auto _ : state) {
    s.view->dispatchEyeViewChange();
    s.view->drawView();
    benchmark::DoNotOptimize(s.view->presentedFrame());
  }
}
BENCHMARK(BM_TelradFrame)->Unit(benchmark::kMillisecond);

}  // namespace
