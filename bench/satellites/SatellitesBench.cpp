// Next passes of 100 satellites and the one-second refresh of every satellite,
// over an elements file of 100 low and medium orbits written at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogues/SatellitesCatalog.h"
#include "formats/SatelliteRecord.h"
#include "orbit/SatellitesComputer.h"
#include "orbit/cElementSet.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

constexpr int kSatellites = 100;

// A valid element line: columns 1..68 as given, the checksum in column 69.
std::string withChecksum(std::string line) {
  line.resize(68, ' ');
  return line + std::to_string(OrbitLib::cElementSet::checksum(line));
}

// Satellite k: a low orbit of 14 to 16 revolutions a day at spread inclinations and nodes.
SatelliteRecord satellite(int k) {
  char l1[80], l2[80];
  std::snprintf(l1, sizeof l1, "1 %05dU 24001A   24001.50000000  .00001000  00000-0  30000-4 0  999", 10000 + k);
  std::snprintf(l2, sizeof l2, "2 %05d %8.4f %8.4f 0001000 %8.4f %8.4f %11.8f    1", 10000 + k, 30.0 + (k * 7) % 70,
                (k * 37.0) - 360.0 * ((k * 37) / 360), (k * 53) % 360 * 1.0, (k * 91) % 360 * 1.0,
                14.0 + (k % 20) * 0.1);
  SatelliteRecord r;
  r.name = "SAT " + std::to_string(k);
  r.line1 = withChecksum(l1);
  r.line2 = withChecksum(l2);
  return r;
}

struct Fixture {
  Fixture() {
    root = std::filesystem::temp_directory_path() / ("velmora-satbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "bundle");
    Paths::setHome((root / "home").string());
    Paths::setBundle((root / "bundle").string());
    std::ofstream out(root / "bundle" / "satellitesElements.bin", std::ios::binary);
    for (int k = 0; k < kSatellites; ++k) {
      std::vector<uint8_t> bytes = satellite(k).encode();
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    Value::Dictionary place{{"Latitude", 48.85}, {"Longitude", 2.35}};
    SettingsManager::sharedManager().setObject("GeolocationManager_presentLocation", Value(std::move(place)));
    // 2024-01-03 00:00 UTC: two days after the epochs.
    Clock::setCurrent(std::make_shared<ManualClock>(757555200.0));
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

Fixture& fixture() {
  static Fixture& f = *new Fixture();
  return f;
}

// Next passes of 100 satellites: ten revolutions each (about 16 hours).
void BM_NextPassesOf100Satellites(benchmark::State& state) {
  fixture();
  SatellitesComputer computer;
  for (auto _ : state) {
    std::size_t passes = 0;
    for (uint32_t i = 0; i < kSatellites; ++i) passes += computer.computeNextPasses(i).size();
    benchmark::DoNotOptimize(passes);
  }
}
BENCHMARK(BM_NextPassesOf100Satellites)->Unit(benchmark::kMillisecond);

// The once-a-second work for every satellite: which are up, and each one's description.
void BM_RefreshAllSatellites(benchmark::State& state) {
  fixture();
  SatellitesComputer computer;
  Value::Array indexes;
  for (int i = 0; i < kSatellites; ++i) indexes.push_back(Value(i));
  for (auto _ : state) {
    benchmark::DoNotOptimize(computer.visibleSatellites(indexes));
    for (uint32_t i = 0; i < kSatellites; ++i) benchmark::DoNotOptimize(computer.satellitesElementsForIndex(i));
  }
}
BENCHMARK(BM_RefreshAllSatellites)->Unit(benchmark::kMillisecond);

}  // namespace
