/*
 * Turns two source pictures, the Moon's map and the Milky Way photograph, into the bundle's sky
 * textures, dot outlines and lunar labels. Each picture is read into a GreyMap of 0 to 1
 * brightness, and the generators sample it by direction, working backwards from each output texel
 * to a place in the sky or on the Moon. They return pixels or floats in memory; writeSkyTextures
 * calls them in turn, encodes their results and stops at the first failure. Sampling wraps in x
 * and clamps in y throughout, since both pictures are full-circle maps whose left and right edges
 * meet.
 */
#include "skytextures/SkyTexturesWriter.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Bundle.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "skytextures/MoonFeaturesWriter.h"

namespace velmora::bundlegen {

namespace {

// Where the tile textures are sampled: the tile's edges map to these texture
// coordinates, not to 0 and 1, so neighbouring tiles meet without a seam.
constexpr double kTileUvMin = 0.0094;
constexpr double kTileUvSpan = 0.9906 - 0.0094;

// Clamps before scaling, so callers may apply gains that pass 1: the excess saturates at 255
// instead of wrapping round in the byte.
uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Blurs with three passes of a box of radius r (close to a Gaussian); x wraps, y clamps.
GreyMap smoothed(const GreyMap& in, int r) {
  // `out` is both source and result of each pass: rows are blurred from it into `tmp`, then
  // columns from `tmp` back into it. Running sums keep the cost per pixel independent of r.
  GreyMap out = in;
  std::vector<float> tmp(out.pixels.size());
  int w = out.width, h = out.height;
  float norm = 1.0f / float(2 * r + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      const float* row = &out.pixels[size_t(y) * w];
      float sum = 0;
      // The double modulo brings negative columns into range: with w = 10, k = -3 gives 7.
      for (int k = -r; k <= r; ++k) sum += row[((k % w) + w) % w];
      for (int x = 0; x < w; ++x) {
        tmp[size_t(y) * w + x] = sum * norm;
        // Slides the window one pixel east: column x + r + 1 enters and x - r leaves.
        sum += row[(x + r + 1) % w] - row[((x - r) % w + w) % w];
      }
    }
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      // Rows beyond the edge repeat the edge row, so the window still holds 2r + 1 terms and
      // `norm` stays right.
      for (int k = -r; k <= r; ++k) sum += tmp[size_t(std::clamp(k, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        out.pixels[size_t(y) * w + x] = sum * norm;
        sum += tmp[size_t(std::min(y + r + 1, h - 1)) * w + x] - tmp[size_t(std::max(y - r, 0)) * w + x];
      }
    }
  }
  return out;
}

// Pixel coordinates in the Milky Way photograph of a J2000 direction (degrees).
void milkyWayPixel(const GreyMap& map, double raDeg, double decDeg, double& x, double& y) {
  // Right ascension grows to the left, with 90 degrees at the left edge: RA 0 gives f = 0.25, and
  // RA 180 gives -0.25, which the floor turns into 0.75. The half pixel taken off below matches
  // GreyMap::sample, where whole numbers are pixel centres.
  double f = (90.0 - raDeg) / 360.0;
  f -= std::floor(f);
  x = f * map.width - 0.5;
  y = (90.0 - decDeg) / 180.0 * map.height - 0.5;
}

// Galactic (l, b) to J2000 equatorial (RA, Dec), degrees.
void galacticToEquatorial(double l, double b, double& ra, double& dec) {
  // Each row is a galactic axis in equatorial coordinates; the last one is the north galactic
  // pole.
  static const double m[3][3] = {{-0.0548755604, -0.8734370902, -0.4838350155},
                                 {0.4941094279, -0.4448296300, 0.7469822445},
                                 {-0.8676661490, -0.1980763734, 0.4559837762}};
  double g[3] = {std::cos(b * kDegToRad) * std::cos(l * kDegToRad), std::cos(b * kDegToRad) * std::sin(l * kDegToRad),
                 std::sin(b * kDegToRad)};
  double e[3];
  // Multiplies by the transpose, which is a rotation's inverse. For l = b = 0 the result is the
  // first row, about RA 266.4, Dec -28.9.
  for (int i = 0; i < 3; ++i) e[i] = m[0][i] * g[0] + m[1][i] * g[1] + m[2][i] * g[2];
  ra = std::atan2(e[1], e[0]) / kDegToRad;
  if (ra < 0) ra += 360;
  // Rounding can push the component just past 1, where asin would give NaN.
  dec = std::asin(std::clamp(e[2], -1.0, 1.0)) / kDegToRad;
}

// Texture v of the band mesh's rows against galactic latitude (degrees): the mesh
// rows lie at heights z = sin b and carry these v.
constexpr double kBandV[8] = {0.0045, 0.1038, 0.2712, 0.4348, 0.5946, 0.7507, 0.9036, 0.9913};
// Not symmetric: the mesh reaches from about -53.1 degrees to +38.3 degrees of latitude. Both
// tables must rise and keep matching entries.
constexpr double kBandZ[8] = {-0.8, -0.7071, -0.5, -0.2588, 0, 0.2588, 0.5, 0.62};

// Finds the mesh interval holding v and interpolates in degrees, not in z. For v = 0.5 the
// interval is k = 3, from -15 to 0 degrees, and the result is about -8.9. Stopping at k = 6 keeps
// k + 1 inside the tables.
double latitudeForBandV(double v) {
  int k = 0;
  while (k < 6 && v > kBandV[k + 1]) ++k;
  double b0 = std::asin(kBandZ[k]) / kDegToRad, b1 = std::asin(kBandZ[k + 1]) / kDegToRad;
  return b0 + (v - kBandV[k]) / (kBandV[k + 1] - kBandV[k]) * (b1 - b0);  // extrapolates at the ends
}

// Takes straight (not premultiplied) RGBA, four bytes a pixel, rows from the top; `rgba` must hold
// w * h * 4 bytes.
bool writePngRgba(const std::string& dir, const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  cairo_surface_flush(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      // Adding 127 rounds to nearest; at alpha 255 the colour passes through unchanged.
      auto pre = [&](uint8_t c) { return uint32_t((c * p[3] + 127) / 255); };  // premultiplied
      row[x] = uint32_t(p[3]) << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
    }
  }
  // Cairo must be told that the pixels were changed behind its back before it reads the surface
  // again.
  cairo_surface_mark_dirty(s);
  std::vector<uint8_t> png;
  cairo_status_t status = cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* bytes, unsigned int length) {
        // Cairo hands over the PNG in pieces, so each call appends; the vector travels through
        // `closure` because a C callback cannot capture.
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), bytes, bytes + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  // Released before the status is tested, so the failure path leaks nothing.
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    logLine("bundlegen: %s not encoded", name.c_str());
    return false;
  }
  return writeBundleFile(dir, name, png);
}

