#include "skymap/LabelPlacement.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void LabelPlacement::reset(float halfWidth, float halfHeight) {
  halfWidth = std::isfinite(halfWidth) ? std::max(halfWidth, 1.0f) : 1.0f;
  halfHeight = std::isfinite(halfHeight) ? std::max(halfHeight, 1.0f) : 1.0f;
  left_ = -halfWidth;
  bottom_ = -halfHeight;
  columns_ = std::clamp(int(std::ceil(2 * halfWidth / kCell)), 1, 256);
  rows_ = std::clamp(int(std::ceil(2 * halfHeight / kCell)), 1, 256);
  boxes_.clear();
  cells_.assign(std::size_t(columns_) * std::size_t(rows_), {});
}

int LabelPlacement::column(float x) const {
  const float c = std::floor((x - left_) / kCell);
  return c < 0 ? 0 : c >= float(columns_) ? columns_ - 1 : int(c);
}

int LabelPlacement::row(float y) const {
  const float r = std::floor((y - bottom_) / kCell);
  return r < 0 ? 0 : r >= float(rows_) ? rows_ - 1 : int(r);
}

bool LabelPlacement::isFree(const Box& box) const {
  if (cells_.empty()) return true;
  for (int r = row(box.y0); r <= row(box.y1); ++r)
    for (int c = column(box.x0); c <= column(box.x1); ++c)
      for (uint32_t i : cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)])
        if (boxes_[i].meets(box)) return false;
  return true;
}

void LabelPlacement::take(const Box& box) {
  if (cells_.empty()) reset(1, 1);
  const auto index = uint32_t(boxes_.size());
  boxes_.push_back(box);
  for (int r = row(box.y0); r <= row(box.y1); ++r)
    for (int c = column(box.x0); c <= column(box.x1); ++c)
      cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)].push_back(index);
}

bool LabelPlacement::placeAll(const std::vector<Box>& boxes) {
  for (const Box& box : boxes)
    if (!isFree(box)) return false;
  for (const Box& box : boxes) take(box);
  return true;
}

}  // namespace velmora
