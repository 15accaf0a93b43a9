/*
 * Draws the menu's icons, their wider border shapes and the reader's and back button's pictures as
 * vector paths, and turns them into PNG bytes on request by file name. Writing goes from the table
 * through menuIconMakeBytes, which finds the drawing that belongs to a name, renders it to an
 * alpha mask and encodes it either as a mask or filled with one colour. The table and the maker
 * must agree: a listed name that the maker does not know gives empty bytes and stops the writing.
 * Sizes come from shared constants, so the check after writing compares files with the same
 * numbers they were drawn from.
 */
#include "MenuIconArt.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "ArtCanvas.h"
#include "Bundle.h"
#include "PictureTable.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// Icons are drawn in a 100-unit square; `extra` widens every stroke (and outlines every
// fill) so that the same drawing gives the icon and, wider, its black border.
using IconDrawing = std::function<void(cairo_t*, double extra)>;

// The new sub-path keeps cairo from joining the circle to the current point with a line, so
// several circles can be collected in one path and painted together.
void menuIconCircle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}
// Stroking uses up the path, so each part of an icon needs its own path before the next call. The
// width is measured under the transform in force here, not the one the path was built in.
void menuIconStroke(cairo_t* cr, double width, double extra) {
  cairo_set_line_width(cr, width + extra);
  cairo_stroke(cr);
}
// The outline is centred on the edge, so half of `extra` falls outside the shape: 9 adds 4.5 units
// all round. The fill must preserve the path, or there would be nothing left to stroke.
void menuIconFill(cairo_t* cr, double extra) {
  if (extra > 0) {
    cairo_set_line_width(cr, extra);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// A magnifying glass. The handle starts 25.5 units from the lens centre, within the rim's 20.5 to
// 27.5, so the two parts meet without a gap.
void findIcon(cairo_t* cr, double e) {
  menuIconCircle(cr, 42, 42, 24);
  menuIconStroke(cr, 7, e);
  cairo_move_to(cr, 60, 60);
  cairo_line_to(cr, 84, 84);
  menuIconStroke(cr, 11, e);
}

// A ringed planet: the space view.
void spacemapIcon(cairo_t* cr, double e) {
  menuIconCircle(cr, 50, 50, 19);
  menuIconFill(cr, e);
  // The ring is a circle of radius 38 squashed to a half-height of about 12 and tilted with its
  // right end up. The transform is undone before the stroke; otherwise the pen would be squashed
  // too and the line would vary in thickness.
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -0.45);
  cairo_scale(cr, 1, 0.32);
  menuIconCircle(cr, 0, 0, 38);
  cairo_restore(cr);
  menuIconStroke(cr, 5, e);
}

// A star chart: stars joined by constellation lines inside the map's circle.
void skymapIcon(cairo_t* cr, double e) {
  menuIconCircle(cr, 50, 50, 38);
  menuIconStroke(cr, 4, e);
  const double stars[][2] = {{30, 62}, {42, 40}, {58, 48}, {70, 30}, {62, 70}};
  // The line runs through the first four stars, then a second branch leaves the third star for the
  // fifth.
  cairo_move_to(cr, stars[0][0], stars[0][1]);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, stars[i][0], stars[i][1]);
  cairo_move_to(cr, stars[2][0], stars[2][1]);
  cairo_line_to(cr, stars[4][0], stars[4][1]);
  menuIconStroke(cr, 2.5, e);
  for (auto& s : stars) menuIconCircle(cr, s[0], s[1], 5);
  menuIconFill(cr, e);
}

// A gear. The teeth reach from 24 to 38 units from the centre and the ring covers 17.5 to 26.5, so
// they overlap by 2.5 units and look like one piece. The inner save and restore keep the turns
// from adding up: tooth k stands at k times 45 degrees.
void settingsIcon(cairo_t* cr, double e) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  for (int k = 0; k < 8; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * kPi / 4);
    cairo_rectangle(cr, -6, -38, 12, 14);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  menuIconFill(cr, e);
  menuIconCircle(cr, 50, 50, 22);
  menuIconStroke(cr, 9, e);
}

