#include "spaceview/AsteroidBeltManager.h"

#include <GLES/gl.h>

#include <cmath>

#include "maths/Angles.h"
#include "projection/SpaceProjectionManager.h"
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

// The name's picture along its arc: u from its left end to its right end at the smaller
// angle (0 degrees) or at the larger (30), the picture's top row (v 0) on the outer edge
// or on the inner one.
void putNameUVs(std::array<float, 2 * AsteroidBeltManager::kNameVertices>& out, bool leftAtLargerAngle,
                bool topOutward) {
  const float vOut = topOutward ? 0 : 1, vIn = 1 - vOut;
  for (int i = 0; i < kNameSegments; ++i) {
    const float at0 = float(i) / kNameSegments, at1 = float(i + 1) / kNameSegments;
    const float u0 = leftAtLargerAngle ? 1 - at0 : at0, u1 = leftAtLargerAngle ? 1 - at1 : at1;
    const float uv[12] = {u0, vIn, u0, vOut, u1, vIn, u1, vIn, u1, vOut, u0, vOut};
    std::copy(std::begin(uv), std::end(uv), &out[12 * std::size_t(i)]);
  }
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
  // Until a frame shows them: read from north of the ecliptic, the arcs beyond the Sun.
  putNameUVs(mainBeltNameUVs_, true, true);
  putNameUVs(kuiperBeltNameUVs_, true, true);
}

AsteroidBeltManager::~AsteroidBeltManager() {
  openGLTextureProxy().releaseTexture(textureName_);
  openGLTextureProxy().releaseTexture(mainBeltNameTextureName_);
  openGLTextureProxy().releaseTexture(kuiperBeltNameTextureName_);
}

void AsteroidBeltManager::drawMainBelt() {
  faceTheCamera(mainBeltNameVertices_, mainBeltNameUVs_);
  drawBelt(mainBeltVertices_.data(), mainBeltNameTextureName_, mainBeltNameVertices_.data(), mainBeltNameUVs_.data(),
           false);
}

void AsteroidBeltManager::drawKuiperBelt() {
  faceTheCamera(kuiperBeltNameVertices_, kuiperBeltNameUVs_);
  drawBelt(kuiperBeltVertices_.data(), kuiperBeltNameTextureName_, kuiperBeltNameVertices_.data(),
           kuiperBeltNameUVs_.data(), true);
}

// A name written on a plane reads mirrored from its other side: the camera sees the
// ecliptic from the south as well as from the north (the space view's first look is from
// below). So the picture is laid along the arc as the camera sees it: its left end at the
// arc's end that is further left on the screen, and turned so that it is not mirrored,
// its top outward where the arc lies beyond the Sun and inward where it lies before it.
void AsteroidBeltManager::faceTheCamera(const std::array<float, 3 * kNameVertices>& name,
                                        std::array<float, 2 * kNameVertices>& uvs) {
  // The middle of the arc's ends (0 and 30 degrees) and its inner and outer edges half way.
  auto midpoint = [&](int a, int b) {
    return std::array<float, 3>{(name[3 * a] + name[3 * b]) / 2, (name[3 * a + 1] + name[3 * b + 1]) / 2,
                                (name[3 * a + 2] + name[3 * b + 2]) / 2};
  };
  constexpr int kLast = 6 * (kNameSegments - 1), kHalf = 6 * (kNameSegments / 2);
  const std::array<float, 3> points[4] = {midpoint(0, 1), midpoint(kLast + 2, kLast + 4), midpoint(kHalf, kHalf),
                                          midpoint(kHalf + 1, kHalf + 1)};
  float flat[12];
  spaceProjectionManager().setFlatCoordinates(points[0].data(), flat, 4);
  // Behind the camera a point projects mirrored: the name keeps the way it last read.
  for (int k = 0; k < 4; ++k)
    if (!(flat[3 * k + 2] < 0)) return;
  const float alongX = flat[3] - flat[0], alongY = flat[4] - flat[1];  // from 0 to 30 degrees
  const float outX = flat[9] - flat[6], outY = flat[10] - flat[7];     // from the inner edge out
  if (!std::isfinite(alongX) || !std::isfinite(outX) || !std::isfinite(alongY) || !std::isfinite(outY)) return;
  const bool leftAtLargerAngle = alongX < 0;
  // The picture's rightward direction on the screen; its top then lies a quarter turn
  // counter-clockwise of it (x to the right, y up), on the outer edge's side or the inner's.
  const float rightX = leftAtLargerAngle ? -alongX : alongX, rightY = leftAtLargerAngle ? -alongY : alongY;
  const bool topOutward = rightX * outY - rightY * outX > 0;
  putNameUVs(uvs, leftAtLargerAngle, topOutward);
}

void AsteroidBeltManager::drawBelt(const float* ring, unsigned nameTexture, const float* name, const float* nameUVs,
                                   bool nameInBeltColour) {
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
    glTexCoordPointer(2, GL_FLOAT, 0, nameUVs);
    glVertexPointer(3, GL_FLOAT, 0, name);
    glDrawArrays(GL_TRIANGLES, 0, kNameVertices);
  }

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace velmora
