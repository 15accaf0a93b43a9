/*
 * Paints the catalogue's still pictures and writes them as JPEG or PNG into a bundle directory.
 * Planet, dwarf-planet and Moon pictures start from surface maps or a procedural disc, are
 * composed as RGBA, and are flattened onto black for JPEG; the Moon shadows, the star layers and
 * the edge fades carry their shape in alpha and go out as PNG. Random detail comes from generators
 * with fixed seeds, so it does not depend on the time or the order of drawing. Constellation
 * pictures are derived from artwork already in the bundle, so that artwork must be there
 * beforehand. Writing stops at the first failure, and the pictures written by then stay.
 */
#include "art/IllustrationArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "Bundle.h"
#include "Constellations.h"
#include "JpegEncoder.h"
#include "art/ArtCanvas.h"
#include "art/PlanetArt.h"
#include "formats/ConstellationFiles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPhotoSide = 360;     // planet and dwarf-planet photographs (square)
constexpr int kMoonSide = 512;      // the Moon's faces
constexpr int kShadowSide = 256;    // shadow masks
constexpr int kLayerSide = 256;     // the star's layers
constexpr int kArtworkWidth = 400;  // constellation pictures, at most

// Each string serves as the stem of the surface map ("mars.png"), as the body name handed to the
// globe painter and as the start of the output name ("marsCatalogImage.jpg"). A change here
// therefore has to be matched by the map files.
const char* const kPlanets[] = {"sun", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"};

// One dwarf-planet picture. `file` also seeds the mottling of a shaded disc, so renaming an entry
// without a map changes its look as well as its file name. The tint is read only when `map` is
// null, which is why entries with a map leave it at zero.
struct DwarfPicture {
  const char* file;  // after "dwarfPlanet", before ".jpg"
  const char* map;   // surface map of the package, or nullptr: a shaded disc
  double r, g, b;    // tint of the shaded disc
};
const DwarfPicture kDwarves[] = {
    {"Ceres", "ceres.png", 0, 0, 0},          {"Eris", "eris.png", 0, 0, 0},
    {"Haumea", "haumea.png", 0, 0, 0},        {"Makemake", nullptr, 0.78, 0.58, 0.46},
    {"PlutoReal", "pluto.png", 0, 0, 0},      {"1996tl66", nullptr, 0.55, 0.52, 0.50},
    {"2002aw197", nullptr, 0.70, 0.55, 0.48}, {"2002tc302", nullptr, 0.74, 0.50, 0.42},
    {"2002tx300", nullptr, 0.82, 0.82, 0.84}, {"Huya", nullptr, 0.68, 0.52, 0.44},
    {"Ixion", nullptr, 0.72, 0.50, 0.40},     {"Orcus", nullptr, 0.60, 0.60, 0.64},
    {"Quaoar", nullptr, 0.70, 0.48, 0.40},    {"Sedna", "sedna.png", 0, 0, 0},
    {"Varuna", nullptr, 0.66, 0.54, 0.46},
};

// `format` must hold exactly one int conversion; it is not a literal here, so the compiler may not
// check it. Results longer than 63 characters would be cut by snprintf.
std::string numbered(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// A picture on black, as opaque RGB rows for the JPEG encoder.
std::vector<uint8_t> rgbOnBlack(const ArtPicture& p) {
  std::vector<uint8_t> rgb(std::size_t(p.width) * p.height * 3);
  // Multiplies straight colour by alpha, which is the same as laying it over black. The product is
  // computed as int and truncated: colour 200 at alpha 128 gives 25600 / 255 = 100.
  for (std::size_t i = 0, n = std::size_t(p.width) * p.height; i < n; ++i)
    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = uint8_t(p.rgba[i * 4 + k] * p.rgba[i * 4 + 3] / 255);
  return rgb;
}

// `inner` centred in a transparent square of `side`.
ArtPicture centred(const ArtPicture& inner, int side) {
  ArtPicture out{side, side, std::vector<uint8_t>(std::size_t(side) * side * 4, 0)};
  // `inner` must not be larger than `side` either way: a negative offset would make the row copy
  // write outside `out`. When the difference is odd, the spare pixel falls on the right or at the
  // bottom.
  const int ox = (side - inner.width) / 2, oy = (side - inner.height) / 2;
  for (int y = 0; y < inner.height; ++y)
    std::copy_n(&inner.rgba[std::size_t(y) * inner.width * 4], inner.width * 4,
                &out.rgba[(std::size_t(y + oy) * side + ox) * 4]);
  return out;
}

// The map turned half a turn in longitude: the globe then shows the far side.
ArtPicture halfTurn(const ArtPicture& map) {
  ArtPicture out = map;
  // Reading is offset by half the width and wraps with the modulo, so no column is lost: in a map
  // 1024 wide, output column 0 takes column 512 and output column 512 takes column 0. `out` starts
  // as a copy merely to get the right size.
  const int half = map.width / 2;
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x)
      std::copy_n(&map.rgba[(std::size_t(y) * map.width + (x + half) % map.width) * 4], 4,
                  &out.rgba[(std::size_t(y) * map.width + x) * 4]);
  return out;
}

// A grey-brown body with no map: lit from the upper left, darker toward the limb, with
// soft mottling from a seeded sequence.
ArtPicture shadedDisc(const DwarfPicture& d, int side) {
  // Each pixel takes four samples on a 2 x 2 grid. Samples outside the unit disc are skipped, so
  // colour is averaged over the hits alone and the share of hits becomes alpha. That keeps rim
  // pixels from being darkened twice once the picture is flattened onto black.
  ArtPicture out{side, side, std::vector<uint8_t>(std::size_t(side) * side * 4, 0)};
  uint64_t seed = 1469598103934665603ull;  // FNV-1a of the name: the same tint on every run
  for (const char* c = d.file; *c; ++c) seed = (seed ^ uint8_t(*c)) * 1099511628211ull;
  ArtRandom random(seed);
  struct Blot {
    double x, y, r, k;
  };
  std::vector<Blot> blots(40);
  // Values in a braced list are evaluated left to right, so the random numbers reach x, y, r and k
  // in a fixed order. Moving this into a function call's arguments would lose that guarantee and
  // could change the discs between compilers.
  for (auto& b : blots)
    b = {random.range(-1, 1), random.range(-1, 1), random.range(0.08, 0.35), random.range(-0.18, 0.12)};
  // The light direction is close to unit length (squares sum to 0.998), so the shading below peaks
  // near 0.93 before mottling. Rows grow downward, hence negative `ly` means light from above.
  const double R = side / 2.0, lx = -0.45, ly = -0.45, lz = 0.77;
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px) {
      double sum = 0, cover = 0;
      double colour[3] = {0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        const double x = (px + 0.25 + 0.5 * (s % 2) - R) / R, y = (py + 0.25 + 0.5 * (s / 2) - R) / R;
        const double d2 = x * x + y * y;
        if (d2 > 1) continue;
        const double z = std::sqrt(1 - d2);
        // The 0.08 keeps the side turned from the light from going fully black.
        double light = std::max(0.0, x * lx + y * ly + z * lz) * 0.85 + 0.08;
        for (const auto& b : blots) {
          // `e` is the squared distance from the blot's centre in units of its radius. The effect
          // is the full factor 1 + k at the centre and fades to 1 at the rim, so blots have no
          // hard edge. Overlapping blots multiply, which is one reason the colour is clamped
          // later.
          const double e = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
          if (e < 1) light *= 1 + b.k * (1 - e);
        }
        colour[0] += d.r * light;
        colour[1] += d.g * light;
        colour[2] += d.b * light;
        cover += 1;
      }
      sum = cover / 4;
      uint8_t* o = &out.rgba[(std::size_t(py) * side + px) * 4];
      for (int k = 0; k < 3; ++k)
        o[k] = cover > 0 ? uint8_t(std::lround(std::clamp(colour[k] / cover, 0.0, 1.0) * 255)) : 0;
      o[3] = uint8_t(std::lround(sum * 255));
    }
  return out;
}

