#include "art/CalendarArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

struct CalendarRgb {
  uint8_t r, g, b;
};
constexpr CalendarRgb kGridDay{28, 138, 209};  // the menus' base blue
constexpr CalendarRgb kGridNight{128, 0, 0};

// Moon tiles: 59 points on a tablet, drawn at twice that.
constexpr int kTileSide = 118;

double mapGrey(const ArtPicture& map, double u, double v) {
  // Bilinear sample of the map's grey, u wrapping around the longitudes.
  const double x = u * map.width - 0.5, y = std::clamp(v * map.height - 0.5, 0.0, double(map.height - 1));
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto grey = [&](int xi, int yi) {
    xi = ((xi % map.width) + map.width) % map.width;
    yi = std::clamp(yi, 0, map.height - 1);
    const uint8_t* p = &map.rgba[(std::size_t(yi) * map.width + xi) * 4];
    return (p[0] + p[1] + p[2]) / (3.0 * 255.0);
  };
  return (grey(x0, y0) * (1 - fx) + grey(x0 + 1, y0) * fx) * (1 - fy) +
         (grey(x0, y0 + 1) * (1 - fx) + grey(x0 + 1, y0 + 1) * fx) * fy;
}

// The near side seen from the Earth (north up, selenographic east to the right, as the
// sky shows it from the northern hemisphere) in the phase of tile k.
ArtMask calendarMoonTile(const ArtPicture& map, int k) {
  const double phase = (k + 1) * M_PI / 12 - M_PI;  // signed; 0 new, +-pi full, < 0 waxing
  const double i = M_PI - std::fabs(phase);         // the Sun-Moon-Earth angle
  // The Sun lights the right side while the Moon waxes, the left side while it wanes.
  const double sx = (phase < 0 ? 1 : -1) * std::sin(i), sz = std::cos(i);
  ArtMask mask{kTileSide, kTileSide, std::vector<uint8_t>(std::size_t(kTileSide) * kTileSide, 0)};
  const double r = kTileSide / 2.0 - 1;
  constexpr int kSub = 3;
  for (int py = 0; py < kTileSide; ++py)
    for (int px = 0; px < kTileSide; ++px) {
      double sum = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sxi = 0; sxi < kSub; ++sxi) {
          const double x = (px + (sxi + 0.5) / kSub - kTileSide / 2.0) / r;
          const double y = (kTileSide / 2.0 - (py + (sy + 0.5) / kSub)) / r;
          const double rr = x * x + y * y;
          if (rr > 1) continue;
          const double z = std::sqrt(1 - rr);
          const double latitude = std::asin(y), longitude = std::atan2(x, z);
          const double grey = mapGrey(map, (longitude + M_PI) / (2 * M_PI), (M_PI / 2 - latitude) / M_PI);
          // A narrow soft terminator; the night side keeps a faint disc so the Moon's
          // outline shows at New Moon.
          const double light = std::clamp((x * sx + z * sz) * 12 + 0.5, 0.0, 1.0);
          sum += 0.12 + light * std::min(1.0, 0.25 + grey * 1.1);
        }
      mask.alpha[std::size_t(py) * kTileSide + px] = uint8_t(std::lround(std::min(1.0, sum / (kSub * kSub)) * 255));
    }
  return mask;
}

// A radiant at the lower left with `trails` trails fanning to the upper right, longer as
// the grade rises; grade 0 draws the irregular sign, one broken trail.
ArtMask meteorIcon(int side, int trails) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (trails == 0) {
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 18, 82);
    cairo_line_to(cr, 38, 62);
    cairo_line_to(cr, 30, 50);
    cairo_line_to(cr, 56, 36);
    cairo_line_to(cr, 50, 26);
    cairo_line_to(cr, 80, 14);
    cairo_stroke(cr);
    cairo_arc(cr, 18, 82, 8, 0, 2 * M_PI);
    cairo_fill(cr);
    return canvas.mask();
  }
  const double length = 40 + 6 * trails;
  for (int t = 0; t < trails; ++t) {
    const double angle = trails == 1 ? -M_PI / 4 : -M_PI / 2 + 0.12 + (M_PI / 2 - 0.24) * t / (trails - 1);
    const double x0 = 20 + 12 * std::cos(angle), y0 = 80 + 12 * std::sin(angle);
    const double x1 = 20 + length * std::cos(angle), y1 = 80 + length * std::sin(angle);
    // Each trail thins away from its head.
    for (int s = 0; s < 8; ++s) {
      const double a = s / 8.0, b = (s + 1) / 8.0;
      cairo_set_line_width(cr, 7 - 5 * a);
      cairo_move_to(cr, x0 + (x1 - x0) * a, y0 + (y1 - y0) * a);
      cairo_line_to(cr, x0 + (x1 - x0) * b, y0 + (y1 - y0) * b);
      cairo_stroke(cr);
    }
  }
  cairo_arc(cr, 20, 80, 6 + trails, 0, 2 * M_PI);
  cairo_fill(cr);
  return canvas.mask();
}

