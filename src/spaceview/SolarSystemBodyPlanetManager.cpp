/*
 * Decides how visible a planet-like body is, then draws it as a point sprite or as a textured
 * globe with its extras. defineBodyAlpha() has to run before the drawing: it settles the opacity
 * and the level of detail, parent first, then the children. Both drawing passes ask drawsSphere(),
 * which joins that level with the missing-surface flag, so drawBodySprites() paints the point and
 * lets go of the large textures, while drawBody() loads them and paints the globe. Saturn replaces
 * only the globe step, and the selection markers and the recursion to the moons stay shared.
 */
#include "spaceview/SolarSystemBodyPlanetManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Log.h"
#include "projection/SpaceProjectionManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/BodyMeshes.h"
#include "spaceview/SpaceProjectionFrames.h"

namespace velmora {

namespace {

constexpr char kSpriteTexture[] = "planetsSprite.png";
constexpr char kShadowTexture[] = "newPlanetShadow.png";
constexpr char kRingsTexture[] = "saturnRingcolor.png";
constexpr float kPlanetOrbitHidden = 0.2f;    // orbit diameter over distance below which the body hides
constexpr float kPlanetOrbitFadeSpan = 0.5f;  // ... and over which it fades in
constexpr float kSpriteBelow = 0.03f;         // body diameter over distance: sprite below, sphere above
constexpr float kSunSpriteBelow = 0.07f;      // the same for the Sun
// Parts level 1 from level 2; drawsSphere() accepts both, and the drawing here uses the large mesh
// for either.
constexpr float kDetailedAbove = 0.1f;
constexpr float kSunClearance = 0.02f;  // flat units beyond the limb where the glow is whole again

// False for an infinity as well as for a value that is no number, in one coordinate or more.
bool planetFinite(const vecteur3d<float>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool planetFinite(const matrice4d<float>& m) {
  return std::all_of(std::begin(m.r), std::end(m.r), [](float x) { return std::isfinite(x); });
}

// Sets neither colour, texturing nor culling: the caller must have done so, with the texture
// coordinate array off. The arrays are client memory read during the call, so the mesh must
// outlive it.
void drawMarker(const Mesh& mesh) {
  glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_SHORT, mesh.indices.data());
}

}  // namespace

// The sprite is taken at once because a body of any size may need it; the surface and shadow names
// start empty and are filled by holdSphereTextures() when a globe is first drawn.
SolarSystemBodyPlanetManager::SolarSystemBodyPlanetManager()
    : spritePlanetTextureName_(openGLTextureProxy().textureNamed(kSpriteTexture)),
      bodyPlanetTextureName_(kNoTexture),
      bodyShadowTextureName_(kNoTexture) {}

SolarSystemBodyPlanetManager::~SolarSystemBodyPlanetManager() {
  releaseSphereTextures();
  openGLTextureProxy().releaseTexture(spritePlanetTextureName_);
}

float SolarSystemBodyPlanetManager::radiusKm() const {
  // An index outside the table gives 0, so at a nonzero distance the apparent size is 0 as well
  // and the body stays a sprite.
  return planetIndex_ >= 0 && planetIndex_ < kBodyCount ? bodyParameters[planetIndex_].radius : 0.0f;
}

float SolarSystemBodyPlanetManager::drawnRadius() {
  return static_cast<float>(radiusKm() / kKilometresPerAU) * spaceProjectionManager().scaleX();
}

// ------------------------------------------------------------------ visibility

float SolarSystemBodyPlanetManager::apparentTrajectoryDiameter() {
  // No parent or no table entry gives 0, which hides the body unless its index is 0. The distance
  // below is taken to the parent, not to the body, so the opacity does not change as the body runs
  // along its orbit. With a semi-major axis of 1 AU and the camera 4 AU from the parent the result
  // is 2 / 4 = 0.5.
  if (!parentBody() || planetIndex_ < 0 || planetIndex_ >= kBodyCount) return 0;
  const vecteur3d<float> c = viewpointPosition(spaceProjectionManager());
  const float a = static_cast<float>(bodyParameters[planetIndex_].semiMajorAxis);
  return 2 * a / norm(c - parentBody()->heliocentricPosition());
}

// Without a present position the size is 0, which defineLevelOfDetail() turns into a sprite. The
// factor scaleX() matches the one in drawnRadius(), so the level follows the size as drawn.
float SolarSystemBodyPlanetManager::apparentBodyDiameter() {
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (!p) return 0;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const float diameter = static_cast<float>(2 * radiusKm() / kKilometresPerAU);
  return diameter / norm(viewpointPosition(camera) - *p) * camera.scaleX();
}

float SolarSystemBodyPlanetManager::planetSpriteSize() const {
  return planetIndex_ >= 0 && planetIndex_ < kBodyCount ? bodyParameters[planetIndex_].sizeExponent : 5.0f;
}

// Follows the same choice as the drawing: half the sprite's pixels turned into flat units, or the
// projected radius of the disc. Without a usable position there is no symbol and the result is 0.
float SolarSystemBodyPlanetManager::symbolRadius() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (!p || !planetFinite(*p)) return 0;
  if (!drawsSphere()) return planetSpriteSize() / 2 * flatUnitsPerPixel(camera);
  // The disc's edge across the line of sight, projected.
  const AltAz eye = camera.eyeView();
  // A vector of length 1 without a z part, so adding drawnRadius() times it moves the point by
  // exactly one drawn radius.
  const vecteur3d<float> across{{std::cos(eye.az), -std::sin(eye.az), 0}};
  const vecteur3d<float> points[2] = {*p, *p + across * drawnRadius()};
  vecteur3d<float> flat[2];
  // Both points go through in one call, which relies on the array of vectors being a plain run of
  // floats, three to a point.
  camera.setFlatCoordinates(points[0].v, flat[0].v, 2);
  const float r = std::hypot(flat[1][0] - flat[0][0], flat[1][1] - flat[0][1]);
  return std::isfinite(r) ? r : 0;
}

