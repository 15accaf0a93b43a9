#pragma once
// Record layouts of the comet and asteroid element files, shared by the tool
// that writes them and by the solar-system computer and catalogues that read
// them. Every number is little-endian (binary64 doubles, binary32 floats);
// texts are zero-terminated within their fixed slot.
//
// Contents
//   CometV2 (168 bytes)          one record of cometsDataV2.bin
//   Asteroid (80 bytes)          one record of asteroids.bin, sorted by folded name
//   AsteroidIndexEntry (7 bytes) asteroidsIndex.bin: first six folded characters of record 1000·k
//   decode* / encode*            bounds-checked readers, writers
//   foldedAsteroidName           upper case, blanks and hyphens removed (the sort key)
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Elements of one comet, angles referred to the ecliptic and equinox of J2000.
struct CometV2 {
  static constexpr std::size_t kSize = 168;
  double elementsDate = 0;        // Julian date of the elements
  double distanceFactor = 0;      // magnitude: factor of log10 of the distance to the Earth
  double absoluteMagnitude = 0;   // magnitude: constant term
  double heliocentricFactor = 0;  // magnitude: factor of log10 of the distance to the Sun
  double unused32 = 0;            // bytes 32..39, kept as read
  double perihelionDate = 0;      // Julian date (TT) of the perihelion passage
  double eccentricity = 0;
  double inclination = 0;         // radians
  double ascendingNode = 0;       // radians
  double perihelionArgument = 0;  // radians
  double perihelionDistance = 0;  // q, AU
  double semiMajorAxis = 0;       // AU
  double period = 0;              // days; NaN when the orbit has none
  double gamma = 0;               // (1 - e) / (1 + e) of the near-parabolic solution
  std::string code;               // designation, at most 15 bytes
  std::string name;               // at most 31 bytes
  std::array<uint8_t, 4> unused160{};
  float unused164 = 0;
};

// Elements of one asteroid, angles referred to the ecliptic and equinox of J2000.
struct Asteroid {
  static constexpr std::size_t kSize = 80;
  double epoch = 0;  // Julian date (TT) of the mean anomaly
  float albedo = 0;
  float diameter = 0;  // km, 0 when unknown
  float eccentricity = 0;
  float inclination = 0;         // radians
  float ascendingNode = 0;       // radians
  float perihelionArgument = 0;  // radians
  float semiMajorAxis = 0;       // AU
  float meanAnomaly = 0;         // radians, at epoch
  std::string name;              // at most 31 bytes
  char taxonomy = 0;             // taxonomic class letter
  std::array<uint8_t, 3> unused73{};
  float unused76 = 0;
};

constexpr std::size_t kAsteroidIndexEntrySize = 7;
constexpr std::size_t kAsteroidsPerIndexEntry = 1000;

// Decoders: nullopt when the span does not hold a whole record.
std::optional<CometV2> decodeCometV2(std::span<const uint8_t> bytes);
std::optional<Asteroid> decodeAsteroid(std::span<const uint8_t> bytes);
// Entry k of an index file's bytes; nullopt past the end.
std::optional<std::string> decodeAsteroidIndexEntry(std::span<const uint8_t> bytes, std::size_t k);

std::vector<uint8_t> encodeCometV2(const CometV2& comet);
std::vector<uint8_t> encodeAsteroid(const Asteroid& asteroid);
// The whole index of a sorted asteroid list: one entry per 1000 records.
std::vector<uint8_t> encodeAsteroidIndex(const std::vector<std::string>& sortedNames);

// Upper case (ASCII), blanks and hyphens removed.
std::string foldedAsteroidName(std::string_view name);

}  // namespace velmora