// Writes the low byte first whatever the host's byte order: 1.0 becomes 00 00 80 3F.
std::vector<uint8_t> skyFloatBytes(const std::vector<float>& values) {
  std::vector<uint8_t> out(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    for (int b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(bits >> (8 * b));
  }
  return out;
}

}  // namespace

// Bilinear, with whole coordinates at pixel centres. In a map 4 wide, x = -0.5 averages columns 3
// and 0, so there is no seam at the wrap. An empty map reads 0.
float GreyMap::sample(double x, double y) const {
  if (width <= 0 || height <= 0) return 0;
  y = std::clamp(y, 0.0, double(height - 1));
  double fx = std::floor(x), fy = std::floor(y);
  double tx = x - fx, ty = y - fy;
  int x0 = int(fx) % width;
  if (x0 < 0) x0 += width;
  int x1 = (x0 + 1) % width;
  // On the last row y0 + 1 would lie outside the map; ty is 0 there, so repeating the row changes
  // nothing.
  int y0 = int(fy), y1 = std::min(y0 + 1, height - 1);
  auto at = [&](int xx, int yy) { return double(pixels[size_t(yy) * width + xx]); };
  double top = at(x0, y0) * (1 - tx) + at(x1, y0) * tx;
  double bottom = at(x0, y1) * (1 - tx) + at(x1, y1) * tx;
  return float(top * (1 - ty) + bottom * ty);
}

