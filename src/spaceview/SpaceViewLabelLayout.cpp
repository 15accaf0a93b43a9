// Where a scene's names stand after a camera move: each beside its own point, off the
// names, leader lines, points and marks placed or drawn before it and off what other views
// draw over the space view (SpaceViewLabels.h).
#include <algorithm>
#include <cmath>
#include <vector>

#include "projection/SpaceProjectionManager.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

namespace {

using Box = OGLTextDisplay::Box;
using Side = OGLTextDisplay::Side;

// Half the side of the square kept clear around each named point: the drawn object
// (a star, a galaxy's glow), pixels.
constexpr float kPointClearPixels = 4;
// Points less than this many pixels apart across and up or down are one blot on the
// screen: the first name placed speaks for all of them.
constexpr float kBlotPixels = 8;
// How many lines farther from the point a text may be moved, and the spacing of lines.
constexpr int kLifts = 4;
constexpr float kLineSpacing = 1.15f;
// A name reads as its own object's when every other named object's point is clearly
// farther from its text than its own object's drawing: this share farther, and this
// many pixels more.
constexpr float kNearerShare = 1.25f;
constexpr float kNearerPixels = 3;
constexpr Side kSides[] = {Side::kUpRight, Side::kDownRight, Side::kUpLeft, Side::kDownLeft};

struct Segment {
  float x0, y0, x1, y1;
};

Segment leaderLine(const OGLTextDisplay& label) {
  const float* v = label.lineVertices();
  return {v[0], v[1], v[3], v[4]};
}

// Whether a segment reaches into a box (clipped against its four sides).
bool meets(const Segment& s, const Box& b) {
  const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {s.x0 - b.x0, b.x1 - s.x0, s.y0 - b.y0, b.y1 - s.y0};
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;  // level with a side and outside it (or along it)
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 >= t1) return false;
  }
  return true;
}

