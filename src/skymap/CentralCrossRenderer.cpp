/*
 * Draws two crossing lines at the flat origin, tinted by a fade element. The fade calls act on
 * that element, and each draw reads its current alpha.
 */
#include "skymap/CentralCrossRenderer.h"

#include <GLES/gl.h>

namespace velmora {

namespace {

// Taken in pairs by GL_LINES: (-5, 0) to (5, 0), then (0, 5) to (0, -5).
const float kCross[12] = {-CentralCrossRenderer::kArm, 0, 0, CentralCrossRenderer::kArm,  0, 0, 0,
                          CentralCrossRenderer::kArm,  0, 0, -CentralCrossRenderer::kArm, 0};

}  // namespace

CentralCrossRenderer::CentralCrossRenderer() {
  GridLineFade::Setup setup{"AzimutalEquator", 53, 314, 222, 130};
  setup.linkToSlot = false;
  setup.fovFactor = false;
  element_ = std::make_unique<GridLineFade>(*this, setup);
}

CentralCrossRenderer::~CentralCrossRenderer() = default;

void CentralCrossRenderer::drawCentralCross() {
  float a = element_->alpha();
  if (!(a > 0)) return;  // fully transparent: nothing to see, the state stays untouched
  element_->setColor(a);
  glLineWidth(1);
  glVertexPointer(3, GL_FLOAT, 0, kCross);
  glDrawArrays(GL_LINES, 0, 4);
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
