#include "browser/CatalogGridBackground.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

// Vertical lines over `width` and horizontal ones over `height`, each spanning the other side.
graphics::Path gridPath(double width, double height) {
  graphics::Path path;
  for (double x : CatalogGridBackground::linePositions(width)) {
    path.moveTo({x, 0});
    path.lineTo({x, height});
  }
  for (double y : CatalogGridBackground::linePositions(height)) {
    path.moveTo({0, y});
    path.lineTo({width, y});
  }
  return path;
}

}  // namespace

CatalogGridBackground::CatalogGridBackground(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  // Lines a screen apart: drawn into each composition rather than kept as a picture.
  setDrawsIntoComposition(true);
  gridColor_ = MenuAppearanceProxy::proxy().holo1Color();
  gridColor_.alpha = kAlpha;
  createGrid();
}

std::vector<double> CatalogGridBackground::linePositions(double extent) {
  std::vector<double> positions;
  // Whole multiples, counted rather than summed, so that no rounding puts a line on the edge.
  for (int i = 1; i * kSpacing < extent; ++i) positions.push_back(i * kSpacing);
  return positions;
}

void CatalogGridBackground::createGrid() {
  graphics::Rect screen = ui::Screen::main().bounds();
  double shorter = std::min(screen.size.width, screen.size.height);
  double longer = std::max(screen.size.width, screen.size.height);
  portraitPath_ = gridPath(shorter, longer);
  landscapePath_ = gridPath(longer, shorter);
}

void CatalogGridBackground::drawRect(graphics::Context& context, const ui::Rect&) {
  bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  context.save();
  // Without anti-aliasing a half-point line centred on a pixel edge covers no pixel centre
  // on a one-pixel-per-point screen and would vanish: at least one pixel wide, moved half
  // a pixel so that it covers the pixel starting at its position.
  double pixel = 1 / contentScaleFactor();
  context.translate(pixel / 2, pixel / 2);
  context.setShouldAntialias(false);
  context.setLineWidth(std::max(kLineWidth, pixel));
  context.setStrokeColor(gridColor_);
  context.addPath(landscape ? landscapePath_ : portraitPath_);
  context.strokePath();
  context.restore();
}

}  // namespace velmora
