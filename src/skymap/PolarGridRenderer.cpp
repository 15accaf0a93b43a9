/*
 * Draws a coordinate grid from two line shapes built once in the constructor, a half meridian and
 * a circle, which the modelview matrix turns, lifts and scales for each line. The three named
 * grids take alpha and colours from their fade objects, the retina ones from the caller, and all
 * of them end in drawGrid.
 */
#include "skymap/PolarGridRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "skymap/GridGeometry.h"

namespace velmora {

namespace {

bool isPhone(const OpenGLRenderer& r) { return !r.isIPad(); }

}  // namespace

PolarGridRenderer::PolarGridRenderer() {
  GridLineFade::FovCurve curve = isPhone(*this) ? GridLineFade::kPhoneGridCurve : GridLineFade::kLineCurve;
  azimuthal_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"AzimutalGrid", 44, 314, 222, 130, curve});
  equatorial_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"EquatorialGrid", 7, 261, 169, 77, curve});
  galactic_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"GalacticGrid", 40, 309, 217, 125, curve});
  GridGeometry::horizontalCircle(circleVertices_.data(), kCircleVertices);
  // Index 0 is latitude -80, index 80 the equator at (0, 0, -1) and index 160 latitude +80; the
  // arc lies in the plane x = 0.
  for (int i = 0; i < kSemiCircleVertices; ++i) {
    double lat = (i - 80) * kDegToRad;
    semiCircleVertices_[3 * i] = 0;
    semiCircleVertices_[3 * i + 1] = float(std::sin(lat));
    semiCircleVertices_[3 * i + 2] = float(-std::cos(lat));
  }
}

PolarGridRenderer::~PolarGridRenderer() = default;

void PolarGridRenderer::drawGridAzimuthal() { drawElement(*azimuthal_, false); }
void PolarGridRenderer::drawGridEquatorial() { drawElement(*equatorial_, true); }
void PolarGridRenderer::drawGridGalactic() { drawElement(*galactic_, true); }

void PolarGridRenderer::drawElement(GridLineFade& element, bool poleAlongZ) {
  float a = element.alpha();
  // Written this way round so that a NaN alpha is refused as well as 0.
  if (!(a > 0)) return;
  drawGrid(a, *element.red(), *element.green(), *element.blue(), poleAlongZ);
}

void PolarGridRenderer::drawGridRetina(float a, float r, float g, float b) { drawGrid(a, r, g, b, false); }

void PolarGridRenderer::drawGridRetinaEquatorial(float a, float r, float g, float b) { drawGrid(a, r, g, b, true); }

void PolarGridRenderer::drawGrid(float a, float r, float g, float b, bool poleAlongZ) {
  glColor4f(r, g, b, a);
  glLineWidth(1);
  glMatrixMode(GL_MODELVIEW);
  glVertexPointer(3, GL_FLOAT, 0, semiCircleVertices_.data());
  for (int longitude = 0; longitude < 360; longitude += 30) {
    glPushMatrix();
    // GL applies the last call first: the arc turns to its longitude about y, then this quarter
    // turn carries y onto z. Swapped, the longitudes would turn about the wrong axis.
    if (poleAlongZ) glRotatef(90, 1, 0, 0);
    glRotatef(float(longitude), 0, 1, 0);
    glDrawArrays(GL_LINE_STRIP, 0, kSemiCircleVertices);
    glPopMatrix();
  }
  glVertexPointer(3, GL_FLOAT, 0, circleVertices_.data());
  for (int latitude = -80; latitude <= 80; latitude += 20) {
    double lat = latitude * kDegToRad;
    glPushMatrix();
    if (poleAlongZ) glRotatef(90, 1, 0, 0);
    glTranslatef(0, float(std::sin(lat)), 0);
    // At latitude 60 a circle of radius 1 shrinks to 0.5 and sits at height 0.866, which keeps it
    // on the unit sphere.
    glScalef(float(std::cos(lat)), 1, float(std::cos(lat)));
    glDrawArrays(GL_LINE_LOOP, 0, kCircleVertices);
    glPopMatrix();
  }
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
