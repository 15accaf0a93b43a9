/*
 * Gives renderers their common plumbing: service lookup, redraw requests, property-list loading,
 * quad offsets and the GL baseline. Each service getter fetches its singleton on the first call
 * and keeps the pointer in the instance, so construction itself asks only for the screen idiom.
 * Animation callbacks funnel into needsRendering, which passes the request to the delegate and
 * draws nothing itself.
 */
#include "skymap/OpenGLRenderer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

OpenGLRenderer::OpenGLRenderer() { isIPad_ = ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad; }

OpenGLRenderer::~OpenGLRenderer() = default;

// Only a null pointer is filled in, so a manager given through setProjectionManager beforehand
// stays in use.
ProjectionManager& OpenGLRenderer::projectionManager() {
  if (!projectionManager_) projectionManager_ = &ProjectionManager::sharedManager();
  return *projectionManager_;
}

SpaceProjectionManager& OpenGLRenderer::spaceProjectionManager() {
  if (!spaceProjectionManager_) spaceProjectionManager_ = &SpaceProjectionManager::sharedManager();
  return *spaceProjectionManager_;
}

OpenGLTextureProxy& OpenGLRenderer::openGLTextureProxy() {
  if (!openGLTextureProxy_) openGLTextureProxy_ = &OpenGLTextureProxy::sharedProxy();
  return *openGLTextureProxy_;
}

SettingsManager& OpenGLRenderer::settingsManager() {
  if (!settingsManager_) settingsManager_ = &SettingsManager::sharedManager();
  return *settingsManager_;
}

FOVComputer& OpenGLRenderer::fovComputer() {
  if (!fovComputer_) fovComputer_ = &FOVComputer::sharedComputer();
  return *fovComputer_;
}

MapAppearanceProxy& OpenGLRenderer::mapAppearanceProxy() {
  if (!mapAppearanceProxy_) mapAppearanceProxy_ = &MapAppearanceProxy::sharedProxy();
  return *mapAppearanceProxy_;
}

// Being static, this bypasses the instance's cached proxy. Callers may keep the address:
// NebulaTracesRenderer asks once for slot 238 + 80 = 318 and reads through the pointer at every
// draw, so a changed value shows without another lookup.
float* OpenGLRenderer::mapAppearanceValue(int slot) {
  if (slot < 0 || slot >= kNbMapAppearanceParameters) return nullptr;
  return MapAppearanceProxy::sharedProxy().valueForIndex(slot);
}

void OpenGLRenderer::needsRendering() {
  if (delegate_) delegate_->rendererNeedsDisplay(this);
}

void OpenGLRenderer::animatedValueHasChangedToValue(AnimatedValue*, float) { needsRendering(); }

void OpenGLRenderer::valueHasAnimated(AnimatedValue*) { needsRendering(); }

std::optional<Value> OpenGLRenderer::dictionaryWithContentsOfFile(const std::string& path) {
  Result<Value> list = readPropertyListFile(path);
  if (!list) return std::nullopt;  // the reader logged the reason with the path
  Value value = std::move(list).value();
  // A readable list whose root is a plain string or number is refused too, so callers get a
  // container or nothing.
  if (!value.isDictionary() && !value.isArray()) {
    logLine("Property list %s holds neither a dictionary nor an array", path.c_str());
    return std::nullopt;
  }
  return value;
}

void OpenGLRenderer::xyTranslateQuads(const float* source, float* destination, const vecteur3d<float>* offsets,
                                      int nbQuads) {
  for (int q = 0; q < nbQuads; ++q) {
    const vecteur3d<float>& o = offsets[q];
    // Quad 2 starts at float 36 and ends at 53. Each float is read before the same index is
    // written, which lets source and destination be one array.
    const float* from = source + 18 * q;
    float* to = destination + 18 * q;
    for (int vertex = 0; vertex < 6; ++vertex)
      for (int c = 0; c < 3; ++c) to[3 * vertex + c] = from[3 * vertex + c] + o.v[c];
  }
}

// Colour, line width, matrices and array pointers are left alone; drawNebulaTraces, for one,
// resets the colour to white itself.
void OpenGLRenderer::restoreOpenGLFlags() {
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_POINT_SPRITE_OES);
  // GL_BLEND here names a texture environment mode, separate from the framebuffer blending enabled
  // next.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace velmora