// `out` is touched only once the picture is accepted; on failure it keeps its former contents.
bool loadGreyPng(const std::string& path, GreyMap& out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed read through the surface's status, not a null pointer, and the error
  // surface is destroyed like any other.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    logLine("bundlegen: cannot read the picture %s", path.c_str());
    return false;
  }
  cairo_format_t format = cairo_image_surface_get_format(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The loop below reads 32-bit words with red, green and blue in the low three bytes, which only
  // these two formats provide.
  if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || w <= 0 || h <= 0) {
    cairo_surface_destroy(s);
    logLine("bundlegen: unexpected picture format in %s", path.c_str());
    return false;
  }
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  out.width = w;
  out.height = h;
  out.pixels.assign(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];  // premultiplied: a transparent pixel reads black
      double r = ((p >> 16) & 255) / 255.0, g = ((p >> 8) & 255) / 255.0, b = (p & 255) / 255.0;
      // The Rec. 709 luma weights add up to 1, so white stays 1. They are applied to the stored
      // levels without undoing any gamma.
      out.pixels[size_t(y) * w + x] = float(0.2126 * r + 0.7152 * g + 0.0722 * b);
    }
  }
  cairo_surface_destroy(s);
  return true;
}

// Draws one of the n by n tiles of the disc seen face on. Despite their names, `row` counts tiles
// from west to east and `column` from south to north: at level 1, row 1 and column 0 give the
// south-east quarter.
AlphaImage moonTile(const GreyMap& moon, int level, int row, int column) {
  const int n = 1 << level, side = kMoonTileSide;
  AlphaImage tile;
  tile.width = tile.height = side;
  tile.pixels.resize(size_t(side) * side);
  // One texel in units of the disc's radius, for a soft limb.
  const double texel = 2.0 / (n * side * kTileUvSpan);
  for (int py = 0; py < side; ++py) {
    // A texel centre outside the sampled range gets a value below 0 or above 1 and so shows the
    // neighbouring tile's part of the disc, which lets filtering at the edge blend the right
    // pixels.
    double tv = ((py + 0.5) / side - kTileUvMin) / kTileUvSpan;  // 0 at the tile's top (north)
    double y = 2.0 * (column + 1 - tv) / n - 1;
    for (int px = 0; px < side; ++px) {
      double tu = ((px + 0.5) / side - kTileUvMin) / kTileUvSpan;
      double x = 2.0 * (row + tu) / n - 1;  // grows towards the Moon's east limb
      double r = std::hypot(x, y);
      // Half covered exactly at the limb, full half a texel inside it and nothing half a texel
      // outside.
      double coverage = std::clamp((1 - r) / texel + 0.5, 0.0, 1.0);
      uint8_t a = 0;
      if (coverage > 0) {
        // Inverts the orthographic projection: y is the sine of the latitude, x the sine of the
        // longitude times the latitude's cosine. Soft-edge texels lie slightly beyond r = 1, hence
        // the clamps, and the test on `c` avoids dividing by zero at the poles.
        double lat = std::asin(std::clamp(y, -1.0, 1.0));
        double c = std::cos(lat);
        double lon = c > 1e-9 ? std::asin(std::clamp(x / c, -1.0, 1.0)) : 0;
        // Longitude 0 is the middle of the map; as asin stays within 90 degrees either way, only
        // the near side is read.
        double sx = (lon / (2 * M_PI) + 0.5) * moon.width - 0.5;
        double sy = (0.5 - lat / M_PI) * moon.height - 0.5;
        // The full Moon is bright: the map's grey levels are lifted by a third.
        a = toByte(moon.sample(sx, sy) * 1.35 * coverage);
      }
      tile.pixels[size_t(py) * side + px] = a;
    }
  }
  return tile;
}

std::vector<uint8_t> moonShadowRgba(int side) {
  // Colour stays black from this fill; only alpha is set below.
  std::vector<uint8_t> rgba(size_t(side) * side * 4, 0);
  // The shadow quad is 3.5 % larger than the disc: the limb lies at r = 1 / 1.035.
  const double limb = 1 / 1.035;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double dx = (x + 0.5) / side * 2 - 1, dy = (y + 0.5) / side * 2 - 1;
      double r = std::hypot(dx, dy) / limb;
      // The fourth power keeps the centre almost clear: half way out alpha is about 0.028 (byte
      // 7), near the limb it approaches 0.45 (byte 115).
      double alpha = r < 1 ? 0.45 * std::pow(r, 4) : 0;  // darker towards the limb
      rgba[(size_t(y) * side + x) * 4 + 3] = toByte(alpha);
    }
  return rgba;
}

