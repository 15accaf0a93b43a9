/*
 * Draws a closed loop of points, computed once at construction, in the colour and opacity of a
 * fade tied to a settings key.
 */
#include "skymap/MeridianCircleRenderer.h"

#include <GLES/gl.h>

#include "skymap/GridGeometry.h"

namespace velmora {

MeridianCircleRenderer::MeridianCircleRenderer() {
  element_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"MeridianCircle", 5, 253, 161, 69});
  GridGeometry::meridianCircle(circleVertices_.data(), kCircleVertices);
}

MeridianCircleRenderer::~MeridianCircleRenderer() = default;

void MeridianCircleRenderer::drawMeridianCircle() {
  float a = element_->alpha();
  // Negated so that a NaN alpha skips the draw as well.
  if (!(a > 0)) return;
  element_->setColor(a);
  glLineWidth(2);
  glVertexPointer(3, GL_FLOAT, 0, circleVertices_.data());
  glDrawArrays(GL_LINE_LOOP, 0, kCircleVertices);
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
