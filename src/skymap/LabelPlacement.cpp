#include "skymap/LabelPlacement.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Whether the segment a-b passes through the inside of the box (running along an edge,
// or touching a corner, is not).
bool segmentCrosses(float ax, float ay, float bx, float by, const LabelPlacement::Box& box) {
  float t0 = 0, t1 = 1;
  const float dx = bx - ax, dy = by - ay;
  // Liang-Barsky: clip the parameter range to each of the four half-planes.
  auto clip = [&](float p, float q) {
    if (p == 0) return q >= 0;
    const float t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!clip(-dx, ax - box.x0) || !clip(dx, box.x1 - ax) || !clip(-dy, ay - box.y0) || !clip(dy, box.y1 - ay))
    return false;
  if (t0 > t1) return false;
  const float t = (t0 + t1) / 2, mx = ax + t * dx, my = ay + t * dy;
  return mx > box.x0 && mx < box.x1 && my > box.y0 && my < box.y1;
}

// A selection's corners (a box mark holding one object at its heart) are drawn as four
// right angles, their arms reaching kCornerArm of the side in from each corner and
// kCornerStroke of it thick, the rest of the box bare. The name of another object inside
// them keeps off their strokes (by a point) and off their heart, and may cross the rest;
// one of the brightest stars' may cross them all where nothing else is free (the corners
// give way to it as the deep-sky symbols do): a star there is named beside its own disc
// rather than nowhere.
constexpr float kCornerArm = 18.0f / 58, kCornerStroke = 5.0f / 58, kCornerGap = 1;

// Whether the box mark m is the corners of an object other than the one at (x, y), which
// stands inside them or on their edge (within a stroke's width).
bool aroundAnother(const LabelPlacement::Mark& m, float x, float y) {
  const float side = std::min(m.x1 - m.x0, m.y1 - m.y0), edge = kCornerStroke * side;
  if (m.shape != LabelPlacement::Mark::Shape::Box || !(m.hold > 0) || !(2 * m.hold < side) ||
      !(x > m.x0 - edge && x < m.x1 + edge && y > m.y0 - edge && y < m.y1 + edge))
    return false;
  const float cx = (m.x0 + m.x1) / 2, cy = (m.y0 + m.y1) / 2;
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) >= m.hold * m.hold;
}

// Whether the box meets the heart or the strokes of the corners m, by a point.
bool meetsCorners(const LabelPlacement::Mark& m, const LabelPlacement::Box& box) {
  const LabelPlacement::Box near{box.x0 - kCornerGap, box.y0 - kCornerGap, box.x1 + kCornerGap, box.y1 + kCornerGap};
  const float cx = (m.x0 + m.x1) / 2, cy = (m.y0 + m.y1) / 2;
  if (near.meets({cx - m.hold, cy - m.hold, cx + m.hold, cy + m.hold})) return true;
  const float side = std::min(m.x1 - m.x0, m.y1 - m.y0), arm = kCornerArm * side, stroke = kCornerStroke * side;
  for (const float ax : {m.x0, m.x1 - arm})
    for (const float ay : {m.y0, m.y1 - stroke})
      if (near.meets({ax, ay, ax + arm, ay + stroke})) return true;  // the arms along the top and bottom
  for (const float ax : {m.x0, m.x1 - stroke})
    for (const float ay : {m.y0, m.y1 - arm})
      if (near.meets({ax, ay, ax + stroke, ay + arm})) return true;  // those down the sides
  return false;
}

// Whether the quadrilateral (4 corners, 2 floats each, convex, in order) and the box share
// inside: no axis of either (the box's two, the sides' normals) parts them (shapes
// that only touch do not meet).
bool quadMeets(const float (&q)[8], const LabelPlacement::Box& box) {
  auto parted = [&](float ax, float ay) {
    float lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < 4; ++i)
      lo = std::min(lo, q[2 * i] * ax + q[2 * i + 1] * ay), hi = std::max(hi, q[2 * i] * ax + q[2 * i + 1] * ay);
    float blo = INFINITY, bhi = -INFINITY;
    for (float x : {box.x0, box.x1})
      for (float y : {box.y0, box.y1}) blo = std::min(blo, x * ax + y * ay), bhi = std::max(bhi, x * ax + y * ay);
    return hi <= blo || bhi <= lo;
  };
  if (parted(1, 0) || parted(0, 1)) return false;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const float ex = q[2 * j] - q[2 * i], ey = q[2 * j + 1] - q[2 * i + 1];
    if (ex * ex + ey * ey > 1e-12f && parted(-ey, ex)) return false;
  }
  return true;
}

}  // namespace

float LabelPlacement::halfChord(float cy, float r, float y0, float y1) {
  const float d = cy < y0 ? y0 - cy : cy > y1 ? cy - y1 : 0;
  return d < r ? std::sqrt(r * r - d * d) : -1;
}

