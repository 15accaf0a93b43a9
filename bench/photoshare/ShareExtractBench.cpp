// Speed of the sky map's own cut of a shared photo: a 4000 x 3000 photo, the view's
// square taken from it and scaled into the 256 x 256 extract. Printed, never asserted.
#include <benchmark/benchmark.h>

#include "platform/graphics/Context.h"
#include "skymap/VelmoraShareExtract.h"

namespace velmora {
namespace {

void BM_CutSharedPhotoTo256(benchmark::State& state) {
  auto context = graphics::Context::create({4000, 3000});
  context->setFillColor(graphics::Color::rgba(0.3, 0.2, 0.1));
  context->fillRect({0, 0, 4000, 3000});
  context->flush();
  std::shared_ptr<graphics::Image> photo = context->image();
  ShareExtractInput in;
  in.width = 4000;
  in.height = 3000;
  in.fovH = 2;
  in.fovV = 1.5;
  in.ra = 83.8;
  in.de = -5.4;
  in.eyeRa = 83.9;
  in.eyeDe = -5.3;
  in.viewFov = static_cast<double>(state.range(0)) / 100.0;  // degrees
  for (auto _ : state) {
    ShareExtract extract = computeShareExtract(in);
    benchmark::DoNotOptimize(cutShareExtract(*photo, extract.rect));
  }
}
// The view across 0.5° (a 1000-pixel square) and across 3° (the whole photo).
BENCHMARK(BM_CutSharedPhotoTo256)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
