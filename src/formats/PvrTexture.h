#pragma once
// The legacy 8-bit alpha texture container the map's fonts and masks use: a 52-byte
// little-endian version-2 header (height at byte 4, width at byte 8) followed by
// width x height alpha bytes, rows in file order (the first row is texture row 0).
//
//   encodeAlphaPvr   header + pixels, the header fully filled so other readers accept it
//   decodeAlphaPvr   checks the header and that the file holds every pixel it announces
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

inline constexpr std::size_t kPvrHeaderSize = 52;
// Refuses absurd sizes before allocating (a GL ES 1.1 texture is at most a few thousand texels wide).
inline constexpr uint32_t kPvrMaxSide = 8192;

struct AlphaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height, row 0 first
};

std::vector<uint8_t> encodeAlphaPvr(const AlphaImage& image);
// Nothing when the data are shorter than the header, the sides are zero or above
// kPvrMaxSide, or the pixels announced are not all there.
std::optional<AlphaImage> decodeAlphaPvr(std::span<const uint8_t> bytes);

}  // namespace velmora
