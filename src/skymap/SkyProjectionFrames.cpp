/*
 * Asks the projection for one frame's two matrices and hands them to GL together, before that
 * frame's layers draw.
 */
#include "skymap/SkyProjectionFrames.h"

#include "platform/graphics/GLMatrix.h"

namespace velmora {

void loadDrawingFrame(const SkyProjection& projection, SkyProjection::DrawingFrame frame) {
  matrice4d<float> modelView, matrix;
  projection.drawingMatrices(frame, modelView, matrix);
  graphics::loadModelViewAndProjection(modelView.r, matrix.r);
}

}  // namespace velmora
