/*
 * Paints a fixed set of small pictures with cairo and stores them in a bundle. writeShopArt passes
 * drawing callbacks to a JPEG writer or a PNG writer; both paint through render and hand the
 * encoded bytes to writeBundleFile. The thumbnail table supplies the JPEG names to both the writer
 * and the name list, but the PNG names stand separately in shopArtFiles and writeShopArt, so a
 * change to one needs the same change in the other.
 */
#include "art/ShopArt.h"

#include <cairo.h>

#include <cmath>
#include <functional>

#include "Bundle.h"
#include "JpegEncoder.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

using Draw = std::function<void(cairo_t*, int w, int h)>;

// cairo delivers the PNG in successive chunks; closure is the vector given to
// cairo_surface_write_to_png_stream, and appending keeps the chunks in order.
cairo_status_t shopAppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The caller owns the returned surface and must destroy it. A new ARGB32 surface starts fully
// transparent, so whatever draw leaves untouched stays transparent.
cairo_surface_t* render(int w, int h, const Draw& draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  draw(cr, w, h);
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before anyone reads it directly.
  cairo_surface_flush(surface);
  return surface;
}

bool writePng(const std::string& bundle, const std::string& name, int w, int h, const Draw& draw) {
  cairo_surface_t* surface = render(w, h, draw);
  std::vector<uint8_t> bytes;
  const bool encoded = cairo_surface_write_to_png_stream(surface, shopAppendBytes, &bytes) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!encoded) {
    logLine("bundlegen: cannot encode %s", name.c_str());
    return false;
  }
  return writeBundleFile(bundle, name, bytes);
}

// JPEG has no transparency, so draw should cover the whole area; the thumbnails do so by painting
// the sky first.
bool shopWriteJpeg(const std::string& bundle, const std::string& name, int w, int h, const Draw& draw) {
  cairo_surface_t* surface = render(w, h, draw);
  const std::vector<uint8_t> rgb = rgbOfSurface(surface);
  cairo_surface_destroy(surface);
  return writeBundleFile(bundle, name, encodeJpeg(rgb, w, h, 85));
}

// A night-sky square: a dark blue gradient with a few fixed faint stars.
void skyBackground(cairo_t* cr, int w, int h) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.04, 0.12);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.06, 0.10, 0.24);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  uint32_t seed = 7;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  for (int i = 0; i < 30; ++i) {
    // The constant start value puts the stars in the same places on every run. Unsigned arithmetic
    // wraps modulo 2^32, and the shift drops the low eight bits, which repeat after short periods
    // in such a generator.
    seed = seed * 1664525u + 1013904223u;
    const double x = (seed >> 8) % uint32_t(w);
    seed = seed * 1664525u + 1013904223u;
    const double y = (seed >> 8) % uint32_t(h);
    cairo_arc(cr, x, y, 0.8, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// Expects an empty path, since cairo_arc would otherwise draw a line from the current point. The
// fill clears the path, so calls can follow one another.
void shopDisc(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

// The motif of each package kind over the sky, in a 175-pixel square.
const struct Thumbnail {
  const char* name;
  // Gets no size: its coordinates are absolute pixels, with 87 about the middle of 175, so another
  // thumbnail size means new coordinates.
  void (*motif)(cairo_t*);
} kThumbnails[] = {
    {"downloadProductsAsteroids.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgb(cr, 0.65, 0.55, 0.45);
       const double rocks[][3] = {{60, 70, 14}, {110, 100, 9}, {85, 130, 6}, {130, 55, 5}, {40, 120, 4}};
       for (const auto& r : rocks) shopDisc(cr, r[0], r[1], r[2]);
     }},
    {"downloadProductsComets.jpg",
     [](cairo_t* cr) {
       cairo_pattern_t* tail = cairo_pattern_create_linear(120, 60, 30, 140);
       cairo_pattern_add_color_stop_rgba(tail, 0, 0.8, 0.9, 1, 0.9);
       cairo_pattern_add_color_stop_rgba(tail, 1, 0.8, 0.9, 1, 0);
       cairo_set_source(cr, tail);
       cairo_move_to(cr, 125, 55);
       cairo_line_to(cr, 20, 130);
       cairo_line_to(cr, 40, 150);
       cairo_close_path(cr);
       cairo_fill(cr);
       cairo_pattern_destroy(tail);
       // The head comes last so that it covers the tail's tip at (125, 55).
       cairo_set_source_rgb(cr, 1, 1, 1);
       shopDisc(cr, 125, 58, 7);
     }},
    {"downloadProductsSatellites.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgb(cr, 0.8, 0.8, 0.85);
       cairo_rectangle(cr, 77, 75, 22, 26);
       cairo_fill(cr);
       cairo_set_source_rgb(cr, 0.3, 0.45, 0.8);
       cairo_rectangle(cr, 30, 80, 42, 16);
       cairo_rectangle(cr, 104, 80, 42, 16);
       cairo_fill(cr);
     }},
    {"downloadProductsUniverseMap.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgba(cr, 0.9, 0.85, 1, 0.8);
       cairo_set_line_width(cr, 3);
       // The first cairo_line_to on an empty path acts as a move. Two turns reach 5 * 4 * pi,
       // about 63 pixels, sideways, which ends near x = 150.
       for (double t = 0; t < 4 * M_PI; t += 0.05)
         cairo_line_to(cr, 87 + 5 * t * std::cos(t), 87 + 3 * t * std::sin(t));
       cairo_stroke(cr);
     }},
    {"downloadProductsMoonMap.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgb(cr, 0.8, 0.8, 0.75);
       shopDisc(cr, 87, 87, 50);
       cairo_set_source_rgb(cr, 0.6, 0.6, 0.57);
       shopDisc(cr, 70, 75, 10);
       shopDisc(cr, 105, 100, 14);
       shopDisc(cr, 95, 65, 6);
     }},
    {"downloadProductsExtendedMap.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgb(cr, 1, 1, 0.9);
       // 37 and 53 share no factor with 140, so the 60 discs all differ in both x and y. For i = 3
       // the centre is (131, 39) and the radius 2.1.
       for (int i = 0; i < 60; ++i) shopDisc(cr, 20 + (i * 37) % 140, 20 + (i * 53) % 140, 0.6 + (i % 4) * 0.5);
     }},
    {"downloadProductsTelescopeControl.jpg",
     [](cairo_t* cr) {
       cairo_set_source_rgb(cr, 0.85, 0.85, 0.9);
       // Confines the shift and turn to the tube; the legs below use plain picture coordinates.
       cairo_save(cr);
       cairo_translate(cr, 87, 80);
       cairo_rotate(cr, -0.6);
       cairo_rectangle(cr, -50, -10, 100, 20);
       cairo_fill(cr);
       cairo_restore(cr);
       cairo_set_line_width(cr, 3);
       cairo_move_to(cr, 87, 85);
       cairo_line_to(cr, 60, 150);
       cairo_move_to(cr, 87, 85);
       cairo_line_to(cr, 114, 150);
       cairo_stroke(cr);
     }},
    {"downloadProductsVelmoraShare.jpg",
     [](cairo_t* cr) {
       cairo_set_line_width(cr, 3);
       cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
       cairo_rectangle(cr, 35, 45, 80, 60);
       cairo_stroke(cr);
       cairo_rectangle(cr, 60, 70, 80, 60);
       cairo_stroke(cr);
     }},
};

}  // namespace

