/*
 * Draws a circle around the zenith by lifting and shrinking one horizontal circle computed in the
 * constructor, with its fading left to a GridLineFade.
 */
#include "skymap/ZenithCircleRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "skymap/GridGeometry.h"

namespace velmora {

ZenithCircleRenderer::ZenithCircleRenderer() {
  element_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"ZenithCircle", 41, 311, 219, 127});
  GridGeometry::horizontalCircle(circleVertices_.data(), kCircleVertices);
}

ZenithCircleRenderer::~ZenithCircleRenderer() = default;

void ZenithCircleRenderer::drawZenithCircle() {
  float a = element_->alpha();
  // Written this way, a NaN alpha is turned away too.
  if (!(a > 0)) return;
  element_->setColor(a);
  glLineWidth(2);
  double radius = kRadiusDegrees * kDegToRad;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // For 10 degrees, a unit circle is lifted to y = 0.985 and shrunk to radius 0.174, which keeps
  // it on the unit sphere.
  glTranslatef(0, float(std::cos(radius)), 0);
  glScalef(float(std::sin(radius)), 1, float(std::sin(radius)));
  glVertexPointer(3, GL_FLOAT, 0, circleVertices_.data());
  glDrawArrays(GL_LINE_LOOP, 0, kCircleVertices);
  glPopMatrix();
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
