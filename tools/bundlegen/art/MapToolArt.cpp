#include "MapToolArt.h"

#include <cmath>
#include <cstdio>

#include "ArtCanvas.h"
#include "Bundle.h"
#include "PictureTable.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// Icons are drawn in a 100-unit square; `extra` widens every stroke (and outlines every
// fill) so that the same drawing gives the icon and, wider, its border.
void mapToolCircle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}
void stroke(cairo_t* cr, double width, double extra) {
  cairo_set_line_width(cr, width + extra);
  cairo_stroke(cr);
}
void fill(cairo_t* cr, double extra) {
  if (extra > 0) {
    cairo_set_line_width(cr, extra);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}
// The slash across a tool that is on: pressing it turns the tool off.
void offSlash(cairo_t* cr, double e) {
  cairo_move_to(cr, 16, 84);
  cairo_line_to(cr, 84, 16);
  stroke(cr, 7, e);
}

// A refractor on its tripod.
void telescopeIcon(cairo_t* cr, double e) {
  cairo_save(cr);
  cairo_translate(cr, 46, 40);
  cairo_rotate(cr, -0.5);
  cairo_rectangle(cr, -34, -8, 62, 16);
  cairo_restore(cr);
  fill(cr, e);
  cairo_move_to(cr, 48, 46);
  cairo_line_to(cr, 30, 88);
  cairo_move_to(cr, 48, 46);
  cairo_line_to(cr, 66, 88);
  stroke(cr, 5, e);
}

// A hand-held pad with its arrow keys.
void remoteControlIcon(cairo_t* cr, double e) {
  cairo_new_sub_path(cr);
  cairo_rectangle(cr, 28, 10, 44, 80);
  stroke(cr, 6, e);
  const double keys[][2] = {{50, 32}, {38, 46}, {62, 46}, {50, 60}};
  for (auto& k : keys) mapToolCircle(cr, k[0], k[1], 6);
  fill(cr, e);
  cairo_move_to(cr, 40, 78);
  cairo_line_to(cr, 60, 78);
  stroke(cr, 5, e);
}

// Two measuring points joined by a graduated rule.
void rulerIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 20, 80);
  cairo_line_to(cr, 80, 20);
  stroke(cr, 5, e);
  mapToolCircle(cr, 20, 80, 10);
  mapToolCircle(cr, 80, 20, 10);
  stroke(cr, 6, e);
  for (int i = 1; i < 5; ++i) {
    const double t = 20 + 12 * i;
    cairo_move_to(cr, t, 100 - t);
    cairo_line_to(cr, t + 7, 107 - t);
  }
  stroke(cr, 4, e);
}
void rulerOffIcon(cairo_t* cr, double e) {
  rulerIcon(cr, e);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 84, 84);
  stroke(cr, 7, e);
}

// The finder's three concentric rings.
void telradIcon(cairo_t* cr, double e) {
  for (double r : {12.0, 25.0, 38.0}) mapToolCircle(cr, 50, 50, r);
  stroke(cr, 5, e);
  mapToolCircle(cr, 50, 50, 4);
  fill(cr, e);
}
void telradOffIcon(cairo_t* cr, double e) {
  telradIcon(cr, e);
  offSlash(cr, e);
}

// A target ring with its cross: back to the searched object.
void mapFinderIcon(cairo_t* cr, double e) {
  mapToolCircle(cr, 50, 50, 26);
  stroke(cr, 7, e);
  const double ends[][4] = {{50, 8, 50, 30}, {50, 70, 50, 92}, {8, 50, 30, 50}, {70, 50, 92, 50}};
  for (auto& l : ends) {
    cairo_move_to(cr, l[0], l[1]);
    cairo_line_to(cr, l[2], l[3]);
  }
  stroke(cr, 6, e);
}

