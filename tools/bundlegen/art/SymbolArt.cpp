/*
 * Turns the name of a table entry into a white mask. drawSymbol finds the drawing function in a
 * map, scales the canvas from the drawing's design size to the entry's size, sets a white source
 * and runs the function, so each drawing works in its own units and can start with white. The map
 * and designSize are both keyed by name and must agree: a name that designSize doesn't mention
 * counts as 64 x 64.
 */
#include "SymbolArt.h"

#include <cmath>
#include <functional>
#include <map>

#include "maths/Angles.h"

namespace velmora::bundlegen {
namespace {

using SymbolDrawing = std::function<bool(cairo_t*, const FontFace&)>;

// A glyph of the font filling most of a 64-unit square.
SymbolDrawing glyph(const char* utf8, double box) {
  // The lambda keeps the pointer, not the text, so callers must pass strings that live as long as
  // the map, such as literals. The result of fillCentredText becomes the result of drawSymbol.
  return [utf8, box](cairo_t* cr, const FontFace& font) { return fillCentredText(cr, font, utf8, 32, 32, box, box); };
}

// Compass letters share one letter height; two letters may be narrower to fit.
SymbolDrawing compass(const char* letters) {
  return [letters](cairo_t* cr, const FontFace& font) { return fillCentredText(cr, font, letters, 32, 32, 62, 40); };
}

// Only adds to the path; the caller strokes or fills. The new sub-path keeps cairo from joining
// the previous point to the circle with a line, which lets several circles share one path.
void symbolCircle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

bool sunSymbol(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 6);
  symbolCircle(cr, 32, 32, 25);
  cairo_stroke(cr);
  symbolCircle(cr, 32, 32, 6.5);
  cairo_fill(cr);
  return true;
}

// A disc with a soft rim, 32 units across.
bool planetDot(cairo_t* cr, const FontFace&) {
  // Opaque out to 0.72 * 15 = 10.8 units, then fading to nothing at 15, exactly where the filled
  // circle ends, so no hard edge shows.
  cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 15);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.72, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  symbolCircle(cr, 16, 16, 15);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return true;
}

