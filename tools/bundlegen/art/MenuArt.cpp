#include "MenuArt.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "ArtCanvas.h"
#include "Bundle.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// --- lines and glows ------------------------------------------------------------------------

// A line along the picture's long side whose alpha follows `profile` (0..1 along the line).
ArtMask line(int width, int height, const std::function<double(double)>& profile) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  bool horizontal = width >= height;
  int length = horizontal ? width : height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double t = ((horizontal ? x : y) + 0.5) / length;
      m.alpha[std::size_t(y) * width + x] = uint8_t(std::lround(255 * std::clamp(profile(t), 0.0, 1.0)));
    }
  return m;
}

double smooth(double t) { return t * t * (3 - 2 * t); }
// Full in the middle, fading over the last tenth at both ends.
double bothEnds(double t) { return smooth(std::min(1.0, std::min(t, 1 - t) * 10)); }
// Full at the start, fading to nothing at the end.
double fadingOut(double t) { return smooth(1 - t); }
double fadingIn(double t) { return smooth(t); }

// A soft round glow: full inside `core` of the radius, nothing at the edge.
ArtMask roundGlow(int side) {
  ArtMask m{side, side, std::vector<uint8_t>(std::size_t(side) * side)};
  double c = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double r = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
      double a = r < 0.55 ? 1 : r > 1 ? 0 : smooth((1 - r) / 0.45);
      m.alpha[std::size_t(y) * side + x] = uint8_t(std::lround(255 * a * 0.9));
    }
  return m;
}

// A glow falling from the top edge: strong there, gone at the bottom.
ArtMask topGlow(int width, int height) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y) {
    double t = (y + 0.5) / height;
    double a = std::pow(1 - t, 2.2) * 0.8;
    for (int x = 0; x < width; ++x) {
      double side = bothEnds((x + 0.5) / width);
      m.alpha[std::size_t(y) * width + x] = uint8_t(std::lround(255 * a * (0.6 + 0.4 * side)));
    }
  }
  return m;
}

// --- help pictures (drawn in a 100-unit design space, scaled to the picture) ---------------

void menuDisc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
}

void ring(cairo_t* cr, double x, double y, double r, double width) {
  cairo_set_line_width(cr, width);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_stroke(cr);
}

// A fingertip: a disc with a soft halo.
void fingertip(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  menuDisc(cr, x, y, 17);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  menuDisc(cr, x, y, 11);
  cairo_restore(cr);
}

// An arrow from (x0, y0) to (x1, y1) with a head at the end.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width = 5) {
  double a = std::atan2(y1 - y0, x1 - x0), head = width * 3.2;
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1 - std::cos(a) * head * 0.6, y1 - std::sin(a) * head * 0.6);
  cairo_stroke(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x1 - head * std::cos(a - 0.45), y1 - head * std::sin(a - 0.45));
  cairo_line_to(cr, x1 - head * std::cos(a + 0.45), y1 - head * std::sin(a + 0.45));
  cairo_close_path(cr);
  cairo_fill(cr);
}

using MenuDrawing = std::function<void(cairo_t*)>;

// Drawn in design units of `unitsW` x `unitsH`, scaled to the picture.
ArtMask drawn(int width, int height, double unitsW, double unitsH, const MenuDrawing& draw) {
  MaskCanvas canvas(width, height);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, width / unitsW, height / unitsH);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  draw(cr);
  return canvas.mask();
}

