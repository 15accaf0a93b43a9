// Costs of the platform foundation's hot paths: property lists of settings size,
// settings writes (the save runs on the store's writer thread) and run-loop tasks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextCompare.h"
#include "platform/foundation/UserDefaults.h"

namespace velmora {
namespace {

Value settingsSized() {
  Value::Dictionary d;
  for (int i = 0; i < 120; ++i) d.set("Key" + std::to_string(i), i % 3 ? Value(i * 0.5) : Value(i % 2 == 0));
  d.set("GeolocationManager_presentLocation",
        Value(Value::Dictionary{{"Latitude", 48.52}, {"Longitude", 2.2}, {"automaticName", "Paris"}}));
  return Value(std::move(d));
}

void BM_XmlWriteParse(benchmark::State& state) {
  Value v = settingsSized();
  for (auto _ : state) {
    auto text = writeXmlPropertyList(v);
    benchmark::DoNotOptimize(parseXmlPropertyList(*text));
  }
}
BENCHMARK(BM_XmlWriteParse);

void BM_BinaryWriteParse(benchmark::State& state) {
  Value v = settingsSized();
  for (auto _ : state) {
    auto bytes = writeBinaryPropertyList(v);
    benchmark::DoNotOptimize(parseBinaryPropertyList(*bytes));
  }
}
BENCHMARK(BM_BinaryWriteParse);

// A setter as the projection manager calls it on every touch move.
void BM_UserDefaultsSet(benchmark::State& state) {
  std::string dir = "/tmp/velmora-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  {
    UserDefaults d(dir + "/bench.plist");
    Value initial = settingsSized();
    for (const auto& [k, v] : initial.dictionary()) d.set(k, v);
    double x = 0;
    for (auto _ : state) d.set("lastEyeViewAzimuth", x += 0.001);
    d.synchronize();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UserDefaultsSet);

void BM_RunLoopPostAndTurn(benchmark::State& state) {
  RunLoop& loop = RunLoop::current();
  int n = 0;
  for (auto _ : state) {
    loop.post([&n] { ++n; });
    loop.runFor(0);
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RunLoopPostAndTurn);

void BM_TextContains(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TextCompare::contains("Galaxie d'Andromède (M31)", "andromede"));
}
BENCHMARK(BM_TextContains);

}  // namespace
}  // namespace velmora
