// Costs of the platform foundation's hot paths: property lists of settings size,
// settings writes (the save runs on the store's writer thread) and run-loop tasks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextCompare.h"
#include "platform/foundation/TimeZone.h"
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

// The place's clock, as the time manager asks for it at every step: a zone's offset from
// the system's zone files, in summer time (the daylight-saving part looked up too), an
// hour further each call.
void BM_ZoneOffset(benchmark::State& state) {
  const TimeZone paris = *TimeZone::named("Europe/Paris");
  Date date = 804556800.0;  // 2026-07-01 00:00 UTC
  for (auto _ : state) {
    benchmark::DoNotOptimize(paris.secondsFromGMT(date));
    date += 3600;
  }
}
BENCHMARK(BM_ZoneOffset);

// A date's fields and its formatted wall clock in a zone of the system's files.
void BM_CalendarAndFormatterInAZone(benchmark::State& state) {
  const TimeZone almaty = *TimeZone::named("Asia/Almaty");
  const Calendar calendar(almaty);
  const DateFormatter clock("yyyy-MM-dd HH:mm:ss", almaty);
  Date date = 804556800.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calendar.components(date));
    benchmark::DoNotOptimize(clock.string(date));
    date += 3600;
  }
}
BENCHMARK(BM_CalendarAndFormatterInAZone);

// A zone made from its name, as the place's offset is asked through its stored name.
void BM_NamedZone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TimeZone::named("America/Mexico_City"));
}
BENCHMARK(BM_NamedZone);

}  // namespace
}  // namespace velmora