// The shadow of mask i as the file holds it (the page mirrors it): the disc's dark part
// for the signed phase (-pi..pi; |phase| 0 new, pi full; positive waxing, lit on the
// right once mirrored), the terminator softened over about two pixels.
ArtMask shadowMask(int i, int side) {
  // Steps of 12 degrees: i = 0 gives -pi (full), 15 gives 0 (new) and 30 gives pi (full again).
  // The first and last masks are thus both almost clear, and mask 15 is the darkest.
  const double phase = -kPi + i * 2 * kPi / 30;
  const double c0 = std::cos(phase);
  const double R = side * 0.473;  // the disc under the mask, a little beyond the limb
  ArtMask m{side, side, std::vector<uint8_t>(std::size_t(side) * side, 0)};
  // One unit of `t` spans two pixels, because coordinates are in units of R. The shade runs from 1
  // to 0 as `t` goes from -0.5 to 0.5, with the terminator itself at half shade.
  const double soft = 2.0 / R;
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px) {
      double dark = 0;
      for (int s = 0; s < 4; ++s) {
        const double x = (px + 0.25 + 0.5 * (s % 2) - side / 2.0) / R, y = (py + 0.25 + 0.5 * (s / 2) - side / 2.0) / R;
        const double d2 = x * x + y * y;
        if (d2 > 1) continue;
        // Displayed x is the file's mirrored; lit where (displayed, towards the Sun's side)
        // coordinate exceeds cos(phase) sqrt(1 - y^2).
        const double towardSun = phase >= 0 ? -x : x;
        // For i = 22 the phase is 84 degrees and c0 is about 0.105, so on the middle row the disc
        // is lit where -x exceeds 0.105: the left side in the file, the right side once mirrored.
        // At full phase c0 is -1, which puts the terminator on the limb and leaves at most a faint
        // edge.
        const double t = (towardSun - c0 * std::sqrt(1 - y * y)) / soft;
        // Samples off the disc add nothing, yet the sum is still divided by 4, which smooths the
        // limb.
        dark += std::clamp(0.5 - t, 0.0, 1.0);
      }
      m.alpha[std::size_t(py) * side + px] = uint8_t(std::lround(dark / 4 * 255));
    }
  return m;
}