bool LabelPlacement::Mark::lineMeets(const Box& box) const {
  switch (shape) {
    case Shape::Disc:
    case Shape::Box: return meets(box);
    case Shape::Line: {
      if (!(halfWidth > 0) && !(endHalfWidth > 0)) return segmentCrosses(x0, y0, x1, y1, box);
      const float dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
      if (!(length > 0)) {
        const float w = std::max(halfWidth, endHalfWidth);
        return Box{x0 - w, y0 - w, x0 + w, y0 + w}.meets(box);
      }
      // Across the stroke, a unit long.
      const float nx = -dy / length, ny = dx / length;
      const float quad[8] = {x0 + nx * halfWidth,    y0 + ny * halfWidth,    x1 + nx * endHalfWidth,
                             y1 + ny * endHalfWidth, x1 - nx * endHalfWidth, y1 - ny * endHalfWidth,
                             x0 - nx * halfWidth,    y0 - ny * halfWidth};
      return quadMeets(quad, box);
    }
  }
  return false;
}

void LabelPlacement::reset(float halfWidth, float halfHeight) {
  halfWidth = std::isfinite(halfWidth) ? std::max(halfWidth, 1.0f) : 1.0f;
  halfHeight = std::isfinite(halfHeight) ? std::max(halfHeight, 1.0f) : 1.0f;
  left_ = -halfWidth;
  bottom_ = -halfHeight;
  columns_ = std::clamp(int(std::ceil(2 * halfWidth / kCell)), 1, 256);
  rows_ = std::clamp(int(std::ceil(2 * halfHeight / kCell)), 1, 256);
  boxes_.clear();
  covers_.clear();
  overTheMap_.clear();
  rooms_.clear();
  marks_.clear();
  rings_.clear();
  outlines_.clear();
  outlineCentres_.clear();
  bodies_.clear();
  wideBodies_.clear();
  bodyReach_ = 0;
  roomsKept_ = true;
  nameGap_ = 0;
  // The cells keep their room from frame to frame while the view keeps its size.
  const std::size_t cells = std::size_t(columns_) * std::size_t(rows_);
  for (auto* grid : {&cells_, &bodyCells_, &outlineCells_}) {
    if (grid->size() != cells) grid->assign(cells, {});
    for (std::vector<uint32_t>& cell : *grid) cell.clear();
  }
}

// Truncation is the floor for the non-negative; anything left of the view (or not a
// number) falls in the first cell.
int LabelPlacement::column(float x) const {
  const float c = (x - left_) / kCell;
  return !(c >= 0) ? 0 : c >= float(columns_) ? columns_ - 1 : int(c);
}

int LabelPlacement::row(float y) const {
  const float r = (y - bottom_) / kCell;
  return !(r >= 0) ? 0 : r >= float(rows_) ? rows_ - 1 : int(r);
}

void LabelPlacement::file(uint32_t entry, float x0, float y0, float x1, float y1) {
  for (int r = row(y0); r <= row(y1); ++r)
    for (int c = column(x0); c <= column(x1); ++c)
      cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)].push_back(entry);
}

bool LabelPlacement::isFree(const Box& box) const { return isFree(box, kNoPoint, kNoPoint); }

bool LabelPlacement::isFree(const Box& box, float x, float y) const {
  if (cells_.empty()) return true;
  // Whether (x, y) is inside the outlines met so far (a few at most in one name's cells).
  struct Seen {
    int32_t outline;
    bool inside;
  };
  Seen seen[8];
  int nSeen = 0;
  auto around = [&](int32_t k) {
    for (int i = 0; i < nSeen; ++i)
      if (seen[i].outline == k) return seen[i].inside;
    const bool in = inside(k, x, y);
    if (nSeen < 8) seen[nSeen++] = {k, in};
    return in;
  };
  return !anyInCells(box, [&](uint32_t i) {
    if (!(i & kMarkBit)) return nameMeets(boxes_[i], box);
    const Mark& m = marks_[i & ~kMarkBit];
    return m.meets(box) && (m.outline < 0 || !around(m.outline)) && inTheWay(m) &&
           (m.shape != Mark::Shape::Box || x == kNoPoint || !aroundAnother(m, x, y) || meetsCorners(m, box));
  });
}

void LabelPlacement::setNameGap(float gap) { nameGap_ = std::isfinite(gap) ? std::clamp(gap, 0.0f, kCell / 2) : 0.0f; }

bool LabelPlacement::meetsAName(const Box& box) const {
  return anyInCells(box, [&](uint32_t i) { return !(i & kMarkBit) && nameMeets(boxes_[i], box); });
}

bool LabelPlacement::meetsAMarkOverTheMap(const Box& box) const {
  return anyInCells(box, [&](uint32_t i) {
    if (!(i & kMarkBit)) return false;
    // A body's figure holds all it covers; a ring holds less (a radiant's, nothing).
    const Mark& m = marks_[i & ~kMarkBit];
    const bool over = m.shape == Mark::Shape::Disc ? m.hold < m.x1 : m.shape == Mark::Shape::Box || m.outline < 0;
    return over && m.meets(box) && inTheWay(m);
  });
}

uint32_t LabelPlacement::take(const Box& box) {
  if (cells_.empty()) reset(1, 1);
  const auto index = uint32_t(boxes_.size());
  boxes_.push_back(box);
  // Filed a gap wider either side: a name beside it on its line, that near, finds it.
  file(index, box.x0 - nameGap_, box.y0, box.x1 + nameGap_, box.y1);
  return index;
}

