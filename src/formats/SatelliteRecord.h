#pragma once
// Record layout of satellitesElements.bin: one 256-byte record per satellite with
// its two-line element set and catalogue facts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// The elements file's name; a downloaded copy replaces the bundle's.
inline constexpr const char* kSatelliteElementsFile = "satellitesElements.bin";

struct SatelliteRecord {
  static constexpr std::size_t kSize = 256;

  std::string name;                     // at most 31 bytes
  std::string line1, line2;             // the two 69-character element lines
  std::string internationalDesignator;  // at most 11 bytes
  std::string noradCatalogNumber;       // at most 7 bytes
  std::string ownership;                // at most 7 bytes, "" when unknown
  std::string launchDate;               // at most 11 bytes, "" when unknown
  std::string launchSite;               // at most 7 bytes, "" when unknown
  std::string decayDate;                // at most 11 bytes, "" when unknown
  float orbitalPeriod = 0;              // minutes
  float inclination = 0;                // degrees
  float apogeeAltitude = 0;             // km above the equatorial radius
  float perigeeAltitude = 0;            // km above the equatorial radius
  float radarCrossSection = 0;          // m², 0 when unknown

  std::vector<uint8_t> encode() const;
  static std::optional<SatelliteRecord> decode(std::span<const uint8_t> bytes);
};

}  // namespace velmora