// The page draws the shadow as it is, over the face: black, the shade in alpha.
ArtPicture black(const ArtMask& m) {
  // The zero fill already makes the colour black, so the loop has to set alpha alone.
  ArtPicture p{m.width, m.height, std::vector<uint8_t>(m.alpha.size() * 4, 0)};
  for (std::size_t i = 0; i < m.alpha.size(); ++i) p.rgba[i * 4 + 3] = m.alpha[i];
  return p;
}

// --- the star's layers (masks; the page tints them) ------------------------------------------

ArtMask starField(int n) {
  // The star layers seed their generators from separate thousands (1000 + n here, 2000 + n for the
  // gas, and so on), so variant n of one layer does not replay another's sequence. Adding or
  // reordering a random draw inside a loop changes everything drawn after it.
  MaskCanvas canvas(640, 400, 1);
  cairo_t* cr = canvas.cr();
  ArtRandom random(1000 + n);
  const int count = 500 + 150 * n;
  for (int k = 0; k < count; ++k) {
    const double x = random.range(0, 640), y = random.range(0, 400);
    const double u = random.uniform();
    // Cubing `u` favours small stars: u = 0.5 gives a radius of 0.55, while the largest approach
    // 1.95.
    const double r = 0.35 + 1.6 * u * u * u;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25 + 0.75 * random.uniform());
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
  return canvas.mask();
}

ArtMask gasVeil(int n) {
  MaskCanvas canvas(640, 400, 1);
  cairo_t* cr = canvas.cr();
  ArtRandom random(2000 + n);
  for (int k = 0; k < 14 + 3 * n; ++k) {
    // Centres may lie up to 60 units outside the canvas, so clouds also run across its borders
    // instead of gathering inside.
    const double x = random.range(-60, 700), y = random.range(-60, 460), r = random.range(50, 190);
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    const double a = random.range(0.25, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, a);
    // The middle stop bends the falloff: with a = 0.5 opacity has sunk to 0.175 at 60 % of the
    // radius, leaving a long faint skirt that blends with neighbouring clouds.
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, a * 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this releases just the one from
    // creation. Left out, it would leak a pattern per cloud.
    cairo_pattern_destroy(p);
  }
  return canvas.mask();
}

// Shared by the disc, corona, chromosphere and spots so that they register when stacked. On a side
// of 256 the radius is 76.8. The longest corona ray reaches 1.65 radii, or 126.7 of the 128
// available, so a value above about 0.303 would let rays be cut off at the border.
constexpr double kDiscRadius = 0.30;  // of the layer's side: room for the corona around it

ArtMask starDisk() {
  MaskCanvas canvas(kLayerSide, kLayerSide, 1);
  cairo_t* cr = canvas.cr();
  const double c = kLayerSide / 2.0, r = kDiscRadius * kLayerSide;
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 1);
  // Solid up to 96 % of the radius, then a fade of about 3 pixels as a soft limb. Painting the
  // whole canvas is fine, since a radial gradient repeats its last stop, here clear, beyond the
  // outer circle.
  cairo_pattern_add_color_stop_rgba(p, 0.96, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  return canvas.mask();
}