void LabelPlacement::release(uint32_t index) {
  // An empty box meets none; its cells keep its entry, which no look finds in the way.
  if (index < boxes_.size()) boxes_[index] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
}

bool LabelPlacement::placeAll(const std::vector<Box>& boxes) {
  for (const Box& box : boxes)
    if (!isFree(box)) return false;
  for (const Box& box : boxes) take(box);
  return true;
}

// A name run out past the view's edge reads as another word ("hern δ-Aquariids"): a name
// is whole in the view or left out.
bool LabelPlacement::wholeInView(const std::vector<Box>& boxes) const {
  for (const Box& b : boxes)
    if (b.x0 < left_ || b.x1 > -left_ || b.y0 < bottom_ || b.y1 > -bottom_) return false;
  return true;
}

// A mark wholly beyond a cell's width off the view stands in no name's way: no name is
// laid out there.
bool LabelPlacement::inView(float x0, float y0, float x1, float y1) const {
  return x1 > left_ - kCell && x0 < -left_ + kCell && y1 > bottom_ - kCell && y0 < -bottom_ + kCell;
}

void LabelPlacement::markDisc(float x, float y, float radius, float hold) {
  if (!std::isfinite(x) || !std::isfinite(y) || !(radius > 0) || !std::isfinite(radius)) return;
  if (cells_.empty()) reset(1, 1);
  if (!inView(x - radius, y - radius, x + radius, y + radius)) return;
  file(uint32_t(marks_.size()) | kMarkBit, x - radius, y - radius, x + radius, y + radius);
  hold = std::isfinite(hold) ? std::clamp(hold, 0.0f, radius) : 0.0f;
  if (hold > 0 && hold < radius) rings_.push_back(uint32_t(marks_.size()));
  marks_.push_back({Mark::Shape::Disc, false, false, false, x, y, radius, 0, 0, hold, -1, 0});
}

void LabelPlacement::markBox(const Box& box, float hold) {
  if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1)) return;
  if (cells_.empty()) reset(1, 1);
  if (!inView(box.x0, box.y0, box.x1, box.y1)) return;
  file(uint32_t(marks_.size()) | kMarkBit, box.x0, box.y0, box.x1, box.y1);
  hold = std::isfinite(hold) ? std::max(hold, 0.0f) : 0.0f;
  if (hold > 0 && 2 * hold < std::min(box.x1 - box.x0, box.y1 - box.y0)) rings_.push_back(uint32_t(marks_.size()));
  marks_.push_back({Mark::Shape::Box, false, false, false, box.x0, box.y0, box.x1, box.y1, 0, hold, -1, 0});
}

void LabelPlacement::markCover(const Cover& cover) {
  rooms_.push_back(cover.room);
  const Box& d = cover.drawn;
  if (!(d.x0 < d.x1 && d.y0 < d.y1)) {
    markLetter(cover.room);
    return;
  }
  overTheMap_.push_back(cover);
  // What covers is what is drawn: a name keeps off the shape (an icon's round glow, the
  // compass's ring), not the square of its room round it.
  const float side = std::min(d.x1 - d.x0, d.y1 - d.y0);
  if (2 * cover.cornerRadius >= side - 0.01f && std::abs((d.x1 - d.x0) - (d.y1 - d.y0)) < 0.01f) {
    markDisc((d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2, side / 2, 0);
    covers_.push_back(d);
  } else {
    markLetter(d);
  }
}

void LabelPlacement::markLetter(const Box& box) {
  markBox(box, 0);
  covers_.push_back(box);
}

bool LabelPlacement::Cover::hides(float x, float y, float radius) const {
  if (!(drawn.x0 < drawn.x1 && drawn.y0 < drawn.y1)) return false;
  // How far inside the rounded box the point stands: the box is its inner box (inset by the
  // corners' radius) grown by that radius all round.
  const float r = std::clamp(cornerRadius, 0.0f, std::min(drawn.x1 - drawn.x0, drawn.y1 - drawn.y0) / 2);
  const float qx = std::abs(x - (drawn.x0 + drawn.x1) / 2) - ((drawn.x1 - drawn.x0) / 2 - r);
  const float qy = std::abs(y - (drawn.y0 + drawn.y1) / 2) - ((drawn.y1 - drawn.y0) / 2 - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  return outside < -std::max(radius, 0.0f);
}

bool LabelPlacement::underACover(float x, float y, float radius) const {
  for (const Cover& c : overTheMap_)
    if (c.hides(x, y, radius)) return true;
  return false;
}

bool LabelPlacement::roomHolding(float x, float y, Box& room) const {
  bool held = false;
  for (const Box& r : rooms_)
    if (x > r.x0 && x < r.x1 && y > r.y0 && y < r.y1) {
      room =
          held ? Box{std::min(room.x0, r.x0), std::min(room.y0, r.y0), std::max(room.x1, r.x1), std::max(room.y1, r.y1)}
               : r;
      held = true;
    }
  return held;
}

bool LabelPlacement::meetsACover(const Box& box) const {
  for (const Box& c : covers_)
    if (c.meets(box)) return true;
  return false;
}

void LabelPlacement::markRoom(float x, float y, float radius) {
  const std::size_t marks = marks_.size();
  markDisc(x, y, radius, 0);
  if (marks_.size() > marks) marks_.back().room = true;
}

void LabelPlacement::markLine(float x0, float y0, float x1, float y1, float halfWidth) {
  addLine(x0, y0, x1, y1, halfWidth, halfWidth, -1);
}

void LabelPlacement::markLine(float x0, float y0, float x1, float y1, float halfWidth, float endHalfWidth) {
  addLine(x0, y0, x1, y1, halfWidth, endHalfWidth, -1);
}

void LabelPlacement::addLine(float x0, float y0, float x1, float y1, float halfWidth, float endHalfWidth,
                             int32_t outline) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  halfWidth = std::isfinite(halfWidth) ? std::max(halfWidth, 0.0f) : 0.0f;
  endHalfWidth = std::isfinite(endHalfWidth) ? std::max(endHalfWidth, 0.0f) : 0.0f;
  if (cells_.empty()) reset(1, 1);
  // The square ends reach at most the wider half-width from either end, whatever the slant.
  const float w = std::max(halfWidth, endHalfWidth);
  const float l = std::min(x0, x1) - w, r = std::max(x0, x1) + w;
  const float b = std::min(y0, y1) - w, t = std::max(y0, y1) + w;
  if (!inView(l, b, r, t)) return;
  file(uint32_t(marks_.size()) | kMarkBit, l, b, r, t);
  marks_.push_back({Mark::Shape::Line, false, false, false, x0, y0, x1, y1, halfWidth, 0, outline, endHalfWidth});
}

void LabelPlacement::markOutline(const std::vector<float>& points, float x, float y) {
  const std::size_t n = points.size() / 2;
  if (n < 2) return;
  for (float v : points)
    if (!std::isfinite(v)) return;
  if (cells_.empty()) reset(1, 1);
  const auto k = int32_t(outlines_.size());
  outlines_.push_back(points);
  outlineCentres_.push_back({x, y});
  if (std::isfinite(x) && std::isfinite(y))
    outlineCells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))].push_back(uint32_t(k));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    addLine(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], 0, 0, k);
  }
}

