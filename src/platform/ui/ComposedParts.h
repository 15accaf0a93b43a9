#pragma once
// The parts of the screen a composition draws when only they changed: rectangles in
// screen points, with a grid over them to tell at once whether a rectangle meets one (a
// view whose content meets none has nothing to draw in that composition).
//
//   ComposedParts(rects)   the parts (a few hundred: the places of a drifting star field)
//   rects                  the parts as given
//   meets(rect)            whether `rect` (screen points) meets one of them
#include <vector>

#include "platform/graphics/Geometry.h"

namespace velmora::ui {

class ComposedParts {
 public:
  explicit ComposedParts(std::vector<graphics::Rect> rects);
  const std::vector<graphics::Rect>& rects() const { return rects_; }
  bool meets(const graphics::Rect& r) const;

 private:
  static constexpr double kCell = 64;  // points a side of a cell of the grid
  int cellAlong(double v, int count) const;
  std::vector<graphics::Rect> rects_;
  graphics::Rect extent_;  // around every part
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<int>> cells_;  // the parts meeting each cell, row by row
};

}  // namespace velmora::ui
