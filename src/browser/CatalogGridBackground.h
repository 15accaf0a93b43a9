#pragma once
// The catalogue browser's thin grid: lines every 30 points across the whole screen,
// never on the screen's edges, stroked 0.5 points wide without anti-aliasing in the
// shared look's first holographic colour at alpha 0.2. Both orientations' lines are
// built once, from the main screen, when the view is made; drawing picks the one of the
// interface orientation of the moment. It takes no touches. Main thread only.
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/ui/View.h"

namespace velmora {

class CatalogGridBackground : public ui::View {
 public:
  static constexpr double kSpacing = 30;     // points
  static constexpr double kLineWidth = 0.5;  // points
  static constexpr double kAlpha = 0.2;

  explicit CatalogGridBackground(ui::Rect frame);

  // Positions 30, 60, ... strictly inside (0, extent), points.
  static std::vector<double> linePositions(double extent);

  void createGrid();
  void layoutSubviews() override { setNeedsDisplay(); }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  graphics::Color gridColor_;
  graphics::Path portraitPath_, landscapePath_;
};

}  // namespace velmora
