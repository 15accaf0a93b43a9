/*
 * Draws great circles from one shared vertex array, filled once in the constructor. The fading
 * equators pass through drawElement, which skips those with no positive alpha, while the Retina
 * calls take colour and alpha straight from the caller. Both ways meet in drawEquator, which turns
 * the circle if needed and then restores the common GL state.
 */
#include "skymap/EquatorsRenderer.h"

#include <GLES/gl.h>

#include "skymap/GridGeometry.h"

namespace velmora {

namespace {

GridLineFade::Setup equator(const char* key, int alpha, int r, int g, int b) {
  GridLineFade::Setup setup{key, alpha, r, g, b};
  setup.startFromSettings = false;
  return setup;
}

}  // namespace

EquatorsRenderer::EquatorsRenderer() {
  azimuthal_ = std::make_unique<GridLineFade>(*this, equator("AzimutalEquator", 9, 264, 172, 80));
  equatorial_ = std::make_unique<GridLineFade>(*this, equator("EquatorialEquator", 36, 303, 211, 119));
  galactic_ = std::make_unique<GridLineFade>(*this, equator("GalacticEquator", 37, 304, 212, 120));
  GridGeometry::horizontalCircle(circleVertices_.data(), kCircleVertices);
}

EquatorsRenderer::~EquatorsRenderer() = default;

void EquatorsRenderer::drawEquatorAzimuthal() { drawElement(*azimuthal_, false); }
void EquatorsRenderer::drawEquatorEquatorial() { drawElement(*equatorial_, true); }
void EquatorsRenderer::drawEquatorGalactic() { drawElement(*galactic_, true); }

void EquatorsRenderer::drawElement(GridLineFade& element, bool poleAlongZ) {
  float a = element.alpha();
  if (!(a > 0)) return;
  drawEquator(a, *element.red(), *element.green(), *element.blue(), poleAlongZ);
}

void EquatorsRenderer::drawEquatorRetina(float a, float r, float g, float b) { drawEquator(a, r, g, b, false); }

void EquatorsRenderer::drawEquatorEquatorialRetina(float a, float r, float g, float b) {
  drawEquator(a, r, g, b, true);
}

void EquatorsRenderer::drawEquator(float a, float r, float g, float b, bool poleAlongZ) {
  glColor4f(r, g, b, a);
  glLineWidth(2);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // A quarter turn about x takes (x, 0, z) to (x, -z, 0), so the same vertices serve the plane z =
  // 0. The push and pop around it keep the turn out of the next drawing.
  if (poleAlongZ) glRotatef(90, 1, 0, 0);
  glVertexPointer(3, GL_FLOAT, 0, circleVertices_.data());
  // The loop itself joins vertex 359 to vertex 0.
  glDrawArrays(GL_LINE_LOOP, 0, kCircleVertices);
  glPopMatrix();
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
