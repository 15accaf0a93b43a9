#pragma once
// Record layouts of the star files:
//   StarRecord        one 108-byte record of stars_search.bin
//   DoubleStarBlock   one variable block of doubleStarsAdditions.bin, addressed by a StarRecord
//   spectrumCode      packed spectral code of a spectral-type text (-1 when none)
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct StarRecord {
  static constexpr std::size_t kSize = 108;
  static constexpr std::size_t kNameSize = 27;
  static constexpr std::size_t kDesignationSize = 13;
  static constexpr std::size_t kSpectrumSize = 20;

  std::string name;                   // proper name, UTF-8, empty when none
  std::string designation;            // Bayer or Flamsteed designation within its constellation ("α CMa")
  float rightAscension = 0;           // degrees, J2000
  float declination = 0;              // degrees, J2000
  uint32_t sao = 0, hd = 0, hip = 0;  // catalogue numbers, 0 when none
  uint8_t bestDouble = 0, doubleStar = 0, variableStar = 0, hasPlanet = 0;  // 1 = yes
  float magnitude = 0;                                                      // visual magnitude
  std::string spectrum;                                                     // spectral type text
  float distance = 0;                                                       // light years, 0 when unknown
  int32_t starColor = 0;                                                    // 0xRRGGBB
  int32_t spectrumCode = -1;                                                // packed spectral code, -1 when none
  int32_t doubleBlockOffset = -1;  // byte offset in doubleStarsAdditions.bin, -1 when none
  int32_t doubleBlockSize = 0;     // bytes

  std::vector<uint8_t> encode() const;
  // nullopt when the span is shorter than a record.
  static std::optional<StarRecord> decode(std::span<const uint8_t> bytes);
};

struct DoubleStarBlock {
  struct Component {
    std::string component;  // letters, at most 3 bytes
    float mag = 0;          // magnitude; 99 when the source has none
    float x = 0, y = 0;     // arcseconds from the primary, x toward the north, y toward the west
  };
  struct Pair {
    float positionAngle = 0;  // degrees, from the north through the east
    float separation = 0;     // arcseconds
    int8_t isVisualPair = 0;
    std::string star1, star2;  // component names, at most 2 and 3 bytes
  };

  static constexpr std::size_t kHeaderSize = 44;
  static constexpr std::size_t kComponentSize = 16;
  static constexpr std::size_t kPairSize = 16;

  std::string wdsId;  // at most 10 ASCII characters
  int8_t isMultipleSystem = 0;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;  // arcseconds, the bounds of the component chart
  std::vector<Component> components;
  std::vector<Pair> pairs;

  std::vector<uint8_t> encode() const;
  // nullopt when the counts don't fit the block.
  static std::optional<DoubleStarBlock> decode(std::span<const uint8_t> bytes);
};

// Packed spectral code: class letter in bits 16-23, ten times the subclass in bits
// 8-15, luminosity-class code (1..68, 0 when none) in bits 0-7. -1 for an empty or
// unreadable type.
int32_t spectrumCode(std::string_view spectralType);
// The luminosity-class texts of the codes 1..68; empty for any other code.
std::string_view luminosityClassText(int code);

}  // namespace velmora
