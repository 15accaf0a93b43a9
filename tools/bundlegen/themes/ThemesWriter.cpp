/*
 * Derives the map themes from the built-in one, turns each into file bytes and draws its preview
 * picture. Each theme function copies the reference values and changes only some slots, so a
 * parameter it leaves alone keeps the built-in value. writeMapThemes drives the rest: for each
 * theme it writes the encoded values, then, for listed themes, renders a day and a night picture,
 * compresses them and adds a catalogue entry. The catalogue is written last, after every file it
 * names.
 */
#include "themes/ThemesWriter.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Bundle.h"
#include "platform/foundation/Log.h"
#include "skymap/ReferenceMapAppearance.h"

namespace velmora::bundlegen {

namespace {

// The reference theme is the program's own built-in theme (skymap/ReferenceMapAppearance.h):
// its file in the bundle and the colours the map falls back on are the same values.
MapAppearance referenceTheme() { return referenceMapAppearance(); }

// Fewer items: the naked-eye sky with its figures, for a first look.
MapAppearance essentialTheme() {
  MapAppearance v = referenceTheme();
  // Clearing the presence slot hides an item and leaves its alpha as it was; Painter::shown wants
  // both to be nonzero.
  for (int item : {kItemGalaxies, kItemOpenClusters, kItemNebulae, kItemDeepSkyNames, kItemGlobularClusters,
                   kItemDeepSkyHalos, kItemPlanetaryNebulae, kItemOtherDeepSky, kItemAltAzGrid, kItemMeteors})
    v[presenceSlot(item)] = 0;
  v[alphaSlot(kItemConstellationLines)] = 0.7f;
  v[alphaSlot(kItemConstellationNames)] = 0.9f;
  // This constant is itself a position in the parameter array, so it goes through no slot helper.
  v[kStarNamesSize] = 1.1f;
  // Presence and alpha are set together, because either one at zero would keep the artwork hidden.
  v[presenceSlot(kItemConstellationArtworks)] = 1;
  v[alphaSlot(kItemConstellationArtworks)] = 0.3f;
  return v;
}

// For observing at the eyepiece: every colour a shade of red, dimmer lines and a
// black sky, so the eye keeps its dark adaptation.
MapAppearance nightTheme() {
  MapAppearance v = referenceTheme();
  // The conversion must come first: the loop below rescales the red values it leaves behind.
  makeNightVisionColors(v);
  // Squeezes red from 0..1 into 0.35..0.95, so that no colour sinks into the black: 0 becomes 0.35
  // and 0.5 becomes 0.65.
  for (int k = 0; k < kNbMapColors; ++k) v[redSlot(k)] = 0.35f + 0.6f * v[redSlot(k)];
  // Set after the loop, which would otherwise have lifted this colour to at least 0.35.
  v[redSlot(32)] = 0.12f;  // twilight: a faint red band only
  v[redSlot(38)] = 0.35f;
  // A factor rather than a fixed value keeps the items' relative strengths; an alpha of 1 becomes
  // 0.85.
  for (int i = 0; i < kNbMapItems; ++i) v[alphaSlot(i)] *= 0.85f;
  v[presenceSlot(kItemAltAzGrid)] = 0;
  v[presenceSlot(kItemDeepSkyHalos)] = 0;
  return v;
}

// The stories' sky: figures and names, no grids or catalogue clutter.
MapAppearance storiesTheme() {
  MapAppearance v = referenceTheme();
  for (int item : {kItemDeepSkyNames, kItemDeepSkyHalos, kItemAltAzGrid, kItemOtherDeepSky, kItemGalaxies, kItemMeteors,
                   kItemTowns})
    v[presenceSlot(item)] = 0;
  v[presenceSlot(kItemConstellationArtworks)] = 1;
  v[alphaSlot(kItemConstellationArtworks)] = 0.45f;
  v[alphaSlot(kItemConstellationLines)] = 0.7f;
  return v;
}

// ---- previews -------------------------------------------------------------------

struct Painter {
  cairo_t* cr;
  // Both members are borrowed from renderThemePreview, so a Painter must not outlive that call's
  // context and theme copy.
  const MapAppearance& v;
  bool shown(int item) const { return v[presenceSlot(item)] != 0 && v[alphaSlot(item)] > 0; }
  // Colours and items are numbered separately: k picks the colour, while the caller passes the
  // alpha, usually that of an item.
  void color(int k, double alpha) { cairo_set_source_rgba(cr, v[redSlot(k)], v[greenSlot(k)], v[blueSlot(k)], alpha); }
  // x and y give the left end of the baseline, not a corner of the text. The font face must have
  // been selected beforehand.
  void text(int k, double alpha, double x, double y, double size, const char* s) {
    color(k, alpha);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s);
  }
};

}  // namespace