const std::vector<float>* LabelPlacement::outlineOf(float x, float y) const {
  if (outlineCells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return nullptr;
  for (uint32_t k : outlineCells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))])
    if (std::abs(outlineCentres_[k][0] - x) <= kSamePoint && std::abs(outlineCentres_[k][1] - y) <= kSamePoint)
      return &outlines_[k];
  return nullptr;
}

// Even-odd rule: a ray from the point toward +x crosses the outline an odd number of times.
bool LabelPlacement::inside(int32_t k, float x, float y) const {
  if (k < 0 || std::size_t(k) >= outlines_.size() || !std::isfinite(x) || !std::isfinite(y)) return false;
  const std::vector<float>& o = outlines_[std::size_t(k)];
  const std::size_t n = o.size() / 2;
  bool in = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = o[2 * i], yi = o[2 * i + 1], xj = o[2 * j], yj = o[2 * j + 1];
    if ((yi > y) != (yj > y) && x < xj + (y - yj) / (yi - yj) * (xi - xj)) in = !in;
  }
  return in;
}

namespace {

// How far the box stands from a point (0 when it holds it).
float boxDistance(const LabelPlacement::Box& b, float x, float y) {
  return std::hypot(std::max({b.x0 - x, 0.0f, x - b.x1}), std::max({b.y0 - y, 0.0f, y - b.y1}));
}

// Whether a disc or box mark holds the point: the point stands within its hold of its centre
// (an opaque body's, at its centre).
bool holds(const LabelPlacement::Mark& m, float x, float y) {
  if (m.shape == LabelPlacement::Mark::Shape::Line) return false;
  const float cx = m.shape == LabelPlacement::Mark::Shape::Disc ? m.x0 : (m.x0 + m.x1) / 2;
  const float cy = m.shape == LabelPlacement::Mark::Shape::Disc ? m.y0 : (m.y0 + m.y1) / 2;
  const float hold = m.opaque ? LabelPlacement::kSamePoint : m.hold;
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) < hold * hold;
}

// Whether the mark holds less than it covers: a ring or corners around one object, not a
// symbol.
bool marksOne(const LabelPlacement::Mark& m) {
  if (!(m.hold > 0)) return false;
  if (m.shape == LabelPlacement::Mark::Shape::Disc) return m.hold < m.x1;
  return m.shape == LabelPlacement::Mark::Shape::Box && 2 * m.hold < std::min(m.x1 - m.x0, m.y1 - m.y0);
}

}  // namespace

void LabelPlacement::markBody(float x, float y, float radius, bool bright) {
  addBody(x, y, radius, false, false, bright);
}

void LabelPlacement::markOpaqueBody(float x, float y, float radius) { addBody(x, y, radius, true, false); }

void LabelPlacement::markSymbol(float x, float y, float radius) { addBody(x, y, radius, false, true); }

