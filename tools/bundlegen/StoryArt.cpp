#include "StoryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

constexpr double kDegree = M_PI / 180;

// The figure of Orion by Hipparcos numbers: Betelgeuse, Bellatrix, Meissa, the belt
// (Alnitak, Alnilam, Mintaka), Saiph and Rigel.
constexpr uint32_t kBetelgeuse = 27989, kBellatrix = 25336, kMeissa = 26207, kAlnitak = 26727, kAlnilam = 26311,
                   kMintaka = 25930, kSaiph = 27366, kRigel = 24436;
constexpr uint32_t kFigure[][2] = {{kBetelgeuse, kBellatrix}, {kBetelgeuse, kAlnitak}, {kBellatrix, kMintaka},
                                   {kAlnitak, kAlnilam},      {kAlnilam, kMintaka},    {kAlnitak, kSaiph},
                                   {kMintaka, kRigel},        {kBetelgeuse, kMeissa},  {kBellatrix, kMeissa}};

// The chart's centre and scale: the belt a little right of and below the middle, 16 pixels
// a degree, so that Betelgeuse's name stays clear of the reader's caption block all through
// the zoom (below it, or right of it on a phone held sideways) and Saiph's and Rigel's
// names inside the part of the picture the zoom's first frame shows.
constexpr double kChartRa = 83.75, kChartDe = 0.3, kPixelsPerDegree = 16;
constexpr double kChartWidth = 320, kChartHeight = 480;
constexpr double kLabelFontSize = 11;
constexpr double kLabelGap = 8;  // pixels between a star's centre and its name

double starRadius(float magnitude) { return std::max(1.0, 7 - 1.5 * double(magnitude)); }

std::pair<double, double> chartPoint(double ra, double de) {
  return {160 - (ra - kChartRa) * std::cos(de * kDegree) * kPixelsPerDegree, 240 - (de - kChartDe) * kPixelsPerDegree};
}