ArtMask corona(int n) {
  MaskCanvas canvas(kLayerSide, kLayerSide, 1);
  cairo_t* cr = canvas.cr();
  const double c = kLayerSide / 2.0, r = kDiscRadius * kLayerSide;
  // The gradient begins at 0.9 radii, inside the limb, so no gap opens between disc and glow.
  // Within that inner circle the first stop is extended, so the centre is filled at 0.8 too.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, r * 0.9, c, c, kLayerSide / 2.0);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0, 0, 0, 0.8);
  cairo_pattern_add_color_stop_rgba(glow, 0.35, 0, 0, 0, 0.25);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0, 0, 0, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  ArtRandom random(3000 + n);
  const int rays = 10 + 6 * n;
  for (int k = 0; k < rays; ++k) {
    const double a = random.range(0, 2 * kPi), length = r * random.range(1.15, 1.65), width = random.range(0.02, 0.07);
    cairo_set_source_rgba(cr, 0, 0, 0, random.range(0.15, 0.45));
    // Each ray is a thin triangle with its base at 0.9 radii, tucked inside the limb, and its tip
    // at `length`. `width` is half the base's angle in radians, not a distance.
    cairo_move_to(cr, c + r * 0.9 * std::cos(a - width), c + r * 0.9 * std::sin(a - width));
    cairo_line_to(cr, c + length * std::cos(a), c + length * std::sin(a));
    cairo_line_to(cr, c + r * 0.9 * std::cos(a + width), c + r * 0.9 * std::sin(a + width));
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  return canvas.mask();
}

ArtMask chromosphere(int n) {
  MaskCanvas canvas(kLayerSide, kLayerSide, 1);
  cairo_t* cr = canvas.cr();
  const double c = kLayerSide / 2.0, r = kDiscRadius * kLayerSide;
  // Brighter toward the limb, with a ring of prominences just outside it.
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c, r * 0.55, c, c, r * 1.08);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.8, 0, 0, 0, 0.55);
  // The stops run between 0.55 and 1.08 radii, so the peak at 0.9 sits at 0.55 + 0.9 * 0.53 = 1.03
  // radii, just past the limb. The area inside 0.55 stays clear.
  cairo_pattern_add_color_stop_rgba(p, 0.9, 0, 0, 0, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  ArtRandom random(4000 + n);
  for (int k = 0; k < 4 + 2 * n; ++k) {
    const double a = random.range(0, 2 * kPi), d = r * random.range(0.98, 1.06), s = r * random.range(0.04, 0.1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_arc(cr, c + d * std::cos(a), c + d * std::sin(a), s, 0, 2 * kPi);
    cairo_fill(cr);
  }
  return canvas.mask();
}

ArtMask spots(int n) {
  MaskCanvas canvas(kLayerSide, kLayerSide, 1);
  cairo_t* cr = canvas.cr();
  const double c = kLayerSide / 2.0, r = kDiscRadius * kLayerSide;
  ArtRandom random(5000 + n);
  for (int k = 0; k < 3 + 2 * n; ++k) {
    // The square root spreads the centres evenly over the area; without it they would crowd the
    // middle. A centre lies at most 0.8 radii out and a spot is at most 0.16 wide in radius, so
    // spots end by 0.96, where the disc mask is still solid.
    const double a = random.range(0, 2 * kPi), d = r * std::sqrt(random.uniform()) * 0.8,
                 s = r * random.range(0.05, 0.16);
    const double x = c + d * std::cos(a), y = c + d * std::sin(a);
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, s);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, s, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  return canvas.mask();
}

// Opaque along one edge, clear at the other: `alongX` fades across the width.
ArtMask edgeMask(int width, int height, bool alongX) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Taken at pixel centres. With `alongX` the left edge is opaque; otherwise the bottom row
      // is, so the two cases run in opposite senses of their axis.
      const double t = alongX ? 1 - (x + 0.5) / width : (y + 0.5) / height;
      // Smoothstep: the slope is zero at both ends, so the fade shows no visible line where it
      // starts or stops.
      m.alpha[std::size_t(y) * width + x] = uint8_t(std::lround(t * t * (3 - 2 * t) * 255));
    }
  return m;
}

// --- constellation pictures ----------------------------------------------------------------