// Builds the list anew at each call. The braces fill MapTheme in declaration order: file base
// name, menu text, listed flag, values.
std::vector<MapTheme> mapThemes() {
  return {
      {kReferenceTheme, "Standard", true, referenceTheme()},
      {"EssentialMapAppearance", "Essential", true, essentialTheme()},
      {kNightTheme, "Red night", true, nightTheme()},
      {kStoriesTheme, "Stories", false, storiesTheme()},
  };
}

// Splits each float into bytes by shifting its bit pattern, so the file is little-endian whatever
// the host is. For example 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
std::vector<uint8_t> encodeTheme(const MapAppearance& values) {
  std::vector<uint8_t> out(kThemeFileBytes);
  for (int i = 0; i < kNbMapAppearanceParameters; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    for (int b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(bits >> (8 * b));
  }
  return out;
}

// Paints from back to front, so later items cover earlier ones. Positions are fractions of the
// width and height, but star radii, font sizes and line widths are pixels and do not grow with the
// picture.
std::vector<uint8_t> renderThemePreview(const MapAppearance& theme, bool nightVision, int width, int height) {
  // The night conversion changes its argument in place, so it works on a copy and the caller's
  // theme stays as it is.
  MapAppearance v = theme;
  if (nightVision) makeNightVisionColors(v);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  Painter p{cr, v};
  // The lowest fifth is ground: in a picture 128 pixels high the horizon lies at 102.4.
  double w = width, h = height, horizon = 0.8 * h;
  cairo_scale(cr, 1, 1);

  // Sky: black at the top, the twilight colour low over the horizon.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.0, 0.0, nightVision ? 0.0 : 0.02);
  cairo_pattern_add_color_stop_rgb(sky, 1, v[redSlot(32)] * 0.6, v[greenSlot(32)] * 0.6, v[blueSlot(32)] * 0.6);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to a source pattern, so ours can be dropped as soon as
  // painting is done.
  cairo_pattern_destroy(sky);

  if (p.shown(kItemMilkyWayPlain)) {
    // Save and restore confine the tilt and the squeeze to the band; without them everything drawn
    // later would be transformed too.
    cairo_save(cr);
    cairo_translate(cr, 0.62 * w, 0.45 * h);
    cairo_rotate(cr, -0.9);
    // Being set last, the squeeze acts on the circle first and the rotation tilts the result. At a
    // width of 192 the radius of 115.2 pixels becomes an ellipse about 18.4 pixels in half-height.
    cairo_scale(cr, 1.0, 0.16);
    cairo_pattern_t* band = cairo_pattern_create_radial(0, 0, 0, 0, 0, 0.6 * w);
    cairo_pattern_add_color_stop_rgba(band, 0, v[redSlot(51)], v[greenSlot(51)], v[blueSlot(51)],
                                      0.35 * v[alphaSlot(kItemMilkyWayPlain)]);
    // Same colour at zero alpha, so the band fades out at its rim without an edge.
    cairo_pattern_add_color_stop_rgba(band, 1, v[redSlot(51)], v[greenSlot(51)], v[blueSlot(51)], 0);
    cairo_set_source(cr, band);
    cairo_arc(cr, 0, 0, 0.6 * w, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
  }
  cairo_set_line_width(cr, 1);
  if (p.shown(kItemAltAzGrid)) {
    p.color(76, v[alphaSlot(kItemAltAzGrid)]);
    for (int k = 1; k <= 3; ++k) {  // circles of altitude seen from below
      cairo_save(cr);
      cairo_translate(cr, w / 2, horizon + 2.2 * h);
      // The centre lies 2.2 h below the horizon and the radius exceeds that by k * 0.22 h, so
      // circle k peaks k * 0.22 h above the horizon. Angles around 1.5 pi point up because y grows
      // downwards.
      cairo_arc(cr, 0, 0, 2.2 * h + k * 0.22 * h, 1.25 * M_PI, 1.75 * M_PI);
      cairo_restore(cr);
      cairo_stroke(cr);
    }
    // Five lines leaning together towards the top: their spacing shrinks from 0.22 w at the
    // horizon to 0.12 w at the upper edge.
    for (int k = -2; k <= 2; ++k) {
      cairo_move_to(cr, w / 2 + k * 0.22 * w, horizon);
      cairo_line_to(cr, w / 2 + k * 0.12 * w, 0);
    }
    cairo_stroke(cr);
  }
  if (p.shown(kItemEcliptic)) {
    p.color(1, v[alphaSlot(kItemEcliptic)]);
    double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 0, 0.62 * h);
    cairo_curve_to(cr, 0.3 * w, 0.3 * h, 0.7 * w, 0.25 * h, w, 0.35 * h);
    cairo_stroke(cr);
    // Back to solid lines, or the later strokes would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // A dipper-shaped figure of seven stars.
  const double star[7][3] = {{0.16, 0.36, 2.2}, {0.27, 0.30, 2.0}, {0.36, 0.34, 2.0}, {0.45, 0.40, 1.8},
                             {0.48, 0.55, 1.8}, {0.62, 0.56, 2.2}, {0.64, 0.40, 2.4}};
  if (p.shown(kItemConstellationLines)) {
    p.color(17, v[alphaSlot(kItemConstellationLines)]);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, star[0][0] * w, star[0][1] * h);
    for (int i = 1; i < 7; ++i) cairo_line_to(cr, star[i][0] * w, star[i][1] * h);
    // Returning to the fourth star closes the bowl (stars 3, 4, 5 and 6); stars 0 to 2 remain the
    // open handle.
    cairo_line_to(cr, star[3][0] * w, star[3][1] * h);
    cairo_stroke(cr);
  }
  if (p.shown(kItemConstellationBoundaries)) {
    p.color(39, v[alphaSlot(kItemConstellationBoundaries)]);
    double dash[] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 0.08 * w, 0.2 * h);
    cairo_line_to(cr, 0.78 * w, 0.2 * h);
    cairo_line_to(cr, 0.78 * w, 0.68 * h);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  const double field[][3] = {{0.08, 0.12, 0.8}, {0.85, 0.18, 1.0}, {0.93, 0.55, 0.9}, {0.72, 0.08, 1.2},
                             {0.55, 0.15, 0.7}, {0.05, 0.58, 1.0}, {0.30, 0.62, 0.8}, {0.80, 0.70, 0.7}};
  // Star colour is not taken from the theme: white by day, pure red in night vision.
  cairo_set_source_rgb(cr, nightVision ? 0.9 : 1.0, nightVision ? 0.0 : 1.0, nightVision ? 0.0 : 1.0);
  for (const auto& s : star) {
    cairo_arc(cr, s[0] * w, s[1] * h, s[2], 0, 2 * M_PI);
    cairo_fill(cr);
  }
  for (const auto& s : field) {
    cairo_arc(cr, s[0] * w, s[1] * h, s[2], 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  if (p.shown(kItemStarNames)) p.text(74, v[alphaSlot(kItemStarNames)], 0.66 * w, 0.38 * h, 9, "Dubhe");
  if (p.shown(kItemConstellationNames))
    p.text(37, v[alphaSlot(kItemConstellationNames)], 0.22 * w, 0.50 * h, 9, "URSA MAJOR");
  if (p.shown(kItemGalaxies)) {
    cairo_save(cr);
    cairo_translate(cr, 0.86 * w, 0.38 * h);
    cairo_scale(cr, 1.0, 0.5);
    cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
    cairo_restore(cr);
    p.color(5, v[alphaSlot(kItemGalaxies)]);
    cairo_stroke(cr);
    // Nested in the galaxy test, so the label cannot appear without its symbol.
    if (p.shown(kItemDeepSkyNames)) p.text(60, v[alphaSlot(kItemDeepSkyNames)], 0.80 * w, 0.30 * h, 8, "M 81");
  }
  // A planet with its name (the solar system is always drawn).
  p.color(11, 1);
  cairo_arc(cr, 0.22 * w, 0.16 * h, 2.6, 0, 2 * M_PI);
  cairo_fill(cr);
  p.text(88, 1, 0.25 * w, 0.18 * h, 9, "Jupiter");

  // Ground, horizon line and the cardinal point.
  cairo_set_source_rgb(cr, nightVision ? 0.05 : 0.03, nightVision ? 0.0 : 0.035, nightVision ? 0.0 : 0.03);
  // Drawn after the sky items to hide what reaches under the horizon, such as the lower end of the
  // Milky Way band.
  cairo_rectangle(cr, 0, horizon, w, h - horizon);
  cairo_fill(cr);
  if (p.shown(kItemHorizonLine)) {
    p.color(66, v[alphaSlot(kItemHorizonLine)]);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 0, horizon);
    cairo_line_to(cr, w, horizon);
    cairo_stroke(cr);
  }
  if (p.shown(kItemCardinals)) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    p.text(91, v[alphaSlot(kItemCardinals)], w / 2 - 4, horizon + 0.13 * h, 11, "N");
  }
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);

  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by the stride, which cairo may make larger than four bytes times the width.
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint8_t* o = &rgb[(size_t(y) * width + x) * 3];
      // A pixel is one native 32-bit number with red in bits 16 to 23, so shifting works on either
      // byte order: 0x00FF8000 gives 255, 128, 0.
      o[0] = uint8_t(row[x] >> 16);
      o[1] = uint8_t(row[x] >> 8);
      o[2] = uint8_t(row[x]);
    }
  }
  // The pixel pointer dies with the surface, hence the copy above.
  cairo_surface_destroy(surface);
  return rgb;
}