void LabelPlacement::addBody(float x, float y, float radius, bool opaque, bool symbol, bool bright) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return;
  radius = std::max(radius, 0.0f);
  if (radius > 0) {
    const std::size_t marks = marks_.size();
    markDisc(x, y, radius, radius);
    if (marks_.size() > marks) marks_.back().opaque = opaque, marks_.back().symbol = symbol;
  }
  if (cells_.empty()) reset(1, 1);
  // Names reach a little past the view, and look a little further for the bodies by them.
  if (!inView(x - radius - kCell, y - radius - kCell, x + radius + kCell, y + radius + kCell)) return;
  const auto index = uint32_t(bodies_.size());
  bodies_.push_back({x, y, radius, opaque, symbol, bright});
  if (radius > kCell) {
    wideBodies_.push_back(index);
    return;
  }
  bodyCells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))].push_back(index);
  bodyReach_ = std::max(bodyReach_, radius);
}

float LabelPlacement::ownDistance(const Box& box, float x, float y, bool rings) const {
  // The object's own figure: its point, and the symbols, ring or corners that hold it.
  float own = boxDistance(box, x, y);
  for (uint32_t i : cells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))]) {
    if (!(i & kMarkBit)) continue;
    const Mark& m = marks_[i & ~kMarkBit];
    if (!holds(m, x, y) || (!rings && marksOne(m))) continue;
    // A symbol or disc is the object's figure when the object stands well inside it; one
    // at whose rim it stands would take the name from it.
    if (m.shape == Mark::Shape::Disc && !marksOne(m) && std::hypot(x - m.x0, y - m.y0) > m.x1 / 2) continue;
    if (m.shape == Mark::Shape::Disc)
      own = std::min(own, std::max(boxDistance(box, m.x0, m.y0) - m.x1, 0.0f));
    else
      own = std::min(own, std::hypot(std::max({m.x0 - box.x1, 0.0f, box.x0 - m.x1}),
                                     std::max({m.y0 - box.y1, 0.0f, box.y0 - m.y1})));
  }
  return own;
}

bool LabelPlacement::standsBy(const Box& box, float x, float y, float ratio, float margin) const {
  if (bodies_.empty() || !std::isfinite(x) || !std::isfinite(y)) return true;
  // By default any other body less than one and a half times as far fails the name, and
  // one less than two points further still: a name a point from its own figure and two
  // from another's touches both. Those within that reach of the box are looked at (their
  // centres, plus the largest radius).
  const float enough = ratio * ownDistance(box, x, y) + margin;
  return nearestOtherRim(box, x, y, enough + bodyReach_, enough) >= enough;
}

bool LabelPlacement::standsBy(const std::vector<Box>& boxes, float x, float y, float ratio, float margin) const {
  if (boxes.size() == 1) return standsBy(boxes.front(), x, y, ratio, margin);
  if (bodies_.empty() || boxes.empty() || !std::isfinite(x) || !std::isfinite(y)) return true;
  // The name is as near its object as its nearest glyph; no glyph as near another body.
  float own = INFINITY;
  for (const Box& b : boxes) own = std::min(own, ownDistance(b, x, y));
  const float enough = ratio * own + margin;
  for (const Box& b : boxes)
    if (nearestOtherRim(b, x, y, enough + bodyReach_, enough) < enough) return false;
  return true;
}

bool LabelPlacement::bodyHolding(float x, float y, std::array<float, 2>& centre) const {
  if (cells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return false;
  float widest = 0;
  for (uint32_t i : cells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))]) {
    if (!(i & kMarkBit)) continue;
    // A body's disc holds all it covers (a ring, less).
    const Mark& m = marks_[i & ~kMarkBit];
    if (m.shape != Mark::Shape::Disc || m.hold < m.x1 || m.x1 <= widest) continue;
    // Inside by a point at least: the drawn shapes' rims lie within a point of the disc's.
    const float inside = m.x1 - 1;
    if (!(inside > 0) || (x - m.x0) * (x - m.x0) + (y - m.y0) * (y - m.y0) >= inside * inside) continue;
    widest = m.x1, centre = {m.x0, m.y0};
  }
  return widest > 0;
}

namespace {

// Whether the body is the figure of the object at (x, y): it stands there, or the object
// stands well inside it and it does not hide it (one at whose rim it stands is another).
bool figureOf(const LabelPlacement::Body& b, float x, float y) {
  const float ax = b.x - x, ay = b.y - y, apart2 = ax * ax + ay * ay;
  return apart2 <= LabelPlacement::kSamePoint * LabelPlacement::kSamePoint ||
         (!b.opaque && 4 * apart2 < b.radius * b.radius);
}

}  // namespace