bool writeConstellationPictures(const std::string& bundle) {
  for (const auto& entry : constellationTable()) {
    const std::string abbreviation = entry.abbreviation;
    // Placement list and picture are both read from the bundle being filled, and a missing one
    // ends the run.
    auto list = readPropertyListFile(bundle + "/" + constellationArtworkFileName(abbreviation));
    std::optional<ConstellationArtwork> artwork;
    if (list) artwork = readConstellationArtwork(list.value());
    if (!artwork) {
      logLine("bundlegen: no artwork placement for %s", abbreviation.c_str());
      return false;
    }
    auto grey = graphics::Image::load(bundle + "/" + constellationArtworkImageName(*artwork));
    if (!grey) return false;
    // The bundle's picture is stored upside down for the map's texture loader.
    const int sw = grey->pixelWidth(), sh = grey->pixelHeight();
    // Shrinks to the maximum width but never enlarges: a source 1024 wide gets k = 0.39 and
    // becomes 400 wide, while one 300 wide keeps its size.
    const double k = std::min(1.0, double(kArtworkWidth) / sw);
    const int w = std::max(1, int(std::lround(sw * k))), h = std::max(1, int(std::lround(sh * k)));
    for (bool night : {false, true}) {
      ArtPicture out{w, h, std::vector<uint8_t>(std::size_t(w) * h * 4)};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Box filter over the source pixels this one covers.
          const int x0 = int(x / k), x1 = std::max(x0 + 1, int((x + 1) / k));
          const int y0 = int(y / k), y1 = std::max(y0 + 1, int((y + 1) / k));
          int sum = 0, count = 0;
          // Rounding `w` and `h` can push the last block past the source, hence the limits here
          // and the check for a zero count below. Reading row sh - 1 - yy turns the picture
          // upright.
          for (int yy = y0; yy < std::min(y1, sh); ++yy)
            for (int xx = x0; xx < std::min(x1, sw); ++xx, ++count) sum += grey->pixel(xx, sh - 1 - yy).r;
          uint8_t* o = &out.rgba[(std::size_t(y) * w + x) * 4];
          // Colour is constant, a warm white by day and pure red for night vision; the drawing
          // itself lives in alpha, taken from the mean of the source's red channel.
          o[0] = 255;
          o[1] = night ? 0 : 238;
          o[2] = night ? 0 : 214;
          o[3] = uint8_t(count ? sum / count : 0);
        }
      const std::string name = "Artwork" + abbreviation + (night ? "Nightvision.png" : ".png");
      if (!writeBundleFile(bundle, name, encodePicturePng(out))) return false;
    }
  }
  return true;
}

// An empty result from the encoder counts as failure and is logged, and no file is written for it.
bool writeJpeg(const std::string& bundle, const std::string& name, const ArtPicture& p) {
  auto bytes = encodeJpeg(rgbOnBlack(p), p.width, p.height, 90);
  if (bytes.empty()) logLine("bundlegen: cannot encode %s", name.c_str());
  return !bytes.empty() && writeBundleFile(bundle, name, bytes);
}

}  // namespace

// Pads to four digits in all: 7 gives "moonShadow_0007.png". Both the name list and the writer use
// this function, which keeps them in step.
std::string moonShadowFileName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "moonShadow_00%02d.png", i);
  return name;
}

// Built once on first use and shared afterwards. The names are spelled out again in
// writeIllustrationArt, so a picture added or renamed in one must be changed in the other. There
// are 84 fixed names, plus two for each constellation.
const std::vector<std::string>& illustrationArtNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* body : kPlanets) n.push_back(std::string(body) + "CatalogImage.jpg");
    for (const auto& d : kDwarves) n.push_back(std::string("dwarfPlanet") + d.file + ".jpg");
    n.push_back("MoonVisibleFace.jpg");
    n.push_back("MoonHiddenFace.jpg");
    for (int i = 0; i <= 30; ++i) n.push_back(moonShadowFileName(i));
    for (int i = 1; i <= 5; ++i) {
      n.push_back(numbered("catalogHeaderBackground%d.png", i));
      n.push_back(numbered("catalogHeaderGas%d.png", i));
      n.push_back(numbered("catalogHeaderStar%dCorona.png", i));
      n.push_back(numbered("catalogHeaderStar%dChromo.png", i));
      n.push_back(numbered("catalogHeaderStar%dSpots.png", i));
    }
    n.push_back("catalogHeaderStarDisk.png");
    n.push_back("catalogFileMaskVerticalIpad.png");
    n.push_back("catalogFileMaskHorizontalIpad.png");
    for (const auto& entry : constellationTable()) {
      n.push_back(std::string("Artwork") + entry.abbreviation + ".png");
      n.push_back(std::string("Artwork") + entry.abbreviation + "Nightvision.png");
    }
    return n;
  }();
  return names;
}