// A map pin. The left curve ends at (24, 40), exactly where the arc of radius 26 begins, and the
// arc ends at (76, 40), where the right curve takes over; a change to the radius must move both
// points.
void locationIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 50, 88);
  cairo_curve_to(cr, 40, 70, 24, 56, 24, 40);
  cairo_arc(cr, 50, 40, 26, kPi, 2 * kPi);
  cairo_curve_to(cr, 76, 56, 60, 70, 50, 88);
  cairo_close_path(cr);
  menuIconStroke(cr, 6, e);
  menuIconCircle(cr, 50, 40, 9);
  menuIconFill(cr, e);
}

// An eye: the look of the map.
void appearanceIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 12, 50);
  cairo_curve_to(cr, 30, 24, 70, 24, 88, 50);
  cairo_curve_to(cr, 70, 76, 30, 76, 12, 50);
  cairo_close_path(cr);
  menuIconStroke(cr, 6, e);
  menuIconCircle(cr, 50, 50, 13);
  menuIconFill(cr, e);
}

// An arrow into an open tray. The shaft stops at 60 because its round cap adds 4 units, which
// brings it level with the head's corner at 64.
void downloadIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 50, 14);
  cairo_line_to(cr, 50, 60);
  menuIconStroke(cr, 8, e);
  cairo_move_to(cr, 32, 44);
  cairo_line_to(cr, 50, 64);
  cairo_line_to(cr, 68, 44);
  menuIconStroke(cr, 8, e);
  cairo_move_to(cr, 16, 66);
  cairo_line_to(cr, 16, 84);
  cairo_line_to(cr, 84, 84);
  cairo_line_to(cr, 84, 66);
  menuIconStroke(cr, 7, e);
}

// An open book.
void storiesIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 50, 30);
  cairo_curve_to(cr, 38, 22, 22, 22, 12, 26);
  cairo_line_to(cr, 12, 78);
  cairo_curve_to(cr, 22, 74, 38, 74, 50, 82);
  cairo_curve_to(cr, 62, 74, 78, 74, 88, 78);
  cairo_line_to(cr, 88, 26);
  cairo_curve_to(cr, 78, 22, 62, 22, 50, 30);
  cairo_close_path(cr);
  menuIconStroke(cr, 6, e);
  cairo_move_to(cr, 50, 30);
  cairo_line_to(cr, 50, 82);
  menuIconStroke(cr, 4, e);
}

// A clock at four. Both hands are one path, so they share a round join at the centre.
void timeControlIcon(cairo_t* cr, double e) {
  menuIconCircle(cr, 50, 50, 34);
  menuIconStroke(cr, 7, e);
  cairo_move_to(cr, 50, 26);
  cairo_line_to(cr, 50, 50);
  cairo_line_to(cr, 68, 60);
  menuIconStroke(cr, 7, e);
}

