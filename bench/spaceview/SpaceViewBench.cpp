// One frame of the space view at 1024 x 768 points, its names kept off what the program
// draws over it: near the Earth (the Earth and the Moon as spheres, the Sun's sprite and
// glow), near Saturn (the globe, its rings and moons), far out (the planets as points on
// their orbits) and around the Earth's orbit with a comet's whole tail, an asteroid, the
// main belt and the Milky Way behind. The frame includes reading the picture back for the
// screen, as the program does; set VELMORA_BENCH_SCREENSHOTS to a folder to keep a picture
// of each.
// Run with EGL_PLATFORM=surfaceless (and LP_NUM_THREADS as on the target machine).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/SolarSystemBodyMinorManagers.h"
#include "spaceview/SolarSystemObjectManager.h"
#include "spaceview/SpaceView.h"

using namespace velmora;

namespace {

// A fresh home folder and the space view, made once for the whole run.
struct Scene {
  Scene() {
    setLogSink([](std::string_view) {});
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    char pattern[] = "/tmp/velmora-spaceview-bench-XXXXXX";
    if (mkdtemp(pattern)) home = pattern;
    Paths::setHome(home);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    // 2026-03-20 21:30:20 UTC: a fixed solar system.
    auto clock = std::make_shared<ManualClock>(795735020.0);
    Clock::setCurrent(clock);
    wireSharedServices();
    SolarSystemEnvironment environment;
    environment.mapDate = [clock] { return clock->now(); };
    SolarSystemComputer::setEnvironment(std::move(environment));
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    view = SpaceView::create(ui::Rect{{0, 0}, {1024, 768}});
    // What the program's overlay and menus draw over the view on the tablet, which the
    // names keep off: the scale's legend, the icon bar's two icons, the scale slider.
    if (view)
      view->setCoverings([](std::vector<ui::Rect>& covers) {
        covers.insert(covers.end(), {{835, 0, 126, 49}, {16, 312, 64, 64}, {16, 392, 64, 64}, {974, 0, 50, 768}});
      });
  }
  std::string home;
  std::shared_ptr<SpaceView> view;
};

Scene& scene() {
  static Scene& s = *new Scene();
  return s;
}

// The scene to draw in, or none (the benchmark then skips, saying why).
Scene* drawingScene(benchmark::State& state) {
  Scene& s = scene();
  if (s.view) return &s;
  state.SkipWithError("no OpenGL ES 1.1 context");
  return nullptr;
}

// Puts the camera at a scale (mode), looking from eye at the distance given in that
// scale's units towards its centre, and draws one frame: what a flight there leaves.
void placeCamera(Scene& s, int mode, AltAz eye, float distance) {
  SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  camera.setViewMode(mode);
  camera.setEyeView(eye);
  camera.setCameraTarget({{0, 0, 0}});
  camera.setCameraDistance(distance);
  s.view->dispatchFovChange();
  s.view->dispatchEyeViewChange();
  s.view->drawView();
}

enum Place { kNearEarth, kNearSaturn, kFarOut, kSmallBodies };

// Searches the catalogue's comets for one inside 4 AU of the Sun (its whole tail).
bool findCometNearTheSun(SolarSystemObjectManager& solar) {
  for (int i = 0; i < 2000; ++i) {
    solar.findComet(i);
    SolarSystemBodyManager* comet = solar.comet();
    if (comet && comet->hasHeliocentricPosition()) {
      const float r = norm(comet->heliocentricPosition());
      if (r > 0.5f && r < 3.5f) return true;
    }
  }
  return false;
}

void BM_SpaceViewFrame(benchmark::State& state) {
  Scene* drawing = drawingScene(state);
  if (!drawing) return;
  Scene& s = *drawing;
  SolarSystemObjectManager& solar = *s.view->solarSystemObjectManager();
  SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  camera.setViewMode(0);
  const int place = int(state.range(0));
  const char* name = place == kNearEarth    ? "near-earth"
                     : place == kNearSaturn ? "near-saturn"
                     : place == kFarOut     ? "far-out"
                                            : "comet-asteroid-belts";
  if (place == kSmallBodies) {
    if (!findCometNearTheSun(solar)) {
      state.SkipWithError("no comet inside 4 AU at this date");
      return;
    }
    solar.findAsteroid(0);
    solar.selectBody(1);
    camera.setEyeView({-0.9f, 0.4f});
    camera.setCameraTarget(solar.managerOfBody(1)->heliocentricPosition());
    camera.setCameraDistance(3.0f);
  } else if (place == kFarOut) {
    solar.selectBody(0);
    camera.setEyeView({-1.0f, 0.5f});
    camera.setCameraTarget({{0, 0, 0}});
    camera.setCameraDistance(25.0f);
  } else {
    const unsigned body = place == kNearEarth ? 1 : 7;
    solar.selectBody(body);
    // Seen from below the ecliptic, a little aside from the Sun's direction: mostly lit.
    const vecteur3d<float> p = solar.managerOfBody(int(body))->heliocentricPosition();
    const vecteur3d<float> sunward = normalized(p * -1.0f);
    const float alt = std::asin(sunward[2]), az = std::atan2(-sunward[0], -sunward[1]);
    camera.setEyeView({alt - 0.5f, az + (place == kNearEarth ? 0.9f : 0.6f)});
    camera.setCameraTarget(p);
    camera.setCameraDistance(float(SolarSystemObjectManager::bodyRadiusKm(int(body)) / 149597870.691 * 10));
  }
  s.view->dispatchFovChange();
  s.view->dispatchEyeViewChange();
  // The first frame near a body loads its surface pictures; that is a one-off cost,
  // not the frame rate, so it is drawn before the timing starts.
  s.view->drawView();
  for (auto _ : state) s.view->drawView();
  if (const char* keep = getenv("VELMORA_BENCH_SCREENSHOTS"))
    s.view->presentedFrame()->writePNG(std::string(keep) + "/space-" + name + ".png");
  state.SetLabel(name);
}
BENCHMARK(BM_SpaceViewFrame)
    ->Arg(kNearEarth)
    ->Arg(kNearSaturn)
    ->Arg(kFarOut)
    ->Arg(kSmallBodies)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One frame of the scales beyond the solar system: the Sun's neighbourhood (mode 1, its
// stars, their names and the Sun's sprite), the Milky Way (mode 2, seen as after the
// flight from the neighbourhood: the large picture, both point clouds in full, the
// centre glow and the names), the Local Group (mode 3: the superclusters behind, the
// small Milky Way, 123 galaxy sprites, the nine pictures and the names) and the
// superclusters (mode 4, the 5,642 galaxies of the table and the clusters' names).
// Target: 16 ms or less a frame.
void BM_SpaceViewScaleFrame(benchmark::State& state) {
  Scene* drawing = drawingScene(state);
  if (!drawing) return;
  Scene& s = *drawing;
  SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  const int mode = int(state.range(0));
  const char* names[] = {"", "neighbourhood", "milky-way", "local-group", "superclusters"};
  const char* name = names[mode];
  const AltAz eyes[] = {{0, 0}, {0.3f, 0.8f}, {-0.785f, 1.571f}, {-0.4f, 1.0f}, {0.3f, 0.8f}};
  const float distances[] = {0, 60.0f, 2.3f, 1.0f, 25.0f};
  placeCamera(s, mode, eyes[mode], distances[mode]);
  for (auto _ : state) s.view->drawView();
  if (const char* keep = getenv("VELMORA_BENCH_SCREENSHOTS"))
    s.view->presentedFrame()->writePNG(std::string(keep) + "/space-" + name + ".png");
  state.SetLabel(std::string(name) + " (target 16 ms)");
  camera.setViewMode(0);
}
BENCHMARK(BM_SpaceViewScaleFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One frame of a drag at each scale: the camera turns a little, every scene lays out its
// names again (around each other, their leader lines, the bodies and the found ring),
// then the frame is drawn (second argument 1) or not (0: the camera move alone, the names'
// share of the frame). The solar system at the view of the inner planets (3 AU, 60
// degrees below their plane), the neighbourhood at 60 light-years, the Milky Way at
// 47,700 light-years from the Sun, the Local Group at a million light-years and the
// superclusters, each with a found object marked.
void BM_SpaceViewDragFrame(benchmark::State& state) {
  Scene* drawing = drawingScene(state);
  if (!drawing) return;
  Scene& s = *drawing;
  SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  const int mode = int(state.range(0));
  const bool draw = state.range(1) != 0;
  const char* names[] = {"inner-planets", "neighbourhood", "milky-way", "local-group", "superclusters"};
  const AltAz eyes[] = {{-1.047f, 0.3f}, {0.3f, 0.8f}, {-0.785f, 1.571f}, {-0.4f, 1.0f}, {0.3f, 0.8f}};
  const float distances[] = {3.0f, 60.0f, 4.77f, 1.0f, 25.0f};
  // Sirius, the Great Globular Cluster, the Andromeda Galaxy, the Virgo Cluster.
  struct Find {
    float ra, de, lightYears;
    const char* name;
  } finds[] = {{0, 0, 0, ""},
               {1.7677936f, -0.2917512f, 8.6f, "Sirius"},
               {4.3755f, 0.6368f, 25100, "Great Globular Cluster"},
               {0.18648f, 0.72068f, 2.54e6f, "Andromeda Galaxy"},
               {3.2593f, 0.2155f, 5.38e7f, "Virgo Cluster"}};
  if (mode > 0) {
    const Find& f = finds[mode];
    for (int scale : {SpaceView::kNeighborhood, SpaceView::kMilkyway, SpaceView::kLocalGroup, SpaceView::kSuperCluster})
      s.view->scene(scale)->setTargetRa(f.ra, f.de, f.lightYears, f.name);
  }
  placeCamera(s, mode, eyes[mode], distances[mode]);
  float turn = 0;
  for (auto _ : state) {
    turn = turn > 0.05f ? 0 : turn + 0.001f;
    camera.setEyeView({eyes[mode].alt, eyes[mode].az + turn});
    s.view->dispatchEyeViewChange();
    if (draw) s.view->drawView();
  }
  state.SetLabel(std::string(names[mode]) + (draw ? "" : ", camera move only"));
  camera.setViewMode(0);
}
BENCHMARK(BM_SpaceViewDragFrame)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
