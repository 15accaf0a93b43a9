#include "spaceview/SolarSystemBodyMinorManagers.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "projection/SpaceProjectionManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/SpaceProjectionFrames.h"

namespace velmora {

namespace {

constexpr char kCometHeadTexture[] = "cometHead.png";
constexpr char kCometTailTexture[] = "cometTail.png";
constexpr char kCometPointTexture[] = "DefocusMore.png";
constexpr char kAsteroidSpriteTexture[] = "planetsSprite.png";
constexpr int kOrbitPoints = 100;
constexpr float kOrbitHidden = 0.2f;    // orbit size over distance below which the body hides
constexpr float kOrbitFadeSpan = 0.5f;  // ... and over which it fades in
constexpr float kAsteroidOrbitShare = 0.4f;
constexpr float kAsteroidSpriteSize = 8;  // pixels
constexpr float kTailFarAU = 9, kTailFullAU = 4;
constexpr float kTailHeadSize = 10;  // pixels; the points shrink as e^(-i/100) along the tail
constexpr float kTailOfCameraDistance = 1.0f / 6;

bool minorFinite(const vecteur3d<float>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A unit vector at right angles to the unit vector `u`.
vecteur3d<float> perpendicularTo(const vecteur3d<float>& u) {
  const float ax = std::fabs(u[0]), ay = std::fabs(u[1]), az = std::fabs(u[2]);
  vecteur3d<float> axis{{0, 0, 0}};
  axis[ax <= ay && ax <= az ? 0 : (ay <= az ? 1 : 2)] = 1;
  return normalized(cross(u, axis));
}

// The orbit as dots of one pixel in the current (heliocentric) frame.
void drawOrbitDots(const vecteur3d<float>* points) {
  glPointSize(1);
  glVertexPointer(3, GL_FLOAT, 0, points);
  glDrawArrays(GL_POINTS, 0, kOrbitPoints);
}

}  // namespace

float minorBodyAlpha(float ratio) {
  return ratio > kOrbitHidden ? std::clamp((ratio - kOrbitHidden) / kOrbitFadeSpan, 0.0f, 1.0f) : 0.0f;
}

// ------------------------------------------------------------------ comet

SolarSystemBodyCometManager::SolarSystemBodyCometManager()
    : cometHeadTexture_(openGLTextureProxy().textureNamed(kCometHeadTexture)),
      cometTailTexture_(openGLTextureProxy().textureNamed(kCometTailTexture)),
      cometTexture_(openGLTextureProxy().textureNamed(kCometPointTexture)) {
  for (int i = 0; i < kTailPoints; ++i) {
    const float e = float(i) / kTailPoints;
    cometPointsVertices_[3 * i] = e;
    cometPointsVertices_[3 * i + 1] = 0;
    cometPointsVertices_[3 * i + 2] = 0;
    cometPointsSizes_[i] = kTailHeadSize * std::exp(-e);
    // From opaque white at the head to a transparent blue at the end.
    cometPointsColors_[4 * i] = uint8_t(int(255 - 129 * e));
    cometPointsColors_[4 * i + 1] = uint8_t(int(255 - 79 * e));
    cometPointsColors_[4 * i + 2] = uint8_t(int(255 - 20 * e));
    cometPointsColors_[4 * i + 3] = uint8_t(int(255 * (1 - e)));
  }
}

SolarSystemBodyCometManager::~SolarSystemBodyCometManager() {
  openGLTextureProxy().releaseTexture(cometHeadTexture_);
  openGLTextureProxy().releaseTexture(cometTailTexture_);
  openGLTextureProxy().releaseTexture(cometTexture_);
}

void SolarSystemBodyCometManager::defineBodyAlpha() {
  // A hyperbolic orbit has a negative semi-major axis: its size is the absolute value.
  const float c = norm(viewpointPosition(spaceProjectionManager()));
  bodyAlpha_ = minorBodyAlpha(std::fabs(semiMajorAxis() / c));
}

void SolarSystemBodyCometManager::drawTrajectory() {
  const vecteur3d<float>* points = trajectoryPoints();
  if (!points || bodyAlpha_ == 0) return;
  setNightVisionAwareColor(bodyAlpha_);
  drawOrbitDots(points);
}

int SolarSystemBodyCometManager::tailPointCount(float r) {
  const float x = (r - kTailFarAU) / (kTailFullAU - kTailFarAU);
  if (!(x >= 0)) return 1;  // beyond 9 AU (or no distance at all)
  if (x > 1) return kTailPoints;
  return std::clamp(int(kTailPoints * x), 1, kTailPoints);
}

void SolarSystemBodyCometManager::drawCometSprites() {
  const vecteur3d<float>* points = trajectoryPoints();
  const vecteur3d<float>* present = presentHeliocentricPosition();
  if (!points || !present || cometHeadTexture_ == kNoTexture || cometTailTexture_ == kNoTexture || bodyAlpha_ == 0)
    return;
  const vecteur3d<float> p0 = points[0], p1 = points[1], s = *present;
  const float sunDistance = norm(s);
  // Elements that could not be read leave non-numbers; a comet in the Sun has no away.
  if (!minorFinite(p0) || !minorFinite(s) || !(sunDistance > 0)) return;
  const int n = tailPointCount(norm(p0));
  const vecteur3d<float> sHat = s * (1 / sunDistance);
  // The second axis only carries y and z, which the tail points do not have; two equal
  // first points give no direction of motion, and any right angle keeps the tail on the
  // away-from-Sun axis instead of turning every point into a non-number.
  const vecteur3d<float> step = p1 - p0;
  const float stepLength = norm(step);
  const vecteur3d<float> tHat = stepLength > 0 && minorFinite(step) ? step * (1 / stepLength) : perpendicularTo(sHat);
  const vecteur3d<float> normal = cross(sHat, tHat);
  const float length = norm(p0 - viewpointPosition(spaceProjectionManager())) * kTailOfCameraDistance;
  if (!std::isfinite(length)) return;

  glPushMatrix();
  glTranslatef(s[0], s[1], s[2]);
  const float frame[16] = {sHat[0],   sHat[1],   sHat[2],   0, tHat[0], tHat[1], tHat[2], 0,
                           normal[0], normal[1], normal[2], 0, 0,       0,       0,       1};
  glMultMatrixf(frame);
  glScalef(length, 1, 1);

  glEnable(GL_TEXTURE_2D);
  if (nightVision_) {
    glColor4ub(255, 0, 0, 255);
    glDisableClientState(GL_COLOR_ARRAY);
  } else {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, cometPointsColors_.data());
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  glPointSizePointerOES(GL_FLOAT, 0, cometPointsSizes_.data());
  glDisable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, cometTexture_);
  glVertexPointer(3, GL_FLOAT, 0, cometPointsVertices_.data());
  glDrawArrays(GL_POINTS, 0, n);
  glEnable(GL_DEPTH_TEST);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glPopMatrix();
}

// ------------------------------------------------------------------ asteroid

SolarSystemBodyAsteroidManager::SolarSystemBodyAsteroidManager()
    : spriteAsteroidTextureName_(openGLTextureProxy().textureNamed(kAsteroidSpriteTexture)) {}

SolarSystemBodyAsteroidManager::~SolarSystemBodyAsteroidManager() {
  openGLTextureProxy().releaseTexture(spriteAsteroidTextureName_);
}

void SolarSystemBodyAsteroidManager::defineBodyAlpha() {
  const float c = norm(viewpointPosition(spaceProjectionManager()));
  bodyAlpha_ = minorBodyAlpha(semiMajorAxis() / c);
}

void SolarSystemBodyAsteroidManager::drawTrajectory() {
  const vecteur3d<float>* points = trajectoryPoints();
  if (!points || bodyAlpha_ == 0) return;
  setNightVisionAwareColor(bodyAlpha_ * kAsteroidOrbitShare);
  drawOrbitDots(points);
}

float SolarSystemBodyAsteroidManager::symbolRadius() {
  return kAsteroidSpriteSize / 2 * flatUnitsPerPixel(spaceProjectionManager());
}

void SolarSystemBodyAsteroidManager::drawBodySprites() {
  const vecteur3d<float>* points = trajectoryPoints();
  const vecteur3d<float>* present = presentHeliocentricPosition();
  if (!points || !present || spriteAsteroidTextureName_ == kNoTexture || bodyAlpha_ == 0 || !minorFinite(*present))
    return;
  glPushMatrix();
  glBindTexture(GL_TEXTURE_2D, spriteAsteroidTextureName_);
  setNightVisionAwareColor(bodyAlpha_);
  glPointSize(kAsteroidSpriteSize);
  glVertexPointer(3, GL_FLOAT, 0, present->v);
  glDrawArrays(GL_POINTS, 0, 1);
  glPopMatrix();
}

}  // namespace velmora
