// Speed of the photo cache's index build and of the coverage trace's questions.
// Printed, never asserted; the machine may be shared.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareTrace.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

// Photos spread over the sky, a third of them with a Messier or NGC number.
std::vector<std::pair<std::string, Value>> benchDescriptors(int count) {
  std::vector<std::pair<std::string, Value>> out;
  for (int i = 0; i < count; ++i) {
    double ra = std::fmod(i * 137.508, 360.0), de = std::fmod(i * 53.3, 180.0) - 90.0;
    double x = std::cos(de * std::numbers::pi / 180) * std::cos(ra * std::numbers::pi / 180);
    out.emplace_back("photo" + std::to_string(i),
                     Value(Value::Dictionary{{"ra", Value(ra)},
                                             {"de", Value(de)},
                                             {"adminVerified", Value(i % 2 == 0)},
                                             {"messier", Value(i % 3 == 0 ? i % 110 + 1 : 0)},
                                             {"ngc", Value(i % 3 == 1 ? i : 0)},
                                             {"xSearchMin", Value(x - 0.01)},
                                             {"xSearchMax", Value(x + 0.01)},
                                             {"name", Value("Photo " + std::to_string(i))}}));
  }
  return out;
}

// The four index files of a set of descriptors already read.
void BM_IndexesFromDescriptors(benchmark::State& state) {
  auto descriptors = benchDescriptors(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto trace = VelmoraShareTrace::fromDescriptors(descriptors);
    std::string position = encodePositionIndex(positionIndexFor(descriptors));
    std::size_t bytes = position.size() + trace.bytes().size();
    for (const char* kind : kShareIdentifierKinds)
      bytes += encodeIdentifierIndex(identifierIndexFor(descriptors, kind)).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_IndexesFromDescriptors)->Arg(5000)->Unit(benchmark::kMillisecond);

// The whole build as the synchroniser runs it: every descriptor file of the folder read.
void BM_IndexesFromDescriptorFolder(benchmark::State& state) {
  testing::TemporaryFolder folder("photoshare-bench");
  for (const auto& [hash, descriptor] : benchDescriptors(static_cast<int>(state.range(0))))
    writeFileAtomically(folder.file(hash + ".xml"), writeXmlPropertyList(descriptor).value());
  for (auto _ : state) {
    auto descriptors = cachedDescriptors(folder.path());
    auto trace = VelmoraShareTrace::fromDescriptors(descriptors);
    std::string position = encodePositionIndex(positionIndexFor(descriptors));
    std::size_t bytes = position.size() + trace.bytes().size();
    for (const char* kind : kShareIdentifierKinds)
      bytes += encodeIdentifierIndex(identifierIndexFor(descriptors, kind)).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_IndexesFromDescriptorFolder)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A question over an empty part of the sky samples every cell of its square (the worst
// case); argument: the field of view in degrees.
void BM_TraceQuestion(benchmark::State& state) {
  VelmoraShareTrace trace;
  trace.mark(300, 80);
  const double rad = std::numbers::pi / 180;
  const double fov = static_cast<double>(state.range(0)) * rad;
  for (auto _ : state) benchmark::DoNotOptimize(trace.imageIsAvailable(-30 * rad, 120 * rad, fov));
}
BENCHMARK(BM_TraceQuestion)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