// Coma at the centre (the comet's place), the tail to the right: the layer turns the
// picture so that its +x axis points away from the Sun.
bool comet(cairo_t* cr, const FontFace&) {
  // The dust tail, the ion tail and the coma are painted in that order. Both tails begin with a
  // blunt edge at x = 64, which the coma must cover afterwards.
  cairo_pattern_t* dust = cairo_pattern_create_linear(60, 0, 127, 0);
  cairo_pattern_add_color_stop_rgba(dust, 0, 1, 1, 1, 0.8);
  cairo_pattern_add_color_stop_rgba(dust, 1, 1, 1, 1, 0);
  cairo_set_source(cr, dust);
  cairo_move_to(cr, 64, 52);
  cairo_curve_to(cr, 86, 44, 106, 30, 127, 20);
  cairo_line_to(cr, 127, 100);
  cairo_curve_to(cr, 106, 92, 86, 82, 64, 76);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(dust);
  // A narrower, straight band, 12 units high at both ends, that keeps a tenth of its opacity at
  // the right edge where the dust has faded out.
  cairo_pattern_t* ion = cairo_pattern_create_linear(60, 0, 127, 0);
  cairo_pattern_add_color_stop_rgba(ion, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(ion, 1, 1, 1, 1, 0.1);
  cairo_set_source(cr, ion);
  cairo_move_to(cr, 64, 58);
  cairo_line_to(cr, 127, 54);
  cairo_line_to(cr, 127, 66);
  cairo_line_to(cr, 64, 70);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(ion);
  // Opaque out to 0.38 * 26, about 9.9 units, and clear at 26.
  cairo_pattern_t* coma = cairo_pattern_create_radial(64, 64, 0, 64, 64, 26);
  cairo_pattern_add_color_stop_rgba(coma, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(coma, 0.38, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(coma, 0.62, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(coma, 1, 1, 1, 1, 0);
  cairo_set_source(cr, coma);
  symbolCircle(cr, 64, 64, 26);
  cairo_fill(cr);
  cairo_pattern_destroy(coma);
  return true;
}

// A closed smooth curve through points around (cx, cy) (Catmull-Rom as Bézier segments).
void smoothLoop(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  // Needs at least one point, since pts[0] is read unconditionally. The caller fills or strokes
  // the path.
  std::size_t n = pts.size();
  auto at = [&](std::size_t i) { return pts[i % n]; };
  cairo_move_to(cr, pts[0].first, pts[0].second);
  for (std::size_t i = 0; i < n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
    auto p0 = at(i + n - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The control points lie a sixth of the neighbours' chord away from the ends, so adjoining
    // segments share a tangent and meet without a corner. With p0 = (0, 0), p1 = (6, 0) and p2 =
    // (12, 6), the first control point is (8, 1).
    cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                   p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first, p2.second);
  }
  cairo_close_path(cr);
}

bool asteroid(cairo_t* cr, const FontFace&) {
  // The seed is a constant, so nothing here varies the outline from one run to the next.
  ArtRandom rnd(0xA57E401Dull);
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < 14; ++k) {
    // Radii alternate between 24 and 21 with up to 3 of jitter, which makes the outline lumpy. The
    // largest, 27, stretched by 1.15 is about 31, so the points stay within the 64-unit square.
    double a = 2 * kPi * k / 14, r = (k % 2 ? 21.0 : 24.0) + rnd.range(-3, 3);
    pts.push_back({32 + 1.15 * r * std::cos(a), 32 + 0.85 * r * std::sin(a)});
  }
  smoothLoop(cr, pts);
  cairo_fill(cr);
  // Craters: rings cut half-way into the body.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  // With DEST_OUT only the source's alpha counts, not its colour: 0.6 leaves 40 percent of the
  // body's opacity. The operator stays in force, so anything to be added to the picture must be
  // drawn before it is set.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 2.2);
  const double craters[][3] = {{22, 26, 5}, {40, 36, 7}, {30, 42, 3.5}, {42, 22, 3}};
  for (const auto& c : craters) {
    symbolCircle(cr, c[0], c[1], c[2]);
    cairo_stroke(cr);
  }
  return true;
}

bool satellite(cairo_t* cr, const FontFace&) {
  cairo_rectangle(cr, 26, 24, 12, 16);  // body
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  // The struts run from 20 to 44, one unit into each panel (3 to 21 and 43 to 61), so no gap opens
  // between them.
  cairo_move_to(cr, 20, 32);
  cairo_line_to(cr, 44, 32);  // struts
  cairo_stroke(cr);
  cairo_move_to(cr, 32, 24);
  cairo_line_to(cr, 32, 17);  // antenna mast
  cairo_stroke(cr);
  // y grows downward, so these angles trace the lower part of the circle, through (32, 19), and
  // closing the path makes the flat top. The bottom overlaps the mast, whose tip is at 17.
  cairo_arc(cr, 32, 13, 6, 0.15 * kPi, 0.85 * kPi);  // dish, opening upward
  cairo_close_path(cr);
  cairo_fill(cr);
  for (double x0 : {3.0, 43.0}) {
    cairo_rectangle(cr, x0, 22, 18, 20);
    cairo_fill(cr);
  }
  // Cell lines of the panels.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  cairo_set_line_width(cr, 1.2);
  for (double x0 : {3.0, 43.0}) {
    // Gives two lines per panel, at x0 + 6 and x0 + 12, that is 9 and 15 for the left one; the
    // limit of x0 + 17 keeps a third off the right edge. Three columns of 6 units result.
    for (double x = x0 + 6; x < x0 + 17; x += 6) {
      cairo_move_to(cr, x, 22);
      cairo_line_to(cr, x, 42);
    }
    cairo_move_to(cr, x0, 32);
    cairo_line_to(cr, x0 + 18, 32);
  }
  // All lines go into one stroke, so the crossings are cut once and not doubly deep.
  cairo_stroke(cr);
  return true;
}

// Streaks leaving the radiant, brighter and wider outwards, over a faint glow.
bool meteorRadiant(cairo_t* cr, const FontFace&) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(64, 64, 0, 64, 64, 26);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  cairo_set_source(cr, glow);
  symbolCircle(cr, 64, 64, 26);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  ArtRandom rnd(0x3E7E02ull);
  for (int k = 0; k < 14; ++k) {
    // Each streak has a sector of about 25.7 degrees and strays at most a quarter of it, so
    // neighbours stay at least half a sector apart.
    double a = 2 * kPi * (k + rnd.range(-0.25, 0.25)) / 14;
    // The longest streak, 61 plus the rounded head of 2.2, still ends inside the 64 units from
    // centre to edge.
    double r0 = rnd.range(14, 24), r1 = rnd.range(46, 61);
    double c = std::cos(a), s = std::sin(a);
    cairo_pattern_t* p = cairo_pattern_create_linear(64 + r0 * c, 64 + r0 * s, 64 + r1 * c, 64 + r1 * s);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.8);
    cairo_set_source(cr, p);
    double w = 2.2;  // half-width at the head
    cairo_move_to(cr, 64 + r0 * c, 64 + r0 * s);
    // (-s, c) is the unit normal of the ray, so the streak widens from a point at r0 to 2 * w at
    // r1. The negative arc then turns through the outward direction and rounds the head. For a = 0
    // and r1 = 50 the path goes to (114, 66.2), round through (116.2, 64) and on to (114, 61.8).
    cairo_line_to(cr, 64 + r1 * c - w * s, 64 + r1 * s + w * c);
    cairo_arc_negative(cr, 64 + r1 * c, 64 + r1 * s, w, a + kPi / 2, a - kPi / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // The source is still the last streak's gradient, so white must be set again for the ring.
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_set_line_width(cr, 2.5);
  symbolCircle(cr, 64, 64, 6);
  cairo_stroke(cr);
  return true;
}

bool brightNebula(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 3);
  // The ring is stroked while the plain white source is still set; the gradient below is for the
  // cloud only.
  symbolCircle(cr, 32, 32, 28);
  cairo_stroke(cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 21);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  // A cloud: the union of a few discs (one path, same winding).
  const double blobs[][3] = {{26, 30, 11}, {38, 28, 9}, {34, 39, 10}, {22, 40, 7}, {42, 38, 6}};
  // Under cairo's default winding rule, circles running the same way fill as one shape. Filling
  // them one by one would make the translucent overlaps brighter.
  for (const auto& b : blobs) symbolCircle(cr, b[0], b[1], b[2]);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return true;
}

bool galaxyClusters(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 3);
  // One dash and gap take 14.7 units and the circle is about 175.9 round, so almost exactly twelve
  // fit and the start of the circle doesn't show as an odd dash.
  const double dash[] = {9.5, 5.2};
  cairo_set_dash(cr, dash, 2, 0);
  symbolCircle(cr, 32, 32, 28);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  const double galaxies[][5] = {{25, 26, 6, 2.6, 0.5},
                                {39, 24, 5, 2.2, -0.7},
                                {33, 36, 7, 3.0, 0.2},
                                {21, 40, 4, 2.0, 1.2},
                                {43, 40, 4.5, 2.0, 0.9}};
  for (const auto& g : galaxies) {
    cairo_save(cr);
    cairo_translate(cr, g[0], g[1]);
    cairo_rotate(cr, g[4]);
    // Scaling turns the unit circle into an ellipse with half-axes g[2] and g[3]; the first is 6
    // by 2.6, turned by 0.5 radians about (25, 26). cairo transforms points as they are added, so
    // the path keeps its shape when the matrix is restored before the fill.
    cairo_scale(cr, g[2], g[3]);
    symbolCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  return true;
}

bool deepSkySize(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 3);
  symbolCircle(cr, 32, 32, 23);
  cairo_stroke(cr);
  // Four ticks at right angles run outward from the ring at 23 to 31, one unit short of the edge.
  // Each move starts a new piece, so one stroke draws them all.
  for (int k = 0; k < 4; ++k) {
    double c = std::cos(k * kPi / 2), s = std::sin(k * kPi / 2);
    cairo_move_to(cr, 32 + 23 * c, 32 + 23 * s);
    cairo_line_to(cr, 32 + 31 * c, 32 + 31 * s);
  }
  cairo_stroke(cr);
  symbolCircle(cr, 32, 32, 2.8);
  cairo_fill(cr);
  return true;
}

bool finderTarget(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 7);
  symbolCircle(cr, 64, 64, 54);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 4; ++k) {
    double c = std::cos(k * kPi / 2), s = std::sin(k * kPi / 2);
    // The ring covers radii 50.5 to 57.5, so a tick starting at 50 would just miss it; the round
    // cap adds 2.5 units and joins them.
    cairo_move_to(cr, 64 + 50 * c, 64 + 50 * s);
    cairo_line_to(cr, 64 + 34 * c, 64 + 34 * s);
  }
  cairo_stroke(cr);
  return true;
}

