// Pictures (platform/graphics/Image.h) from untrusted bytes, as content packages and the
// photo-sharing service deliver them: PNG or JPEG by their signature. A picture that
// decodes has premultiplied pixels (no colour above its alpha), as every drawing and
// texture path takes for granted, and is kept about as large as its view shows it,
// whatever its header claims: within Image::kMaxShownSide a side and Image::kMaxPixels by
// default, and under twice a small side asked for (a thumbnail's) when decoded again at it.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/graphics/Image.h"

using velmora::graphics::Image;

namespace {

constexpr int kThumbnailSide = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto image = Image::decode(data, size);
  if (!image) return 0;
  const int w = image->pixelWidth(), h = image->pixelHeight();
  velmora::fuzz::require(w > 0 && h > 0 && w <= Image::kMaxShownSide && h <= Image::kMaxShownSide &&
                             std::int64_t(w) * h <= Image::kMaxPixels,
                         "a decoded picture is no larger than the bound");
  if (const auto small = Image::decode(data, size, 1, kThumbnailSide))
    velmora::fuzz::require(small->pixelWidth() < 2 * kThumbnailSide && small->pixelHeight() < 2 * kThumbnailSide,
                           "a picture decoded for a small view is under twice that view's side");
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