// A glow strongest at the middle of the horizon, the product of three falloffs.
AlphaImage twilightCircle() {
  AlphaImage img;
  img.width = img.height = 64;
  img.pixels.resize(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double u = (x + 0.5) / 64, v = (y + 0.5) / 64;  // row 0: the horizon
      // Falls to 1/e (0.37) a quarter of the width from the centre.
      double across = std::exp(-std::pow((u - 0.5) / 0.25, 2));
      double edge = std::clamp(std::min(u, 1 - u) / 0.08, 0.0, 1.0);  // no hard cut at the mesh's sides
      // The factor 1 - v brings the exponential, still 0.03 at the top, down to zero there.
      double up = std::exp(-3.5 * v) * (1 - v);
      img.pixels[size_t(y) * 64 + x] = toByte(across * edge * up);
    }
  return img;
}

// Same in every column, so the texture can go round the horizon without a seam; it fades only with
// height, to zero at the top.
AlphaImage twilightCylinder() {
  AlphaImage img;
  img.width = img.height = 64;
  img.pixels.resize(64 * 64);
  for (int y = 0; y < 64; ++y) {
    double v = (y + 0.5) / 64;
    uint8_t a = toByte(std::exp(-3.0 * v) * (1 - v * v));
    for (int x = 0; x < 64; ++x) img.pixels[size_t(y) * 64 + x] = a;
  }
  return img;
}

std::vector<uint8_t> milkyWayBand(const GreyMap& mw, int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Row 0 is the southern edge, because v grows with latitude.
    double b = latitudeForBandV((y + 0.5) / height);
    for (int x = 0; x < width; ++x) {
      // Runs from -150 to 210 degrees; no wrapping is needed, as only its sine and cosine are
      // used.
      double l = 30.0 + ((x + 0.5) / width - 0.5) * 360.0;  // the mesh puts u = 0.5 at l = 30
      double ra, dec, sx, sy;
      galacticToEquatorial(l, b, ra, dec);
      milkyWayPixel(mw, ra, dec, sx, sy);
      // The gain saturates grey levels above 0.625.
      uint8_t g = toByte(mw.sample(sx, sy) * 1.6);
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      // Opaque: the map's texture loader premultiplies, so a grey alpha would
      // square the picture's levels; the band is added by colour alone.
      p[0] = p[1] = p[2] = g;
      p[3] = 255;
    }
  }
  return rgba;
}

// Returns unit vectors, three floats a point, where the brightness crosses a threshold along a
// grid line. Levels 0, 1 and 2 use steps of 1, 0.5 and 0.25 degrees; above level 0 only lines
// absent from the coarser grids are searched, so a finer level adds to the others rather than
// replacing them.
std::vector<float> milkyWayOutline(const GreyMap& smooth, int level) {
  // Two isophotes: the band's faint outer edge and its bright inner clouds, taken
  // from the picture's own brightness distribution.
  std::vector<float> sorted = smooth.pixels;
  std::sort(sorted.begin(), sorted.end());
  // Brightness that 80 % and 93 % of the pixels do not exceed; the picture must not be empty.
  const float thresholds[2] = {sorted[size_t(sorted.size() * 0.80)], sorted[size_t(sorted.size() * 0.93)]};
  const double step = 1.0 / (1 << level);  // degrees between grid nodes
  const int nRa = int(std::lround(360 / step)), nDec = int(std::lround(180 / step));
  // 360 degrees repeats column 0 and gets no column, while both poles get a row: 360 by 181 nodes
  // at level 0.
  std::vector<float> grid(size_t(nRa) * (nDec + 1));
  for (int m = 0; m <= nDec; ++m)
    for (int k = 0; k < nRa; ++k) {
      double x, y;
      milkyWayPixel(smooth, k * step, -90 + m * step, x, y);
      grid[size_t(m) * nRa + k] = smooth.sample(x, y);
    }
  std::vector<float> points;
  auto emit = [&](double ra, double dec) {
    points.push_back(float(std::cos(dec * kDegToRad) * std::cos(ra * kDegToRad)));
    points.push_back(float(std::cos(dec * kDegToRad) * std::sin(ra * kDegToRad)));
    points.push_back(float(std::sin(dec * kDegToRad)));
  };
  for (float t : thresholds)
    for (int m = 1; m < nDec; ++m)
      for (int k = 0; k < nRa; ++k) {
        float f0 = grid[size_t(m) * nRa + k] - t;
        // Along the parallel (to the east neighbour), on the rows this level adds.
        if (level == 0 || m % 2 == 1) {
          float f1 = grid[size_t(m) * nRa + (k + 1) % nRa] - t;
          // Linear interpolation: f0 = 0.03 and f1 = -0.01 put the point 0.75 of the way. The sign
          // test also guarantees that f0 - f1 is not zero.
          if ((f0 < 0) != (f1 < 0)) emit((k + f0 / (f0 - f1)) * step, -90 + m * step);
        }
        // Along the meridian (to the north neighbour), on the columns this level adds.
        if ((level == 0 || k % 2 == 1) && m + 1 < nDec) {
          // Pole rows are left out, since all their nodes are the same point of the sky.
          float f1 = grid[size_t(m + 1) * nRa + k] - t;
          if ((f0 < 0) != (f1 < 0)) emit(k * step, -90 + (m + f0 / (f0 - f1)) * step);
        }
      }
  return points;
}

