/*
 * Draws the icons and buttons of the optics screens with cairo and writes them as square PNG
 * files, together with the list of optic element kinds. recipes() is the central table: it pairs
 * each file name and size with a drawing function, and both writeOpticsArt and, through
 * opticsArtTable, verifyOpticsArt walk it, so the two agree on the files. A drawing is scaled from
 * the unit square to its pixel size by drawMask. Icons are then saved as plain masks, while
 * buttons first pass through colour.
 */
#include "OpticsArt.h"

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "Bundle.h"
#include "art/ArtCanvas.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

// Pixel sizes: list icons 2x their points (54 on a phone, 64 on a tablet), the kind
// selector's big tablet icons 2x 112, the summary's mini icons 2x 20, buttons 2x 40 / 30.
constexpr int kPhoneIcon = 108, kPadIcon = 128, kBigIcon = 224, kMiniIcon = 40, kPadButton = 80, kPhoneButton = 60;

constexpr double kOpticsPi = 3.14159265358979323846;

// Each drawing works in a unit square (0..1 both ways, y down) on a white mask.
using OpticsDrawing = std::function<void(cairo_t*)>;

// The width is a share of the icon's side: 0.05 is 5.4 pixels on a 108-pixel icon. cairo_stroke
// also clears the path, so the next shape starts fresh.
void opticsStroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The wide end with the eye lens is at the top, since y runs down: the body is 0.48 wide there and
// 0.32 at the bottom.
void drawEyepiece(cairo_t* cr) {
  // Barrel narrowing to the eye lens, with its grip rings.
  cairo_move_to(cr, 0.34, 0.92);
  cairo_line_to(cr, 0.66, 0.92);
  cairo_line_to(cr, 0.66, 0.55);
  cairo_line_to(cr, 0.74, 0.45);
  cairo_line_to(cr, 0.74, 0.12);
  cairo_line_to(cr, 0.26, 0.12);
  cairo_line_to(cr, 0.26, 0.45);
  cairo_line_to(cr, 0.34, 0.55);
  cairo_close_path(cr);
  opticsStroke(cr, 0.05);
  for (double y : {0.22, 0.32}) {
    cairo_move_to(cr, 0.26, y);
    cairo_line_to(cr, 0.74, y);
  }
  opticsStroke(cr, 0.035);
}

void drawCamera(cairo_t* cr) {
  cairo_rectangle(cr, 0.1, 0.3, 0.8, 0.52);
  // The hump is left open because its two feet stand on the body's top edge at y 0.3, which closes
  // it.
  cairo_move_to(cr, 0.36, 0.3);
  cairo_line_to(cr, 0.42, 0.18);
  cairo_line_to(cr, 0.6, 0.18);
  cairo_line_to(cr, 0.66, 0.3);
  opticsStroke(cr, 0.05);
  // Ring and dot share the centre of the body: 0.3 + 0.52 / 2 = 0.56.
  cairo_arc(cr, 0.5, 0.56, 0.16, 0, 2 * kOpticsPi);
  opticsStroke(cr, 0.05);
  cairo_arc(cr, 0.5, 0.56, 0.06, 0, 2 * kOpticsPi);
  cairo_fill(cr);
}

void drawTelescope(cairo_t* cr) {
  // A tube pointing up to the right on a tripod.
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.42);
  // With y down, a negative angle lifts the right end; -0.5 radians is about 29 degrees.
  cairo_rotate(cr, -0.5);
  cairo_rectangle(cr, -0.4, -0.1, 0.8, 0.2);
  // The path keeps the rotated coordinates after the restore, while the tripod legs below are
  // again placed in the upright unit square. Without the restore they would be tilted and shifted
  // with the tube.
  cairo_restore(cr);
  opticsStroke(cr, 0.05);
  cairo_move_to(cr, 0.5, 0.5);
  cairo_line_to(cr, 0.28, 0.92);
  cairo_move_to(cr, 0.5, 0.5);
  cairo_line_to(cr, 0.72, 0.92);
  cairo_move_to(cr, 0.5, 0.5);
  cairo_line_to(cr, 0.5, 0.92);
  opticsStroke(cr, 0.04);
}

