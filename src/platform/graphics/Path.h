#pragma once
// A recorded path in user-space points, replayed by Context::addPath (views use it
// for their mask shapes).
#include <vector>

#include "platform/graphics/Geometry.h"

namespace velmora::graphics {

class Path {
 public:
  enum class Op { Move, Line, Curve, Close };
  struct Element {
    Op op;
    Point p[3];
  };

  void moveTo(Point p) { elements_.push_back({Op::Move, {p, {}, {}}}); }
  void lineTo(Point p) { elements_.push_back({Op::Line, {p, {}, {}}}); }
  void curveTo(Point c1, Point c2, Point end) { elements_.push_back({Op::Curve, {c1, c2, end}}); }
  void close() { elements_.push_back({Op::Close, {}}); }
  void addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
  }
  void addPolygon(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) i == 0 ? moveTo(points[i]) : lineTo(points[i]);
    if (!points.empty()) close();
  }
  bool empty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // Even-odd/non-zero aside, whether a point lies inside the closed polygon of the path's
  // straight segments (curves count by their end points); used for hit-testing masks.
  bool contains(Point p) const;

 private:
  std::vector<Element> elements_;
};

}  // namespace velmora::graphics
