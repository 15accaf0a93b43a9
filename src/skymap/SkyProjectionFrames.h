#pragma once
// The sky view's drawing frames loaded into its GL context: the model-view and
// projection matrices that SkyProjection::drawingMatrices gives for each frame.
//
//   loadDrawingFrame   loads a frame's two matrices (the matrix mode is left on the
//                      projection)
// Main thread, with the sky view's GL context current.
#include "projection/SkyProjection.h"

namespace velmora {

void loadDrawingFrame(const SkyProjection& projection, SkyProjection::DrawingFrame frame);

}  // namespace velmora
