/*
 * Draws a cross with cairo, once plain and once ringed, tints both masks in a day and a night
 * colour and writes the four PNGs to the bundle. Shape and colour stay apart: closeMask gives only
 * coverage, and coloured turns it into RGBA. Pictures and file names are matched by position
 * alone, so the array in writeInputArt must keep the order and length of inputArtNames.
 */
#include "art/InputArt.h"

#include <cmath>
#include <cstdio>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

constexpr int kSide = 40;  // pixels

struct InputRgb {
  uint8_t r, g, b;
};
constexpr InputRgb kInputDay{255, 128, 0};  // the menus' actuator orange
constexpr InputRgb kInputNight{255, 0, 0};

// The cross of the close button, `inset` pixels in from the corners, with an optional ring.
ArtMask closeMask(bool ring) {
  MaskCanvas canvas(kSide, kSide, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double c = kSide / 2.0;
  // The arms shrink to stay clear of the ring: their round tips reach 7.5 * 1.41 + 1.25, about
  // 11.9 pixels from the centre, and the ring's inner edge lies at 16.
  const double arm = ring ? 7.5 : 10.0;
  cairo_set_line_width(cr, ring ? 2.5 : 3.5);
  cairo_move_to(cr, c - arm, c - arm);
  cairo_line_to(cr, c + arm, c + arm);
  cairo_move_to(cr, c + arm, c - arm);
  cairo_line_to(cr, c - arm, c + arm);
  cairo_stroke(cr);
  if (ring) {
    cairo_set_line_width(cr, 2.0);
    cairo_arc(cr, c, c, c - 3.0, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  return canvas.mask();
}

ArtPicture coloured(const ArtMask& mask, InputRgb colour) {
  ArtPicture picture{mask.width, mask.height, {}};
  picture.rgba.reserve(mask.alpha.size() * 4);
  // Each pixel gets the full colour, even where alpha is 0; the soft edge lives in alpha alone.
  for (uint8_t a : mask.alpha) picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, a});
  return picture;
}

}  // namespace

const std::vector<std::string>& inputArtNames() {
  static const std::vector<std::string>& names =
      *new std::vector<std::string>{"closeButtonIphone.png", "closeButtonNightvisionIphone.png", "closeButtonIpad.png",
                                    "closeButtonNightvisionIpad.png"};
  return names;
}

bool writeInputArt(const std::string& bundle) {
  // The phone's drawing is the plain cross, the tablet's the cross in a ring.
  const ArtMask cross = closeMask(false), ringed = closeMask(true);
  const ArtPicture pictures[] = {coloured(cross, kInputDay), coloured(cross, kInputNight), coloured(ringed, kInputDay),
                                 coloured(ringed, kInputNight)};
  for (std::size_t i = 0; i < inputArtNames().size(); ++i) {
    if (!writeBundleFile(bundle, inputArtNames()[i], encodePicturePng(pictures[i]))) {
      std::fprintf(stderr, "bundlegen: cannot write %s\n", inputArtNames()[i].c_str());
      return false;
    }
  }
  return true;
}

}  // namespace velmora::bundlegen