// Pointing left: the head at the picture's left edge, the shaft fading to the right.
bool finderArrow(cairo_t* cr, const FontFace&) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 2, 32);
  cairo_line_to(cr, 50, 3);
  cairo_line_to(cr, 50, 61);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The shaft begins at 49, one unit inside the head, which hides the seam, and the gradient is
  // still almost opaque there.
  cairo_pattern_t* p = cairo_pattern_create_linear(48, 0, 126, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.3);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 49, 23, 77, 18);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return true;
}

bool selectionTarget(cairo_t* cr, const FontFace&) {
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  const double lo = 5.5, hi = 58.5, arm = 15;
  // Each row holds a corner and the directions of its arms toward the middle. The second gives
  // (43.5, 5.5), (58.5, 5.5), (58.5, 20.5). Drawing it as one line through the corner is what
  // gives the mitred join.
  const double corners[][4] = {{lo, lo, 1, 1}, {hi, lo, -1, 1}, {hi, hi, -1, -1}, {lo, hi, 1, -1}};
  for (const auto& c : corners) {
    cairo_move_to(cr, c[0] + c[2] * arm, c[1]);
    cairo_line_to(cr, c[0], c[1]);
    cairo_line_to(cr, c[0], c[1] + c[3] * arm);
  }
  cairo_stroke(cr);
  return true;
}

