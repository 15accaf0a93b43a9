/*
 * Overwrites the top of the fixed-function model-view and projection stacks, so earlier transforms
 * there are lost; later matrix calls act on whichever mode was selected last.
 */
#include "platform/graphics/GLMatrix.h"

#include <GLES/gl.h>

namespace velmora::graphics {

void loadModelViewAndProjection(const float* modelView, const float* projection) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(modelView);
  loadProjection(projection);
}

void loadProjection(const float* projection) {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
}

void loadProjectionWithIdentityModelView(const float* projection) {
  loadProjection(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace velmora::graphics
