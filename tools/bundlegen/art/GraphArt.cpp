#include "art/GraphArt.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

struct GraphRgb {
  uint8_t r, g, b;
};
constexpr GraphRgb kGraphWhite{255, 255, 255};
constexpr GraphRgb kGraphRed{255, 0, 0};

ArtPicture graphTinted(const ArtMask& mask, GraphRgb colour) {
  ArtPicture picture{mask.width, mask.height, {}};
  picture.rgba.reserve(mask.alpha.size() * 4);
  for (uint8_t a : mask.alpha) picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, a});
  return picture;
}

// The cursor's disc: a ring around a small centre dot, so the curve under it stays visible.
ArtMask targetMask(int side) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double c = side / 2.0;
  cairo_set_line_width(cr, side >= 40 ? 2.5 : 2);
  cairo_arc(cr, c, c, c - 1.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, side >= 40 ? 3 : 2, 0, 2 * M_PI);
  cairo_fill(cr);
  return canvas.mask();
}

// A line one pixel wide and `length` high whose alpha runs from `top` to `bottom`: the
// cursor's ends are drawn at a point, so the line sits in the picture's first column.
ArtMask verticalFade(int width, int length, double top, double bottom) {
  ArtMask m{width, length, std::vector<uint8_t>(std::size_t(width) * length)};
  for (int y = 0; y < length; ++y) {
    const double t = (y + 0.5) / length;
    m.alpha[std::size_t(y) * width] = uint8_t(std::lround(255 * (top + (bottom - top) * t)));
  }
  return m;
}

// The scale lines' mask: faint at the top, full over most of the height, fading at the
// foot; drawn with destination-in over a one-pixel column, it shapes the line.
ArtMask segmentMask(int length) {
  ArtMask m{1, length, std::vector<uint8_t>(std::size_t(length))};
  for (int y = 0; y < length; ++y) {
    const double t = (y + 0.5) / length;
    const double a = t < 0.15 ? t / 0.15 : t > 0.9 ? (1 - t) / 0.1 : 1.0;
    m.alpha[std::size_t(y)] = uint8_t(std::lround(255 * 0.6 * a));
  }
  return m;
}

// The twilight bands' mask: strongest at the top of the graph, gone at the horizon.
ArtMask sunSliceMask(int width, int height) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y) {
    const double t = (y + 0.5) / height;
    const uint8_t a = uint8_t(std::lround(255 * (1 - 0.7 * t)));
    for (int x = 0; x < width; ++x) m.alpha[std::size_t(y) * width + x] = a;
  }
  return m;
}

// The glow behind a graph: an ellipse of light, brightest at its centre, gone at the edges.
ArtMask graphGlowMask(int width, int height) {
  ArtMask m{width, height, std::vector<uint8_t>(std::size_t(width) * height)};
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot((x - cx) / (width / 2.0), (y - cy) / (height / 2.0));
      const double a = d >= 1 ? 0 : 0.5 * (1 - d) * (1 - d);
      m.alpha[std::size_t(y) * width + x] = uint8_t(std::lround(255 * a));
    }
  return m;
}

// The Sun of a pass graph: a disc with eight rays.
ArtMask sunMask(int side) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double c = side / 2.0;
  cairo_arc(cr, c, c, side * 0.22, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    cairo_move_to(cr, c + side * 0.31 * std::cos(a), c + side * 0.31 * std::sin(a));
    cairo_line_to(cr, c + side * 0.46 * std::cos(a), c + side * 0.46 * std::sin(a));
  }
  cairo_stroke(cr);
  return canvas.mask();
}

enum class DialKind { Clock, Compass, Altimeter };