// Two stacked photographs.
void velmoraShareIcon(cairo_t* cr, double e) {
  cairo_new_sub_path(cr);
  cairo_rectangle(cr, 26, 16, 58, 46);
  stroke(cr, 5, e);
  cairo_new_sub_path(cr);
  cairo_rectangle(cr, 14, 36, 58, 46);
  stroke(cr, 6, e);
  cairo_move_to(cr, 18, 78);
  cairo_line_to(cr, 36, 56);
  cairo_line_to(cr, 48, 68);
  cairo_line_to(cr, 56, 60);
  cairo_line_to(cr, 68, 78);
  cairo_close_path(cr);
  fill(cr, e);
}

// The photo strip's sign for a photo it has no picture of: the photographs struck out.
void noVelmoraShareIcon(cairo_t* cr, double e) {
  velmoraShareIcon(cr, e);
  cairo_move_to(cr, 10, 90);
  cairo_line_to(cr, 90, 10);
  stroke(cr, 6, e);
}

struct ToolShape {
  const char* stem;
  void (*draw)(cairo_t*, double);
  bool icon;  // the icon itself is drawn here (the telescope's comes with the optics)
};
const ToolShape kTools[] = {
    {"telescopeIcon", telescopeIcon, false}, {"remoteControlIcon", remoteControlIcon, true},
    {"rulerIcon", rulerIcon, true},          {"rulerOffIcon", rulerOffIcon, true},
    {"telradIcon", telradIcon, true},        {"telradOffIcon", telradOffIcon, true},
    {"mapFinderIcon", mapFinderIcon, true},  {"velmoraShareIcon", velmoraShareIcon, true},
};
// Pixel sides: twice the points of the icon (64 on a tablet, 54 on a phone).
constexpr int kIconPad = 128, kIconPhone = 108;
constexpr double kBorderWidth = 9;  // units round every stroke of a border

ArtMask drawTool(const ToolShape& tool, int side, bool border) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  tool.draw(cr, border ? kBorderWidth : 0);
  return canvas.mask();
}

struct MapToolRgb {
  double r, g, b;
};
constexpr MapToolRgb kMapToolDay{0.11, 0.54, 0.82}, kMapToolNight{1.0, 0.0, 0.0};

ArtPicture mapToolColourMask(const ArtMask& m, MapToolRgb c) {
  ArtPicture p{m.width, m.height, std::vector<uint8_t>(std::size_t(m.width) * m.height * 4)};
  for (std::size_t i = 0; i < m.alpha.size(); ++i) {
    p.rgba[i * 4 + 0] = uint8_t(std::lround(c.r * 255));
    p.rgba[i * 4 + 1] = uint8_t(std::lround(c.g * 255));
    p.rgba[i * 4 + 2] = uint8_t(std::lround(c.b * 255));
    p.rgba[i * 4 + 3] = m.alpha[i];
  }
  return p;
}

// The now button: a clock face whose hands stand at the present, with a dot at the top.
ArtMask drawNow(int side) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  mapToolCircle(cr, 50, 52, 36);
  stroke(cr, 8, 0);
  cairo_move_to(cr, 50, 30);
  cairo_line_to(cr, 50, 52);
  cairo_line_to(cr, 66, 62);
  stroke(cr, 8, 0);
  mapToolCircle(cr, 50, 8, 6);
  fill(cr, 0);
  return canvas.mask();
}

// The separator: a hairline that fades out at both ends.
ArtMask drawSeparator(int width, int height) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  for (int x = 0; x < width; ++x) {
    const double t = std::min(x, width - 1 - x) / (0.15 * width);
    const uint8_t a = uint8_t(std::lround(255 * std::min(1.0, t)));
    for (int y = 0; y < height; ++y) m.alpha[std::size_t(y) * width + x] = a;
  }
  return m;
}

// The marker under the chosen mode: a small triangle pointing up at the button.
ArtMask drawMarker(int width, int height) {
  MaskCanvas canvas(width, height, 2);
  cairo_t* cr = canvas.cr();
  cairo_move_to(cr, width / 2.0, 1);
  cairo_line_to(cr, width - 1, height - 1);
  cairo_line_to(cr, 1, height - 1);
  cairo_close_path(cr);
  cairo_fill(cr);
  return canvas.mask();
}

