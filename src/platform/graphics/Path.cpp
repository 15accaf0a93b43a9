/*
 * Decides whether a point lies in a recorded path by replaying its elements in order and summing
 * the signed crossings of a ray running right from the point. A non-zero sum means inside.
 */
#include "platform/graphics/Path.h"

namespace velmora::graphics {

bool Path::contains(Point p) const {
  // Non-zero winding over every subpath, closing each one implicitly.
  int winding = 0;
  Point start{}, last{};
  bool open = false;
  auto edge = [&](Point a, Point b) {
    // Half-open in y, so a vertex on the ray shared by two rising edges counts once and horizontal
    // edges count nothing. For (5,5) in a rect from (0,0) to (10,10), the right edge gives 50 > 0,
    // so winding is 1.
    if (a.y <= p.y) {
      if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
    } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
      --winding;
    }
  };
  for (const Element& e : elements_) {
    switch (e.op) {
      case Op::Move:
        if (open) edge(last, start);
        start = last = e.p[0];
        open = true;
        break;
      case Op::Line:
        edge(last, e.p[0]);
        last = e.p[0];
        break;
      case Op::Curve:
        edge(last, e.p[2]);
        last = e.p[2];
        break;
      case Op::Close:
        if (open) edge(last, start);
        last = start;
        open = false;
        break;
    }
  }
  if (open) edge(last, start);
  return winding != 0;
}

}  // namespace velmora::graphics
