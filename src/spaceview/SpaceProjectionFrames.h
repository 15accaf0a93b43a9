#pragma once
// The space view's camera matrices loaded into its GL context.
//
//   setViewPointTransform             the camera's viewpoint matrix as the projection
//   setBackgroundViewPointTransform   the camera's rotation only (the far background)
//   setFlatDisplayMode                the flat overlay's orthographic projection
//   flatUnitsPerPixel                 the flat overlay's length of one pixel (GL point sizes)
// Each leaves the matrix mode on the model-view with an identity matrix, so that the
// scenes place their objects with the model-view stack (push, translate, pop) while
// the camera stays in the projection. Main thread, with the space view's GL context
// current.
#include "projection/SpaceProjectionManager.h"

namespace velmora {

void setViewPointTransform(const SpaceProjectionManager& camera);
void setBackgroundViewPointTransform(const SpaceProjectionManager& camera);
void setFlatDisplayMode(const SpaceProjectionManager& camera);
// One flat unit spans scaleY x h / 2 pixels, across as up (0 before the screen is known).
inline float flatUnitsPerPixel(const SpaceProjectionManager& camera) {
  const float span = camera.scaleY() * camera.h();
  return span > 0 ? 2 / span : 0;
}

}  // namespace velmora
