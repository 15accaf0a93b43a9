/*
 * Answers whether a rectangle meets any of a set of parts by looking only at those listed in the
 * grid cells it covers. The constructor finds the extent around the parts, divides it into cells
 * and lists each part's index in every cell it touches; meets then reads that grid, which never
 * changes afterwards.
 */
#include "platform/ui/ComposedParts.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

ComposedParts::ComposedParts(std::vector<graphics::Rect> rects) : rects_(std::move(rects)) {
  if (rects_.empty()) return;
  double x0 = rects_[0].minX(), y0 = rects_[0].minY(), x1 = rects_[0].maxX(), y1 = rects_[0].maxY();
  for (const graphics::Rect& r : rects_) {
    x0 = std::min(x0, r.minX());
    y0 = std::min(y0, r.minY());
    x1 = std::max(x1, r.maxX());
    y1 = std::max(y1, r.maxY());
  }
  extent_ = {x0, y0, x1 - x0, y1 - y0};
  // At least one column and row, so that cellAlong has a valid range even for parts of zero width
  // or height.
  columns_ = std::max(1, int(std::ceil(extent_.width() / kCell)));
  rows_ = std::max(1, int(std::ceil(extent_.height() / kCell)));
  cells_.resize(std::size_t(columns_) * std::size_t(rows_));
  for (int k = 0; k < int(rects_.size()); ++k) {
    const graphics::Rect& r = rects_[std::size_t(k)];
    const int cx1 = cellAlong(r.maxX() - extent_.minX(), columns_), cy1 = cellAlong(r.maxY() - extent_.minY(), rows_);
    for (int cy = cellAlong(r.minY() - extent_.minY(), rows_); cy <= cy1; ++cy)
      for (int cx = cellAlong(r.minX() - extent_.minX(), columns_); cx <= cx1; ++cx)
        cells_[std::size_t(cy) * std::size_t(columns_) + std::size_t(cx)].push_back(k);
  }
}

// The clamp keeps far edges and overhanging queries in the grid: with an extent 128 wide there are
// 2 columns, and v = 128 gives 2, clamped to 1.
int ComposedParts::cellAlong(double v, int count) const { return std::clamp(int(std::floor(v / kCell)), 0, count - 1); }

bool ComposedParts::meets(const graphics::Rect& r) const {
  if (rects_.empty() || !r.intersects(extent_)) return false;
  const int cx1 = cellAlong(r.maxX() - extent_.minX(), columns_), cy1 = cellAlong(r.maxY() - extent_.minY(), rows_);
  for (int cy = cellAlong(r.minY() - extent_.minY(), rows_); cy <= cy1; ++cy)
    for (int cx = cellAlong(r.minX() - extent_.minX(), columns_); cx <= cx1; ++cx)
      for (int k : cells_[std::size_t(cy) * std::size_t(columns_) + std::size_t(cx)])
        if (rects_[std::size_t(k)].intersects(r)) return true;
  return false;
}

}  // namespace velmora::ui
