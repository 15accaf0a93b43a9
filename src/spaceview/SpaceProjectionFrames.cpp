/*
 * The three functions hand one camera matrix each to the same loader, so they differ only in the
 * matrix chosen, and the last call made decides how later drawing is projected.
 */
#include "spaceview/SpaceProjectionFrames.h"

#include "platform/graphics/GLMatrix.h"

namespace velmora {

void setViewPointTransform(const SpaceProjectionManager& camera) {
  graphics::loadProjectionWithIdentityModelView(camera.viewpointMat().r);
}

void setBackgroundViewPointTransform(const SpaceProjectionManager& camera) {
  graphics::loadProjectionWithIdentityModelView(camera.backgroundViewPointMatrix().r);
}

void setFlatDisplayMode(const SpaceProjectionManager& camera) {
  graphics::loadProjectionWithIdentityModelView(camera.flatDisplayMatrix().r);
}

}  // namespace velmora
