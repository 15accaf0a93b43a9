#include "skymap/TelradRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "projection/ProjectionManager.h"

namespace velmora {

namespace {

// Shown from 8 degrees of field, gone at 6, linear between.
constexpr GridLineFade::FovCurve kTelradCurve{180, 100, 8, 6, 1, 0};

}  // namespace

TelradRenderer::TelradRenderer() {
  // A quarter of the unit circle from (0, 1) to (1, 0), both ends included.
  for (int i = 0; i < kQuarterVertices; ++i) {
    const double u = i * (M_PI / 2) / (kQuarterVertices - 1);
    quarterCircleVertices_[3 * i] = static_cast<float>(std::sin(u));
    quarterCircleVertices_[3 * i + 1] = static_cast<float>(std::cos(u));
    quarterCircleVertices_[3 * i + 2] = 0;
  }
  GridLineFade::Setup setup{"Telrad", 27, 286, 194, 102};
  setup.curve = kTelradCurve;
  // The rings stand alone: bound to their appearance slot, they would show whatever the
  // theme writes there, switched on or not.
  setup.linkToSlot = false;
  element_ = std::make_unique<GridLineFade>(*this, setup);
}

TelradRenderer::~TelradRenderer() = default;

void TelradRenderer::drawRing(double radius, int first, int count) {
  for (int quarter = 0; quarter < 4; ++quarter) {
    glPushMatrix();
    glScalef(static_cast<float>(radius), static_cast<float>(radius), 1);
    glRotatef(90.0f * quarter, 0, 0, 1);
    glDrawArrays(GL_LINE_STRIP, first, count);
    glPopMatrix();
  }
}

void TelradRenderer::drawTelrad() {
  const float a = element_->alpha();
  if (!(a > 0)) return;
  const double r = projectionManager().telradRadiusInPixels();
  if (!std::isfinite(r) || r <= 0) return;  // no field to measure the rings by
  glEnable(GL_LINE_SMOOTH);
  glMatrixMode(GL_MODELVIEW);
  glLineWidth(5);
  element_->setColor(a);
  glVertexPointer(3, GL_FLOAT, 0, quarterCircleVertices_.data());
  // Each quarter of the outer ring leaves 3 steps free at both ends, the middle ring 6:
  // the gaps sit on the axes.
  drawRing(r, 3, 54);
  drawRing(0.6 * r, 6, 48);
  drawRing(0.25 * r, 0, kQuarterVertices);
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
