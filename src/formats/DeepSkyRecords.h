#pragma once
// Record layouts of the deep-sky files:
//   DeepSkyRecord   one 100-byte record of deepsky_search.bin
//   AbellRecord     one 32-byte record of galaxiesClustersCatalogue.bin
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct DeepSkyRecord {
  static constexpr std::size_t kSize = 100;

  std::string name;                                              // common name, UTF-8, at most 23 bytes
  float rightAscension = 0;                                      // degrees, J2000
  float declination = 0;                                         // degrees, J2000
  uint16_t ngc = 0, ic = 0, pgc = 0, caldwell = 0, messier = 0;  // 0 when none
  float magnitude = 0;                                           // visual magnitude (see magOk)
  int8_t magOk = 0;                                              // non-zero when the magnitude is known
  float dimAMin = 0, dimBMin = 0;  // apparent size along the major and minor axes, arcminutes
  std::string type;                // object type text, at most 16 bytes
  std::string classe;              // classification, at most 10 bytes
  std::string constellation;       // IAU abbreviation, at most 3 bytes
  float distance = 0;              // light years, 0 when unknown

  // Not in the object's dictionary; stored in bytes the readers leave unread:
  int16_t positionAngle = -1;  // degrees east of north of the major axis, -1 when unknown (bytes 46-47)

  std::vector<uint8_t> encode() const;
  static std::optional<DeepSkyRecord> decode(std::span<const uint8_t> bytes);
};

struct AbellRecord {
  static constexpr std::size_t kSize = 32;
  static constexpr std::size_t kCount = 300;

  int32_t number = 0;        // cluster number
  std::string abellId;       // "ACO 426", at most 7 ASCII bytes
  float rightAscension = 0;  // degrees, J2000
  float declination = 0;     // degrees, J2000
  float magnitude10 = 0;     // magnitude of the tenth-brightest member; kNoMagnitude when unknown
  float radius = 0;          // arcminutes (half the catalogued major axis)
  int8_t richness = -1;      // richness class 0..5, -1 when unknown

  static constexpr float kNoMagnitude = 99.0f;

  std::vector<uint8_t> encode() const;
  static std::optional<AbellRecord> decode(std::span<const uint8_t> bytes);
};

}  // namespace velmora
