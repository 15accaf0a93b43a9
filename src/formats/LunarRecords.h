#pragma once
// Record layouts of the three lunar feature files:
//   LunarFeatureRecord    moonElementsDescriptions.bin, 68 bytes per named feature
//   LunarNameOrigin       moonElementNameOrigins.bin, 144-byte zero-terminated texts
//   LunarIndexHeader      moonElementIndexes.bin, first record and count of the 16 kinds
#include <array>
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

}  // namespace velmora