// The story reader's controls: previous, pause, play, next, and the target that waits
// for the user's OK.
void prevIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 26, 24);
  cairo_line_to(cr, 26, 76);
  menuIconStroke(cr, 8, e);
  cairo_move_to(cr, 76, 24);
  cairo_line_to(cr, 36, 50);
  cairo_line_to(cr, 76, 76);
  cairo_close_path(cr);
  menuIconFill(cr, e);
}
// The mirror image of prevIcon, with each x replaced by 100 - x; change the two together.
void nextIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 74, 24);
  cairo_line_to(cr, 74, 76);
  menuIconStroke(cr, 8, e);
  cairo_move_to(cr, 24, 24);
  cairo_line_to(cr, 64, 50);
  cairo_line_to(cr, 24, 76);
  cairo_close_path(cr);
  menuIconFill(cr, e);
}
// The bars are 12 units apart. The border takes 4.5 from each side and leaves 3 open, so the bars
// stay apart in the border too.
void pauseIcon(cairo_t* cr, double e) {
  cairo_rectangle(cr, 30, 24, 14, 52);
  cairo_rectangle(cr, 56, 24, 14, 52);
  menuIconFill(cr, e);
}
void playIcon(cairo_t* cr, double e) {
  cairo_move_to(cr, 32, 22);
  cairo_line_to(cr, 78, 50);
  cairo_line_to(cr, 32, 78);
  cairo_close_path(cr);
  menuIconFill(cr, e);
}
// The ticks run from 42 to 22 units from the centre and so cross the ring at 30.
void storiesTargetIcon(cairo_t* cr, double e) {
  menuIconCircle(cr, 50, 50, 30);
  menuIconStroke(cr, 6, e);
  const double ticks[][4] = {{50, 8, 50, 28}, {50, 72, 50, 92}, {8, 50, 28, 50}, {72, 50, 92, 50}};
  for (const auto& d : ticks) {
    cairo_move_to(cr, d[0], d[1]);
    cairo_line_to(cr, d[2], d[3]);
  }
  menuIconStroke(cr, 6, e);
  menuIconCircle(cr, 50, 50, 7);
  menuIconFill(cr, e);
}

// The stem is the file name without "Border", the device part and the ending.
struct IconShape {
  const char* stem;
  void (*draw)(cairo_t*, double);
};
// One row gives four files, since the table and the maker both walk this list. The order here is
// also the order of the table.
const IconShape kIcons[] = {
    {"findIcon", findIcon},
    {"spacemapIcon", spacemapIcon},
    {"velmoraIcon", skymapIcon},
    {"settingsIcon", settingsIcon},
    {"settingsLocationIcon", locationIcon},
    {"settingsAppearanceIcon", appearanceIcon},
    {"downloadIcon", downloadIcon},
    {"storiesIcon", storiesIcon},
    {"timeControlIcon", timeControlIcon},
    {"prevIcon", prevIcon},
    {"nextIcon", nextIcon},
    {"pauseIcon", pauseIcon},
    {"playIcon", playIcon},
    {"storiesTargetColored", storiesTargetIcon},
};
// Pixel sides: twice the points of the icon (64 on a tablet, 54 on a phone).
constexpr int kMenuIconPad = 128, kMenuIconPhone = 108;
constexpr double kMenuIconBorderWidth = 9;  // units: the border shows 4.5 units round every stroke

// The border is the whole shape grown, not a hollow outline, so it belongs beneath the icon. At
// 128 pixels a unit is 1.28 pixels, and the 4.5 units of border come to about 5.8 pixels.
ArtMask drawIcon(const IconShape& icon, int side, bool border) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  icon.draw(cr, border ? kMenuIconBorderWidth : 0);
  return canvas.mask();
}

// The modal panel's buttons are drawn in their colours: the menus' base blue by day,
// pure red in night vision (no green or blue at all).
struct MenuIconRgb {
  double r, g, b;
};
constexpr MenuIconRgb kMenuIconDay{0.11, 0.54, 0.82}, kMenuIconNight{1.0, 0.0, 0.0};

// Every pixel gets the same colour and only alpha carries the shape; the colour is not multiplied
// by alpha. Day blue becomes 28, 138, 209. Channels must lie in 0..1, as nothing clamps them
// before the cast to a byte.
ArtPicture menuIconColourMask(const ArtMask& m, MenuIconRgb c) {
  ArtPicture p{m.width, m.height, std::vector<uint8_t>(std::size_t(m.width) * m.height * 4)};
  for (std::size_t i = 0; i < m.alpha.size(); ++i) {
    p.rgba[i * 4 + 0] = uint8_t(std::lround(c.r * 255));
    p.rgba[i * 4 + 1] = uint8_t(std::lround(c.g * 255));
    p.rgba[i * 4 + 2] = uint8_t(std::lround(c.b * 255));
    p.rgba[i * 4 + 3] = m.alpha[i];
  }
  return p;
}