float turn(float ax, float ay, float bx, float by, float cx, float cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Whether two segments cross (lines that only touch, as two from one point, do not).
bool cross(const Segment& a, const Segment& b) {
  const float d1 = turn(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0), d2 = turn(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
  const float d3 = turn(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0), d4 = turn(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

struct NamedPoint {
  const OGLTextDisplay* label;
  Box square;
  bool named = false;  // its name is placed
  float x() const { return (square.x0 + square.x1) / 2; }
  float y() const { return (square.y0 + square.y1) / 2; }
};

float distanceToBox(float x, float y, const Box& b) {
  return std::hypot(std::clamp(x, b.x0, b.x1) - x, std::clamp(y, b.y0, b.y1) - y);
}

// The gap between two boxes; 0 when they meet.
float gapBetween(const Box& a, const Box& b) {
  return std::hypot(std::max({a.x0 - b.x1, b.x0 - a.x1, 0.0f}), std::max({a.y0 - b.y1, b.y0 - a.y1, 0.0f}));
}

// What the names placed so far and the scene's drawings take.
struct Taken {
  std::vector<Box> texts;
  std::vector<Segment> lines;
  std::vector<NamedPoint> points;
  const std::vector<LabelMark>* marks = nullptr;
  // What is drawn over the view: like a mark of no object, no text and no leader line on it.
  const std::vector<Box>* covers = nullptr;
  Box view = visibleFlatBox();
  float nearerMargin = 0;  // flat units
  float blot = 0;          // flat units

  bool sameBlot(const NamedPoint& p, float x, float y) const {
    return std::abs(p.x() - x) < blot && std::abs(p.y() - y) < blot;
  }

  // Whether what the label names is seen: its point in the view, or a mark of its own (a
  // galaxy's disc, the found ring) reaching into it. A name beside nothing seen reads as
  // another object's.
  bool seen(const OGLTextDisplay& label) const {
    if (view.contains(label.pointX(), label.pointY())) return true;
    return std::any_of(marks->begin(), marks->end(),
                       [&](const LabelMark& m) { return m.owner == &label && m.box.intersects(view); });
  }
  // Whether the label's point lies on the point of a name placed before.
  bool coincides(const OGLTextDisplay& label) const {
    return std::any_of(points.begin(), points.end(), [&](const NamedPoint& p) {
      return p.named && p.label != &label && sameBlot(p, label.pointX(), label.pointY());
    });
  }
  // The label's name is placed.
  void name(const OGLTextDisplay& label) {
    for (NamedPoint& p : points)
      if (p.label == &label) p.named = true;
  }

  // 0: the place is free; 1: free but for a leader line crossing its own; 2: taken (the
  // view's edge cutting the text among the rest).
  int cost(const OGLTextDisplay& label, const Box& text, const Segment& line) const {
    if (!view.holds(text)) return 2;
    for (const Box& t : texts)
      if (t.intersects(text) || meets(line, t)) return 2;
    for (const Segment& l : lines)
      if (meets(l, text)) return 2;
    for (const Box& c : *covers)
      if (c.intersects(text) || meets(line, c)) return 2;
    // What is drawn on the name's own point reads as its object as far as it reaches; a
    // point inside it (a dot on a galaxy's disc, inside a found ring) is within what marks
    // the name's object.
    const float px = label.pointX(), py = label.pointY();
    float ownReach = 0;
    const LabelMark* ownMark = nullptr;
    for (const LabelMark& m : *marks) {
      if (m.owner == &label) {
        ownReach = std::max(ownReach, (m.box.x1 - m.box.x0) / 2);
        ownMark = &m;
        continue;
      }
      if (m.box.intersects(text) || meets(line, m.box)) return 2;
    }
    auto insideOwnMark = [&](const NamedPoint& p) { return ownMark && ownMark->box.contains(p.x(), p.y()); };
    for (const NamedPoint& p : points)
      if (p.label != &label && p.square.intersects(text) && !insideOwnMark(p)) return 2;
    const Box ownDrawing{px - ownReach, py - ownReach, px + ownReach, py + ownReach};
    const float own = gapBetween(ownDrawing, text) * kNearerShare + nearerMargin;
    // The found object's name is drawn: where no place is clearly its own, where no other
    // point is nearer than its ring.
    const bool alwaysNamed = ownMark && ownMark->ownerAlwaysNamed;
    const float nearest = alwaysNamed ? gapBetween(ownDrawing, text) + nearerMargin : own;
    bool crowded = false;
    for (const NamedPoint& p : points) {
      // A point on the name's own is the same blot on the screen.
      if (p.label == &label || sameBlot(p, px, py) || insideOwnMark(p)) continue;
      const float d = distanceToBox(p.x(), p.y(), text);
      if (d <= nearest) return 2;
      crowded = crowded || d <= own;
    }
    if (crowded && !alwaysNamed) return 2;
    for (const Segment& l : lines)
      if (cross(l, line)) return 1;
    return crowded ? 1 : 0;
  }
};

// The label's first free place, else its first place free but for crossing lines; false
// (and not shown) when every place is taken or its object is past the view's edge.
bool place(OGLTextDisplay& label, const Taken& taken) {
  if (!taken.seen(label) || taken.coincides(label)) {
    label.placeText(Side::kUpRight, 0, false);
    return false;
  }
  const float step = label.lineHeight() * kLineSpacing;
  int fallbackLift = -1;
  Side fallbackSide = Side::kUpRight;
  for (int k = 0; k < kLifts; ++k)
    for (Side side : kSides) {
      label.placeText(side, float(k) * step, true);
      const int cost = taken.cost(label, label.textBox(), leaderLine(label));
      if (cost == 0) return true;
      if (cost == 1 && fallbackLift < 0) {
        fallbackLift = k;
        fallbackSide = side;
      }
    }
  if (fallbackLift >= 0) {
    label.placeText(fallbackSide, float(fallbackLift) * step, true);
    return true;
  }
  label.placeText(Side::kUpRight, 0, false);
  return false;
}

std::vector<Box>& coversStore() {
  static std::vector<Box> covers;
  return covers;
}

}  // namespace

void setScreenCovers(const std::vector<OGLTextDisplay::Box>& covers) {
  coversStore().assign(covers.begin(), covers.end());
}

const std::vector<OGLTextDisplay::Box>& screenCovers() { return coversStore(); }

OGLTextDisplay::Box visibleFlatBox() {
  const SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  if (!(camera.scaleX() > 0 && camera.scaleY() > 0)) return {-1, -1, 1, 1};
  return {-1 / camera.scaleX(), -1 / camera.scaleY(), 1 / camera.scaleX(), 1 / camera.scaleY()};
}

void layOutLabelSets(std::initializer_list<OGLTextsDisplayManager*> sets, const std::vector<LabelMark>& marks) {
  std::vector<OGLTextsDisplayManager*> shown;
  for (OGLTextsDisplayManager* set : sets)
    if (set && set->textAlpha() > 0) shown.push_back(set);
  // The marked objects' names first, then every set's in order.
  std::vector<OGLTextDisplay*> order;
  for (const LabelMark& m : marks)
    for (OGLTextsDisplayManager* set : shown)
      for (const auto& label : set->labels())
        if (label.get() == m.owner && std::find(order.begin(), order.end(), label.get()) == order.end())
          order.push_back(label.get());
  const std::size_t owners = order.size();
  for (OGLTextsDisplayManager* set : shown)
    for (const auto& label : set->labels())
      if (std::find(order.begin(), order.begin() + std::ptrdiff_t(owners), label.get()) ==
          order.begin() + std::ptrdiff_t(owners))
        order.push_back(label.get());

  // The objects of the sets shown: those of a set faded out are as faint as the scale's
  // unnamed sprites.
  const SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  Taken taken;
  taken.marks = &marks;
  taken.covers = &screenCovers();
  const float half = kPointClearPixels * flatUnitsPerPixel(camera);
  taken.nearerMargin = kNearerPixels * flatUnitsPerPixel(camera);
  taken.blot = kBlotPixels * flatUnitsPerPixel(camera);
  for (OGLTextsDisplayManager* set : shown) {
    for (const auto& label : set->labels())
      if (label->isInFront()) {
        const float x = label->pointX(), y = label->pointY();
        taken.points.push_back({label.get(), {x - half, y - half, x + half, y + half}});
      }
  }
  taken.texts.reserve(order.size());
  taken.lines.reserve(order.size());
  for (OGLTextDisplay* label : order) {
    // Behind the camera nothing of the label is drawn.
    if (!label->isInFront()) {
      label->placeText(Side::kUpRight, 0, true);
      continue;
    }
    if (!place(*label, taken)) continue;
    taken.name(*label);
    taken.texts.push_back(label->textBox());
    taken.lines.push_back(leaderLine(*label));
  }
}

}  // namespace velmora