bool writeIllustrationArt(const std::string& texturesDir, const std::string& bundle) {
  // Logs an unreadable map and hands back the empty picture; callers must test `rgba` before
  // drawing from it.
  auto map = [&](const std::string& file) {
    ArtPicture p = readPng(texturesDir + "/" + file);
    if (p.rgba.empty()) logLine("bundlegen: cannot read the surface map %s", file.c_str());
    return p;
  };
  for (const char* body : kPlanets) {
    ArtPicture surface = map(std::string(body) + ".png");
    if (surface.rgba.empty()) return false;
    ArtPicture photo;
    if (std::string(body) == "saturn") {
      ArtPicture rings = map("saturn_rings_radial.png");
      if (rings.rgba.empty()) return false;
      // Saturn skips the centring step and is encoded at the size drawSaturn returns, as its rings
      // need a wider frame than a globe.
      photo = drawSaturn(surface, rings, 16.0, 2 * kPhotoSide, kPhotoSide);
    } else {
      // The globe is asked for at 340 pixels, which leaves a black margin of 10 on each side.
      photo = centred(drawGlobe(body, surface, kPhotoSide - 20), kPhotoSide);
    }
    if (!writeJpeg(bundle, std::string(body) + "CatalogImage.jpg", photo)) return false;
  }
  for (const auto& d : kDwarves) {
    ArtPicture photo;
    if (d.map) {
      ArtPicture surface = map(d.map);
      if (surface.rgba.empty()) return false;
      photo = centred(drawGlobe(d.file, surface, kPhotoSide - 20), kPhotoSide);
    } else {
      photo = centred(shadedDisc(d, kPhotoSide - 20), kPhotoSide);
    }
    if (!writeJpeg(bundle, std::string("dwarfPlanet") + d.file + ".jpg", photo)) return false;
  }
  {
    ArtPicture moon = map("moon.png");
    if (moon.rgba.empty()) return false;
    // The margin is 512 * 4 / 170, rounded to 12 pixels on each side, so the disc is 488 wide.
    // Both faces use the same value and therefore match in size.
    const int disc = kMoonSide - 2 * int(std::lround(kMoonSide * 4.0 / 170));
    if (!writeJpeg(bundle, "MoonVisibleFace.jpg", centred(drawGlobe("moon", moon, disc), kMoonSide)) ||
        !writeJpeg(bundle, "MoonHiddenFace.jpg", centred(drawGlobe("moon", halfTurn(moon), disc), kMoonSide)))
      return false;
  }
  // Inclusive bound: 31 masks, since full phase appears at both ends.
  for (int i = 0; i <= 30; ++i)
    if (!writeBundleFile(bundle, moonShadowFileName(i), encodePicturePng(black(shadowMask(i, kShadowSide)))))
      return false;
  for (int n = 1; n <= 5; ++n) {
    if (!writeBundleFile(bundle, numbered("catalogHeaderBackground%d.png", n), encodeMaskPng(starField(n))) ||
        !writeBundleFile(bundle, numbered("catalogHeaderGas%d.png", n), encodeMaskPng(gasVeil(n))) ||
        !writeBundleFile(bundle, numbered("catalogHeaderStar%dCorona.png", n), encodeMaskPng(corona(n))) ||
        !writeBundleFile(bundle, numbered("catalogHeaderStar%dChromo.png", n), encodeMaskPng(chromosphere(n))) ||
        !writeBundleFile(bundle, numbered("catalogHeaderStar%dSpots.png", n), encodeMaskPng(spots(n))))
      return false;
  }
  if (!writeBundleFile(bundle, "catalogHeaderStarDisk.png", encodeMaskPng(starDisk())) ||
      !writeBundleFile(bundle, "catalogFileMaskVerticalIpad.png", encodeMaskPng(edgeMask(40, 370, true))) ||
      !writeBundleFile(bundle, "catalogFileMaskHorizontalIpad.png", encodeMaskPng(edgeMask(400, 40, false))))
    return false;
  if (!writeConstellationPictures(bundle)) return false;
  // The number is the length of the name list, not a tally of files written, so it is right only
  // while the list and the code above agree.
  std::printf("illustrations: %zu pictures made\n", illustrationArtNames().size());
  return true;
}

}  // namespace velmora::bundlegen
