#include "spaceview/AsteroidBeltManager.h"

#include <GLES/gl.h>

#include <cmath>

#include "maths/Angles.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

constexpr char kBeltTexture[] = "beltTexture.png";
constexpr char kMainBeltNameTexture[] = "mainAsteroidBeltNameTexture.png";
constexpr char kKuiperBeltNameTexture[] = "kuiperBeltName.png";
constexpr int kRingSegments = 50, kNameSegments = 10;
constexpr double kNameSegmentDegrees = 3;
constexpr float kBeltColour[4] = {0.23f, 0.3f, 0.38f, 0.3f};
constexpr float kNightColour[4] = {1, 0, 0, 0.2f};
constexpr float kNameWhite[4] = {1, 1, 1, 0.3f};

// Six vertices of one quad between two angles and two edges of (radius, z), as two
// triangles: inner(t0), outer(t0), inner(t1); inner(t1), outer(t1), outer(t0).
void putQuad(float* out, double t0, double t1, float rIn, float zIn, float rOut, float zOut) {
  const struct {
    double angle;
    float r, z;
  } corners[6] = {{t0, rIn, zIn}, {t0, rOut, zOut}, {t1, rIn, zIn}, {t1, rIn, zIn}, {t1, rOut, zOut}, {t0, rOut, zOut}};
  for (int k = 0; k < 6; ++k) {
    out[3 * k] = corners[k].r * float(std::cos(corners[k].angle));
    out[3 * k + 1] = corners[k].r * float(std::sin(corners[k].angle));
    out[3 * k + 2] = corners[k].z;
  }
}

// The texture coordinates of the same six vertices, u from u0 to u1, v 0 inside and 1 outside.
void putQuadUVs(float* out, float u0, float u1) {
  const float uv[12] = {u0, 0, u0, 1, u1, 0, u1, 0, u1, 1, u0, 1};
  std::copy(std::begin(uv), std::end(uv), out);
}

// The name's picture on one quad, turned so that, seen from north of the ecliptic (as
// the space view shows the solar system), it reads clockwise with the tops of its
// letters away from the Sun: the picture's top row (v 0) on the outer edge, its left
// end (u 0) at the larger angle.
void putNameUVs(float* out, float u0, float u1) {
  const float uv[12] = {u0, 1, u0, 0, u1, 1, u1, 1, u1, 0, u0, 0};
  std::copy(std::begin(uv), std::end(uv), out);
}

template <std::size_t N>
void buildRing(std::array<float, N>& out, float rIn, float rOut) {
  for (int i = 0; i < kRingSegments; ++i)
    putQuad(&out[18 * i], i * 2 * kPi / kRingSegments, (i + 1) * 2 * kPi / kRingSegments, rIn, 0, rOut, 0);
}

// The name lies a hundredth of its radius below the ring's plane.
template <std::size_t N>
void buildNameArc(std::array<float, N>& out, float rIn, float rOut) {
  for (int i = 0; i < kNameSegments; ++i)
    putQuad(&out[18 * i], i * kNameSegmentDegrees * kDegToRad, (i + 1) * kNameSegmentDegrees * kDegToRad, rIn,
            -0.01f * rIn, rOut, -0.01f * rOut);
}

}  // namespace

AsteroidBeltManager::AsteroidBeltManager() {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  textureName_ = openGLTextureProxy().textureNamed(kBeltTexture);
  mainBeltNameTextureName_ = openGLTextureProxy().textureNamed(kMainBeltNameTexture);
  kuiperBeltNameTextureName_ = openGLTextureProxy().textureNamed(kKuiperBeltNameTexture);
  buildRing(mainBeltVertices_, 2, 3.3f);
  buildRing(kuiperBeltVertices_, 32, 50);
  for (int i = 0; i < kRingSegments; ++i) putQuadUVs(&UVs_[12 * i], 0, 1);
  buildNameArc(mainBeltNameVertices_, 2.6f, 2.8f);
  buildNameArc(kuiperBeltNameVertices_, 40, 43);
  for (int i = 0; i < kNameSegments; ++i)
    putNameUVs(&beltNameUVs_[12 * i], float(kNameSegments - i) / kNameSegments,
               float(kNameSegments - i - 1) / kNameSegments);
}

AsteroidBeltManager::~AsteroidBeltManager() {
  openGLTextureProxy().releaseTexture(textureName_);
  openGLTextureProxy().releaseTexture(mainBeltNameTextureName_);
  openGLTextureProxy().releaseTexture(kuiperBeltNameTextureName_);
}

void AsteroidBeltManager::drawMainBelt() {
  drawBelt(mainBeltVertices_.data(), mainBeltNameTextureName_, mainBeltNameVertices_.data(), false);
}

void AsteroidBeltManager::drawKuiperBelt() {
  drawBelt(kuiperBeltVertices_.data(), kuiperBeltNameTextureName_, kuiperBeltNameVertices_.data(), true);
}

void AsteroidBeltManager::drawBelt(const float* ring, unsigned nameTexture, const float* name, bool nameInBeltColour) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisableClientState(GL_COLOR_ARRAY);

  // A picture that could not be loaded leaves its part out: bound as it is, GL would
  // draw the bare colour instead.
  const float* beltColour = nightVision_ ? kNightColour : kBeltColour;
  if (textureName_ != kNoTexture) {
    glBindTexture(GL_TEXTURE_2D, textureName_);
    glColor4f(beltColour[0], beltColour[1], beltColour[2], beltColour[3]);
    glTexCoordPointer(2, GL_FLOAT, 0, UVs_.data());
    glVertexPointer(3, GL_FLOAT, 0, ring);
    glDrawArrays(GL_TRIANGLES, 0, kRingVertices);
  }
  const float* nameColour = nightVision_ ? kNightColour : nameInBeltColour ? kBeltColour : kNameWhite;
  if (nameTexture != kNoTexture) {
    glBindTexture(GL_TEXTURE_2D, nameTexture);
    glColor4f(nameColour[0], nameColour[1], nameColour[2], nameColour[3]);
    glTexCoordPointer(2, GL_FLOAT, 0, beltNameUVs_.data());
    glVertexPointer(3, GL_FLOAT, 0, name);
    glDrawArrays(GL_TRIANGLES, 0, kNameVertices);
  }

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace velmora
