#pragma once
// A bitmap image: premultiplied 32-bit ARGB pixels in native byte order (the
// layout cairo calls ARGB32), a pixel size and a scale (pixels per point).
//
// Contents
//   Image::create            a blank (transparent) image of a pixel size
//   Image::load / decode     PNG or JPEG from a file or from bytes (format by signature),
//                            no larger than the view shows it
//   writePNG / encodePNG     PNG out
//   pixel / setPixel         straight RGBA access for tests and the plus-darker blend
//   size                     size in points (pixels / scale)
// Images are shared through std::shared_ptr and are not copied implicitly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace velmora::graphics {

// Straight (un-premultiplied) 8-bit RGBA of one pixel.
struct RGBA8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const RGBA8&, const RGBA8&) = default;
};

class Image {
 public:
  // Largest accepted side in pixels; decoding a bigger picture fails (untrusted files).
  static constexpr int kMaxSide = 16384;
  // The largest side a view shows a picture at (a texture twice a tablet's screen at two
  // pixels a point), and so the most pixels a decoded picture holds (64 MiB): a picture
  // is kept about as large as its view shows it, whatever its header claims.
  static constexpr int kMaxShownSide = 4096;
  static constexpr std::int64_t kMaxPixels = std::int64_t(kMaxShownSide) * kMaxShownSide;

  // A transparent image; nullptr for a non-positive or oversized side.
  static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale = 1);
  // PNG or JPEG by signature; nullptr and a log line when unreadable, or cut short before
  // its last row. `shownSide` is the largest side, in pixels, its view draws it at (at
  // most kMaxShownSide): a larger picture is decoded smaller, its sides divided alike, its
  // larger side kept at least `shownSide` and under twice it (and within kMaxShownSide), by
  // the JPEG decoder's own scaling and by averaging blocks of rows as they are read, so
  // that no more than the picture kept is ever allocated for it; it keeps its size in
  // points (its scale divided alike), and one log line says so. An interlaced PNG,
  // which is decoded whole, is refused past kMaxPixels.
  static std::shared_ptr<Image> load(const std::string& path, double scale = 1, int shownSide = kMaxShownSide);
  static std::shared_ptr<Image> decode(const std::uint8_t* bytes, std::size_t length, double scale = 1,
                                       int shownSide = kMaxShownSide);

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  int stride() const { return stride_; }  // bytes per row
  double scale() const { return scale_; }
  void setScale(double s) { scale_ = s > 0 ? s : 1; }
  Size size() const { return {width_ / scale_, height_ / scale_}; }  // in points

  std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(data_.get() + std::size_t(y) * stride_); }
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(data_.get() + std::size_t(y) * stride_);
  }
  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }

  // Straight RGBA of a pixel (0,0 top left); transparent black outside the image.
  RGBA8 pixel(int x, int y) const;
  void setPixel(int x, int y, RGBA8 c);
  void fill(RGBA8 c);

  bool writePNG(const std::string& path) const;  // false and a log line on failure
  bool isOpaque() const;                         // every pixel's alpha is full
  std::vector<std::uint8_t> encodePNG() const;   // empty on failure

  // Copies rows of straight RGBA bytes, bottom row first when `bottomUp` (GL read-back order).
  void assignRGBA(const std::uint8_t* rgba, int width, int height, bool bottomUp);
  // The same for a picture shown opaque: the alpha bytes are read as 255.
  void assignOpaqueRGBA(const std::uint8_t* rgba, int width, int height, bool bottomUp);
  // Turns the image's own bytes, filled with straight RGBA rows bottom row first (a GL
  // read-back straight into data()), into the opaque picture assignOpaqueRGBA makes:
  // the read-back skips a copy of the whole frame.
  void convertOpaqueBottomUpRGBAInPlace();

  Image(int w, int h, int stride, double scale);

  struct FreeBytes {
    std::size_t mapped = 0;  // bytes of a mapping of their own; 0: from the heap
    void operator()(std::uint8_t* bytes) const;
  };

 private:
  int width_, height_, stride_;
  double scale_;
  // Zeroed rather than written: a large image gets fresh pages of its own that stay
  // unresident until something is drawn on them, so a mostly clear drawing (an overlay
  // with a few marks) costs only the rows it touches.
  std::unique_ptr<std::uint8_t[], FreeBytes> data_;
};

}  // namespace velmora::graphics