const std::vector<std::string>& shopArtFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const Thumbnail& t : kThumbnails) f.push_back(t.name);
    for (const char* n : {"downloadTest2Ipad.png", "downloadBarPortraitIpad.png", "downloadBarPortraitIphone.png",
                          "downloadSuccesButtonIpad.png", "succesButtonIphone.png", "downloadButtonIpad.png",
                          "downloadButtonIphone.png"})
      f.push_back(n);
    return f;
  }();
  return files;
}

bool writeShopArt(const std::string& bundle) {
  // Capturing t by reference is enough, because the callback runs before shopWriteJpeg returns.
  for (const Thumbnail& t : kThumbnails)
    if (!shopWriteJpeg(bundle, t.name, 175, 175, [&t](cairo_t* cr, int w, int h) {
          skyBackground(cr, w, h);
          t.motif(cr);
        }))
      return false;
  const auto bar = [](cairo_t* cr, int, int) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  };
  const auto check = [](cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Sizes are fractions of the picture, so one drawing serves both: the stroke is 7.2 pixels
    // wide at 60 and 3.6 at 30.
    cairo_set_line_width(cr, w * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w * 0.2, h * 0.52);
    cairo_line_to(cr, w * 0.42, h * 0.75);
    cairo_line_to(cr, w * 0.8, h * 0.28);
    cairo_stroke(cr);
  };
  const auto arrow = [](cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The stem ends at 0.54 of the height while the head starts at 0.5; the overlap leaves no seam
    // between the two fills.
    cairo_rectangle(cr, w * 0.4, h * 0.12, w * 0.2, h * 0.42);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.18, h * 0.5);
    cairo_line_to(cr, w * 0.82, h * 0.5);
    cairo_line_to(cr, w * 0.5, h * 0.86);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  const auto placeholder = [](cairo_t* cr, int w, int h) {
    skyBackground(cr, w, h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 8, 8, w - 16, h - 16);
    cairo_stroke(cr);
  };
  // The chain stops at the first failure, and pictures written before it are not removed.
  return writePng(bundle, "downloadTest2Ipad.png", 175, 175, placeholder) &&
         writePng(bundle, "downloadBarPortraitIpad.png", 660, 1, bar) &&
         writePng(bundle, "downloadBarPortraitIphone.png", 660, 1, bar) &&
         writePng(bundle, "downloadSuccesButtonIpad.png", 60, 60, check) &&
         writePng(bundle, "succesButtonIphone.png", 30, 30, check) &&
         writePng(bundle, "downloadButtonIpad.png", 60, 60, arrow) &&
         writePng(bundle, "downloadButtonIphone.png", 30, 30, arrow);
}

}  // namespace velmora::bundlegen