// Half a period of the ecliptic's dashes: the band mirrors the picture from one quad to
// the next, so the dash starts at the left edge and the gap ends at the right one. The
// band's lower edge (v = 0, the first row of an RGBA texture) lies on the ecliptic, so
// the dash runs along the top rows.
bool eclipticDash(cairo_t* cr, const FontFace&) {
  // Solid to 0.85 * 34 = 28.9 and clear at 34. Joined to its mirror image, it makes a dash of 68
  // units and a gap of 60.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 34, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, 34, 5.5);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return true;
}

const std::map<std::string, SymbolDrawing>& drawings() {
  // The map is built on the first call and never destroyed, so references to it stay valid until
  // the program ends.
  static const std::map<std::string, SymbolDrawing>& m = *new std::map<std::string, SymbolDrawing>{
      {"northIconWhite.png", compass("N")},
      {"northeastIconWhite.png", compass("NE")},
      {"eastIconWhite.png", compass("E")},
      {"southeastIconWhite.png", compass("SE")},
      {"southIconWhite.png", compass("S")},
      {"southwestIconWhite.png", compass("SW")},
      {"westIconWhite.png", compass("W")},
      {"northwestIconWhite.png", compass("NW")},
      {"sunSymbol.png", sunSymbol},
      {"planetSymbol.png", planetDot},
      {"mercuryZodiac.png", glyph("\u263F", 56)},
      {"venusZodiac.png", glyph("\u2640", 56)},
      {"marsZodiac.png", glyph("\u2642", 56)},
      {"jupiterZodiac.png", glyph("\u2643", 56)},
      {"saturnZodiac.png", glyph("\u2644", 56)},
      {"uranusZodiac.png", glyph("\u2645", 56)},
      {"neptuneZodiac.png", glyph("\u2646", 56)},
      {"ariesZodiac.png", glyph("\u2648", 54)},
      {"taurusZodiac.png", glyph("\u2649", 54)},
      {"geminiZodiac.png", glyph("\u264A", 54)},
      {"cancerZodiac.png", glyph("\u264B", 54)},
      {"leoZodiac.png", glyph("\u264C", 54)},
      {"virgoZodiac.png", glyph("\u264D", 54)},
      {"libraZodiac.png", glyph("\u264E", 54)},
      {"scorpioZodiac.png", glyph("\u264F", 54)},
      {"sagittariusZodiac.png", glyph("\u2650", 54)},
      {"capricornZodiac.png", glyph("\u2651", 54)},
      {"aquariusZodiac.png", glyph("\u2652", 54)},
      {"piscesZodiac.png", glyph("\u2653", 54)},
      {"cometForMap.png", comet},
      {"asteroidForMap.png", asteroid},
      {"satelliteForMap.png", satellite},
      {"meteorShowerTexture.png", meteorRadiant},
      {"brightNebulaItem.png", brightNebula},
      {"galaxyClusters.png", galaxyClusters},
      {"deepSkySize.png", deepSkySize},
      {"finderTargetTexture.png", finderTarget},
      {"finderArrowTexture.png", finderArrow},
      {"selectionTargetTexture.png", selectionTarget},
      {"equatorDash.png", eclipticDash},
  };
  return m;
}

// The size each drawing is designed at (its coordinates above).
std::pair<double, double> designSize(const std::string& name) {
  // These sizes belong to the coordinates in the drawings; change both together, or the symbol is
  // cut off or fills only part of its picture.
  if (name == "planetSymbol.png") return {32, 32};
  if (name == "equatorDash.png") return {64, 16};
  if (name == "finderArrowTexture.png") return {128, 64};
  if (name == "cometForMap.png" || name == "meteorShowerTexture.png" || name == "finderTargetTexture.png")
    return {128, 128};
  return {64, 64};
}

}  // namespace

// Writes out only on success; when it returns false, out is left as it was.
bool drawSymbol(const ArtEntry& entry, const FontFace& font, ArtMask& out) {
  auto it = drawings().find(entry.name);
  if (it == drawings().end()) return false;
  MaskCanvas canvas(entry.width, entry.height);
  cairo_t* cr = canvas.cr();
  auto [w, h] = designSize(entry.name);
  // The axes scale separately, so an entry whose proportions differ from the design stretches the
  // symbol. A 64-unit design in a 96-pixel entry is scaled by 1.5.
  cairo_scale(cr, entry.width / w, entry.height / h);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  if (!it->second(cr, font)) return false;
  out = canvas.mask();
  return true;
}

}  // namespace velmora::bundlegen
