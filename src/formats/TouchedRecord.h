#pragma once
// Record layout of touched_search.bin and its sky zones.
//
//   TouchedRecord     24 bytes: kind letter, index in the object's catalogue,
//                     magnitude and unit vector
//   touchedZoneOf     the zone (a, d) of a direction; the file is sorted by zone,
//                     a first, then d, and the program keeps each zone's first
//                     record and record count (BundleTables.h)
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace velmora {

inline constexpr int kTouchedZonesRa = 36;   // 10° of right ascension each
inline constexpr int kTouchedZonesDec = 18;  // 10° of declination each

struct TouchedRecord {
  static constexpr std::size_t kSize = 24;
  char kind = 'S';      // 'S' star, 'D' deep sky, 'C' constellation, 'M' meteor shower
  uint32_t index = 0;   // record in stars_search.bin, deepsky_search.bin, the constellation list or meteors_search.bin
  float magnitude = 0;  // visual magnitude
  float x = 0, y = 0, z = 0;  // cos δ cos α, cos δ sin α, sin δ (J2000)

  std::vector<uint8_t> encode() const;
  static std::optional<TouchedRecord> decode(std::span<const uint8_t> bytes);
};

// Zone of a direction given in radians (right ascension may be negative or 2π and
// more; declination is clamped, so +90° falls in the last row): a in 0..35, d in 0..17.
std::pair<int, int> touchedZoneOf(double rightAscension, double declination);

}  // namespace velmora