// A body that hides never reaches its children's own defineBodyAlpha(), so a moon with a wide
// enough orbit cannot appear beside a hidden planet. A ratio that is no number fails the
// comparison and hides the body too. Index 0 is exempt, since it has no orbit to measure.
void SolarSystemBodyPlanetManager::defineBodyAlpha() {
  const float a = apparentTrajectoryDiameter();
  if (a > kPlanetOrbitHidden || planetIndex_ == 0) {
    // A ratio of 0.45 gives (0.45 - 0.2) / 0.5 = 0.5; from 0.7 on the clamp holds the opacity at
    // 1.
    bodyAlpha_ = planetIndex_ == 0 ? 1.0f : std::clamp((a - kPlanetOrbitHidden) / kPlanetOrbitFadeSpan, 0.0f, 1.0f);
    defineLevelOfDetail();
    for (SolarSystemBodyManager* child : childrenBodies()) child->defineBodyAlpha();
  } else {
    // A hidden body hides its moons: they are not drawn, and neither a tap nor the
    // Sun's glow may count a moon that is not on the screen.
    hideSubtree();
  }
  // Taken after both branches, so the flag follows the opacity that finally stands.
  canBeSelected_ = bodyAlpha_ != 0;
}

void SolarSystemBodyPlanetManager::defineLevelOfDetail() {
  const float d = apparentBodyDiameter();
  // The Sun keeps its sprite longer: an apparent size of 0.05 is a sphere of level 1 for a planet
  // but still a sprite for the Sun. From 0.1 on both are at level 2.
  const float spriteBelow = planetIndex_ == 0 ? kSunSpriteBelow : kSpriteBelow;
  // A zero distance gives an infinite size: the most detailed level.
  if (d < spriteBelow)
    levelOfDetails_ = 0;
  else
    levelOfDetails_ = d < kDetailedAbove ? 1 : 2;
}

