#pragma once
// Shared pieces of the catalogue tests: a sky place at a fixed map time and
// observer (a real attitude computer and sky projection), and small writers of
// record-file fixtures.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogues/CatalogPlace.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/CivilDate.h"
#include "platform/foundation/Value.h"
#include "projection/SkyProjection.h"
#include "support/BundleFiles.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

// 2026-12-12 03:00:00 UTC.
inline constexpr Date k2026Dec12 = 818737200.0;

inline constexpr double kDeg = M_PI / 180.0;  // radians per degree
inline constexpr ObserverPlace kParis{2.35, 48.85};
inline constexpr ObserverPlace kSantiago{-70.65, -33.45};

// The Julian date of a date, and the date of y-m-d at h hours UTC.
inline double jdOf(Date d) { return 2451910.5 + d / 86400.0; }
inline Date utc(int y, int m, int d, double h = 0) {
  return static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) * 86400.0 +
         h * 3600.0 - kUnixEpochOffset;
}

// The map time and place the computers read, for the life of the object.
struct FixedMapTime {
  explicit FixedMapTime(Date date, ObserverPlace place = {2.35, 48.85}) {
    SolarSystemEnvironment e;
    e.mapDate = [date] { return date; };
    e.presentPlace = [place] { return place; };
    e.presentZoneSecondsFromGMT = [](Date) { return 0; };
    SolarSystemComputer::setEnvironment(e);
  }
  ~FixedMapTime() { SolarSystemComputer::setEnvironment({}); }
};

// An attitude computer computed at the fixed map time and a sky projection on its frames.
class SkyAtMapTime {
 public:
  explicit SkyAtMapTime(Date date, ObserverPlace place = {2.35, 48.85})
      : time_(date, place), computer_(std::make_unique<SolarSystemComputer>(1)) {
    computer_->computesAll();
    computer_->setAllBodiesActive(true);
    computer_->setCometInactive();
    const double jd = computer_->julianDateOfMapTime();
    computer_->computeFromJDStart(jd, jd, false);
    projection_.setAttitudeMatrices(computer_->earthLocalToAltAzimutalMat()[0],
                                    computer_->earthHeliocentricToLocalMat()[0]);
    projection_.updateTransforms();
  }
  CatalogPlace place() const { return CatalogPlace(&projection_, computer_.get()); }
  // The same projection without precession to the date (J2000 read as of date).
  CatalogPlace placeWithoutPrecession() const { return CatalogPlace(&projection_, nullptr); }
  const SkyProjection& projection() const { return projection_; }
  double julianDate() const { return computer_->julianDateOfMapTime(); }

 private:
  FixedMapTime time_;
  std::unique_ptr<SolarSystemComputer> computer_;
  SkyProjection projection_;
};

inline void writeFixture(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class Record>
std::vector<uint8_t> encodeAll(const std::vector<Record>& records) {
  std::vector<uint8_t> bytes;
  for (const Record& r : records) {
    std::vector<uint8_t> b = r.encode();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

// The line that opens the data in an answer of the object-lookup script service.
inline const std::string kSimbadDataMarker = "::data" + std::string(74, ':') + "\n\n";

// Angle between two directions (radians in, degrees out).
inline double separationDegrees(double ra1, double de1, double ra2, double de2) {
  double c = std::sin(de1) * std::sin(de2) + std::cos(de1) * std::cos(de2) * std::cos(ra1 - ra2);
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
}

}  // namespace velmora::testing