bool LabelPlacement::standsByOneOf(const Box& box, const std::vector<std::array<float, 2>>& objects, float ratio,
                                   float margin, bool symbolsOnly) const {
  if (bodies_.empty()) return true;
  float own = INFINITY;
  for (const std::array<float, 2>& o : objects)
    if (std::isfinite(o[0]) && std::isfinite(o[1])) own = std::min(own, ownDistance(box, o[0], o[1], false));
  if (!std::isfinite(own)) return true;
  const float enough = ratio * own + margin;
  auto isOwn = [&](const Body& b) {
    if (symbolsOnly && !b.symbol) return true;
    for (const std::array<float, 2>& o : objects)
      if (figureOf(b, o[0], o[1])) return true;
    return false;
  };
  return nearestOtherRimOf(box, isOwn, enough + bodyReach_, enough) >= enough;
}

bool LabelPlacement::tipMarks(const Box& tip, float x, float y, float radius, float margin) const {
  if (bodies_.empty() || !std::isfinite(x) || !std::isfinite(y)) return true;
  const float enough = ownDistance(tip, x, y) + margin;
  auto isOwn = [&](const Body& b) {
    const float ax = b.x - x, ay = b.y - y, apart2 = ax * ax + ay * ay;
    return figureOf(b, x, y) || (!b.opaque && apart2 < b.radius * b.radius) || apart2 < radius * radius;
  };
  if (nearestOtherRimOf(tip, isOwn, enough + bodyReach_, enough) < enough) return false;
  // The bright stars against the body's disc (or the ring marking it) alone.
  const float body = markedAround(x, y) ? ownDistance(tip, x, y) : std::max(boxDistance(tip, x, y) - radius, 0.0f);
  const float clear = body + std::min(margin, kSamePoint);
  auto notBright = [&](const Body& b) { return !b.bright || isOwn(b); };
  return nearestOtherRimOf(tip, notBright, clear + bodyReach_, clear) >= clear;
}

bool LabelPlacement::readsAsTheHeart(const Box& box, float x, float y) const {
  constexpr float kLead = 1;  // point
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  for (uint32_t k : rings_) {
    const Mark& m = marks_[k];
    if (!holds(m, x, y)) continue;
    // The bodies whose centre the ring or corners enclose, other than the object and
    // those they hold as well (as near their centre as it: nothing tells it from them).
    const bool disc = m.shape == Mark::Shape::Disc;
    const float x0 = disc ? m.x0 - m.x1 : m.x0, y0 = disc ? m.y0 - m.x1 : m.y0;
    const float x1 = disc ? m.x0 + m.x1 : m.x1, y1 = disc ? m.y0 + m.x1 : m.y1;
    const float own = ownDistance(box, x, y, false) + kLead;
    auto nearer = [&](const Body& b) {
      if (figureOf(b, x, y) || holds(m, b.x, b.y)) return false;
      const bool inside = disc ? (b.x - m.x0) * (b.x - m.x0) + (b.y - m.y0) * (b.y - m.y0) < m.x1 * m.x1
                               : b.x > x0 && b.x < x1 && b.y > y0 && b.y < y1;
      return inside && boxDistance(box, b.x, b.y) - b.radius < own;
    };
    for (uint32_t i : wideBodies_)
      if (nearer(bodies_[i])) return false;
    for (int r = row(y0); r <= row(y1); ++r)
      for (int c = column(x0); c <= column(x1); ++c)
        for (uint32_t i : bodyCells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)])
          if (nearer(bodies_[i])) return false;
  }
  return true;
}

float LabelPlacement::nearestOtherRim(const Box& box, float x, float y, float look, float enough, bool symbols) const {
  // A body the object stands well inside is its figure, unless it hides the object; one
  // at whose rim it stands is another.
  return nearestOtherRimOf(
      box, [&](const Body& b) { return (b.symbol && !symbols) || figureOf(b, x, y); }, look, enough);
}

template <class IsOwn>
float LabelPlacement::nearestOtherRimOf(const Box& box, const IsOwn& isOwn, float look, float enough) const {
  float nearest = look;
  // Whether the body is another than the object and its rim nearer the box than the
  // nearest so far; then whether that rim is nearer than `enough`.
  auto nearer = [&](const Body& b) {
    if (isOwn(b)) return false;
    // Its rim is nearer than the nearest so far only when its centre is within that
    // and its radius of the box: the root is taken for those alone.
    const float dx = std::max({box.x0 - b.x, 0.0f, b.x - box.x1}), dy = std::max({box.y0 - b.y, 0.0f, b.y - box.y1});
    const float reach = nearest + b.radius, d2 = dx * dx + dy * dy;
    if (reach < 0 || d2 >= reach * reach) return false;
    nearest = std::min(nearest, std::sqrt(d2) - b.radius);
    return nearest < enough;
  };
  for (uint32_t i : wideBodies_)
    if (nearer(bodies_[i])) return nearest;
  const int r0 = row(box.y0 - look), r1 = row(box.y1 + look);
  const int c0 = column(box.x0 - look), c1 = column(box.x1 + look);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      // A cell further from the box than the nearest rim found and the largest radius
      // holds no nearer rim (the border cells hold the bodies past the view as well; a
      // hundredth of a point spares the rounding of a centre filed on a cell's edge).
      constexpr float kSlack = 0.01f;
      const float cellX0 = left_ + float(c) * kCell - kSlack, cellY0 = bottom_ + float(r) * kCell - kSlack;
      const float gapX = std::max({cellX0 - box.x1, 0.0f, box.x0 - (cellX0 + kCell + 2 * kSlack)});
      const float gapY = std::max({cellY0 - box.y1, 0.0f, box.y0 - (cellY0 + kCell + 2 * kSlack)});
      const float within = nearest + bodyReach_;
      if (within < 0) return nearest;  // no rim is nearer than a rim across the box
      const bool border = c == 0 || r == 0 || c == columns_ - 1 || r == rows_ - 1;
      if (!border && gapX * gapX + gapY * gapY >= within * within) continue;
      for (uint32_t i : bodyCells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)])
        if (nearer(bodies_[i])) return nearest;
    }
  return nearest;
}

