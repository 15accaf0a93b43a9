// The pictures heading the object pages, composed as the bands ask for them on a phone
// screen of scale 2: a star picture of 320 x 150 points from the bundle's layers, and a
// Moon of 130 points with its phase shadow. Aim: 20 ms or less each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "detailviews/MoonImageView.h"
#include "detailviews/StarImageView.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Paths.h"

using namespace velmora;

namespace {

// VELMORA_BUNDLE names another bundle (one generated in a tree of its own), as for the program.
void useIllustrationBundle() {
  const char* other = std::getenv("VELMORA_BUNDLE");
  Paths::setBundle(other && *other ? other : VELMORA_BUNDLE_DIR);
}

void BM_StarPictureComposition(benchmark::State& state) {
  useIllustrationBundle();
  const StarLayerImages layers = StarLayerImages::fromBundle();
  StarPictureInput input;
  input.width = 320;
  input.height = 150;
  input.scale = 2;
  input.key = 0xFFD2A1;
  input.magnitude = 0.5f;
  for (auto _ : state) benchmark::DoNotOptimize(composeStarPicture(input, layers));
}
BENCHMARK(BM_StarPictureComposition)->Unit(benchmark::kMillisecond);

void BM_MoonPictureRender(benchmark::State& state) {
  useIllustrationBundle();
  auto face = menuImage("MoonVisibleFace.jpg");
  auto shadow = menuImage(moonShadowImageName(moonShadowIndex(1.2, false)));
  for (auto _ : state) benchmark::DoNotOptimize(renderMoonPicture(130, 2, false, face, shadow));
}
BENCHMARK(BM_MoonPictureRender)->Unit(benchmark::kMillisecond);

}  // namespace
