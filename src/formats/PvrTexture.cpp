/*
 * Turns an 8-bit alpha image into the bytes of a texture file and back. The encoder fills the
 * fixed header through ByteWriter and appends the pixels; the decoder reads the two sides back
 * from the same offsets and copies the pixels only after the sides and the length have passed.
 * Both store the height before the width.
 */
#include "formats/PvrTexture.h"

#include "formats/ByteIO.h"

namespace velmora {

namespace {
constexpr uint32_t kPixelTypeAlpha8 = 0x16;  // OGL_A_8 in the version-2 pixel-type list
constexpr uint32_t kPvrTag = 0x21525650;     // "PVR!"
}  // namespace

std::vector<uint8_t> encodeAlphaPvr(const AlphaImage& image) {
  const std::size_t count = std::size_t(image.width) * image.height;
  ByteWriter header(kPvrHeaderSize);
  header.u32(0, kPvrHeaderSize);
  header.u32(4, image.height);
  header.u32(8, image.width);
  header.u32(12, 0);                 // mipmap levels beyond the first
  header.u32(16, kPixelTypeAlpha8);  // flags: pixel type, nothing else
  header.u32(20, static_cast<uint32_t>(count));
  header.u32(24, 8);  // bits per pixel
  header.u32(28, 0);  // red, green, blue masks
  header.u32(32, 0);
  header.u32(36, 0);
  header.u32(40, 0xff);  // alpha mask
  header.u32(44, kPvrTag);
  header.u32(48, 1);  // surfaces
  std::vector<uint8_t> out = header.take();
  out.insert(out.end(), image.pixels.begin(), image.pixels.begin() + std::min(count, image.pixels.size()));
  // Makes the length match the count in the header: missing pixels become 0 and surplus ones were
  // cut above. A 4 x 2 image holding 5 pixels gives 52 + 8 bytes, the last three 0.
  out.resize(kPvrHeaderSize + count, 0);
  return out;
}

std::optional<AlphaImage> decodeAlphaPvr(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPvrHeaderSize) return std::nullopt;
  auto u32 = [&](std::size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  AlphaImage image;
  image.height = u32(4);
  image.width = u32(8);
  if (image.width == 0 || image.height == 0 || image.width > kPvrMaxSide || image.height > kPvrMaxSide)
    return std::nullopt;
  const std::size_t count = std::size_t(image.width) * image.height;
  // The length check at the top keeps this subtraction from wrapping. Bytes after the last pixel
  // are ignored.
  if (bytes.size() - kPvrHeaderSize < count) return std::nullopt;
  image.pixels.assign(bytes.begin() + kPvrHeaderSize, bytes.begin() + kPvrHeaderSize + count);
  return image;
}

}  // namespace velmora
