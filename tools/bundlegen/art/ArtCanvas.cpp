/*
 * Draws shapes and text with cairo and converts pixels between cairo surfaces, 8-bit masks, RGBA
 * pictures and encoded files. A MaskCanvas is drawn on at a multiple of its final size, and mask()
 * averages that down to an ArtMask, which can then be encoded as PNG or PVR. Colour needs care on
 * the way: cairo keeps it premultiplied by alpha, while ArtPicture holds it straight, so
 * encodePicturePng multiplies and readPng divides. Failures come back as false or an empty result.
 */
#include "ArtCanvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/PvrTexture.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

// The surface is sized with factor_ and the context is made from surface_. Members are initialised
// in the order the class declares them, so that order must match this one.
MaskCanvas::MaskCanvas(int width, int height, int supersampling)
    : width_(width),
      height_(height),
      factor_(supersampling < 1 ? 1 : supersampling),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, width * factor_, height * factor_)),
      cr_(cairo_create(surface_)) {
  // When supersampling, each sample is either covered or not, and the averaging in mask() makes
  // the soft edges; a factor of 4 gives 17 levels. At factor 1 there is nothing to average, so
  // cairo smooths the edges itself.
  cairo_set_antialias(cr_, factor_ > 1 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GOOD);
  // Lets callers draw in final pixels whatever the factor.
  cairo_scale(cr_, factor_, factor_);
}

MaskCanvas::~MaskCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

ArtMask MaskCanvas::mask() const {
  // Cairo may hold back drawing, so it must be flushed before the pixel memory is read.
  cairo_surface_flush(surface_);
  ArtMask m{width_, height_, std::vector<uint8_t>(std::size_t(width_) * height_)};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // Cairo may pad rows, so they are stepped by the stride and not by the width.
  std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface_));
  const unsigned f = unsigned(factor_), samples = f * f;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      unsigned sum = 0;
      for (unsigned sy = 0; sy < f; ++sy) {
        // With a factor of 4, output pixel (3, 2) covers sample columns 12 to 15 of rows 8 to 11.
        const unsigned char* row = data + (std::size_t(y) * f + sy) * stride + std::size_t(x) * f;
        for (unsigned sx = 0; sx < f; ++sx) sum += row[sx];
      }
      // Adding half the divisor rounds to nearest: at factor 2 with two of four samples set, (510
      // + 2) / 4 = 128.
      m.alpha[std::size_t(y) * width_ + x] = uint8_t((sum + samples / 2) / samples);
    }
  return m;
}

namespace {
// Cairo tells user data apart by the address of the key, so only its identity matters, not its
// contents.
const cairo_user_data_key_t kFreeTypeFaceKey{};
void doneFreeTypeFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }
}  // namespace

FontFace::FontFace(const std::string& path) {
  // One FreeType library for the process; cairo's font caches may hold faces made from it.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    logLine("bundlegen: cannot read the font %s", path.c_str());
    return;
  }
  face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The FreeType face goes when cairo lets go of the last reference to its own face.
  if (cairo_font_face_set_user_data(face_, &kFreeTypeFaceKey, face, doneFreeTypeFace) != CAIRO_STATUS_SUCCESS) {
    // The cairo face refers to the FreeType face, so it goes first. The callback was not attached,
    // so the FreeType face has to be released here.
    cairo_font_face_destroy(face_);
    face_ = nullptr;
    FT_Done_Face(face);
  }
}

FontFace::~FontFace() {
  if (face_) cairo_font_face_destroy(face_);
}

