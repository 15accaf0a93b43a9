#pragma once
// Where the space view draws a find's mark, and what of it a frame shows: the mark's
// square in pixels of a view, and the orange pixels (the finder's colour) inside it.
// Where a frame's names stand against what they must keep off: each name's box and
// leader line, the objects' drawings (dots, glows) and the found ring, in the flat frame
// (x right, y up), with the checks that a name belongs to its own object only.
// Header only: a test program that includes it links the space view's library.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora::testing {

// The mark's square on a view: its centre (x, y from the top left) and half its side
// with two pixels to spare, pixels. The sprite is drawn over its width (a half side)
// every way from its point.
struct MarkSquare {
  double x = 0, y = 0;
  int half = 0;
};

inline MarkSquare markSquare(const SpaceViewTargetManager& mark, const ui::View& view) {
  const SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  const double w = view.bounds().size.width, h = view.bounds().size.height;
  const float half = mark.targetImage().width();
  return {(mark.flatVec()[0] * camera.scaleX() + 1) / 2 * w, (1 - mark.flatVec()[1] * camera.scaleY()) / 2 * h,
          int(half * camera.scaleY() * h / 2) + 2};
}

// Orange pixels of a frame within a square.
inline int orangePixelsIn(const graphics::Image& frame, const MarkSquare& square) {
  int orange = 0;
  for (int y = int(square.y) - square.half; y <= int(square.y) + square.half; ++y)
    for (int x = int(square.x) - square.half; x <= int(square.x) + square.half; ++x) {
      if (x < 0 || y < 0 || x >= frame.pixelWidth() || y >= frame.pixelHeight()) continue;
      const graphics::RGBA8 p = frame.pixel(x, y);
      orange += p.r > 120 && p.g > p.r * 0.35 && p.g < p.r * 0.8 && p.b < p.r * 0.45;
    }
  return orange;
}

// The pixels of a frame whose names are drawn in pure green (a colour nothing else of the
// space view has; a faded name is a darker green) that stand inside a square (pixels from the top left, its edges left
// out: a line ending beside it may light them), but for those within `spare` pixels of any of the `allowed` segments
// (pixels). A name's text or leader line drawn on a found ring shows there as the user sees it, whatever the layout
// believed.
struct PixelSegment {
  double x0, y0, x1, y1;
};
inline int greenPixelsIn(const graphics::Image& frame, double left, double top, double right, double bottom,
                         const std::vector<PixelSegment>& allowed, double spare = 2.5) {
  auto nearAllowed = [&](double x, double y) {
    for (const PixelSegment& s : allowed) {
      const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, length2 = dx * dx + dy * dy;
      const double t = length2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.0, 1.0) : 0.0;
      if (std::hypot(s.x0 + t * dx - x, s.y0 + t * dy - y) < spare) return true;
    }
    return false;
  };
  int green = 0;
  for (int y = int(std::ceil(top)) + 1; y < int(bottom); ++y)
    for (int x = int(std::ceil(left)) + 1; x < int(right); ++x) {
      if (x < 0 || y < 0 || x >= frame.pixelWidth() || y >= frame.pixelHeight()) continue;
      const graphics::RGBA8 p = frame.pixel(x, y);
      if (p.g > 60 && p.r < p.g / 2 && p.b < p.g / 2 && !nearAllowed(x + 0.5, y + 0.5)) ++green;
    }
  return green;
}

// --- names against what they must keep off (flat units) ----------------------------------

using FlatBox = OGLTextDisplay::Box;

struct FlatSegment {
  float x0, y0, x1, y1;
};

// A name drawn in the frame: its text's box, its leader line (the solar system's names
// have none) and the point of the object it names.
struct DrawnName {
  std::string name;
  FlatBox box;
  std::optional<FlatSegment> line;
  float x, y;
};

// What an object draws at its point (a dot of that radius, a glow), or a found ring.
struct DrawnMark {
  std::string owner;  // the name of the object
  FlatBox box;
  bool isDot = false;   // a dot: a name standing beside it reads as its name
  bool isRing = false;  // the found ring
};

inline FlatBox squareAround(float x, float y, float half) { return {x - half, y - half, x + half, y + half}; }

// The square the found ring is drawn in (flat units): its sprite reaches its width, a
// half side, every way from the marked point.
inline FlatBox ringBox(const SpaceViewTargetManager& mark) {
  return squareAround(mark.flatVec()[0], mark.flatVec()[1], mark.targetImage().width());
}