void galacticToEquatorialDegrees(double l, double b, double& ra, double& dec) { galacticToEquatorial(l, b, ra, dec); }

// False at the first failure; files written before it are not removed here.
bool writeSkyTextures(const std::string& stellariumDir, const std::string& dir) {
  auto started = std::chrono::steady_clock::now();
  GreyMap moon, milkyWay;
  // Both pictures are loaded before anything is written, so a missing one leaves `dir` untouched.
  if (!loadGreyPng(stellariumDir + "/textures/moon.png", moon) ||
      !loadGreyPng(stellariumDir + "/textures/milkyway.png", milkyWay))
    return false;
  char name[64];
  for (int level = 0; level < kMoonLevels; ++level) {
    int n = 1 << level;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // The two indices follow moonTile: i from the west, j from the south.
        std::snprintf(name, sizeof name, "moonExtract_%01d_%02d_%02d.pvr", level, i, j);
        if (!writeBundleFile(dir, name, encodeAlphaPvr(moonTile(moon, level, i, j)))) return false;
      }
  }
  if (!writePngRgba(dir, "moonShadowLarge_0011.png", moonShadowRgba(128), 128, 128)) return false;
  if (!writeBundleFile(dir, "twilightCircle.pvr", encodeAlphaPvr(twilightCircle())) ||
      !writeBundleFile(dir, "twilightCylinder.pvr", encodeAlphaPvr(twilightCylinder())))
    return false;
  if (!writePngRgba(dir, "milkywayTexturePhoto.png", milkyWayBand(milkyWay, 1024, 512), 1024, 512)) return false;
  // Only the outlines use the blurred copy: without it, grain near a threshold would scatter stray
  // dots. The band above keeps the sharp picture.
  GreyMap smooth = smoothed(milkyWay, 5);
  for (int level = 0; level < 3; ++level) {
    auto bytes = skyFloatBytes(milkyWayOutline(smooth, level));
    // Both resolutions draw one-pixel dots of the same outline.
    for (const char* variant : {"MilkywayVertices", "MilkywayVertices@2x"}) {
      std::snprintf(name, sizeof name, "%s_level%d.bin", variant, level);
      if (!writeBundleFile(dir, name, bytes)) return false;
    }
  }
  std::vector<LunarFeature> lunar;
  // writeMoonFeatures measures names with the label font found in `dir`, falling back to
  // Liberation Sans, so that font must already be there for the widths to match it.
  if (!readLunarFeatures(stellariumDir + "/data/nomenclature.dat", lunar) || !writeMoonFeatures(lunar, dir))
    return false;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("sky textures: written\n");
  logLine("bundlegen: sky textures written in %.2f s", seconds);
  return true;
}

}  // namespace velmora::bundlegen