// Scales the text evenly until its ink just fits the box, then centres the ink, not the advance
// width, on (cx, cy). Ink of 200 by 50 in a box of 100 by 100 gets min(0.5, 2) = 0.5 and is drawn
// 100 by 25. Returns false without a font or when nothing would be visible, as for a lone space.
bool fillCentredText(cairo_t* cr, const FontFace& font, const std::string& utf8, double cx, double cy, double boxWidth,
                     double boxHeight) {
  if (!font.face()) return false;
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit outlines and metrics to the pixel grid at one size; without it, the extents
  // measured at size 100 still hold after scaling.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  bool ok = e.width > 0 && e.height > 0;
  if (ok) {
    double scale = std::min(boxWidth / e.width, boxHeight / e.height);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // The bearing is the offset from the pen to the ink. With a bearing of 10 and a width of 200
    // the pen starts at -110, and the ink runs from -100 to 100.
    cairo_move_to(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
    // cairo_save does not cover the path, so a path the caller left unfinished would be filled
    // along with the text.
    cairo_text_path(cr, utf8.c_str());
    cairo_fill(cr);
  }
  cairo_set_font_face(cr, nullptr);
  cairo_restore(cr);
  return ok;
}

// A xorshift step, so the same starting state repeats the same sequence. The state must not start
// at 0, because shifts and xors would keep it there. The top 53 bits are divided by 2^53, which
// gives a value from 0 up to but not including 1.
double ArtRandom::uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return double(state_ >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the vector passed as closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Takes over the surface and destroys it, whether or not encoding works; a failure gives an empty
// vector. The pixels were written behind cairo's back, hence the call to mark them dirty.
std::vector<uint8_t> encodeSurface(cairo_surface_t* surface) {
  std::vector<uint8_t> out;
  cairo_surface_mark_dirty(surface);
  if (cairo_surface_write_to_png_stream(surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

std::vector<uint8_t> encodeMaskPng(const ArtMask& mask) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mask.width, mask.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < mask.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < mask.width; ++x) {
      uint32_t a = mask.at(x, y);
      row[x] = a << 24 | a << 16 | a << 8 | a;  // premultiplied white
    }
  }
  return encodeSurface(s);
}

std::vector<uint8_t> encodePicturePng(const ArtPicture& picture) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + std::size_t(y) * stride);
    const uint8_t* p = &picture.rgba[std::size_t(y) * picture.width * 4];
    for (int x = 0; x < picture.width; ++x, p += 4) {
      uint32_t a = p[3];
      // Rounds to nearest and never exceeds a, as premultiplied colour requires: c = 200 with a =
      // 128 gives 25727 / 255 = 100.
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
    }
  }
  return encodeSurface(s);
}

std::vector<uint8_t> encodeMaskPvrBottomUp(const ArtMask& mask) {
  AlphaImage image{uint32_t(mask.width), uint32_t(mask.height), {}};
  image.pixels.reserve(mask.alpha.size());
  // Copies whole rows, last one first, so the bottom row of the mask opens the PVR data.
  for (int y = mask.height - 1; y >= 0; --y)
    image.pixels.insert(image.pixels.end(), mask.alpha.begin() + std::ptrdiff_t(y) * mask.width,
                        mask.alpha.begin() + std::ptrdiff_t(y + 1) * mask.width);
  return encodeAlphaPvr(image);
}

ArtPicture readPng(const std::string& path) {
  ArtPicture picture;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns an error surface rather than null, so the status is what tells, and
  // the surface is destroyed here too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    logLine("bundlegen: cannot read the picture %s", path.c_str());
    cairo_surface_destroy(s);
    return picture;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // In a surface without alpha the top byte of each pixel is undefined, so such pixels are taken
  // as opaque.
  bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  picture.width = w;
  picture.height = h;
  picture.rgba.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t v = row[x];
      uint32_t a = hasAlpha ? v >> 24 : 255;
      uint32_t c[3] = {(v >> 16) & 255, (v >> 8) & 255, v & 255};
      uint8_t* p = &picture.rgba[(std::size_t(y) * w + x) * 4];
      // Undoes the premultiplication, with 0 for a fully transparent pixel to avoid dividing by
      // zero. Rounding may lose a step: 200 at alpha 128 is stored as 100 and comes back as 25564
      // / 128 = 199.
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(a ? std::min<uint32_t>(255, (c[k] * 255 + a / 2) / a) : 0);
      p[3] = uint8_t(a);
    }
  }
  cairo_surface_destroy(s);
  return picture;
}

}  // namespace velmora::bundlegen