// Compares, on the screen, the Sun's distance from the body's centre with the disc's radius toward
// the Sun. A sprite is too small to cover anything and leaves the glow whole, as does a body
// without a usable position.
float SolarSystemBodyPlanetManager::hidesSun() {
  if (levelOfDetails_ == 0) return 1;
  const vecteur3d<float>* position = presentHeliocentricPosition();
  if (!position || !planetFinite(*position)) return 1;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const vecteur3d<float> P = *position;
  const vecteur3d<float> c = viewpointPosition(camera);
  // Only a body between the camera and the Sun can cover the Sun: one behind the Sun
  // (the glow is drawn over everything), or one seen with the Sun behind the camera
  // (whose projection would fall back onto the screen mirrored), leaves the glow whole.
  const vecteur3d<float> toBody = P - c;
  // The Sun is at the origin, so -c points from the camera to it. With the camera at (10, 0, 0), a
  // body at (6, 0, 0) gives a dot product of 40 and a distance of 4 under 10, and goes on; one at
  // (-3, 0, 0) is 13 away and returns 1. The negated comparisons also turn away values that are no
  // number.
  if (!(dot(toBody, c * -1.0f) > 0) || !(norm(toBody) < norm(c))) return 1;

  const vecteur3d<float> origin{{0, 0, 0}};
  graphics::Point S = camera.flatCoordForHeliocentricPosition3f(&origin);
  graphics::Point B = camera.flatCoordForHeliocentricPosition3f(&P);
  const float r = drawnRadius();
  const vecteur3d<float> u = normalized(c);
  const vecteur3d<float> w = u * dot(P, u) - P;  // from the body's centre toward the Sun-camera line
  const float wn = norm(w);
  // The centre exactly on that line: the Sun's centre is behind the middle of the disc.
  if (!(wn > 0)) return 0;
  // The point of the limb nearest the Sun-camera line. For a camera at (10, 0, 0), a body at (6,
  // 1, 0) and r = 0.02, w is (0, -1, 0) and E is (6, 0.98, 0).
  const vecteur3d<float> E = P + w * (r / wn);
  graphics::Point Ef = camera.flatCoordForHeliocentricPosition3f(&E);
  const double sx = camera.scaleX(), sy = camera.scaleY();
  // Dividing by the two scale factors takes out the view's aspect, so offsets across and up the
  // screen count alike.
  const double D = std::hypot((S.x - B.x) / sx, (S.y - B.y) / sy);
  const double R = std::hypot((Ef.x - B.x) / sx, (Ef.y - B.y) / sy);
  // Zero or less while the Sun's centre is behind the disc, then rising over the clearance: D =
  // 0.11 and R = 0.10 give 0.5.
  const double g = (D - R) / kSunClearance;
  if (!std::isfinite(g)) return 1;
  return static_cast<float>(std::clamp(g, 0.0, 1.0));
}

// ------------------------------------------------------------------ textures

bool SolarSystemBodyPlanetManager::holdSphereTextures() {
  if (surfaceTextureMissing_) return false;
  if (bodyPlanetTextureName_ == kNoTexture) {
    bodyPlanetTextureName_ = openGLTextureProxy().textureNamed(bodyTextureName_);
    if (bodyPlanetTextureName_ == kNoTexture) {
      // Remembered: the file is not looked for again at every frame.
      surfaceTextureMissing_ = true;
      logLine("SpaceView: the texture %s cannot be loaded; %s is drawn as a point", bodyTextureName_.c_str(),
              name().c_str());
      return false;
    }
  }
  // The shadow is optional: the globe is still drawn without it, and drawShadow() then does
  // nothing.
  if (bodyShadowTextureName_ == kNoTexture) bodyShadowTextureName_ = openGLTextureProxy().textureNamed(kShadowTexture);
  return true;
}

