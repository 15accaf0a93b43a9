#pragma once
// Where one frame's map names already stand, so that a name placed later covers none of
// them: boxes in the flat projection (points from the view's centre, y up), looked up in a
// grid of cells over the view, so that a frame of a thousand names stays cheap.
//
//   reset(halfWidth, halfHeight)   a new frame over a view of that size: no box taken
//   isFree(box)                    meets no box taken (boxes that only touch do not meet)
//   take(box)                      the box is taken
//   placeAll(boxes)                takes the boxes of one name when all of them are free
//   boxes()                        the boxes taken, in order
//
// A name written along a slanted line is a box per glyph rather than one box around it
// all, which would take the room of its neighbours above and below.
//
// Boxes reaching past the view are kept in its border cells. Main thread.
#include <cstdint>
#include <vector>

namespace velmora {

class LabelPlacement {
 public:
  struct Box {
    float x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };

  void reset(float halfWidth, float halfHeight);
  bool isFree(const Box& box) const;
  void take(const Box& box);
  bool placeAll(const std::vector<Box>& boxes);
  const std::vector<Box>& boxes() const { return boxes_; }  // in the order taken

 private:
  static constexpr float kCell = 48;  // points
  int column(float x) const;
  int row(float y) const;

  float left_ = 0, bottom_ = 0;
  int columns_ = 1, rows_ = 1;
  std::vector<Box> boxes_;
  std::vector<std::vector<uint32_t>> cells_;  // per cell, the boxes reaching into it
};

}  // namespace velmora