// A chevron pointing left.
ArtMask drawBack(int side) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 64, 14);
  cairo_line_to(cr, 28, 50);
  cairo_line_to(cr, 64, 86);
  menuIconStroke(cr, 10, 0);
  return canvas.mask();
}

constexpr int kButtonSide = 40;  // pixels; shown in 20 points

// The reader's pictures in their own colours: the OK pointer of an action message, the
// bookmark of the table of contents, and the start panel's two modes (a rising moon over
// a horizon for live reading, a couch for the story's best night), dimmed when not chosen.
constexpr int kModeSide = 260, kPointerSide = 50, kBookmarkWidth = 80, kBookmarkHeight = 70;

// Width and height are scaled separately, so a picture that is not square stretches its drawing:
// the 80 x 70 bookmark has 0.8 pixels to a unit across and 0.7 down. Circles stay round only in
// square pictures.
ArtMask drawShape(int w, int h, const std::function<void(cairo_t*)>& draw) {
  MaskCanvas canvas(w, h, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, w / 100.0, h / 100.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr);
  return canvas.mask();
}

void liveMode(cairo_t* cr) {
  menuIconCircle(cr, 62, 38, 16);
  menuIconFill(cr, 0);
  cairo_move_to(cr, 8, 72);
  cairo_curve_to(cr, 30, 62, 70, 62, 92, 72);
  menuIconStroke(cr, 6, 0);
  const double stars[][2] = {{20, 24}, {36, 14}, {84, 20}};
  for (const auto& p : stars) menuIconCircle(cr, p[0], p[1], 3);
  menuIconFill(cr, 0);
}

// The arms and base, the seat and the back are separate pieces. The seat keeps 4 units clear of
// the frame's inner edge at the sides and below, so it stays readable as a cushion.
void couchMode(cairo_t* cr) {
  cairo_move_to(cr, 14, 46);
  cairo_line_to(cr, 14, 76);
  cairo_line_to(cr, 86, 76);
  cairo_line_to(cr, 86, 46);
  menuIconStroke(cr, 8, 0);
  cairo_rectangle(cr, 22, 56, 56, 12);
  menuIconFill(cr, 0);
  cairo_move_to(cr, 22, 50);
  cairo_line_to(cr, 22, 34);
  cairo_line_to(cr, 78, 34);
  cairo_line_to(cr, 78, 50);
  menuIconStroke(cr, 6, 0);
}

void okPointer(cairo_t* cr) {
  menuIconCircle(cr, 50, 50, 40);
  menuIconStroke(cr, 10, 0);
  menuIconCircle(cr, 50, 50, 14);
  menuIconFill(cr, 0);
}

// A ribbon whose lower edge is notched 20 units up between its two tails.
void bookmark(cairo_t* cr) {
  cairo_move_to(cr, 30, 8);
  cairo_line_to(cr, 70, 8);
  cairo_line_to(cr, 70, 92);
  cairo_line_to(cr, 50, 72);
  cairo_line_to(cr, 30, 92);
  cairo_close_path(cr);
  menuIconFill(cr, 0);
}

// An empty result means the name is not one of these, and the caller then goes on to the back
// buttons. The chosen and dimmed modes share one drawing and differ only in colour.
std::vector<uint8_t> readerPicture(const std::string& n) {
  constexpr MenuIconRgb kDim{0.35, 0.38, 0.42}, kWhite{1, 1, 1};
  if (n == "liveModeIcon.png")
    return encodePicturePng(menuIconColourMask(drawShape(kModeSide, kModeSide, liveMode), kMenuIconDay));
  if (n == "liveModeIconDisabled.png")
    return encodePicturePng(menuIconColourMask(drawShape(kModeSide, kModeSide, liveMode), kDim));
  if (n == "couchModeIcon.png")
    return encodePicturePng(menuIconColourMask(drawShape(kModeSide, kModeSide, couchMode), kMenuIconDay));
  if (n == "couchModeIconDisabled.png")
    return encodePicturePng(menuIconColourMask(drawShape(kModeSide, kModeSide, couchMode), kDim));
  if (n == "OKPointerButton.png")
    return encodePicturePng(menuIconColourMask(drawShape(kPointerSide, kPointerSide, okPointer), kWhite));
  if (n == "bookmarkContent.png")
    return encodePicturePng(menuIconColourMask(drawShape(kBookmarkWidth, kBookmarkHeight, bookmark), kMenuIconDay));
  return {};
}