void paintNebula(cairo_t* cr, double cx, double cy, double radius) {
  // Two overlapping glows, the brighter one off centre as on long exposures, and the
  // four stars of the Trapezium at the heart.
  const struct {
    double dx, dy, r, red, green, blue, alpha;
  } glows[] = {{0, 0, 1.0, 0.75, 0.25, 0.35, 0.55}, {-0.12, -0.08, 0.55, 1.0, 0.55, 0.55, 0.8}};
  for (const auto& g : glows) {
    const double x = cx + g.dx * radius, y = cy + g.dy * radius, r = g.r * radius;
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, g.red, g.green, g.blue, g.alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, g.red, g.green, g.blue, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  const double trapezium[][2] = {{-0.06, -0.05}, {0.05, -0.04}, {-0.03, 0.06}, {0.07, 0.05}};
  cairo_set_source_rgb(cr, 1, 1, 0.95);
  for (const auto& t : trapezium) {
    cairo_arc(cr, cx + t[0] * radius, cy + t[1] * radius, std::max(0.8, radius * 0.025), 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

bool boxesMeet(const ChartLabel& a, double x, double y, double w, double h) {
  return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

}  // namespace

double chartTopAtZoomStart(double top) { return (top - kChartHeight / 2) * kChartZoomStart + kChartHeight / 2; }
double chartLeftAtZoomStart(double left) { return (left - kChartWidth / 2) * kChartZoomStart + kChartWidth / 2; }

std::vector<ChartLabel> chartLabels(const std::vector<StarRecord>& stars) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLabelFontSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // Brightest first: a name that finds no free place is that of the fainter star.
  std::vector<const StarRecord*> named;
  for (const StarRecord& s : stars)
    if (!s.name.empty() && s.magnitude < 2.5f) named.push_back(&s);
  std::stable_sort(named.begin(), named.end(),
                   [](const StarRecord* a, const StarRecord* b) { return a->magnitude < b->magnitude; });
  std::vector<ChartLabel> labels;
  for (const StarRecord* s : named) {
    cairo_text_extents_t text;
    cairo_text_extents(cr, s->name.c_str(), &text);
    const auto [px, py] = chartPoint(s->rightAscension, s->declination);
    const double w = text.x_advance, h = font.ascent + font.descent;
    // Right of the star, left of it, then above or below on the right.
    const std::pair<double, double> places[] = {{px + kLabelGap, py + 4 - font.ascent},
                                                {px - kLabelGap - w, py + 4 - font.ascent},
                                                {px + kLabelGap / 2, py - kLabelGap - h},
                                                {px + kLabelGap / 2, py + kLabelGap}};
    for (const auto& [x, y] : places) {
      // The zoom starts enlarged about the centre: a name near the right or bottom edge that
      // is whole in the settled picture is cut in its first frames.
      const bool inside = chartLeftAtZoomStart(x + w) <= kChartWidth && chartTopAtZoomStart(y + h) <= kChartHeight &&
                          y >= kChartCaptionBand && chartTopAtZoomStart(y) >= kChartCaptionBand &&
                          x >= kChartCaptionBand && chartLeftAtZoomStart(x) >= kChartCaptionBand;
      bool free = inside;
      for (const ChartLabel& l : labels) free = free && !boxesMeet(l, x, y, w, h);
      // Nor over a bright star's disc.
      for (const StarRecord& o : stars) {
        if (!free || o.magnitude >= 3.5f) continue;
        const auto [ox, oy] = chartPoint(o.rightAscension, o.declination);
        const double r = starRadius(o.magnitude);
        free = !(ox + r > x && ox - r < x + w && oy + r > y && oy - r < y + h);
      }
      if (!free) continue;
      labels.push_back({s->name, x, y, w, h, x, y + font.ascent});
      break;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return labels;
}

bool readChartStars(const std::string& starFile, const SkyBox& box, std::vector<StarRecord>& out) {
  std::ifstream in(starFile, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) {
    logLine("bundlegen: the star file %s cannot be read for the story chart", starFile.c_str());
    return false;
  }
  if (bytes.empty() || bytes.size() % StarRecord::kSize != 0) {
    logLine("bundlegen: the star file %s is missing or not whole records (%zu bytes)", starFile.c_str(), bytes.size());
    return false;
  }
  for (std::size_t at = 0; at < bytes.size(); at += StarRecord::kSize) {
    std::optional<StarRecord> r = StarRecord::decode(std::span<const uint8_t>(bytes).subspan(at));
    if (!r || r->magnitude > box.faintest) continue;
    if (r->rightAscension < box.raMin || r->rightAscension > box.raMax || r->declination < box.deMin ||
        r->declination > box.deMax)
      continue;
    out.push_back(std::move(*r));
  }
  return true;
}

cairo_surface_t* drawChart(const std::vector<StarRecord>& stars) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kChartWidth), int(kChartHeight));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.02, 0.04, 0.10);
  cairo_paint(cr);
  const auto find = [&](uint32_t hip) -> const StarRecord* {
    for (const StarRecord& s : stars)
      if (s.hip == hip) return &s;
    return nullptr;
  };
  cairo_set_source_rgba(cr, 0.3, 0.5, 0.9, 0.8);
  cairo_set_line_width(cr, 1.5);
  for (const auto& line : kFigure) {
    const StarRecord *a = find(line[0]), *b = find(line[1]);
    if (!a || !b) continue;
    auto pa = chartPoint(a->rightAscension, a->declination), pb = chartPoint(b->rightAscension, b->declination);
    cairo_move_to(cr, pa.first, pa.second);
    cairo_line_to(cr, pb.first, pb.second);
  }
  cairo_stroke(cr);
  auto nebula = chartPoint(83.82, -5.39);
  paintNebula(cr, nebula.first, nebula.second, 14);
  for (const StarRecord& s : stars) {
    auto p = chartPoint(s.rightAscension, s.declination);
    cairo_set_source_rgb(cr, 1, 0.95, 0.85);
    cairo_arc(cr, p.first, p.second, starRadius(s.magnitude), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLabelFontSize);
  cairo_set_source_rgb(cr, 0.7, 0.75, 0.85);
  for (const ChartLabel& label : chartLabels(stars)) {
    cairo_move_to(cr, label.baseX, label.baseY);
    cairo_show_text(cr, label.name.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

cairo_surface_t* drawNebula(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  paintNebula(cr, size / 2.0, size / 2.0, size / 2.0);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool writeClipFrames(const std::string& dir, int count) {
  // Faint background stars from a fixed sequence, so every build draws the same frames.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  struct Dot {
    double x, y, r;
  };
  std::vector<Dot> dots;
  for (int i = 0; i < 40; ++i) dots.push_back(Dot{next() * 2 - 1, next() * 2 - 1, 0.4 + next() * 0.8});
  for (int frame = 0; frame < count; ++frame) {
    // From the sword's whole field to the nebula filling the picture.
    const double zoom = 1 + 2.0 * frame / std::max(1, count - 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.01, 0.02, 0.06);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.9);
    for (const Dot& d : dots) {
      cairo_arc(cr, 80 + d.x * 80 * zoom, 60 + d.y * 80 * zoom, d.r * std::sqrt(zoom), 0, 2 * M_PI);
      cairo_fill(cr);
    }
    paintNebula(cr, 80, 60, 18 * zoom);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
    cairo_move_to(cr, 6, 114);
    cairo_show_text(cr, "M42");
    cairo_destroy(cr);
    char name[32];
    std::snprintf(name, sizeof name, "/clipFrame%02d.png", frame);
    const bool ok = cairo_surface_write_to_png(surface, (dir + name).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
      logLine("bundlegen: cannot write the movie frame %s%s", dir.c_str(), name);
      return false;
    }
  }
  return true;
}

cairo_surface_t* drawTutorialCover() {
  constexpr int kWidth = 320, kHeight = 480;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.01, 0.02, 0.07);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.09, 0.20);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The same stars at every build: a fixed linear congruential sequence.
  std::uint32_t seed = 20261213;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 140; ++i) {
    const double x = next() * kWidth, y = next() * kHeight * 0.75, r = 0.4 + 1.4 * next() * next();
    cairo_set_source_rgba(cr, 1, 1, 0.95, 0.45 + 0.55 * next());
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // The icon bar: back, pause (with the contents), forward, in the controls' orange.
  const double barY = kHeight * 0.80, barH = 64, cx = kWidth / 2.0, cy = barY + barH / 2;
  cairo_set_source_rgba(cr, 0.05, 0.08, 0.14, 0.9);
  cairo_rectangle(cr, 16, barY, kWidth - 32, barH);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.93, 0.55, 0.16);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 16, barY, kWidth - 32, barH);
  cairo_stroke(cr);
  const auto triangle = [cr](double tipX, double y, double size, double direction) {
    cairo_move_to(cr, tipX, y);
    cairo_line_to(cr, tipX - direction * size, y - size * 0.8);
    cairo_line_to(cr, tipX - direction * size, y + size * 0.8);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  const double s = 16, gap = 90;
  // Back: a bar and two triangles pointing left.
  cairo_rectangle(cr, cx - gap - s * 1.3, cy - s * 0.8, 3, s * 1.6);
  cairo_fill(cr);
  triangle(cx - gap - s, cy, s * 0.9, -1);
  triangle(cx - gap, cy, s * 0.9, -1);
  // Pause: two bars.
  cairo_rectangle(cr, cx - 9, cy - s, 6, 2 * s);
  cairo_rectangle(cr, cx + 3, cy - s, 6, 2 * s);
  cairo_fill(cr);
  // Forward: two triangles pointing right and a bar.
  triangle(cx + gap, cy, s * 0.9, 1);
  triangle(cx + gap + s, cy, s * 0.9, 1);
  cairo_rectangle(cr, cx + gap + s * 1.3 - 3, cy - s * 0.8, 3, s * 1.6);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace velmora::bundlegen
