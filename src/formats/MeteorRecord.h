#pragma once
// Record layout of meteors_search.bin: one 48-byte record per meteor shower.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct MeteorRecord {
  static constexpr std::size_t kSize = 48;

  // Codes of "rating"; any other code has no text.
  enum Rating : int8_t { kWeak = 1, kMedium = 2, kStrong = 3, kIrregular = 4 };

  uint32_t id = 0;           // shower number (IAU Meteor Data Center number)
  std::string name;          // UTF-8, at most 22 bytes
  float rightAscension = 0;  // radiant, degrees, J2000
  float declination = 0;     // radiant, degrees, J2000
  uint8_t dayPeak = 0, dayStart = 0, dayStop = 0;
  uint8_t monthPeak = 0, monthStart = 0, monthStop = 0;  // 1..12
  int8_t rating = 0;
  float zhr = 0;  // zenithal hourly rate at the peak, 0 when variable

  std::vector<uint8_t> encode() const;
  static std::optional<MeteorRecord> decode(std::span<const uint8_t> bytes);
};

}  // namespace velmora