// The names are reset so that a second call releases nothing twice; the sprite pass calls this at
// every frame in which the body is a point, and the destructor calls it again.
void SolarSystemBodyPlanetManager::releaseSphereTextures() {
  if (bodyPlanetTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(bodyPlanetTextureName_);
  if (bodyShadowTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(bodyShadowTextureName_);
  bodyPlanetTextureName_ = bodyShadowTextureName_ = kNoTexture;
}

// ------------------------------------------------------------------ sprites

void SolarSystemBodyPlanetManager::drawBodySprites() {
  const vecteur3d<float>* p = presentHeliocentricPosition();
  // Leaves before the children too, so a body with zero opacity or no position also keeps its
  // moons out of this pass.
  if (!p || spritePlanetTextureName_ == kNoTexture || bodyAlpha_ == 0) return;
  glPushMatrix();
  // A body shown as a globe is left to drawBody(), but its children still get their turn below,
  // since a moon may be a point beside a planet that is a sphere.
  if (!drawsSphere() && planetFinite(*p)) {
    // Only bodies drawn as spheres keep their large textures.
    releaseSphereTextures();
    glBindTexture(GL_TEXTURE_2D, spritePlanetTextureName_);
    setNightVisionAwareColor(bodyAlpha_);
    glPointSize(planetSpriteSize());
    glVertexPointer(3, GL_FLOAT, 0, p->v);
    glDrawArrays(GL_POINTS, 0, 1);
  }
  for (SolarSystemBodyManager* child : childrenBodies()) child->drawBodySprites();
  glPopMatrix();
}

// ------------------------------------------------------------------ sphere

const vecteur3d<float>* SolarSystemBodyPlanetManager::drawablePosition() const {
  // A result that is not null also vouches for the frame to the parent and the body rotation,
  // which drawGlobe() and drawAxisMarkers() dereference without testing again.
  const vecteur3d<float>* p = presentHeliocentricPosition();
  const matrice4d<float>* toParent = presentTransformToParent();
  const matrice4d<float>* rotation = presentBodyRotation();
  // A position or a frame that is no number skips the body for this frame.
  if (!p || !toParent || !rotation || !planetFinite(*p) || !planetFinite(*toParent) || !planetFinite(*rotation))
    return nullptr;
  return p;
}

void SolarSystemBodyPlanetManager::beginSphere() {
  glEnable(GL_TEXTURE_2D);
  if (nightVision_) {
    glColor4ub(255, 0, 0, 255);
    // The texture is multiplied by red, so only its red channel is left: a texel of (200, 150,
    // 100) shows as (200, 0, 0).
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  } else {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  }
}

// The coordinate array is left on afterwards; beginMarker() turns it off before untextured shapes.
void SolarSystemBodyPlanetManager::drawSphere(unsigned texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, bodyLargeUVs_);
  glVertexPointer(3, GL_FLOAT, 0, bodyLargeVertices_);
  glDrawElements(GL_TRIANGLES, GLsizei(nbLargeBodyFaces_ * 3), GL_UNSIGNED_SHORT, bodyLargeVerticesIndexes_);
}

// Lays a second copy of the sphere, with its own texture coordinates, over the globe. It must
// follow the globe, because it is drawn without the depth test and would otherwise be painted
// over.
void SolarSystemBodyPlanetManager::drawShadow(const vecteur3d<float>& position, float radius) {
  const matrice4d<float>* shadow = presentShadowRotation();
  // The Sun has no night side (its shadow frame is no number); without the shadow
  // texture an unbound name would paint the sphere solid.
  if (!shadow || !planetFinite(*shadow) || bodyShadowTextureName_ == kNoTexture) return;
  glPushMatrix();
  glTranslatef(position[0], position[1], position[2]);
  glMultMatrixf(shadow->r);
  // Turns the mesh into the shadow frame: its +z axis comes to lie on the frame's -x, and its +x
  // on the frame's +z.
  glRotatef(-90, 0, 1, 0);
  const float s = radius * 1.01f;
  glScalef(s, s, s);
  glBindTexture(GL_TEXTURE_2D, bodyShadowTextureName_);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, bodyShadowUVs_);
  glVertexPointer(3, GL_FLOAT, 0, bodyLargeVertices_);
  glDisable(GL_DEPTH_TEST);
  glDrawElements(GL_TRIANGLES, GLsizei(nbLargeBodyFaces_ * 3), GL_UNSIGNED_SHORT, bodyLargeVerticesIndexes_);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
}