inline bool boxesMeet(const FlatBox& a, const FlatBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether a line reaches into a box: its points every thousandth of its length.
inline bool lineMeetsBox(const FlatSegment& s, const FlatBox& b) {
  for (int i = 0; i <= 1000; ++i) {
    const float t = float(i) / 1000, x = s.x0 + (s.x1 - s.x0) * t, y = s.y0 + (s.y1 - s.y0) * t;
    if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return true;
  }
  return false;
}

// The gap between two boxes; 0 when they meet.
inline float gapBetween(const FlatBox& a, const FlatBox& b) {
  return std::hypot(std::max({a.x0 - b.x1, b.x0 - a.x1, 0.0f}), std::max({a.y0 - b.y1, b.y0 - a.y1, 0.0f}));
}

// The names a set draws in this frame (nothing while the set is faded out).
inline void appendDrawnNames(OGLTextsDisplayManager& set, std::vector<DrawnName>& names) {
  if (!(set.textAlpha() > 0)) return;
  for (const auto& label : set.labels()) {
    if (!label->isShown()) continue;
    const float* v = label->lineVertices();
    names.push_back({label->labelName(), label->textBox(), FlatSegment{v[0], v[1], v[3], v[4]}, v[0], v[1]});
  }
}

// The points of a set's names in front of the camera, as dots of `radius` flat units (none
// while the set is faded out: its objects are then as faint as the unnamed ones).
inline void appendNamedPoints(OGLTextsDisplayManager& set, float radius, std::vector<DrawnMark>& marks) {
  if (!(set.textAlpha() > 0)) return;
  for (const auto& label : set.labels())
    if (label->isInFront())
      marks.push_back(
          {label->labelName(), squareAround(label->lineVertices()[0], label->lineVertices()[1], radius), true});
}

// Every way a drawn name may stand on what is not its own: written across another
// object's drawing or a found ring of another, a leader line through a ring, a name across
// another's leader line or another name, and another object's dot as near the name as its
// own (a dot less than `sameBlot` flat units across and up or down from the name's own point
// is the same blot on the screen, which the name speaks for; one inside the name's own
// found ring or galaxy's disc is within what marks its object, the name may stand on it). One message per fault, empty
// when every name stands by its own object only. Names off the view (flat half sizes) are not looked at.
inline std::vector<std::string> namesOnWhatIsNotTheirs(const std::vector<DrawnName>& names,
                                                       const std::vector<DrawnMark>& marks, float halfWidth,
                                                       float halfHeight, float sameBlot = 0) {
  std::vector<std::string> faults;
  const FlatBox screen{-halfWidth, -halfHeight, halfWidth, halfHeight};
  for (const DrawnName& n : names) {
    if (!boxesMeet(n.box, screen)) continue;
    // What is drawn on the name's own point (its dot, its found ring, its glow) reads as
    // its object as far as it reaches.
    float ownReach = 0;
    std::vector<FlatBox> ownDrawings;  // a found ring, a galaxy's disc
    for (const DrawnMark& m : marks)
      if (m.owner == n.name) {
        ownReach = std::max(ownReach, (m.box.x1 - m.box.x0) / 2);
        if (!m.isDot) ownDrawings.push_back(m.box);
      }
    const float own = gapBetween(squareAround(n.x, n.y, ownReach), n.box);
    for (const DrawnMark& m : marks) {
      if (m.owner == n.name) continue;
      const float cx = (m.box.x0 + m.box.x1) / 2, cy = (m.box.y0 + m.box.y1) / 2;
      // A dot inside the name's own found ring or disc is within what marks its object.
      const bool onOwnDrawing = m.isDot && std::any_of(ownDrawings.begin(), ownDrawings.end(),
                                                       [&](const FlatBox& r) { return r.contains(cx, cy); });
      if (boxesMeet(n.box, m.box) && !onOwnDrawing)
        faults.push_back("\"" + n.name + "\" is written on the mark of " + m.owner);
      if (!m.isDot && n.line && lineMeetsBox(*n.line, m.box))
        faults.push_back("the line of \"" + n.name + "\" runs into the mark of " + m.owner);
      const bool sameBlotAsOwn = std::abs(cx - n.x) < sameBlot && std::abs(cy - n.y) < sameBlot;
      if (m.isDot && !sameBlotAsOwn && !onOwnDrawing && gapBetween(m.box, n.box) <= own)
        faults.push_back("\"" + n.name + "\" stands nearer the dot of " + m.owner + " than its own");
    }
    for (const DrawnName& o : names) {
      if (&o == &n) continue;
      if (&o < &n && boxesMeet(n.box, o.box)) faults.push_back("\"" + n.name + "\" covers \"" + o.name + "\"");
      if (o.line && lineMeetsBox(*o.line, n.box))
        faults.push_back("the line of \"" + o.name + "\" runs through \"" + n.name + "\"");
    }
  }
  return faults;
}

}  // namespace velmora::testing
