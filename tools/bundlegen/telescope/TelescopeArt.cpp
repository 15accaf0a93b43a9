/*
 * Draws the telescope control icons with cairo and checks the written PNGs afterwards. A single
 * recipe list pairs each file name and pixel size with a drawing function, and both the public
 * table and the writer are built from it, so names and sizes cannot drift apart. The writer runs
 * each drawing on its own canvas, scaled so that one unit spans the picture, and stores the
 * encoded mask in the bundle. The verifier shares only the table with it: it reads the files back
 * and compares their decoded dimensions.
 */
#include "TelescopeArt.h"

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "Bundle.h"
#include "art/ArtCanvas.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

// Pixel sizes, twice the points: the kinds' big icons 112, the arrows 91, the rate
// buttons 75 on a tablet and 50 on a phone.
constexpr int kTelescopeBigIcon = 224, kArrow = 182, kPadRate = 150, kPhoneRate = 100;
constexpr double kTelescopePi = 3.14159265358979323846;

// Each drawing works in a unit square (0..1 both ways, y down).
using TelescopeDrawing = std::function<void(cairo_t*)>;

// The width is a fraction of the picture side: 0.05 gives 11.2 pixels on a 224 pixel icon.
// Stroking also clears the path, so the next shape starts afresh.
void telescopeStroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void drawWifi(cairo_t* cr) {
  // Three arcs over a dot, above a small serial plug.
  for (double r : {0.14, 0.26, 0.38}) {
    // Without a new sub-path cairo would join the end of one arc to the start of the next with a
    // straight line.
    cairo_new_sub_path(cr);
    // With y down, negative angles lie above the centre: the arc runs from -135 to -45 degrees, a
    // quarter circle facing up.
    cairo_arc(cr, 0.5, 0.62, r, -kTelescopePi * 0.75, -kTelescopePi * 0.25);
  }
  telescopeStroke(cr, 0.05);
  cairo_arc(cr, 0.5, 0.62, 0.05, 0, 2 * kTelescopePi);
  cairo_fill(cr);
  cairo_rectangle(cr, 0.36, 0.76, 0.28, 0.12);
  telescopeStroke(cr, 0.035);
  for (double x : {0.42, 0.5, 0.58}) {
    cairo_arc(cr, x, 0.82, 0.018, 0, 2 * kTelescopePi);
    cairo_fill(cr);
  }
}

void drawDesktop(cairo_t* cr) {
  // A screen on its foot, showing a few stars.
  cairo_rectangle(cr, 0.12, 0.18, 0.76, 0.5);
  telescopeStroke(cr, 0.05);
  cairo_move_to(cr, 0.5, 0.68);
  cairo_line_to(cr, 0.5, 0.8);
  cairo_move_to(cr, 0.32, 0.82);
  cairo_line_to(cr, 0.68, 0.82);
  telescopeStroke(cr, 0.05);
  // Centre x, centre y and radius of each star.
  const double stars[][3] = {{0.3, 0.32, 0.03}, {0.55, 0.28, 0.02}, {0.68, 0.5, 0.035}, {0.4, 0.52, 0.02}};
  for (const auto& s : stars) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, s[0], s[1], s[2], 0, 2 * kTelescopePi);
  }
  cairo_fill(cr);
}

// An arrow head pointing up, turned by quarter turns (0 up, 1 right, 2 down, 3 left).
void drawArrow(cairo_t* cr, int quarterTurns, bool held) {
  // Moving the origin to the centre before rotating makes the arrow turn about the middle of the
  // picture. The changed transform is not restored, so nothing can be drawn in unit-square
  // coordinates after this.
  cairo_translate(cr, 0.5, 0.5);
  // Positive angles turn clockwise on screen because y points down: one quarter turn takes the tip
  // from (0, -0.34) to (0.34, 0), pointing right.
  cairo_rotate(cr, quarterTurns * kTelescopePi / 2);
  cairo_move_to(cr, 0, -0.34);
  cairo_line_to(cr, 0.3, 0.12);
  cairo_line_to(cr, 0.1, 0.12);
  cairo_line_to(cr, 0.1, 0.32);
  cairo_line_to(cr, -0.1, 0.32);
  cairo_line_to(cr, -0.1, 0.12);
  cairo_line_to(cr, -0.3, 0.12);
  cairo_close_path(cr);
  if (held) {
    cairo_fill(cr);
  } else {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    telescopeStroke(cr, 0.04);
  }
}

