// A story animation of 200 objects (100 growing lines with arrow heads, 50 pictures
// growing on the sphere, 50 fading texts) on the sky map at 1024 x 768 points, a field
// of 40 degrees over Orion:
//   BM_AnimationStep          advanceStep: every object to the next 0.05 s step
//   BM_AnimationDraw          the five drawing lists in their projections, to the GPU's end
//   BM_AnimationStepAndDraw   both: the animation's share of one animation tick
//   BM_SkyviewAnimationTick   the sky view's whole tick: the step and a frame of the
//                             map with every layer and the animation, read back
// The drawing benchmarks count the CPU time of the whole process (the GL driver
// rasterises on threads of its own). The process starts with the program's heap
// policy: without it the allocator gives the heap's top back to the system between
// the GL driver's per-frame blocks (some 20 MiB a tick here) and faults it in again,
// 8 MiB at a time at ticks that follow the driver's threads and the machine's load,
// which the program never does. Run with EGL_PLATFORM=surfaceless (and
// LP_NUM_THREADS as on the target machine).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "app/ServiceWiring.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/SkyProjectionFrames.h"
#include "skymap/Skyview.h"
#include "stories/Animator.h"

using namespace velmora;

namespace {

Value evolution(double from, double to, double seconds) {
  Value::Dictionary r;
  r.set("StartValue", from);
  r.set("StopValue", to);
  r.set("Duration", seconds);
  r.set("Type", "EaseInOut");
  return Value(Value::Array{Value(std::move(r))});
}

Value radec(double ra, double de) {
  Value::Dictionary p;
  p.set("ra", ra);
  p.set("de", de);
  return Value(std::move(p));
}

Value colour(Value alpha) {
  Value::Dictionary c;
  c.set("Red", 1.0);
  c.set("Green", 0.8);
  c.set("Blue", 0.3);
  c.set("Alpha", std::move(alpha));
  return Value(std::move(c));
}

// 200 objects spread over the 40-degree field around (83.7, -0.4), repeating without end.
Value descriptor() {
  Value::Array objects;
  for (int i = 0; i < 200; ++i) {
    const double ra = 70 + (i * 37 % 29), de = -14 + (i * 17 % 28);
    Value::Dictionary d;
    d.set("Referential", "Equatorial");
    d.set("Order", i % 2 ? "Front" : "Back");
    d.set("StartTime", (i % 10) * 0.1);
    d.set("Duration", 4.0);
    if (i < 100) {
      d.set("Type", "Line");
      d.set("StartPosition", radec(ra, de));
      d.set("StopPosition", radec(ra + 5, de + 3));
      d.set("NbSegments", 20);
      d.set("ShowStartArrowHead", true);
      d.set("ShowStopArrowHead", true);
      d.set("Color", colour(Value(1.0)));
      d.set("StartLength", 0.0);
      d.set("StopLength", evolution(0, 1, 2.0));
    } else if (i < 150) {
      d.set("Type", "Image");
      d.set("ImageName", "glow.png");
      d.set("Position", radec(ra, de));
      d.set("ChangesWithFov", true);
      d.set("Width", evolution(0, 3, 2.0));
      d.set("Height", evolution(0, 3, 2.0));
      d.set("Angle", evolution(0, 90, 4.0));
      d.set("Alpha", 0.8);
    } else {
      d.set("Type", "Text");
      d.set("Text", "Story label " + std::to_string(i));
      d.set("Position", radec(ra, de));
      d.set("Color", colour(evolution(0, 1, 1.0)));
    }
    objects.push_back(Value(std::move(d)));
  }
  return Value(std::move(objects));
}

// A fresh home and book folder, the sky view as the program wires it, made once.
struct Scene {
  Scene() {
    applyProgramHeapPolicy();  // as the program does first, before any thread is started
    setLogSink([](std::string_view) {});
    // The nearby-towns request is refused at once: no network in a benchmark.
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    char pattern[] = "/tmp/velmora-story-bench-XXXXXX";
    if (mkdtemp(pattern)) home = pattern;
    Paths::setHome(home);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    book = home + "/book";
    mkdir(book.c_str(), 0755);
    auto glow = graphics::Image::create(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        glow->setPixel(x, y, {90, 160, 255, std::uint8_t(std::hypot(x - 31.5, y - 31.5) < 32 ? 200 : 0)});
    glow->writePNG(book + "/glow.png");
    // 2026-03-20 21:30:20 UTC: a fixed sky.
    clock = std::make_shared<ManualClock>(795735020.0);
    Clock::setCurrent(clock);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    wireSharedServices();
    view = Skyview::create(ui::Rect{{0, 0}, {1024, 768}});
    if (!view) return;
    ProjectionManager& projection = ProjectionManager::sharedManager();
    projection.setEyeViewEq({float(83.7 * M_PI / 180), float(-0.4 * M_PI / 180)});
    projection.setFov(float(40 * M_PI / 180));
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    Value::Dictionary info;
    info.set("animationDescriptor", descriptor());
    info.set("bookFolder", book);
    NotificationCenter::defaultCenter().post(kTheaterSendsAnimation, this, Value(std::move(info)));
    animator = dynamic_cast<Animator*>(view->animator());
    // Every object showing, halfway through its evolutions.
    clock->advance(2.0);
    if (animator) animator->advanceStep();
    framebuffer = graphics::GLFramebuffer::create(1024, 768, false);
  }
  std::string home, book;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Skyview> view;
  Animator* animator = nullptr;
  std::unique_ptr<graphics::GLFramebuffer> framebuffer;
};

Scene& scene() {
  static Scene& s = *new Scene();
  return s;
}

bool ready(benchmark::State& state) {
  Scene& s = scene();
  if (!s.view || !s.animator || !s.framebuffer) {
    state.SkipWithError("no OpenGL ES 1.1 context or no animator");
    return false;
  }
  state.counters["objects"] = double(s.animator->allAnimatedObjects().size());
  return true;
}

void step(Scene& s) {
  s.clock->advance(0.05);
  s.animator->advanceStep();
}

void draw(Scene& s) {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  s.framebuffer->bind();
  glViewport(0, 0, 1024, 768);
  glClear(GL_COLOR_BUFFER_BIT);
  OpenGLRenderer::restoreOpenGLFlags();
  loadDrawingFrame(projection, SkyProjection::DrawingFrame::OpenGLObject);
  s.animator->drawAltAzimutalBack();
  s.animator->drawAltAzimutalFront();
  loadDrawingFrame(projection, SkyProjection::DrawingFrame::Equatorial);
  s.animator->drawEquatorialBack();
  s.animator->drawEquatorialFront();
  loadDrawingFrame(projection, SkyProjection::DrawingFrame::Flat);
  s.animator->drawFlatProjection();
  glFinish();
}

void BM_AnimationStep(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  for (auto _ : state) step(s);
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond);

void BM_AnimationDraw(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  s.view->context()->makeCurrent();
  for (auto _ : state) draw(s);
}
BENCHMARK(BM_AnimationDraw)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_AnimationStepAndDraw(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  s.view->context()->makeCurrent();
  for (auto _ : state) {
    step(s);
    draw(s);
  }
}
BENCHMARK(BM_AnimationStepAndDraw)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_SkyviewAnimationTick(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  for (auto _ : state) {
    s.clock->advance(0.05);
    s.view->animationTimerAction();
  }
}
BENCHMARK(BM_SkyviewAnimationTick)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
