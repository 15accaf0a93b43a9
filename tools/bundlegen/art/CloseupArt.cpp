/*
 * Draws small pictures as alpha masks, gives each mask one flat colour and writes the result to
 * the bundle as PNG. A single table pairs every file name with a function that draws its picture;
 * the name list and the writer both walk that table, so their names and order cannot drift apart.
 * Building the table draws nothing: a mask is made when the writer calls the entry's function.
 */
#include "art/CloseupArt.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

struct CloseupRgb {
  uint8_t r, g, b;
};
constexpr CloseupRgb kCloseupWhite{255, 255, 255};
constexpr CloseupRgb kCloseupOrange{255, 128, 0};  // the menus' actuator colour
constexpr CloseupRgb kCloseupRed{255, 0, 0};
constexpr CloseupRgb kCloseupBar{120, 160, 210};  // a quiet blue, drawn as it is

// The colour is the same in every pixel and is not multiplied by alpha; the shape lives in the
// alpha bytes alone.
ArtPicture closeupTinted(const ArtMask& mask, CloseupRgb colour) {
  ArtPicture picture{mask.width, mask.height, {}};
  picture.rgba.reserve(mask.alpha.size() * 4);
  for (uint8_t a : mask.alpha) picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, a});
  return picture;
}

// A filled disc with a soft rim.
ArtMask dotMask(int side) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // The radius stops half a pixel short of the edge, so the rim is not cut flat: a 12-pixel dot
  // gets radius 5.5.
  cairo_arc(cr, side / 2.0, side / 2.0, side / 2.0 - 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  return canvas.mask();
}

// A thin chevron pointing right (or left), centred in the picture.
ArtMask arrowMask(int width, int height, bool right) {
  MaskCanvas canvas(width, height, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The inset leaves room for the stroke, whose round caps reach 1 beyond the path. At 22 by 30
  // pixels half is 12 and depth 7.2, so the right arrow's tip lies at x 14.6 and its ends at 7.4.
  const double inset = 3, half = height / 2.0 - inset, depth = half * 0.6;
  const double cx = width / 2.0, cy = height / 2.0;
  const double tip = right ? cx + depth / 2 : cx - depth / 2, back = right ? cx - depth / 2 : cx + depth / 2;
  cairo_move_to(cr, back, cy - half);
  cairo_line_to(cr, tip, cy);
  cairo_line_to(cr, back, cy + half);
  cairo_stroke(cr);
  return canvas.mask();
}

// A radial glow, strongest at the centre and gone at the rim.
ArtMask glowMask(int side) {
  ArtMask m{side, side, std::vector<uint8_t>(std::size_t(side) * side)};
  const double c = (side - 1) / 2.0, r = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x - c, y - c) / r;
      // The square makes the light drop quickly away from the centre. At side 310 the four middle
      // pixels get alpha 88; from the rim out to the corners it is 0.
      const double a = d >= 1 ? 0 : 0.35 * std::pow(1 - d, 2);
      m.alpha[std::size_t(y) * side + x] = uint8_t(std::lround(255 * a));
    }
  return m;
}

// A one-pixel bar across the diagram's 300 points, fading at both ends.
ArtMask barMask(int length) {
  ArtMask m{1, length, std::vector<uint8_t>(std::size_t(length))};
  for (int y = 0; y < length; ++y) {
    const double t = std::fabs((y + 0.5) / length * 2 - 1);
    // Alpha is 200 along the middle and falls linearly over the last tenth at either end. With
    // length 300, row 0 gets 3, row 29 gets 197 and row 30 gets 200.
    m.alpha[std::size_t(y)] = uint8_t(std::lround(200 * (t > 0.8 ? (1 - t) / 0.2 : 1)));
  }
  return m;
}

struct CloseupFile {
  std::string name;
  std::function<ArtPicture()> draw;
};

const std::vector<CloseupFile>& closeupFiles() {
  // Built on first use and never deleted, so references to it hold until the program ends.
  static const std::vector<CloseupFile>& files = *new std::vector<CloseupFile>([] {
    std::vector<CloseupFile> f;
    for (bool night : {false, true})
      for (bool pad : {false, true}) {
        const std::string suffix = std::string(night ? "Nightvision" : "") + (pad ? "Ipad" : "Iphone") + ".png";
        const int dot = pad ? 12 : 10, aw = pad ? 22 : 18, ah = pad ? 30 : 26;
        // The lambdas copy their values, because they run after the loop's variables are gone.
        f.push_back(
            {"graphicDot" + suffix, [=] { return closeupTinted(dotMask(dot), night ? kCloseupRed : kCloseupWhite); }});
        f.push_back({"catalogMeteorRightButton" + suffix,
                     [=] { return closeupTinted(arrowMask(aw, ah, true), night ? kCloseupRed : kCloseupOrange); }});
        f.push_back({"catalogMeteorLeftButton" + suffix,
                     [=] { return closeupTinted(arrowMask(aw, ah, false), night ? kCloseupRed : kCloseupOrange); }});
      }
    f.push_back({"catalogDoubleStarDiagramGlowIpad.png", [] { return closeupTinted(glowMask(310), kCloseupWhite); }});
    f.push_back({"catalogDoubleStarDiagramGlowIphone.png", [] { return closeupTinted(glowMask(176), kCloseupWhite); }});
    f.push_back({"catalogDoubleStarDiagramIpad.png", [] { return closeupTinted(barMask(300), kCloseupBar); }});
    f.push_back(
        {"catalogDoubleStarDiagramNightvisionIpad.png", [] { return closeupTinted(barMask(300), kCloseupRed); }});
    return f;
  }());
  return files;
}

}  // namespace

const std::vector<std::string>& closeupArtNames() {
  static const std::vector<std::string>& names = *new std::vector<std::string>([] {
    std::vector<std::string> n;
    for (const CloseupFile& f : closeupFiles()) n.push_back(f.name);
    return n;
  }());
  return names;
}

// The first failed write ends the run, so later entries are not even drawn.
bool writeCloseupArt(const std::string& bundle) {
  for (const CloseupFile& f : closeupFiles()) {
    if (!writeBundleFile(bundle, f.name, encodePicturePng(f.draw()))) {
      std::fprintf(stderr, "bundlegen: cannot write %s\n", f.name.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace velmora::bundlegen