float LabelPlacement::leadOverOthers(const Box& box, float x, float y, float ratio, float margin) const {
  return lead(box, x, y, ratio, margin, true);
}

float LabelPlacement::leadOverStars(const Box& box, float x, float y, float ratio, float margin) const {
  return lead(box, x, y, ratio, margin, false);
}

float LabelPlacement::lead(const Box& box, float x, float y, float ratio, float margin, bool symbols) const {
  constexpr float kFar = 1.0e6f;
  if (bodies_.empty() || !std::isfinite(x) || !std::isfinite(y)) return kFar;
  // The nearest other body's rim against `ratio` times the box's distance from the
  // object's figure and the margin; bodies further than twice that are not looked for.
  const float enough = ratio * ownDistance(box, x, y) + margin;
  const float reach = 2 * std::max(enough, 1.0f) + bodyReach_;
  const float nearest = nearestOtherRim(box, x, y, reach, -INFINITY, symbols);
  return nearest >= reach ? kFar : nearest - enough;
}

float LabelPlacement::leadOverStarsAcrossDots(const Box& box, float x, float y, float figure, float margin,
                                              bool underTheName) const {
  constexpr float kFar = 1.0e6f;
  if (bodies_.empty() || !std::isfinite(x) || !std::isfinite(y)) return kFar;
  const float enough = ownDistance(box, x, y) + margin;
  const float reach = 2 * std::max(enough, 1.0f) + bodyReach_;
  // The box's point nearest the object, and how far from it.
  const float nx = std::clamp(x, box.x0, box.x1), ny = std::clamp(y, box.y0, box.y1);
  const float nearOwn = std::hypot(nx - x, ny - y);
  // A dot the box only grazes, within half a point of its rim, stands beside the name rather
  // than under it: it is a body the name is read against like any other.
  constexpr float kGrazed = 0.5f;
  auto crossed = [&](const Body& b) {
    if (b.symbol || b.opaque || b.radius >= figure - kPlainlyNarrower) return false;
    const float dx = std::max({box.x0 - b.x, 0.0f, b.x - box.x1}), dy = std::max({box.y0 - b.y, 0.0f, b.y - box.y1});
    const float into = b.radius > kGrazed ? b.radius - kGrazed : b.radius;
    if (dx * dx + dy * dy <= into * into && std::hypot(nx - b.x, ny - b.y) > nearOwn) return true;
    // A dot whose centre the name's box holds is written over: the name reads over it.
    if (underTheName && b.x > box.x0 && b.x < box.x1 && b.y > box.y0 && b.y < box.y1) return true;
    // A dot overlapping the star's disc is drawn as a bump on its rim: part of its figure.
    const float touching = figure + b.radius;
    return (b.x - x) * (b.x - x) + (b.y - y) * (b.y - y) < touching * touching;
  };
  const float nearest = nearestOtherRimOf(
      box, [&](const Body& b) { return b.symbol || figureOf(b, x, y) || crossed(b); }, reach, -INFINITY);
  return nearest >= reach ? kFar : nearest - enough;
}

float LabelPlacement::discAt(float x, float y) const {
  if (bodyCells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return 0;
  float radius = 0;
  auto consider = [&](const Body& b) {
    if (!b.symbol && !b.opaque && std::abs(b.x - x) <= kSamePoint && std::abs(b.y - y) <= kSamePoint)
      radius = std::max(radius, b.radius);
  };
  for (uint32_t i : wideBodies_) consider(bodies_[i]);
  // A centre within a cell's rounding of the point may be filed in the next cell.
  for (int r = row(y - kSamePoint), r1 = row(y + kSamePoint); r <= r1; ++r)
    for (int c = column(x - kSamePoint), c1 = column(x + kSamePoint); c <= c1; ++c)
      for (uint32_t i : bodyCells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)]) consider(bodies_[i]);
  return radius;
}

