// Pictures (platform/graphics/Image.h) from untrusted bytes, as content packages and the
// photo-sharing service deliver them: PNG or JPEG by their signature. A picture that
// decodes has a size within the accepted sides and premultiplied pixels (no colour
// above its alpha), as every drawing and texture path takes for granted.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/graphics/Image.h"

using velmora::graphics::Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto image = Image::decode(data, size);
  if (!image) return 0;
  const int w = image->pixelWidth(), h = image->pixelHeight();
  velmora::fuzz::require(w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide,
                         "a decoded picture has an accepted size");
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image->row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x], a = p >> 24;
      velmora::fuzz::require(((p >> 16) & 0xff) <= a && ((p >> 8) & 0xff) <= a && (p & 0xff) <= a,
                             "a decoded pixel is premultiplied");
    }
  }
  return 0;
}
