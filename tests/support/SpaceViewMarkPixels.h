#pragma once
// Where the space view draws a find's mark, and what of it a frame shows: the mark's
// square in pixels of a view, and the orange pixels (the finder's colour) inside it.
// Header only: a test program that includes it links the space view's library.
#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora::testing {

// The mark's square on a view: its centre (x, y from the top left) and half its side
// with two pixels to spare, pixels.
struct MarkSquare {
  double x = 0, y = 0;
  int half = 0;
};

inline MarkSquare markSquare(const SpaceViewTargetManager& mark, const ui::View& view) {
  const SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  const double w = view.bounds().size.width, h = view.bounds().size.height;
  const float half = SpaceViewTargetManager::kTargetSize / 2;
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

}  // namespace velmora::testing