// The help arrow: its tip in the top-left corner (the target), its tail at the bottom,
// bending to the right, where the help text begins.
void helpArrow(cairo_t* cr) {
  cairo_set_line_width(cr, 4.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 22, 95);
  cairo_curve_to(cr, 32, 66, 26, 34, 9, 13);
  cairo_stroke(cr);
  // The head, aimed along the curve's last direction.
  cairo_move_to(cr, 1.5, 3);
  cairo_line_to(cr, 19, 10);
  cairo_line_to(cr, 5, 22);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void pinch(cairo_t* cr) {
  fingertip(cr, 58, 58);
  fingertip(cr, 92, 42);
  arrow(cr, 50, 62, 22, 82);
  arrow(cr, 100, 38, 128, 18);
}

// A device held sideways with a quarter-turn arrow to upright.
void goPortrait(cairo_t* cr) {
  cairo_set_line_width(cr, 5);
  cairo_save(cr);
  cairo_new_path(cr);
  double x = 22, y = 36, w = 56, h = 34, r = 6;
  cairo_move_to(cr, x + r, y);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
  menuDisc(cr, 72, 53, 3);
  cairo_set_line_width(cr, 5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 50, 53, 40, kPi * 1.12, kPi * 1.45);
  cairo_stroke(cr);
  arrow(cr, 30, 20, 38, 15, 5);
}

struct MenuEntry {
  MenuArtEntry entry;
  std::function<ArtMask(int, int)> make;
};

std::vector<MenuEntry> buildEntries() {
  std::vector<MenuEntry> t;
  auto add = [&](std::string name, int w, int h, std::function<ArtMask(int, int)> make) {
    t.push_back({{std::move(name), w, h}, std::move(make)});
  };
  auto lineOf = [](double (*profile)(double)) { return [profile](int w, int h) { return line(w, h, profile); }; };
  // Separators along the icon bar: the whole width (portrait) or height (landscape).
  add("iconBarPortraitIpad.png", 1024, 2, lineOf(bothEnds));
  add("iconBarPortraitIphone.png", 750, 2, lineOf(bothEnds));
  add("iconBarLandscapeIpad.png", 2, 1024, lineOf(bothEnds));
  add("iconBarLandscapeIphone.png", 2, 750, lineOf(bothEnds));
  // The lines above and below an option list: strong on the side the options lean to.
  add("onePxRightBarIpad.png", 768, 2, lineOf(fadingOut));
  add("onePxRightBarIphone.png", 320, 2, lineOf(fadingOut));
  add("onePxLeftBarIpad.png", 768, 2, lineOf(fadingIn));
  add("onePxLeftBarIphone.png", 320, 2, lineOf(fadingIn));
  // The bar under a section title.
  add("catalogFileSectionBarIpad.png", 410, 2, lineOf(fadingOut));
  add("catalogFileSectionBarIphone.png", 410, 2, lineOf(fadingOut));
  // Glows: behind a selected icon, the handle's four lines (toward the handle's centre),
  // the modal panel's top.
  add("iconGlowIpad.png", 162, 162, [](int w, int) { return roundGlow(w); });
  add("iconGlowIphone.png", 128, 128, [](int w, int) { return roundGlow(w); });
  add("actuatorGlowLeftPortraitIpad.png", 696, 4, lineOf(fadingIn));
  add("actuatorGlowLeftPortraitIphone.png", 280, 4, lineOf(fadingIn));
  add("actuatorGlowRightPortraitIpad.png", 696, 4, lineOf(fadingOut));
  add("actuatorGlowRightPortraitIphone.png", 280, 4, lineOf(fadingOut));
  add("actuatorGlowUpLandscapeIpad.png", 4, 696, lineOf(fadingIn));
  add("actuatorGlowUpLandscapeIphone.png", 4, 280, lineOf(fadingIn));
  add("actuatorGlowDownLandscapeIpad.png", 4, 696, lineOf(fadingOut));
  add("actuatorGlowDownLandscapeIphone.png", 4, 280, lineOf(fadingOut));
  add("modalGlowIphone.png", 640, 526, [](int w, int h) { return topGlow(w, h); });
  // The help overlay: the arrow at its size in points, the gestures at twice their frames.
  add("helpArrow.png", 50, 100, [](int w, int h) { return drawn(w, h, 50, 100, helpArrow); });
  add("helpSlideFingerHorizontally.png", 400, 200, [](int w, int h) {
    return drawn(w, h, 200, 100, [](cairo_t* cr) {
      fingertip(cr, 100, 50);
      arrow(cr, 80, 50, 20, 50);
      arrow(cr, 120, 50, 180, 50);
    });
  });
  add("helpSlideFingerVertically.png", 200, 400, [](int w, int h) {
    return drawn(w, h, 100, 200, [](cairo_t* cr) {
      fingertip(cr, 50, 100);
      arrow(cr, 50, 80, 50, 20);
      arrow(cr, 50, 120, 50, 180);
    });
  });
  add("helpSlideDownFinger.png", 200, 300, [](int w, int h) {
    return drawn(w, h, 100, 150, [](cairo_t* cr) {
      fingertip(cr, 50, 50);
      arrow(cr, 50, 72, 50, 140);
    });
  });
  add("helpSlideLeftFinger.png", 300, 200, [](int w, int h) {
    // The finger starts at the right and slides left.
    return drawn(w, h, 150, 100, [](cairo_t* cr) {
      fingertip(cr, 120, 50);
      arrow(cr, 98, 50, 15, 50);
    });
  });
  add("helpDoubleTap.png", 200, 200, [](int w, int h) {
    return drawn(w, h, 100, 100, [](cairo_t* cr) {
      fingertip(cr, 50, 50);
      ring(cr, 50, 50, 27, 4);
      ring(cr, 50, 50, 40, 4);
    });
  });
  add("helpSingleTouch.png", 200, 200, [](int w, int h) {
    return drawn(w, h, 100, 100, [](cairo_t* cr) {
      fingertip(cr, 50, 50);
      ring(cr, 50, 50, 30, 4);
    });
  });
  add("helpGoPortrait.png", 200, 200, [](int w, int h) { return drawn(w, h, 100, 100, goPortrait); });
  add("helpPinchAndZoom.png", 300, 200, [](int w, int h) { return drawn(w, h, 150, 100, pinch); });
  return t;
}

const std::vector<MenuEntry>& entries() {
  static const std::vector<MenuEntry>& e = *new std::vector<MenuEntry>(buildEntries());
  return e;
}

}  // namespace

const std::vector<MenuArtEntry>& menuArtTable() {
  static const std::vector<MenuArtEntry>& table = *new std::vector<MenuArtEntry>([] {
    std::vector<MenuArtEntry> t;
    for (const auto& e : entries()) t.push_back(e.entry);
    return t;
  }());
  return table;
}

bool writeMenuArt(const std::string& bundle) {
  for (const auto& e : entries()) {
    ArtMask m = e.make(e.entry.width, e.entry.height);
    std::vector<uint8_t> bytes = encodeMaskPng(m);
    if (m.width != e.entry.width || m.height != e.entry.height || bytes.empty()) {
      logLine("bundlegen: cannot make the menu picture %s", e.entry.name.c_str());
      return false;
    }
    if (!writeBundleFile(bundle, e.entry.name, bytes)) return false;
  }
  std::printf("menu art: %zu images made\n", entries().size());
  return true;
}

bool verifyMenuArt(const std::string& bundle, bool print) {
  bool ok = true;
  for (const auto& e : menuArtTable()) {
    ArtPicture p = readPng(bundle + "/" + e.name);
    if (p.width != e.width || p.height != e.height) {
      logLine("bundlegen: %s is missing, unreadable or not %dx%d", e.name.c_str(), e.width, e.height);
      ok = false;
    }
  }
  if (print) std::printf("menu art: %zu masks\n", menuArtTable().size());
  return ok;
}

}  // namespace velmora::bundlegen
