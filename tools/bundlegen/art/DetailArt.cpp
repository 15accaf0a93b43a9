/*
 * Draws button symbols with cairo and writes every symbol in two sizes and two colours. The table
 * of pictures gives a file name stem, a drawing function and the two sides; a drawing becomes an
 * alpha mask, which is then tinted and encoded. Names are built separately from the pictures, and
 * the writer matches them by position alone, so the loops of the two functions must keep the same
 * nesting and order.
 */
#include "art/DetailArt.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

struct DetailRgb {
  uint8_t r, g, b;
};
constexpr DetailRgb kDetailDay{255, 128, 0};  // the menus' actuator orange
constexpr DetailRgb kDetailNight{255, 0, 0};

// Drawings in a 100-unit square design space, scaled to the picture.
using DetailDrawing = std::function<void(cairo_t*)>;

ArtMask drawnMask(int side, const DetailDrawing& draw) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  // The scale comes before the drawing, so coordinates and line widths shrink together: the 7-unit
  // ring of the plus button is 2.1 pixels wide at side 30 and 2.4 at side 34.
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr);
  return canvas.mask();
}

ArtPicture tinted(const ArtMask& mask, DetailRgb colour) {
  ArtPicture picture{mask.width, mask.height, {}};
  picture.rgba.reserve(mask.alpha.size() * 4);
  for (uint8_t a : mask.alpha) picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, a});
  return picture;
}

void detailCircle(cairo_t* cr, double x, double y, double r, double width) {
  cairo_set_line_width(cr, width);
  // Without a new sub-path, cairo would join the arc to a current point left by earlier drawing
  // with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void segment(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A ring with a plus, or with a minus.
void plusMinus(cairo_t* cr, bool plus) {
  detailCircle(cr, 50, 50, 44, 7);
  segment(cr, 28, 50, 72, 50, 9);
  if (plus) segment(cr, 50, 28, 50, 72, 9);
}

// A finder reticle: two rings, four ticks and a centre dot.
void reticle(cairo_t* cr) {
  detailCircle(cr, 50, 50, 38, 5);
  detailCircle(cr, 50, 50, 18, 4);
  segment(cr, 50, 4, 50, 24, 5);
  segment(cr, 50, 76, 50, 96, 5);
  segment(cr, 4, 50, 24, 50, 5);
  segment(cr, 76, 50, 96, 50, 5);
  cairo_arc(cr, 50, 50, 5, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A wire cube seen from above a corner, for the three-dimensional view.
void cube(cairo_t* cr) {
  const double front[4][2] = {{20, 38}, {62, 38}, {62, 80}, {20, 80}};
  const double dx = 18, dy = -18;
  cairo_set_line_width(cr, 5);
  for (int k = 0; k < 4; ++k) {
    const auto& a = front[k];
    const auto& b = front[(k + 1) % 4];
    cairo_move_to(cr, a[0], a[1]);
    cairo_line_to(cr, b[0], b[1]);
  }
  // These edges run from the front face to the back one, up and to the right. Corner 3, at the
  // bottom left, is left out because its back corner would be hidden behind the front face; the
  // back face below likewise lacks the two edges that meet there.
  for (int k : {0, 1, 2}) {
    cairo_move_to(cr, front[k][0], front[k][1]);
    cairo_line_to(cr, front[k][0] + dx, front[k][1] + dy);
  }
  cairo_move_to(cr, front[0][0] + dx, front[0][1] + dy);
  cairo_line_to(cr, front[1][0] + dx, front[1][1] + dy);
  cairo_line_to(cr, front[2][0] + dx, front[2][1] + dy);
  cairo_stroke(cr);
  cairo_arc(cr, 41, 59, 6, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A telescope tube on a tripod.
void telescope(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 40);
  // With y pointing down, a negative angle lifts the right end, here by about 29 degrees. The
  // block at x 28 begins where the tube ends (-36 + 64) and turns with it; the restore sets the
  // tripod upright again.
  cairo_rotate(cr, -0.5);
  cairo_rectangle(cr, -36, -9, 64, 18);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_rectangle(cr, 28, -12, 8, 24);
  cairo_fill(cr);
  cairo_restore(cr);
  segment(cr, 50, 44, 50, 62, 5);
  segment(cr, 50, 62, 30, 94, 5);
  segment(cr, 50, 62, 70, 94, 5);
  segment(cr, 50, 62, 50, 94, 5);
}

struct DetailPicture {
  std::string stem;
  DetailDrawing draw;
  int phoneSide, padSide;  // pixels
};

// Sides are in pixels, phone before tablet. A new entry here adds four files, with no other change
// needed.
const std::vector<DetailPicture>& pictures() {
  static const std::vector<DetailPicture>& list = *new std::vector<DetailPicture>{
      {"plusButton", [](cairo_t* cr) { plusMinus(cr, true); }, 30, 34},
      {"minusButton", [](cairo_t* cr) { plusMinus(cr, false); }, 30, 34},
      {"goToButton", reticle, 30, 40},
      {"goTo3DButton", cube, 30, 40},
      {"controlButton", telescope, 30, 40},
  };
  return list;
}

}  // namespace

// For each stem the day names come before the night ones, and phone before tablet, so the minus
// button's night picture for the tablet is entry 7.
const std::vector<std::string>& detailArtNames() {
  static const std::vector<std::string>& names = *new std::vector<std::string>([] {
    std::vector<std::string> n;
    for (const DetailPicture& p : pictures())
      for (const char* night : {"", "Nightvision"})
        for (const char* idiom : {"Iphone", "Ipad"}) n.push_back(p.stem + night + idiom + ".png");
    return n;
  }());
  return names;
}

bool writeDetailArt(const std::string& bundle) {
  // Runs through the names in step with the three loops below. Swapping the colour and size loops
  // would store pictures under the wrong names without any error.
  std::size_t i = 0;
  for (const DetailPicture& p : pictures()) {
    // Each size is drawn afresh from the design rather than resized, and its mask serves both
    // colours.
    const ArtMask phone = drawnMask(p.phoneSide, p.draw), pad = drawnMask(p.padSide, p.draw);
    for (DetailRgb colour : {kDetailDay, kDetailNight})
      for (const ArtMask* mask : {&phone, &pad}) {
        const std::string& name = detailArtNames()[i++];
        if (!writeBundleFile(bundle, name, encodePicturePng(tinted(*mask, colour)))) {
          std::fprintf(stderr, "bundlegen: cannot write %s\n", name.c_str());
          return false;
        }
      }
  }
  return true;
}

}  // namespace velmora::bundlegen
