// Constellation files as the map reads them: a boundary file loaded on the refresh that
// first needs it (the largest, Hydra's), the names file when the name form changes, and
// one artwork description.
#include <benchmark/benchmark.h>

#include <string>

#include "formats/ConstellationFiles.h"
#include "formats/RecordFile.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

namespace {

std::string bundleFile(const std::string& name) { return std::string(VELMORA_BUNDLE_DIR) + "/" + name; }

void BM_ReadLargestBoundary(benchmark::State& state) {
  const std::string path = bundleFile(constellationBoundaryFileName("Hya"));
  for (auto _ : state) {
    auto bytes = readWholeFile(path);
    auto points = bytes ? readConstellationBoundary(*bytes) : std::nullopt;
    if (!points) state.SkipWithError("boundary file missing");
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_ReadLargestBoundary);

void BM_ReadNamesFile(benchmark::State& state) {
  const std::string path = bundleFile(kConstellationNamesFile);
  for (auto _ : state) {
    auto names = readConstellationNamesFile(path);
    if (!names) state.SkipWithError("names file missing");
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_ReadNamesFile);

void BM_ReadArtworkDescription(benchmark::State& state) {
  const std::string path = bundleFile(constellationArtworkFileName("Ori"));
  for (auto _ : state) {
    auto root = readPropertyListFile(path);
    auto artwork = root ? readConstellationArtwork(*root) : std::nullopt;
    if (!artwork) state.SkipWithError("artwork description missing");
    benchmark::DoNotOptimize(artwork);
  }
}
BENCHMARK(BM_ReadArtworkDescription);

}  // namespace

BENCHMARK_MAIN();