ArtMask calendarBar() {
  ArtMask mask{2, 128, std::vector<uint8_t>(2 * 128, 0)};
  for (int y = 0; y < 128; ++y) {
    // Full in the middle, fading over the last eighth at both ends.
    const double edge = std::min(y, 127 - y) / 16.0;
    const uint8_t a = uint8_t(std::lround(std::min(1.0, edge) * 255));
    mask.alpha[std::size_t(y) * 2] = mask.alpha[std::size_t(y) * 2 + 1] = a;
  }
  return mask;
}

// The libration grid: 320 x 309 points; the view's smaller side spans 20 degrees.
ArtPicture librationGrid(CalendarRgb colour) {
  const int w = 320, h = 309;
  MaskCanvas faint(w, h, 2), bright(w, h, 2);
  const double cx = w / 2.0, cy = h / 2.0, perDegree = h / 20.0;
  for (int d = -10; d <= 10; d += 2) {
    cairo_t* cr = d == 0 ? bright.cr() : faint.cr();
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx + d * perDegree, cy - 10 * perDegree);
    cairo_line_to(cr, cx + d * perDegree, cy + 10 * perDegree);
    cairo_move_to(cr, cx - 10 * perDegree, cy + d * perDegree);
    cairo_line_to(cr, cx + 10 * perDegree, cy + d * perDegree);
    cairo_stroke(cr);
  }
  const ArtMask f = faint.mask(), b = bright.mask();
  ArtPicture picture{w, h, {}};
  picture.rgba.reserve(std::size_t(w) * h * 4);
  for (std::size_t p = 0; p < f.alpha.size(); ++p) {
    const int a = std::max(int(f.alpha[p]) * 90 / 255, int(b.alpha[p]) * 220 / 255);
    picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, uint8_t(a)});
  }
  return picture;
}

bool calendarWrite(const std::string& bundle, const std::string& name, const std::vector<uint8_t>& bytes) {
  if (writeBundleFile(bundle, name, bytes)) return true;
  std::fprintf(stderr, "bundlegen: cannot write %s\n", name.c_str());
  return false;
}

std::string tileName(int k) {
  char name[40];
  std::snprintf(name, sizeof name, "CatalogMoonTile%02dIpad.png", k);
  return name;
}

}  // namespace

const std::vector<std::string>& calendarArtNames() {
  static const std::vector<std::string>& names = *new std::vector<std::string>([] {
    std::vector<std::string> n;
    for (int k = 0; k < 24; ++k) n.push_back(tileName(k));
    for (const char* idiom : {"Ipad", "Iphone"}) {
      for (int g = 1; g <= 7; ++g) n.push_back("catalogMeteorIntensity" + std::to_string(g) + idiom + ".png");
      n.push_back(std::string("catalogMeteorIntensityIrregular") + idiom + ".png");
    }
    n.push_back("catalogMeteorCalendarBarIpad.png");
    n.push_back("graphicLibration.png");
    n.push_back("graphicLibrationNightvision.png");
    return n;
  }());
  return names;
}

bool writeCalendarArt(const std::string& moonMap, const std::string& bundle) {
  const ArtPicture map = readPng(moonMap);
  if (map.width == 0 || map.height == 0) {
    std::fprintf(stderr, "bundlegen: cannot read the Moon map %s\n", moonMap.c_str());
    return false;
  }
  for (int k = 0; k < 24; ++k)
    if (!calendarWrite(bundle, tileName(k), encodeMaskPng(calendarMoonTile(map, k)))) return false;
  for (const auto& [idiom, side] : {std::pair<const char*, int>{"Ipad", 118}, {"Iphone", 80}}) {
    for (int g = 1; g <= 7; ++g)
      if (!calendarWrite(bundle, "catalogMeteorIntensity" + std::to_string(g) + idiom + ".png",
                         encodeMaskPng(meteorIcon(side, g))))
        return false;
    if (!calendarWrite(bundle, std::string("catalogMeteorIntensityIrregular") + idiom + ".png",
                       encodeMaskPng(meteorIcon(side, 0))))
      return false;
  }
  if (!calendarWrite(bundle, "catalogMeteorCalendarBarIpad.png", encodeMaskPng(calendarBar()))) return false;
  return calendarWrite(bundle, "graphicLibration.png", encodePicturePng(librationGrid(kGridDay))) &&
         calendarWrite(bundle, "graphicLibrationNightvision.png", encodePicturePng(librationGrid(kGridNight)));
}

}  // namespace velmora::bundlegen