// Pushes a matrix that the caller must pop. Texturing stays off afterwards; beginSphere() and
// drawSphere() switch it and the coordinate array on again for the next globe.
void SolarSystemBodyPlanetManager::beginMarker(const vecteur3d<float>& position) const {
  glPushMatrix();
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  setNightVisionAwareColor(0.5f);
  glTranslatef(position[0], position[1], position[2]);
}

void SolarSystemBodyPlanetManager::drawMotionArrow(const vecteur3d<float>& position, float radius) {
  beginMarker(position);
  glMultMatrixf(trajectoryRotation().r);
  glScalef(radius, radius, radius);
  // Culling is off so that the arrow shows from both sides, and goes back on for the globes that
  // follow.
  glDisable(GL_CULL_FACE);
  drawMarker(motionArrowMesh());
  glEnable(GL_CULL_FACE);
  glPopMatrix();
}

void SolarSystemBodyPlanetManager::drawAxisMarkers(const vecteur3d<float>& position, float radius) {
  // Dereferenced untested: drawBody() comes here only after drawGlobe() has returned true, which
  // required this frame.
  const matrice4d<float>& toParent = *presentTransformToParent();
  // The polar axis.
  beginMarker(position);
  glMultMatrixf(toParent.r);
  glScalef(radius, radius, radius);
  glVertexPointer(3, GL_FLOAT, 0, axisLineVertices());
  glDrawArrays(GL_LINES, 0, 2);
  glPopMatrix();
  // The sense of rotation, turning with the globe when it turns.
  beginMarker(position);
  glMultMatrixf(toParent.r);
  if (globeTurns()) glMultMatrixf(presentBodyRotation()->r);
  glScalef(radius, radius, radius);
  glDisable(GL_CULL_FACE);
  drawMarker(rotationArrowMesh());
  glEnable(GL_CULL_FACE);
  glPopMatrix();
}

void SolarSystemBodyPlanetManager::drawChildrenBodies() {
  for (SolarSystemBodyManager* child : childrenBodies()) child->drawBody();
}

bool SolarSystemBodyPlanetManager::meshIsComplete() const {
  // The small mesh must be present as well, although the drawing here uses the large one.
  return bodySmallUVs_ && bodyLargeUVs_ && bodySmallVertices_ && bodyLargeVertices_ && bodySmallVerticesIndexes_ &&
         bodyLargeVerticesIndexes_ && !bodyTextureName_.empty() && bodyShadowUVs_;
}

// P and m are written only when the result is true.
bool SolarSystemBodyPlanetManager::drawGlobe(vecteur3d<float>& P, float& m) {
  const vecteur3d<float>* position = drawsSphere() ? drawablePosition() : nullptr;
  if (!position || !holdSphereTextures()) return false;
  P = *position;
  m = drawnRadius();
  glPushMatrix();
  beginSphere();
  // The flares come before the globe and without the depth test, so the globe drawn next covers
  // their middle.
  if (planetIndex_ == 0) drawSunFlares();
  glTranslatef(P[0], P[1], P[2]);
  // The matrices act on the mesh from the last to the first: scale to the drawn radius, turn to
  // the prime meridian, spin, tilt into the parent's frame, then move to P.
  glMultMatrixf(presentTransformToParent()->r);
  glMultMatrixf(presentBodyRotation()->r);
  glRotatef(static_cast<float>(bodyParameters[planetIndex_].primeMeridian), 0, 0, 1);
  glScalef(m, m, m);
  drawSphere(bodyPlanetTextureName_);
  glPopMatrix();
  drawShadow(P, m);
  return true;
}