float LabelPlacement::leadOverDiscs(const Box& box, float x, float y, bool dotsOnItsRim, const Box* name) const {
  constexpr float kFar = 1.0e6f;
  if (bodies_.empty() || !std::isfinite(x) || !std::isfinite(y)) return kFar;
  const float own = boxDistance(box, x, y);
  const float ownRadius = discAt(x, y);
  float nearest = own + kFar;
  auto consider = [&](const Body& b) {
    if (b.symbol || !(b.radius > 0)) return;
    const float ax = b.x - x, ay = b.y - y, apart = std::max(std::max(ownRadius, b.radius), kSamePoint);
    if (ax * ax + ay * ay <= apart * apart) return;
    // A star's dot plainly narrower than the disc and overlapping it is drawn as a bump on
    // the disc's rim, not as a body of its own beside it.
    const float touching = ownRadius + b.radius;
    if (dotsOnItsRim && !b.opaque && b.radius < ownRadius - kPlainlyNarrower && ax * ax + ay * ay < touching * touching)
      return;
    // So is one the name is written over, its centre under the name's box.
    if (name && !b.opaque && b.radius < ownRadius - kPlainlyNarrower && b.x > name->x0 && b.x < name->x1 &&
        b.y > name->y0 && b.y < name->y1)
      return;
    nearest = std::min(nearest, boxDistance(box, b.x, b.y));
  };
  for (uint32_t i : wideBodies_) consider(bodies_[i]);
  // A centre nearer the box than `own` lies within `own` of it: the cells that far round
  // the box hold every one that matters.
  const float look = own + 1;
  for (int r = row(box.y0 - look), r1 = row(box.y1 + look); r <= r1; ++r)
    for (int c = column(box.x0 - look), c1 = column(box.x1 + look); c <= c1; ++c)
      for (uint32_t i : bodyCells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)]) consider(bodies_[i]);
  return nearest - own;
}

bool LabelPlacement::isFreeOverSymbols(const Box& box, float x, float y) const {
  return !anyInCells(box, [&](uint32_t i) {
    if (!(i & kMarkBit)) return nameMeets(boxes_[i], box);
    const Mark& m = marks_[i & ~kMarkBit];
    return !m.symbol && m.outline < 0 && m.meets(box) && inTheWay(m) &&
           (m.shape != Mark::Shape::Box || x == kNoPoint || !aroundAnother(m, x, y));
  });
}

bool LabelPlacement::isFreeOverStarsPlainlyNarrowerThan(const Box& box, float figure, bool symbolsToo) const {
  const float radius = figure - kPlainlyNarrower;
  return !anyInCells(box, [&](uint32_t i) {
    if (!(i & kMarkBit)) return nameMeets(boxes_[i], box);
    const Mark& m = marks_[i & ~kMarkBit];
    if (symbolsToo && (m.symbol || m.outline >= 0)) return false;
    // A star's disc: the round mark of a body holding what it covers, neither opaque nor a symbol.
    const bool star = m.shape == Mark::Shape::Disc && !m.opaque && !m.symbol && !m.room && m.hold >= m.x1;
    return !(star && m.x1 < radius) && m.meets(box) && inTheWay(m);
  });
}

bool LabelPlacement::markedAround(float x, float y) const {
  if (cells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return false;
  for (uint32_t i : cells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))])
    if ((i & kMarkBit) && marksOne(marks_[i & ~kMarkBit]) && holds(marks_[i & ~kMarkBit], x, y)) return true;
  return false;
}

std::vector<LabelPlacement::Heart> LabelPlacement::hearts() const {
  std::vector<Heart> out;
  for (const Mark& m : marks_)
    if (marksOne(m))
      out.push_back(m.shape == Mark::Shape::Disc ? Heart{m.x0, m.y0, m.hold}
                                                 : Heart{(m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2, m.hold});
  return out;
}

float LabelPlacement::clearOfMarksAround(float x, float y, float y0, float y1, int side) const {
  float edge = x;
  if (cells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return edge;
  // A mark of the point covers it: it reaches into the point's cell.
  for (uint32_t i : cells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))]) {
    if (!(i & kMarkBit)) continue;
    const Mark& m = marks_[i & ~kMarkBit];
    if (m.shape == Mark::Shape::Line) continue;
    if (!holds(m, x, y)) continue;
    float reach = -1;  // how far right (or left) of x the mark stands across the band
    if (m.shape == Mark::Shape::Disc) {
      const float h = halfChord(m.y0, m.x1, y0, y1);
      if (h >= 0) reach = side > 0 ? m.x0 + h - x : x - (m.x0 - h);
    } else if (y1 > m.y0 && y0 < m.y1) {
      reach = side > 0 ? m.x1 - x : x - m.x0;
    }
    if (reach > 0) edge = side > 0 ? std::max(edge, x + reach) : std::min(edge, x - reach);
  }
  return edge;
}

float LabelPlacement::reachOfMarksAround(float x, float y) const {
  float reach = 0;
  if (cells_.empty() || !std::isfinite(x) || !std::isfinite(y)) return reach;
  for (uint32_t i : cells_[std::size_t(row(y)) * std::size_t(columns_) + std::size_t(column(x))]) {
    if (!(i & kMarkBit)) continue;
    const Mark& m = marks_[i & ~kMarkBit];
    if (!holds(m, x, y)) continue;
    if (m.shape == Mark::Shape::Disc)
      reach = std::max(reach, std::hypot(m.x0 - x, m.y0 - y) + m.x1);
    else
      reach = std::max(reach, std::hypot(std::max(x - m.x0, m.x1 - x), std::max(y - m.y0, m.y1 - y)));
  }
  return reach;
}

}  // namespace velmora
