#pragma once
// Loading column-major 4x4 matrices (sixteen floats, element (row i, column j) at
// [4j + i]) into the current GL ES 1.1 context.
//
//   loadModelViewAndProjection   the model-view, then the projection; the matrix mode
//                                is left on the projection
//   loadProjection               the projection only (mode left on the projection)
//   loadProjectionWithIdentityModelView   the projection, then an identity model-view
//                                (mode left on the model-view)
// The thread whose context is current.
namespace velmora::graphics {

void loadModelViewAndProjection(const float* modelView, const float* projection);
void loadProjection(const float* projection);
void loadProjectionWithIdentityModelView(const float* projection);

}  // namespace velmora::graphics
