/*
 * Draws the Sun in the forms its distance calls for: a sprite that grows and yellows as the camera
 * comes near, a halo scaled by the glow intensity, and flares around the globe. The globe itself
 * comes from the planet manager, whose drawGlobe() calls drawSunFlares() for index 0. Halo and
 * sprite sizes both derive from distanceFactor(), and nameClearance() reuses them so that names
 * keep clear of what is really drawn.
 */
#include "spaceview/SolarSystemBodySunManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "projection/SpaceProjectionManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/BodyMeshes.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "spaceview/SpaceScene.h"

namespace velmora {

namespace {
constexpr char kHaloTexture[] = "DefocusMore.png";
constexpr char kFlaresTexture[] = "roundFlares.png";
constexpr float kYellowFrom = 0.548608f;     // AU: the sprite turns yellow closer than this
constexpr float kYellowSpan = 0.308989f;     // ... and is fully yellow this much closer
constexpr float kNeighbourhoodPoint = 4.0f;  // pixels
constexpr float kFlaresReach = 1.5f;         // solar radii from the centre to the picture's edge
}  // namespace

SolarSystemBodySunManager::SolarSystemBodySunManager()
    : sunTextureName_(openGLTextureProxy().textureNamed(kHaloTexture)),
      sunFlaresTextureName_(openGLTextureProxy().textureNamed(kFlaresTexture)) {
  // Index 0 exempts the Sun from the orbit fade, gives it the larger sprite threshold and makes
  // drawGlobe() add the flares.
  planetIndex_ = 0;
}

SolarSystemBodySunManager::~SolarSystemBodySunManager() {
  openGLTextureProxy().releaseTexture(sunTextureName_);
  openGLTextureProxy().releaseTexture(sunFlaresTextureName_);
}

// Runs from 1 at a camera distance of 100 down to 0 at 900, and beyond both ends; the callers
// clamp it. A distance of 500 gives 0.5.
float SolarSystemBodySunManager::distanceFactor() { return (900 - spaceProjectionManager().cameraDistance()) / 800; }

float SolarSystemBodySunManager::haloPointSize() {
  const float t = distanceFactor();
  // A distance of 500 gives 50 pixels; from 900 on the halo has no size.
  return t > 1 ? 100 : (t < 0 ? 0 : 100 * t);
}

float SolarSystemBodySunManager::spritePointSize() {
  const float t = distanceFactor();
  // Never falls under 4 pixels, so the Sun stays visible from afar; a distance of 500 gives 12.
  return t > 1 ? 20 : (t < 0 ? 4 : 4 + 16 * t);
}

// The largest reach among the parts now showing: the sprite, the halo while it glows, or the
// flares around the globe. It is 0 in the other view mode, where neither halo nor flares count.
float SolarSystemBodySunManager::nameClearance() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (camera.viewMode() != 0 || !p) return 0;
  const float flatPerPixel = flatUnitsPerPixel(camera);
  float reach = (drawsSphere() ? 0 : spritePointSize() / 2) * flatPerPixel;
  // Only a share of the halo's radius counts, so names may overlap its outer edge.
  if (glowIntensity_ > 0) reach = std::max(reach, haloPointSize() / 2 * kGlowingShare * flatPerPixel);
  if (drawsSphere()) {
    // The flares' edge across the line of sight, projected.
    const AltAz eye = camera.eyeView();
    const vecteur3d<float> across{{std::cos(eye.az), -std::sin(eye.az), 0}};
    const vecteur3d<float> points[2] = {*p, *p + across * (drawnRadius() * kFlaresReach)};
    vecteur3d<float> flat[2];
    camera.setFlatCoordinates(points[0].v, flat[0].v, 2);
    const float disc = std::hypot(flat[1][0] - flat[0][0], flat[1][1] - flat[0][1]);
    if (std::isfinite(disc)) reach = std::max(reach, disc);
  }
  return reach;
}