void drawFinder(cairo_t* cr) {
  // A short tube with the crossed circle of its view.
  cairo_rectangle(cr, 0.08, 0.42, 0.5, 0.16);
  opticsStroke(cr, 0.05);
  cairo_arc(cr, 0.74, 0.5, 0.18, 0, 2 * kOpticsPi);
  opticsStroke(cr, 0.045);
  // The cross spans the circle's diameter exactly: 0.74 - 0.18 = 0.56 to 0.74 + 0.18 = 0.92
  // across, and 0.32 to 0.68 down.
  cairo_move_to(cr, 0.74, 0.32);
  cairo_line_to(cr, 0.74, 0.68);
  cairo_move_to(cr, 0.56, 0.5);
  cairo_line_to(cr, 0.92, 0.5);
  opticsStroke(cr, 0.03);
}

void drawBinoculars(cairo_t* cr) {
  for (double x : {0.28, 0.72}) {
    // Without a new sub-path cairo would draw a line from the first barrel's rectangle to the
    // start of the second circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, 0.62, 0.19, 0, 2 * kOpticsPi);
    cairo_rectangle(cr, x - 0.12, 0.2, 0.24, 0.3);
  }
  opticsStroke(cr, 0.05);
  // The bridge fills the gap between the barrels, whose inner edges lie at 0.28 + 0.12 = 0.4 and
  // 0.72 - 0.12 = 0.6.
  cairo_rectangle(cr, 0.4, 0.3, 0.2, 0.1);
  cairo_fill(cr);
}