void SolarSystemBodyPlanetManager::drawBody() {
  if (!meshIsComplete() || bodyAlpha_ == 0) return;
  vecteur3d<float> P;
  float m;
  // P and m hold nothing until drawGlobe() succeeds, so the order of this test matters. A selected
  // body shown as a sprite gets no markers.
  if (drawGlobe(P, m) && isSelected_) {
    drawMotionArrow(P, m);
    drawAxisMarkers(P, m);
  }
  drawChildrenBodies();
}

// ------------------------------------------------------------------ Saturn

SolarSystemBodySaturnManager::SolarSystemBodySaturnManager()
    : ringsTextureName_(openGLTextureProxy().textureNamed(kRingsTexture)) {}

SolarSystemBodySaturnManager::~SolarSystemBodySaturnManager() {
  openGLTextureProxy().releaseTexture(ringsTextureName_);
}

// Paints globe, night side, rings and band in that order. The globe takes a fixed quarter turn
// where the other bodies apply their rotation and prime meridian.
bool SolarSystemBodySaturnManager::drawGlobe(vecteur3d<float>& P, float& m) {
  const vecteur3d<float>* position = drawsSphere() ? drawablePosition() : nullptr;
  if (!position || !holdSphereTextures()) return false;
  P = *position;
  m = drawnRadius();
  const matrice4d<float>& toParent = *presentTransformToParent();
  glPushMatrix();
  beginSphere();
  glTranslatef(P[0], P[1], P[2]);
  glMultMatrixf(toParent.r);
  glRotatef(-90, 0, 0, 1);
  glScalef(m, m, m);
  drawSphere(bodyPlanetTextureName_);
  glPopMatrix();
  drawShadow(P, m);

  // The rings, in the equatorial plane.
  if (ringsTextureName_ != kNoTexture) {
    const Mesh& rings = saturnRingsMesh();
    glPushMatrix();
    glTranslatef(P[0], P[1], P[2]);
    glMultMatrixf(toParent.r);
    // The same scale as the globe's, so the ring mesh is measured in planet radii.
    glScalef(m, m, m);
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, ringsTextureName_);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, rings.uvs.data());
    glVertexPointer(3, GL_FLOAT, 0, rings.vertices.data());
    glDrawElements(GL_TRIANGLES, GLsizei(rings.indices.size()), GL_UNSIGNED_SHORT, rings.indices.data());
    glPopMatrix();
  }

  // The planet's shadow on the rings: +y of this frame points away from the Sun.
  const vecteur3d<float> n{{toParent.r[8], toParent.r[9], toParent.r[10]}};
  const vecteur3d<float> a = normalized(cross(n, P));
  // The part of the Sun-to-planet direction that lies in the ring plane. For n = (0, 0, 1) and P =
  // (9, 0, 0), a is (0, 1, 0) and b is (1, 0, 0), straight away from the Sun.
  const vecteur3d<float> b = cross(a, n);
  if (planetFinite(a) && planetFinite(b)) {
    matrice4d<float> M{};
    for (int i = 0; i < 3; ++i) {
      M.r[i] = a[i];
      M.r[4 + i] = b[i];
      M.r[8 + i] = n[i];
    }
    M.r[15] = 1;
    glPushMatrix();
    glTranslatef(P[0], P[1], P[2]);
    glMultMatrixf(M.r);
    glScalef(m, m, m);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4ub(0, 0, 0, 200);
    // The frame made of a, b and n is mirrored (a x b = -n), which reverses the triangles'
    // winding, so the band depends on culling being off.
    glDisable(GL_CULL_FACE);
    drawMarker(ringShadowMesh());
    glPopMatrix();
  }
  // Stands outside both blocks because either may have switched culling off.
  glEnable(GL_CULL_FACE);
  return true;
}

}  // namespace velmora
