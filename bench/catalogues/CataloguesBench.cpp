// Catalogue reads over the bundle: one star, the main-star list (180 file opens),
// the visibility bytes of the Messier and NGC ranges (one file read each) and the
// meteor-shower list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "formats/BundleTables.h"

using namespace velmora;

namespace {

// Times repeated reads from catalogues opened on the bundle's files. Two helpers assemble the star
// and deep-sky catalogues from file paths and the tables given by the bundle namespace. Each
// benchmark makes its catalogue before the loop and reuses it, so construction is not measured.
std::string bundleFile(const char* name) { return std::string(VELMORA_BUNDLE_DIR) + "/" + name; }

StarsCatalog stars() {
  return StarsCatalog(bundleFile("stars_search.bin"), bundleFile("doubleStarsAdditions.bin"),
                      {bundle::mainStars(), bundle::brightStarRightAscensions(), bundle::brightStarDeclinations()},
                      CatalogPlace());
}

DeepSkyCatalog deepSky() {
  // The lambda below holds its own copy of the path, because this local is gone once the catalogue
  // is returned.
  const std::string path = bundleFile("deepsky_search.bin");
  return DeepSkyCatalog([path] { return path; }, bundleFile("galaxiesClustersCatalogue.bin"),
                        bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout(), CatalogPlace());
}

void BM_StarForIndex(benchmark::State& state) {
  StarsCatalog catalog = stars();
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalog.starForIndex(i));
    // 997 shares no factor with 9000, so all 9000 indices are visited before one repeats: 0, 997,
    // up to 8973, then 970.
    i = (i + 997) % 9000;
  }
}
BENCHMARK(BM_StarForIndex);

void BM_MainStars(benchmark::State& state) {
  StarsCatalog catalog = stars();
  for (auto _ : state) benchmark::DoNotOptimize(catalog.mainStars());
}
BENCHMARK(BM_MainStars)->Unit(benchmark::kMillisecond);

void BM_Visibility(benchmark::State& state) {
  DeepSkyCatalog catalog = deepSky();
  const uint32_t last = static_cast<uint32_t>(state.range(0));
  // One byte for each number from 1 to last, both included.
  std::vector<uint8_t> bytes(last);
  for (auto _ : state) {
    // The argument picks the catalogue: 110 reads Messier, any other value reads NGC.
    if (last == 110)
      catalog.messierVisibilityFrom(1, last, bytes);
    else
      catalog.ngcVisibilityFrom(1, last, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_Visibility)->Arg(110)->Arg(7840)->Unit(benchmark::kMillisecond);

void BM_Meteors(benchmark::State& state) {
  // The callable returns a constant, so every run works from the same value.
  MeteorsCatalog catalog(bundleFile("meteors_search.bin"), CatalogPlace(), [] { return 818737200.0; });
  for (auto _ : state) benchmark::DoNotOptimize(catalog.meteors());
}
BENCHMARK(BM_Meteors)->Unit(benchmark::kMillisecond);

}  // namespace