void SolarSystemBodySunManager::drawSunHalo() {
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (!p || sunTextureName_ == kNoTexture) return;
  glPointSize(haloPointSize());
  glBindTexture(GL_TEXTURE_2D, sunTextureName_);
  // Opacity and glow multiply: a whole body at a glow of 0.5 gives 127.
  const GLubyte a = GLubyte(std::clamp(int(bodyAlpha_ * 255 * glowIntensity_), 0, 255));
  if (nightVision_)
    glColor4ub(255, 0, 0, a);
  else
    glColor4ub(255, 251, 181, a);
  glVertexPointer(3, GL_FLOAT, 0, p->v);
  // Without the depth test the halo lies over whatever is already drawn.
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_POINTS, 0, 1);
  glEnable(GL_DEPTH_TEST);
}

void SolarSystemBodySunManager::drawSunFlares() {
  if (sunFlaresTextureName_ == kNoTexture) return;
  const AltAz eye = spaceProjectionManager().eyeView();
  const Mesh& quad = sunFlaresMesh();
  glPushMatrix();
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  // The Sun is at the frame's origin and the camera's view is in the projection:
  // turning the quad by the eye view makes it face the camera.
  glLoadIdentity();
  glRotatef(static_cast<float>(-eye.az * 180 / M_PI), 0, 0, 1);
  glRotatef(static_cast<float>(-eye.alt * 180 / M_PI), 1, 0, 0);
  glRotatef(90, 0, 0, 1);
  const float m = drawnRadius();
  glScalef(m, m, m);
  // Added to the solar radius, this brings the picture's edge to 1.5 radii, past the limb.
  glScalef(kFlaresReach, kFlaresReach, kFlaresReach);
  glBindTexture(GL_TEXTURE_2D, sunFlaresTextureName_);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, quad.uvs.data());
  glVertexPointer(3, GL_FLOAT, 0, quad.vertices.data());
  glDrawElements(GL_TRIANGLES, GLsizei(quad.indices.size()), GL_UNSIGNED_SHORT, quad.indices.data());
  // Both are needed again at once, since the globe is drawn right after.
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
}

void SolarSystemBodySunManager::drawBodySprites() {
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (!p || !trajectoryPoints() || spritePlanetTextureName_ == kNoTexture || bodyAlpha_ == 0) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const GLubyte alpha = GLubyte(std::clamp(int(bodyAlpha_ * 255), 0, 255));
  glPushMatrix();
  // Returns without visiting the children, so no planet sprites appear in this mode.
  if (camera.viewMode() != 0) {
    // Among the nearby stars the solar system is one small white point.
    glBindTexture(GL_TEXTURE_2D, spritePlanetTextureName_);
    if (nightVision_)
      glColor4ub(255, 0, 0, alpha);
    else
      glColor4ub(255, 255, 255, alpha);
    glPointSize(kNeighbourhoodPoint);
    glAlphaFunc(GL_GREATER, 0.1f);
    glVertexPointer(3, GL_FLOAT, 0, p->v);
    glDrawArrays(GL_POINTS, 0, 1);
    glPopMatrix();
    return;
  }
  if (!drawsSphere()) {
    releaseSphereTextures();
    const float d = camera.cameraDistance();
    // 0 at the yellowing distance or farther, 1 at about 0.24 AU. At 0.4 AU l is 0.48, and the
    // colour becomes (255, 246, 210).
    const float l = std::clamp((kYellowFrom - d) / kYellowSpan, 0.0f, 1.0f);
    glPointSize(spritePointSize());
    glBindTexture(GL_TEXTURE_2D, spritePlanetTextureName_);
    if (nightVision_)
      glColor4ub(255, 0, 0, alpha);
    else
      glColor4ub(255, GLubyte(255 - 17 * l), GLubyte(255 - 93 * l), alpha);
    glVertexPointer(3, GL_FLOAT, 0, p->v);
    glDrawArrays(GL_POINTS, 0, 1);
    glDisable(GL_ALPHA_TEST);
  }
  for (SolarSystemBodyManager* child : childrenBodies()) child->drawBodySprites();
  glPopMatrix();
}

}  // namespace velmora