constexpr int kNowPad = 60, kNowPhone = 60;                // 30 points
constexpr int kSeparatorPad = 778, kSeparatorPhone = 474;  // 389 and 237 points
constexpr int kMarkerWidth = 44, kMarkerHeight = 34;       // 22 x 17 points

std::vector<uint8_t> mapToolMakeBytes(const std::string& n) {
  for (const ToolShape& tool : kTools) {
    const std::string stem = tool.stem;
    for (bool pad : {true, false}) {
      const std::string idiom = pad ? "Ipad.png" : "Iphone.png";
      const int side = pad ? kIconPad : kIconPhone;
      if (tool.icon && n == stem + idiom) return encodeMaskPng(drawTool(tool, side, false));
      if (n == stem + "Border" + idiom) return encodeMaskPng(drawTool(tool, side, true));
    }
  }
  const bool pad = n.find("Ipad") != std::string::npos;
  if (n.rfind("nowButton", 0) == 0) {
    const bool night = n.find("Nightvision") != std::string::npos;
    return encodePicturePng(mapToolColourMask(drawNow(pad ? kNowPad : kNowPhone), night ? kMapToolNight : kMapToolDay));
  }
  if (n.rfind("timeSliderSeparator", 0) == 0)
    return encodeMaskPng(drawSeparator(pad ? kSeparatorPad : kSeparatorPhone, 2));
  if (n.rfind("timeSliderMarker", 0) == 0) return encodeMaskPng(drawMarker(kMarkerWidth, kMarkerHeight));
  if (n.rfind("noVelmoraShareIcon", 0) == 0)
    return encodeMaskPng(
        drawTool({"noVelmoraShareIcon", noVelmoraShareIcon, true}, pad ? kIconPad : kIconPhone, false));
  return {};
}

}  // namespace

const std::vector<MapToolArtEntry>& mapToolArtTable() {
  static const std::vector<MapToolArtEntry> table = [] {
    std::vector<MapToolArtEntry> t;
    for (const ToolShape& tool : kTools) {
      const std::string stem = tool.stem;
      if (tool.icon) {
        t.push_back({stem + "Ipad.png", kIconPad, kIconPad, true});
        t.push_back({stem + "Iphone.png", kIconPhone, kIconPhone, true});
      }
      t.push_back({stem + "BorderIpad.png", kIconPad, kIconPad, true});
      t.push_back({stem + "BorderIphone.png", kIconPhone, kIconPhone, true});
    }
    t.push_back({"nowButtonIpad.png", kNowPad, kNowPad, false});
    t.push_back({"nowButtonIphone.png", kNowPhone, kNowPhone, false});
    t.push_back({"nowButtonNightvisionIpad.png", kNowPad, kNowPad, false});
    t.push_back({"nowButtonNightvisionIphone.png", kNowPhone, kNowPhone, false});
    t.push_back({"timeSliderSeparatorIpad.png", kSeparatorPad, 2, true});
    t.push_back({"timeSliderSeparatorIphone.png", kSeparatorPhone, 2, true});
    t.push_back({"timeSliderMarkerIpad.png", kMarkerWidth, kMarkerHeight, true});
    t.push_back({"timeSliderMarkerIphone.png", kMarkerWidth, kMarkerHeight, true});
    t.push_back({"noVelmoraShareIconIpad.png", kIconPad, kIconPad, true});
    t.push_back({"noVelmoraShareIconIphone.png", kIconPhone, kIconPhone, true});
    return t;
  }();
  return table;
}

bool writeMapToolArt(const std::string& bundle) {
  return writePictureTable(bundle, pictureSpecs(mapToolArtTable()), mapToolMakeBytes, "map tool picture");
}

bool verifyMapToolArt(const std::string& bundle, bool print) {
  return verifyPictureTable(bundle, pictureSpecs(mapToolArtTable()), "map tool picture", print);
}

}  // namespace velmora::bundlegen
