#pragma once
// Drawing surfaces of the art writer: an 8-bit mask and a straight RGBA picture, cairo
// drawing on a mask, a face loaded from a font file, a seeded random sequence, and the
// encoders of the bundle's image files (PNG through cairo, 8-bit alpha PVR).
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::bundlegen {

// One byte per pixel, row 0 at the top of the picture.
struct ArtMask {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
  uint8_t at(int x, int y) const { return alpha[std::size_t(y) * width + x]; }
};

// Straight (not premultiplied) RGBA, row 0 at the top.
struct ArtPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// A cairo context over an A8 surface; mask() copies what was drawn. With a supersampling
// factor s, shapes are filled without anti-aliasing on a surface s times larger (the
// context is scaled, so callers draw in the mask's pixels) and mask() averages s x s
// blocks: shapes that touch then join without the faint seams that separately
// anti-aliased edges leave.
class MaskCanvas {
 public:
  MaskCanvas(int width, int height, int supersampling = 1);
  ~MaskCanvas();
  MaskCanvas(const MaskCanvas&) = delete;
  MaskCanvas& operator=(const MaskCanvas&) = delete;
  cairo_t* cr() { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  ArtMask mask() const;

 private:
  int width_, height_, factor_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A font face read from a file; null when the file cannot be read.
class FontFace {
 public:
  explicit FontFace(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

// Fills the UTF-8 text centred on (cx, cy) with its ink box scaled to fit within
// boxWidth x boxHeight pixels. False when the font has no ink for it.
bool fillCentredText(cairo_t* cr, const FontFace& font, const std::string& utf8, double cx, double cy, double boxWidth,
                     double boxHeight);

// A small deterministic random sequence (xorshift), so generated art is the same on every run.
class ArtRandom {
 public:
  explicit ArtRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// PNG of white pixels whose alpha is the mask (what the layers tint).
std::vector<uint8_t> encodeMaskPng(const ArtMask& mask);
// PNG of a straight RGBA picture.
std::vector<uint8_t> encodePicturePng(const ArtPicture& picture);
// 8-bit alpha PVR; the picture's bottom row becomes the file's first row (texture row 0).
std::vector<uint8_t> encodeMaskPvrBottomUp(const ArtMask& mask);
// A PNG file as straight RGBA; empty picture when unreadable.
ArtPicture readPng(const std::string& path);

}  // namespace velmora::bundlegen
