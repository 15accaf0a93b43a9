/*
 * Gives a test its own file tree and fills it with encoded comet and asteroid data. The record
 * writers join the encoders' output into one binary file, then put a property list with the counts
 * beside it, which a test can make disagree with the records. IsolatedFolders redirects Paths
 * through static calls, so keep one object alive at a time: the destructor of a second would clear
 * the paths of the first.
 */
#pragma once
// Shared pieces of the solar-system computer tests: an isolated home and bundle
// folder per test, and small writers of element-file fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/CometAsteroidRecords.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

// A fresh folder holding "home" and "bundle"; both are installed in Paths and
// removed again at the end of the test.
class IsolatedFolders {
 public:
  IsolatedFolders() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(bundle());
    Paths::setHome(home());
    Paths::setBundle(bundle());
  }
  // The body runs before root_ is destroyed, so Paths lets go of the folders while they still
  // belong to this object.
  ~IsolatedFolders() {
    Paths::setHome("");
    Paths::setBundle("");
  }
  std::string home() const { return root_.file("home"); }
  std::string bundle() const { return root_.file("bundle"); }
  // The constructor does not create this folder; the writers below make it as the parent of the
  // file they write.
  std::string repository() const { return home() + "/Caches/FilesRepository/ExtensionsFolder"; }

 private:
  TemporaryFolder root_{"solar"};
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeList(const std::string& path, const Value& list) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A failed ASSERT returns from this helper only, so the calling test runs on with the failure
  // recorded.
  ASSERT_TRUE(writePropertyListFile(path, list).ok());
}

inline void writeComets(const std::string& folder, const std::vector<CometV2>& comets, int64_t announced = -1) {
  std::vector<uint8_t> bytes;
  for (const CometV2& c : comets) {
    std::vector<uint8_t> r = encodeCometV2(c);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  writeBytes(folder + "/cometsDataV2.bin", bytes);
  Value::Dictionary report;
  // A negative announced means the true count. With two comets, -1 writes 2, while 5 writes 5 and
  // leaves the report at odds with the data.
  report.set("nbComets", announced >= 0 ? announced : static_cast<int64_t>(comets.size()));
  writeList(folder + "/cometsUpdateReport.xml", Value(std::move(report)));
}

inline Value indexesSet(std::vector<int64_t> indexes) {
  Value::Array a;
  for (int64_t i : indexes) a.push_back(Value(i));
  Value::Dictionary d;
  d.set("indexesSet", Value(std::move(a)));
  return Value(std::move(d));
}

inline void writeAsteroids(const std::string& folder, const std::vector<Asteroid>& asteroids, Value::Dictionary info) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> names;
  for (const Asteroid& a : asteroids) {
    std::vector<uint8_t> r = encodeAsteroid(a);
    bytes.insert(bytes.end(), r.begin(), r.end());
    names.push_back(a.name);
  }
  writeBytes(folder + "/asteroids.bin", bytes);
  std::vector<uint8_t> index = encodeAsteroidIndex(names);
  writeBytes(folder + "/asteroidsIndex.bin", index);
  // Counts the caller already put in info are kept, so a test can announce a wrong number.
  if (!info.contains("nbAsteroids")) info.set("nbAsteroids", static_cast<int64_t>(asteroids.size()));
  // Counts seven-byte entries: an index of 21 bytes gives 3.
  if (!info.contains("nbSearchIndexes")) info.set("nbSearchIndexes", static_cast<int64_t>(index.size() / 7));
  writeList(folder + "/asteroidsInfo.xml", Value(std::move(info)));
}

// An asteroid shaped like (1) Ceres (test values, not a current element set).
inline Asteroid ceres() {
  // Factor from degrees to radians: the inclination 10.58789 becomes about 0.18479.
  constexpr double d = M_PI / 180.0;
  Asteroid a;
  a.epoch = 2460800.5;
  a.albedo = 0.09f;
  a.diameter = 939.4f;
  a.eccentricity = 0.0795763f;
  a.inclination = static_cast<float>(10.58789 * d);
  a.ascendingNode = static_cast<float>(80.24963 * d);
  a.perihelionArgument = static_cast<float>(73.29213 * d);
  a.semiMajorAxis = 2.7657435f;
  a.meanAnomaly = static_cast<float>(231.53983 * d);
  a.name = "Ceres";
  a.taxonomy = 'C';
  return a;
}

// Angle a - b brought into (-π, π], radians.
inline double wrapDifference(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

}  // namespace velmora::testing