// A ring holding one to three chevrons (faster rates more), or a circling arrow for
// tracking.
void drawRate(cairo_t* cr, int chevrons) {
  cairo_arc(cr, 0.5, 0.5, 0.42, 0, 2 * kTelescopePi);
  telescopeStroke(cr, 0.04);
  if (chevrons == 0) {
    // The arc sweeps from -72 to 234 degrees, leaving a gap of 54 degrees.
    cairo_arc(cr, 0.5, 0.5, 0.22, -kTelescopePi * 0.4, kTelescopePi * 1.3);
    telescopeStroke(cr, 0.05);
    // The arc's end point, about (0.37, 0.32), where the arrow head is placed.
    const double a = kTelescopePi * 1.3, x = 0.5 + 0.22 * std::cos(a), y = 0.5 + 0.22 * std::sin(a);
    cairo_move_to(cr, x - 0.09, y + 0.02);
    cairo_line_to(cr, x + 0.02, y - 0.1);
    cairo_line_to(cr, x + 0.06, y + 0.06);
    cairo_close_path(cr);
    cairo_fill(cr);
    return;
  }
  // Centres the row on 0.5 whatever the count: three chevrons sit at 0.38, 0.5 and 0.62, two at
  // 0.44 and 0.56.
  const double step = 0.12, first = 0.5 - step * (chevrons - 1) / 2.0;
  for (int i = 0; i < chevrons; ++i) {
    const double x = first + i * step;
    cairo_move_to(cr, x - 0.06, 0.34);
    cairo_line_to(cr, x + 0.06, 0.5);
    cairo_line_to(cr, x - 0.06, 0.66);
  }
  telescopeStroke(cr, 0.05);
}

struct TelescopeRecipe {
  TelescopeArtEntry entry;
  TelescopeDrawing draw;
};

const std::vector<TelescopeRecipe>& telescopeRecipes() {
  static const std::vector<TelescopeRecipe> all = [] {
    std::vector<TelescopeRecipe> r;
    auto add = [&r](std::string name, int size, TelescopeDrawing draw) {
      r.push_back(TelescopeRecipe{TelescopeArtEntry{std::move(name), size}, std::move(draw)});
    };
    add("wifiBigIconIpad.png", kTelescopeBigIcon, drawWifi);
    add("quorvatBigIconIpad.png", kTelescopeBigIcon, drawDesktop);
    const char* directions[] = {"Up", "Right", "Down", "Left"};
    for (int d = 0; d < 4; ++d) {
      for (bool held : {false, true}) {
        // Captured by value, as the stored drawing runs long after the loop variables are gone.
        add(std::string("telescopeControlArrow") + (held ? "On" : "") + directions[d] + ".png", kArrow,
            [d, held](cairo_t* cr) { drawArrow(cr, d, held); });
      }
    }
    const std::pair<const char*, int> rates[] = {{"Fast", 3}, {"Medium", 2}, {"Slow", 1}, {"Tracking", 0}};
    for (const auto& rate : rates) {
      const int chevrons = rate.second;
      TelescopeDrawing d = [chevrons](cairo_t* cr) { drawRate(cr, chevrons); };
      add(std::string("slew") + rate.first + "Ipad.png", kPadRate, d);
      add(std::string("slew") + rate.first + "Iphone.png", kPhoneRate, d);
    }
    return r;
  }();
  return all;
}

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> readTelescopeArtFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const std::vector<TelescopeArtEntry>& telescopeArtTable() {
  static const std::vector<TelescopeArtEntry> table = [] {
    std::vector<TelescopeArtEntry> t;
    for (const TelescopeRecipe& r : telescopeRecipes()) t.push_back(r.entry);
    return t;
  }();
  return table;
}

bool writeTelescopeArt(const std::string& bundle) {
  for (const TelescopeRecipe& r : telescopeRecipes()) {
    // A fresh canvas for each recipe keeps transforms and line settings left by one drawing out of
    // the next.
    MaskCanvas canvas(r.entry.size, r.entry.size, 4);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_scale(cr, r.entry.size, r.entry.size);
    r.draw(cr);
    std::vector<uint8_t> bytes = encodeMaskPng(canvas.mask());
    // Stops at the first failure; pictures already written stay in the bundle.
    if (bytes.empty() || !writeBundleFile(bundle, r.entry.name, bytes)) {
      logLine("bundlegen: cannot write %s", r.entry.name.c_str());
      return false;
    }
  }
  return true;
}

// Unlike the writer, carries on after a bad picture, so one run logs every failing name.
bool verifyTelescopeArt(const std::string& bundle) {
  bool ok = true;
  for (const TelescopeArtEntry& e : telescopeArtTable()) {
    std::vector<uint8_t> bytes = readTelescopeArtFile(bundle + "/" + e.name);
    auto image = graphics::Image::decode(bytes.data(), bytes.size());
    if (!image || image->pixelWidth() != e.size || image->pixelHeight() != e.size) {
      logLine("bundlegen: %s is missing or not %d pixels square", e.name.c_str(), e.size);
      ok = false;
    }
  }
  return ok;
}

}  // namespace velmora::bundlegen