// Stops at the first failure and leaves the files already written in place.
bool writeMapThemes(const std::string& dir) {
  Value::Array catalogue;
  for (const MapTheme& theme : mapThemes()) {
    if (!writeBundleFile(dir, theme.fileBaseName + kThemeFileExtension, encodeTheme(theme.values))) return false;
    // An unlisted theme still gets its file, but neither previews nor a catalogue entry.
    if (!theme.listed) continue;
    for (bool night : {false, true}) {
      auto jpeg = encodeJpeg(renderThemePreview(theme.values, night, kPreviewWidth, kPreviewHeight), kPreviewWidth,
                             kPreviewHeight, 88);
      std::string name = theme.fileBaseName + (night ? kThemeNightPreviewSuffix : kThemePreviewSuffix);
      // An empty result means the encoder failed, and is treated like a failed write.
      if (jpeg.empty() || !writeBundleFile(dir, name, jpeg)) {
        logLine("bundlegen: theme preview %s not written", name.c_str());
        return false;
      }
    }
    Value::Dictionary entry;
    entry["name"] = Value(theme.name);
    entry["fileBaseName"] = Value(theme.fileBaseName);
    catalogue.push_back(Value(std::move(entry)));
  }
  return writeBundleList(dir, kMapAppearanceCatalogue, Value(std::move(catalogue)));
}

}  // namespace velmora::bundlegen