// A dial's face: the rim and its ticks. The clock has twelve hour ticks, the compass a tick
// every 45 degrees with a notch at north, the altimeter its scale from the horizon up.
ArtMask dialMask(int side, DialKind kind) {
  MaskCanvas canvas(side, side, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double c = side / 2.0, r = c - 1;
  cairo_set_line_width(cr, 1);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_stroke(cr);
  const auto tick = [&](double angle, double inner, double width) {
    // angle clockwise from the top, the way the needles turn
    const double vx = std::sin(angle), vy = -std::cos(angle);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, c + inner * vx, c + inner * vy);
    cairo_line_to(cr, c + (r - 1) * vx, c + (r - 1) * vy);
    cairo_stroke(cr);
  };
  const double big = side * 0.1, small = side * 0.05;
  switch (kind) {
    case DialKind::Clock:
      for (int h = 0; h < 12; ++h) tick(h * M_PI / 6, r - (h % 3 == 0 ? big : small), h % 3 == 0 ? 2 : 1);
      break;
    case DialKind::Compass:
      for (int k = 0; k < 8; ++k) tick(k * M_PI / 4, r - (k % 2 == 0 ? big : small), k % 2 == 0 ? 1.5 : 1);
      cairo_move_to(cr, c, 1.5 + big * 1.6);  // the north notch, a small triangle under the rim
      cairo_line_to(cr, c - big * 0.5, 1.5 + big * 0.6);
      cairo_line_to(cr, c + big * 0.5, 1.5 + big * 0.6);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case DialKind::Altimeter:
      // from the horizon (east on the dial) up to the zenith, every 15 degrees, and the
      // horizontal through the centre that the needle turns from
      for (int k = 0; k <= 6; ++k) tick(M_PI / 2 - k * M_PI / 12, r - (k % 3 == 0 ? big : small), k % 3 == 0 ? 2 : 1);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, c - r + 1, c);
      cairo_line_to(cr, c + r - 1, c);
      cairo_stroke(cr);
      break;
  }
  return canvas.mask();
}

struct GraphFile {
  std::string name;
  std::function<ArtPicture()> draw;
};

const std::vector<GraphFile>& graphFiles() {
  static const std::vector<GraphFile>& files = *new std::vector<GraphFile>([] {
    std::vector<GraphFile> f;
    for (bool night : {false, true})
      for (bool pad : {false, true}) {
        const std::string suffix = std::string(night ? "Nightvision" : "") + (pad ? "Ipad" : "Iphone") + ".png";
        const GraphRgb colour = night ? kGraphRed : kGraphWhite;
        const int s = pad ? 40 : 26, e = pad ? 48 : 20;
        f.push_back({"graphicTarget" + suffix, [=] { return graphTinted(targetMask(s), colour); }});
        // the lower end rises from the disc and fades upward; the upper end hangs from the top line
        f.push_back({"graphicTargetLowerEnd" + suffix, [=] { return graphTinted(verticalFade(1, e, 0, 1), colour); }});
        f.push_back({"graphicTargetUpperEnd" + suffix, [=] { return graphTinted(verticalFade(1, e, 1, 0), colour); }});
      }
    f.push_back({"graphicSegmentPortraitIpad.png", [] { return graphTinted(segmentMask(700), kGraphWhite); }});
    f.push_back({"graphicSegmentLandscapeIpad.png", [] { return graphTinted(segmentMask(460), kGraphWhite); }});
    f.push_back({"graphicSegmentIphone.png", [] { return graphTinted(segmentMask(220), kGraphWhite); }});
    f.push_back({"graphicSunSliceIpad.png", [] { return graphTinted(sunSliceMask(16, 256), kGraphWhite); }});
    f.push_back({"graphicGlow2Ipad.png", [] { return graphTinted(graphGlowMask(512, 256), kGraphWhite); }});
    f.push_back({"satelittesSun.png", [] { return graphTinted(sunMask(24), kGraphWhite); }});
    for (bool pad : {false, true}) {
      const std::string idiom = pad ? "Ipad.png" : "Iphone.png";
      const int side = pad ? 100 : 76;
      f.push_back({"dialClock" + idiom, [=] { return graphTinted(dialMask(side, DialKind::Clock), kGraphWhite); }});
      f.push_back({"dialCompass" + idiom, [=] { return graphTinted(dialMask(side, DialKind::Compass), kGraphWhite); }});
      f.push_back(
          {"dialAltimeter" + idiom, [=] { return graphTinted(dialMask(side, DialKind::Altimeter), kGraphWhite); }});
    }
    return f;
  }());
  return files;
}

}  // namespace

const std::vector<std::string>& graphArtNames() {
  static const std::vector<std::string>& names = *new std::vector<std::string>([] {
    std::vector<std::string> n;
    for (const GraphFile& f : graphFiles()) n.push_back(f.name);
    return n;
  }());
  return names;
}

bool writeGraphArt(const std::string& bundle) {
  for (const GraphFile& f : graphFiles()) {
    if (!writeBundleFile(bundle, f.name, encodePicturePng(f.draw()))) {
      std::fprintf(stderr, "bundlegen: cannot write %s\n", f.name.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace velmora::bundlegen
