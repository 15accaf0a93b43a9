// Costs of the drawing layer that every redraw pays: composing a screen of views,
// laying out and measuring text, and reading a GL frame back.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <benchmark/benchmark.h>

#include "platform/graphics/Context.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

using namespace velmora;

// Each of the three benchmarks does its setup before the timed loop, so only the composing, the
// measuring or the pixel reading is counted. They share no objects of their own, but the first
// composes through the shared application, and the last needs a current GL context before it makes
// its framebuffer.
static void ComposeScreenOfLabels(benchmark::State& state) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  for (int i = 0; i < state.range(0); ++i) {
    // Eight labels to a row, 120 points apart, with rows 30 apart: label 63 is in column 7 of row
    // 7, at (850, 220).
    auto label = std::make_shared<ui::Label>(ui::Rect{10.0 + (i % 8) * 120, 10.0 + (i / 8) * 30, 110, 24});
    label->setText("Label " + std::to_string(i));
    label->setTextColor(graphics::Color::rgba(1, 1, 1));
    // An alpha of 0.8 means each background has to be blended with what lies beneath it.
    label->setBackgroundColor(graphics::Color::rgba(0.1, 0.1, 0.3, 0.8));
    window->addSubview(label);
  }
  for (auto _ : state) benchmark::DoNotOptimize(ui::Application::shared().composeScreen());
}
BENCHMARK(ComposeScreenOfLabels)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

static void MeasureWrappedText(benchmark::State& state) {
  graphics::TextAttributes a;
  a.font = graphics::Font::named("HelveticaNeue-Light", 18);
  graphics::AttributedString text("The Andromeda Galaxy is a barred spiral galaxy about 2.5 million light-years away",
                                  a);
  // The 200-point limit is far narrower than this sentence at 18 points, so line breaking is part
  // of the cost.
  for (auto _ : state) benchmark::DoNotOptimize(graphics::measureText(text, 200));
}
BENCHMARK(MeasureWrappedText);

static void ReadBackGLFrame(benchmark::State& state) {
  auto context = graphics::GLContext::create();
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no GL context");
    return;
  }
  auto fb = graphics::GLFramebuffer::create(1024, 768, false);
  glClearColor(0, 0, 0.3f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  for (auto _ : state) benchmark::DoNotOptimize(fb->readPixels());
  // Released while its context still exists, since GL objects can be deleted only through a
  // current context.
  fb.reset();
}
BENCHMARK(ReadBackGLFrame)->Unit(benchmark::kMillisecond);
