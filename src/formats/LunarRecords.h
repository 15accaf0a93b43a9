#pragma once
// Record layouts of the three lunar feature files:
//   LunarFeatureRecord    moonElementsDescriptions.bin, 68 bytes per named feature
//   LunarNameOrigin       moonElementNameOrigins.bin, 144-byte zero-terminated texts
//   LunarIndexHeader      moonElementIndexes.bin, first record and count of the 16 kinds
//   moonLabelLevelForDisc the level of detail of the Moon's feature names for the disc's
//                         size on the screen (shared by the map and the bundle generator)
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kLunarKindCount = 16;

struct LunarFeatureRecord {
  static constexpr std::size_t kSize = 68;
  // Feature kinds in the order of the index header.
  enum Kind : uint8_t {
    kCraterChain = 0,
    kCrater = 1,
    kRidge = 2,
    kDitch = 3,
    kLake = 4,
    kLandingSite = 5,
    kSea = 6,
    kMountain = 7,
    kOcean = 8,
    kMarsh = 9,
    kPlain = 10,
    kPromontory = 11,
    kRille = 12,
    kScarp = 13,
    kBay = 14,
    kValley = 15
  };

  int32_t number = 0;        // feature number of the IAU gazetteer
  std::string name;          // UTF-8, at most 31 bytes
  int32_t nameOrigin = -1;   // record of moonElementNameOrigins.bin, -1 when none
  float latitude = 0;        // selenographic, degrees, north positive
  float longitude = 0;       // selenographic, degrees, east positive, -180..180
  float diameter = 0;        // km
  int32_t approvalDate = 0;  // year of approval, 0 when unknown
  uint8_t approved = 0, displayedPermanently = 0, hiddenFace = 0;
  uint8_t kind = 0;
  uint8_t displayLevel = 0;
  int32_t nbChildren = 0;  // lettered satellite features named after it

  std::vector<uint8_t> encode() const;
  static std::optional<LunarFeatureRecord> decode(std::span<const uint8_t> bytes);
};

inline constexpr std::size_t kLunarNameOriginSize = 144;
std::vector<uint8_t> encodeLunarNameOrigin(const std::string& text);  // clipped to 143 bytes
std::optional<std::string> decodeLunarNameOrigin(std::span<const uint8_t> bytes);

struct LunarIndexHeader {
  static constexpr std::size_t kSize = 128;
  std::array<int32_t, kLunarKindCount> first{};
  std::array<int32_t, kLunarKindCount> count{};

  std::vector<uint8_t> encode() const;
  static std::optional<LunarIndexHeader> decode(std::span<const uint8_t> bytes);
};

// The Moon's feature names (cratersGraphicsData.xml, seasGraphicsData.xml,
// otherMoonElementsGraphicsData.xml) come in five levels of detail chosen by the disc's
// diameter on the screen, in points: level L from kMoonLabelLevelDisc[L] points on. Each
// list says how many of its first features a level names; the generator picks them so
// that the names stay apart on the level's smallest disc, and level 0 (a disc too small
// for any name to sit inside it) names none.
inline constexpr int kMoonLabelLevels = 5;
inline constexpr std::array<float, kMoonLabelLevels> kMoonLabelLevelDisc{0, 300, 600, 1200, 2400};
// Text scales of the names on a tablet screen (the larger of the two screens'), as the
// map draws them: craters and other features at 0.7, seas 1.4 times larger; a line of
// the label font is 20 units high.
inline constexpr float kMoonLabelScale = 0.7f;
inline constexpr float kMoonSeaLabelScale = 0.7f * 1.4f;

// 0 for a disc smaller than the first level's (or a size that is not a number).
inline int moonLabelLevelForDisc(float diameterPoints) {
  if (!std::isfinite(diameterPoints)) return 0;
  int level = 0;
  while (level + 1 < kMoonLabelLevels && diameterPoints >= kMoonLabelLevelDisc[size_t(level + 1)]) ++level;
  return level;
}

}  // namespace velmora
