// Sky projection: a full refresh of the manager, the projection of star positions and
// the search for the visible sky zones at each level of detail.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/ZoneFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "projection/SkyZonesVisibility.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// Times the projection code at three depths: projecting an array of coordinates, searching one
// level for visible faces, and moving a whole manager's view. The first two work on
// BenchProjection, a view set up without a manager. The last builds a ProjectionManager over
// temporary zone files, with its own settings and notification center, and turns it a little on
// each pass. Angles are written in degrees here and go through rad before they reach the
// projection.
float rad(double degrees) { return static_cast<float>(degrees * M_PI / 180.0); }

class BenchProjection : public SkyProjection {
 public:
  BenchProjection(float fov, float alt, float az) {
    setViewSize(1024, 768);
    fov_ = fov;
    // The zoom is 90° over half the field: a 60° field gives 90 / 30 = 3. The field must not be
    // zero.
    zoom_ = static_cast<float>((M_PI / 2) / (fov / 2));
    alt_ = alt;
    az_ = az;
    // Comes last because the members above are written directly, and the transforms have to follow
    // their final values.
    updateTransforms();
  }
};

std::vector<float> randomDirections(int n) {
  // The fixed seed gives the same directions on every run, so timings stay comparable. Three
  // independent normal values, divided by their length, spread evenly over the sphere.
  std::mt19937 rng(1);
  std::normal_distribution<float> g;
  std::vector<float> v(3 * n);
  for (int i = 0; i < n; ++i) {
    float x = g(rng), y = g(rng), z = g(rng);
    float len = std::sqrt(x * x + y * y + z * z);
    v[3 * i] = x / len, v[3 * i + 1] = y / len, v[3 * i + 2] = z / len;
  }
  return v;
}

void BM_ProjectStarPositions(benchmark::State& state) {
  BenchProjection p(rad(60), rad(30), rad(120));
  const int n = 100000;
  std::vector<float> in = randomDirections(n), out(3 * n);
  for (auto _ : state) {
    p.setFlatEquatorialCoordinates(in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProjectStarPositions);

// The visible-face search of one level after a small turn of the view.
void BM_VisibleFaceSearch(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  // Indexed by level, from 60° at level 0 to 3° at level 3, so the registered range must stay
  // within these four entries.
  const double fov[] = {60, 25, 10, 3};
  setLogSink([](std::string_view) {});
  SkyZonesVisibility zones;
  zones.prepareFaceVisibilityForLevelOfDetails(level, "");
  BenchProjection a(rad(fov[level]), rad(30), rad(120)), b(rad(fov[level]), rad(30.5), rad(121));
  bool flip = false;
  for (auto _ : state) {
    // Alternating two views half a degree apart in altitude and one degree in azimuth makes each
    // search start from a changed view.
    zones.defineVisibleZones(flip ? a : b);
    flip = !flip;
  }
  setLogSink(nullptr);
}
BENCHMARK(BM_VisibleFaceSearch)->DenseRange(0, 3);

// A full refresh: transforms, quadrant flags, visible zones with loading and
// releasing, constellation values and the notification, on zone files of small blobs.
void BM_FullProjectionRefresh(benchmark::State& state) {
  setLogSink([](std::string_view) {});
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  for (int level = 0; level < 4; ++level) {
    std::vector<std::vector<uint8_t>> blobs(SkyZones::facesCount(level), emptyZoneBlob());
    writeZoneFile(dir + "/zoneData" + std::to_string(level) + ".bin", blobs);
  }
  UserDefaults defaults(dir + "/defaults.plist");
  SettingsManager settings(defaults);
  FOVComputer fovComputer;
  ProjectionManager::Services services;
  services.settings = &settings;
  services.fovComputer = &fovComputer;
  services.frame = graphics::Rect(0, 0, 1024, 768);
  services.zoneFilePath = [dir](int level) {
    return std::optional<std::string>(dir + "/zoneData" + std::to_string(level) + ".bin");
  };
  NotificationCenter center;
  services.defaultCenter = &center;
  {
    // The inner scope destroys the manager before the objects its services point to, and before
    // the zone files are removed.
    ProjectionManager manager(services);
    manager.setFov(rad(state.range(0)));
    float az = 0;
    for (auto _ : state) {
      // A step of 0.01 radian is about 0.57°, roughly a fifth of the 3° field. The azimuth is not
      // wrapped at a full turn.
      az += 0.01f;
      manager.setEyeView({rad(30), az});
    }
  }
  defaults.synchronize();
  fs::remove_all(dir);
  setLogSink(nullptr);
}
BENCHMARK(BM_FullProjectionRefresh)->Arg(90)->Arg(25)->Arg(10)->Arg(3);

}  // namespace