void drawBarlow(cairo_t* cr) {
  // A cylinder with a diverging lens inside.
  cairo_rectangle(cr, 0.3, 0.1, 0.4, 0.8);
  opticsStroke(cr, 0.05);
  cairo_move_to(cr, 0.36, 0.4);
  // Both curves bend towards the middle, so the lens is 0.2 thick at its edges and 0.11 at its
  // centre.
  cairo_curve_to(cr, 0.45, 0.46, 0.55, 0.46, 0.64, 0.4);
  cairo_line_to(cr, 0.64, 0.6);
  cairo_curve_to(cr, 0.55, 0.54, 0.45, 0.54, 0.36, 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void drawReducer(cairo_t* cr) {
  // A wide, short cylinder with a converging lens.
  cairo_rectangle(cr, 0.15, 0.3, 0.7, 0.4);
  opticsStroke(cr, 0.05);
  cairo_move_to(cr, 0.25, 0.5);
  // The curves bulge outwards from shared end points, giving a lens 0.18 thick in the middle and
  // pointed at both ends.
  cairo_curve_to(cr, 0.4, 0.38, 0.6, 0.38, 0.75, 0.5);
  cairo_curve_to(cr, 0.6, 0.62, 0.4, 0.62, 0.25, 0.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void drawReticle(cairo_t* cr, bool dual) {
  cairo_arc(cr, 0.5, 0.5, 0.4, 0, 2 * kOpticsPi);
  opticsStroke(cr, 0.05);
  for (double d : dual ? std::vector<double>{-0.05, 0.05} : std::vector<double>{0}) {
    cairo_move_to(cr, 0.5 + d, 0.1);
    cairo_line_to(cr, 0.5 + d, 0.9);
    cairo_move_to(cr, 0.1, 0.5 + d);
    cairo_line_to(cr, 0.9, 0.5 + d);
  }
  opticsStroke(cr, 0.03);
}

// An arrow from (x0, y0) to (x1, y1) with its head at the end.
void opticsArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  opticsStroke(cr, 0.06);
  // The head's tip lies 0.04 past the end point and its wings 0.16 behind it at 0.5 radians to
  // either side, so it covers the blunt end of the shaft. For the arrow from (0.5, 0.8) to (0.5,
  // 0.22) the tip is at y 0.18 and the wings near y 0.36.
  const double a = std::atan2(y1 - y0, x1 - x0), h = 0.16;
  cairo_move_to(cr, x1 + 0.04 * std::cos(a), y1 + 0.04 * std::sin(a));
  cairo_line_to(cr, x1 - h * std::cos(a - 0.5), y1 - h * std::sin(a - 0.5));
  cairo_line_to(cr, x1 - h * std::cos(a + 0.5), y1 - h * std::sin(a + 0.5));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// flip is the index into the flips list in recipes(): 0 draws a single upward arrow, 1 a vertical
// pair, 2 a horizontal pair and 3 both pairs.
void drawFlip(cairo_t* cr, int flip) {
  cairo_rectangle(cr, 0.08, 0.08, 0.84, 0.84);
  opticsStroke(cr, 0.04);
  if (flip == 0) {
    opticsArrow(cr, 0.5, 0.8, 0.5, 0.22);
    return;
  }
  if (flip == 1 || flip == 3) {
    opticsArrow(cr, 0.5, 0.5, 0.5, 0.2);
    opticsArrow(cr, 0.5, 0.5, 0.5, 0.8);
  }
  if (flip == 2 || flip == 3) {
    opticsArrow(cr, 0.5, 0.5, 0.2, 0.5);
    opticsArrow(cr, 0.5, 0.5, 0.8, 0.5);
  }
}

void drawListButton(cairo_t* cr, bool close) {
  for (double y : {0.3, 0.5, 0.7}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.22, y, 0.05, 0, 2 * kOpticsPi);
    cairo_fill(cr);
    cairo_move_to(cr, 0.36, y);
    // With close the lines end at 0.58 to leave room for the cross, which starts at 0.66.
    cairo_line_to(cr, close ? 0.58 : 0.82, y);
    opticsStroke(cr, 0.06);
  }
  if (close) {
    cairo_move_to(cr, 0.66, 0.4);
    cairo_line_to(cr, 0.86, 0.6);
    cairo_move_to(cr, 0.86, 0.4);
    cairo_line_to(cr, 0.66, 0.6);
    opticsStroke(cr, 0.06);
  }
}

// night takes effect only when entry.picture is set, because a mask is saved without passing
// through colour.
struct Recipe {
  OpticsArtEntry entry;
  OpticsDrawing draw;
  bool night = false;  // buttons: night-vision colour
};

// Built once on the first call; later calls return the same list. Adding a file here is enough for
// it to be both written and verified.
const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = [] {
    std::vector<Recipe> r;
    auto add = [&r](std::string name, int size, bool picture, OpticsDrawing draw, bool night = false) {
      Recipe recipe;
      recipe.entry.name = std::move(name);
      recipe.entry.size = size;
      recipe.entry.picture = picture;
      recipe.draw = std::move(draw);
      recipe.night = night;
      r.push_back(std::move(recipe));
    };
    const std::vector<std::pair<std::string, OpticsDrawing>> kinds = {
        {"singleOccular", drawEyepiece}, {"camera", drawCamera},         {"telescope", drawTelescope},
        {"finderScope", drawFinder},     {"binoculars", drawBinoculars}, {"barlow", drawBarlow},
        {"focalReducer", drawReducer}};
    // Runs parallel to kinds, index by index, because the first mini icon has a different base
    // name. A new kind needs an entry in both lists, or minis[k] would read past the end.
    const std::vector<std::string> minis = {"simpleOccular", "camera", "telescope",   "finderScope",
                                            "binoculars",    "barlow", "focalReducer"};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const auto& [base, draw] = kinds[k];
      add(base + "IconIphone.png", kPhoneIcon, false, draw);
      add(base + "IconIpad.png", kPadIcon, false, draw);
      add(base + "BigIconIpad.png", kBigIcon, false, draw);
      add(minis[k] + "MiniIcon.png", kMiniIcon, false, draw);
    }
    for (bool dual : {false, true}) {
      // dual is captured by value because the function stays in the static table long after the
      // loop variable is gone.
      OpticsDrawing d = [dual](cairo_t* cr) { drawReticle(cr, dual); };
      std::string base = dual ? "doubleReticle" : "reticle";
      add(base + "IconIphone.png", kPhoneIcon, false, d);
      add(base + "IconIpad.png", kPadIcon, false, d);
    }
    const std::vector<std::string> flips = {"noInverse", "inverseV", "inverseH", "inverseHV"};
    for (int f = 0; f < 4; ++f) {
      OpticsDrawing d = [f](cairo_t* cr) { drawFlip(cr, f); };
      add(flips[std::size_t(f)] + "IconIphone.png", kPhoneIcon, false, d);
      add(flips[std::size_t(f)] + "IconIpad.png", kPadIcon, false, d);
      add(flips[std::size_t(f)] + "MiniIcon.png", kMiniIcon, false, d);
    }
    struct Button {
      std::string pad, phone;
      OpticsDrawing draw;
    };
    const std::vector<Button> buttons = {{"eyepieceListButton%Ipad.png", "eyepieceListButton%Iphone.png",
                                          [](cairo_t* cr) { drawListButton(cr, false); }},
                                         {"eyepieceListCloseButton%Ipad.png", "eyepieceListCloseButton%Iphone.png",
                                          [](cairo_t* cr) { drawListButton(cr, true); }}};
    for (const Button& b : buttons) {
      for (bool night : {false, true}) {
        // Works on a copy of the pattern, so the same button serves day and night:
        // "eyepieceListButton%Ipad.png" becomes "eyepieceListButtonIpad.png" or
        // "eyepieceListButtonNightvisionIpad.png". The pattern must hold a '%', otherwise replace
        // throws.
        auto named = [night](std::string pattern) {
          return pattern.replace(pattern.find('%'), 1, night ? "Nightvision" : "");
        };
        add(named(b.pad), kPadButton, true, b.draw, night);
        add(named(b.phone), kPhoneButton, true, b.draw, night);
      }
    }
    return r;
  }();
  return all;
}

ArtMask drawMask(const Recipe& recipe) {
  MaskCanvas canvas(recipe.entry.size, recipe.entry.size, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  // Maps the unit square to the full icon; line widths grow with it, so one drawing serves all
  // sizes.
  cairo_scale(cr, recipe.entry.size, recipe.entry.size);
  recipe.draw(cr);
  return canvas.mask();
}

// The buttons' colours: the menus' actuator orange by day, red at night.
ArtPicture colour(const ArtMask& mask, bool night) {
  const uint8_t r = 255, g = night ? 0 : 128, b = 0;
  ArtPicture p;
  p.width = mask.width;
  p.height = mask.height;
  p.rgba.resize(std::size_t(p.width) * p.height * 4);
  // The colour goes into fully transparent pixels too and is not multiplied by the alpha; the
  // shape lives in the alpha channel alone.
  for (std::size_t i = 0; i < mask.alpha.size(); ++i) {
    p.rgba[4 * i] = r;
    p.rgba[4 * i + 1] = g;
    p.rgba[4 * i + 2] = b;
    p.rgba[4 * i + 3] = mask.alpha[i];
  }
  return p;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const std::vector<OpticsArtEntry>& opticsArtTable() {
  static const std::vector<OpticsArtEntry> table = [] {
    std::vector<OpticsArtEntry> t;
    for (const Recipe& r : recipes()) t.push_back(r.entry);
    return t;
  }();
  return table;
}

// These names go into opticElementKinds.xml in this order. They are separate from the icon base
// names in recipes(): the first is "eyePiece" here and "singleOccular" there.
const std::vector<std::string>& opticElementKindNames() {
  static const std::vector<std::string> names = {"eyePiece",   "camera", "telescope",   "finderScope",
                                                 "binoculars", "barlow", "focalReducer"};
  return names;
}

// Stops at the first picture that cannot be encoded or written; an empty byte vector counts as a
// failed encoding. The kind list is written only after all pictures.
bool writeOpticsArt(const std::string& bundle) {
  for (const Recipe& r : recipes()) {
    ArtMask mask = drawMask(r);
    std::vector<uint8_t> bytes = r.entry.picture ? encodePicturePng(colour(mask, r.night)) : encodeMaskPng(mask);
    if (bytes.empty() || !writeBundleFile(bundle, r.entry.name, bytes)) {
      logLine("bundlegen: cannot write %s", r.entry.name.c_str());
      return false;
    }
  }
  Value::Array kinds;
  for (const std::string& name : opticElementKindNames()) kinds.emplace_back(Value::Dictionary{{"kind", name}});
  return writeBundleList(bundle, "opticElementKinds.xml", Value(std::move(kinds)));
}

// Carries on after a failure, so one run logs each bad file. Pictures are checked for decoding and
// size, not for what they show.
bool verifyOpticsArt(const std::string& bundle) {
  bool ok = true;
  for (const OpticsArtEntry& e : opticsArtTable()) {
    std::vector<uint8_t> bytes = readFile(bundle + "/" + e.name);
    auto image = graphics::Image::decode(bytes.data(), bytes.size());
    if (!image || image->pixelWidth() != e.size || image->pixelHeight() != e.size) {
      logLine("bundlegen: %s is missing or not %d pixels square", e.name.c_str(), e.size);
      ok = false;
    }
  }
  Result<Value> kinds = readPropertyListFile(bundle + "/opticElementKinds.xml");
  // Only the number of entries is compared, so a changed name or order in the list passes.
  if (!kinds || kinds.value().size() != opticElementKindNames().size()) {
    logLine("bundlegen: opticElementKinds.xml does not list the seven kinds");
    ok = false;
  }
  return ok;
}

}  // namespace velmora::bundlegen