// Names are matched in full against each stem. For "prevIconBorderIphone.png" the loop reaches
// prevIcon, takes the phone's 108 pixels and draws with the border on. An unknown name ends as
// empty bytes, which the writer reports as a failure.
std::vector<uint8_t> menuIconMakeBytes(const std::string& n) {
  for (const IconShape& icon : kIcons) {
    const std::string stem = icon.stem;
    for (bool pad : {true, false}) {
      const std::string idiom = pad ? "Ipad.png" : "Iphone.png";
      const int side = pad ? kMenuIconPad : kMenuIconPhone;
      if (n == stem + idiom) return encodeMaskPng(drawIcon(icon, side, false));
      if (n == stem + "Border" + idiom) return encodeMaskPng(drawIcon(icon, side, true));
    }
  }
  if (std::vector<uint8_t> bytes = readerPicture(n); !bytes.empty()) return bytes;
  const bool night = n.find("Nightvision") != std::string::npos;
  // These match by prefix, so the tablet and phone names get the same 40-pixel chevron, and
  // "Nightvision" anywhere in the name turns it red.
  if (n.rfind("backButton", 0) == 0 || n.rfind("backIcon", 0) == 0)
    return encodePicturePng(menuIconColourMask(drawBack(kButtonSide), night ? kMenuIconNight : kMenuIconDay));
  return {};
}

}  // namespace

// Built once, on the first call. A name added by hand below also needs a branch in the maker, with
// the same size, or writing or checking fails.
const std::vector<MenuIconArtEntry>& menuIconArtTable() {
  static const std::vector<MenuIconArtEntry> table = [] {
    std::vector<MenuIconArtEntry> t;
    for (const IconShape& icon : kIcons) {
      const std::string stem = icon.stem;
      t.push_back({stem + "Ipad.png", kMenuIconPad, kMenuIconPad, true});
      t.push_back({stem + "Iphone.png", kMenuIconPhone, kMenuIconPhone, true});
      t.push_back({stem + "BorderIpad.png", kMenuIconPad, kMenuIconPad, true});
      t.push_back({stem + "BorderIphone.png", kMenuIconPhone, kMenuIconPhone, true});
    }
    for (const char* name :
         {"backButtonIpad.png", "backButtonNightvisionIpad.png", "backIconIphone.png", "backIconNightvisionIphone.png"})
      t.push_back({name, kButtonSide, kButtonSide, false});
    for (const char* name :
         {"liveModeIcon.png", "liveModeIconDisabled.png", "couchModeIcon.png", "couchModeIconDisabled.png"})
      t.push_back({name, kModeSide, kModeSide, false});
    t.push_back({"OKPointerButton.png", kPointerSide, kPointerSide, false});
    t.push_back({"bookmarkContent.png", kBookmarkWidth, kBookmarkHeight, false});
    return t;
  }();
  return table;
}

bool writeMenuIconArt(const std::string& bundle) {
  return writePictureTable(bundle, pictureSpecs(menuIconArtTable()), menuIconMakeBytes, "menu picture");
}

// The label gets an "s" in the printed summary, so it is given in the singular.
bool verifyMenuIconArt(const std::string& bundle, bool print) {
  return verifyPictureTable(bundle, pictureSpecs(menuIconArtTable()), "menu picture", print);
}

}  // namespace velmora::bundlegen
