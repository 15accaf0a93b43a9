#include "skymap/HorizonRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "services/SettingsManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/GridGeometry.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

// Ground rings from the bottom up: height (unit sphere, y up), radius, texture v.
struct Ring {
  float y, r, v;
};
constexpr Ring kLowest = {-0.5f, 1.0479f, 0.9988f}, kLow = {-0.2588f, 1.0142f, 0.9847f};
// The point of the band from the lowest ring to the low one where v is this: a ring there
// splits the band without changing where it samples the picture.
constexpr float kOpaqueFromV = 0.995f;
constexpr float kOpaqueFrom = (kOpaqueFromV - kLow.v) / (kLowest.v - kLow.v);
constexpr float splitAt(float low, float lowest) { return low + kOpaqueFrom * (lowest - low); }
constexpr Ring kGround[HorizonRenderer::kGroundRings] = {
    kLowest,
    {splitAt(kLow.y, kLowest.y), splitAt(kLow.r, kLowest.r), kOpaqueFromV},
    kLow,
    {0.0f, 1.0f, 0.9714f},
    {0.03f, 0.9961f, 0.05f}};
// From ring 1 up to the horizon the ground samples only rows of the picture that are
// opaque (the texture's last eight): the two bands there are drawn black without the
// picture and the blend, the same pixels at half the cost on a software rasteriser.
// The band below them reaches the picture's last row, where the repeat wrap mixes in
// the transparent first one.
constexpr int kOpaqueBands[] = {1, 2};
constexpr float kMaskHeight = 0.01f;
constexpr float kMaskRadii[2] = {1.0f, 1.1272f};

double ringAngle(int k) { return (90.0 + 7.5 * k) * kDegToRad; }  // radians

float ringU(int k) { return float(std::fmod(180.0 + 7.5 * k, 360.0) / 360.0); }

// A small fixed irregular shift of the top ring's u, so that the ground image's edge
// does not repeat with the ring's period (within +-0.004).
float jag(int k) {
  unsigned h = unsigned(k) * 2654435761u;
  return (float((h >> 8) % 1000) / 999.0f - 0.5f) * 0.008f;
}

}  // namespace

HorizonRenderer::HorizonRenderer() {
  horizonTextureName_ = openGLTextureProxy().textureNamed("groundTexture.png", true, false);
  // The names' layout keeps above the ground's edge as the picture draws it.
  std::shared_ptr<graphics::Image> picture;
  if (horizonTextureName_ != kNoTexture)
    if (std::optional<std::string> path = openGLTextureProxy().pathOfFileNamed("groundTexture.png"))
      picture = graphics::Image::load(*path);
  DrawnGround::shared().setGround(
      groundTops(horizonTextureName_ != kNoTexture ? picture.get() : nullptr, horizonTextureName_ != kNoTexture));
  visibleOnly_ = settingsManager().boolForKey(kVisibleOnly);
  visibleOnlyToken_ =
      settingsManager().addObserver(kVisibleOnly, nullptr, [this](const Notification&) { visibleOnlyHasChanged(); });

  for (int ring = 0; ring < kGroundRings; ++ring) {
    for (int k = 0; k < kRingPoints; ++k) {
      int v = ring * kRingPoints + k;
      double t = ringAngle(k);
      groundVertices_[3 * v] = float(kGround[ring].r * std::sin(t));
      groundVertices_[3 * v + 1] = kGround[ring].y;
      groundVertices_[3 * v + 2] = float(-kGround[ring].r * std::cos(t));
      float u = ringU(k);
      if (ring == kGroundRings - 1) u = std::fmin(1.0f, std::fmax(0.0f, u + jag(k)));
      groundTexture_[2 * v] = u;
      groundTexture_[2 * v + 1] = kGround[ring].v;
    }
  }
  // The bands between rings: the two drawn through the picture first, then the two
  // drawn plain (see drawHorizon).
  int n = 0;
  for (int ring : {0, kGroundRings - 2, kOpaqueBands[0], kOpaqueBands[1]}) {
    for (int k = 0; k < kRingPoints; ++k) {
      auto at = [&](int r, int i) { return std::uint16_t(r * kRingPoints + (i % kRingPoints)); };
      const std::uint16_t quad[6] = {at(ring, k), at(ring, k + 1),     at(ring + 1, k + 1),
                                     at(ring, k), at(ring + 1, k + 1), at(ring + 1, k)};
      for (std::uint16_t index : quad) groundIndices_[n++] = index;
    }
  }

  for (int ring = 0; ring < 2; ++ring) {
    for (int k = 0; k < kRingPoints; ++k) {
      int v = ring * kRingPoints + k;
      double t = ringAngle(k);
      maskVertices_[3 * v] = float(kMaskRadii[ring] * std::sin(t));
      maskVertices_[3 * v + 1] = kMaskHeight;
      maskVertices_[3 * v + 2] = float(-kMaskRadii[ring] * std::cos(t));
    }
  }
  // Each quad in both windings, so that it shows from above and from below where faces
  // are culled: every quad in one winding, then every quad in the other.
  for (int k = 0; k < kRingPoints; ++k) {
    std::uint16_t i0 = std::uint16_t(k), i1 = std::uint16_t((k + 1) % kRingPoints);
    std::uint16_t o0 = std::uint16_t(kRingPoints + i0), o1 = std::uint16_t(kRingPoints + i1);
    const std::uint16_t front[6] = {i0, i1, o1, i0, o1, o0}, back[6] = {i0, o1, i1, i0, o0, o1};
    std::copy(front, front + 6, &maskIndices_[6 * k]);
    std::copy(back, back + 6, &maskIndices_[6 * (kRingPoints + k)]);
  }
}

HorizonRenderer::~HorizonRenderer() {
  DrawnGround::shared().setGround({});
  visibleOnlyToken_ = ObserverToken();
  openGLTextureProxy().releaseTexture(horizonTextureName_);
}

std::vector<float> HorizonRenderer::groundTops(const graphics::Image* picture, bool textured) {
  // The top band, from the horizon ring up to the top ring, samples the picture from row
  // v = kHorizonV at the horizon to kTopV at its top; untextured it is drawn whole.
  const Ring &horizon = kGround[kGroundRings - 2], &top = kGround[kGroundRings - 1];
  const float kHorizonV = horizon.v, kTopV = top.v;
  // A point of a chord stands nearest the observer, highest, at the chord's middle; the
  // black ring over the horizon reaches its own height.
  const double chordMiddle = top.r * std::cos(0.5 * 7.5 * kDegToRad);
  const float ring = float(kMaskHeight / (kMaskRadii[0] * std::cos(0.5 * 7.5 * kDegToRad)));
  const float whole = float(top.y / chordMiddle);
  std::vector<float> tops(DrawnGround::kBins, std::max(ring, whole));
  if (!textured || !picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0) return tops;
  const int w = picture->pixelWidth(), h = picture->pixelHeight();
  for (int b = 0; b < DrawnGround::kBins; ++b) {
    // Bin b of the names' azimuths (DrawnGround) looks the other way along z from the
    // rings' angles (the ground is drawn mirrored in z): the ring's angles 180 - a for
    // its azimuths a, within one band between points k and k + 1.
    const double to = std::fmod(180.0 - 0.5 * b + 720.0, 360.0), from = to - 0.5;
    const int k = int(std::floor((from - 90.0) / 7.5 + 2 * kRingPoints)) % kRingPoints;
    const double start = std::fmod(90.0 + 7.5 * k, 360.0);
    const float s0 = float(std::fmod(from - start + 720.0, 360.0) / 7.5), s1 = s0 + float(0.5 / 7.5);
    // The columns its samples read along both rings (the top ring's u shifted a little):
    // a linear sample at u reads the texels floor(u w - 1/2) and the next.
    float u0 = INFINITY, u1 = -INFINITY;
    for (const auto& [a, z] : {std::pair{ringU(k), ringU(k + 1)}, {ringU(k) + jag(k), ringU(k + 1) + jag(k + 1)}})
      for (float s : {s0, s1}) u0 = std::min(u0, a + s * (z - a)), u1 = std::max(u1, a + s * (z - a));
    const int first = int(std::floor(u0 * w - 0.5f)), last = int(std::floor(u1 * w - 0.5f)) + 1;
    float highest = 0;  // of the band's height, 0 at the horizon
    // The texture's row r is the picture's row h - 1 - r, its alpha the picture's red (as
    // OpenGLTextureProxy uploads a mask).
    for (int row = 0; row < h; ++row) {
      // The lowest v whose samples read this row (the band's height grows as v falls).
      const float v = std::max((row - 0.5f) / float(h), kTopV);
      if ((row + 1.5f) / float(h) < kTopV) continue;
      if (v > kHorizonV) break;
      const float height = std::clamp((kHorizonV - v) / (kHorizonV - kTopV), 0.0f, 1.0f);
      for (int x = first; x <= last && height > highest; ++x)
        if (picture->pixel(((x % w) + w) % w, h - 1 - row).r != 0) highest = height;
    }
    tops[size_t(b)] = std::max(ring, float(highest * top.y / chordMiddle));
  }
  return tops;
}

std::optional<float> HorizonRenderer::opaqueGroundDownTo() const {
  if (!visibleOnly_) return std::nullopt;
  // The opaque bands end at ring 1, whose chords dip lowest at their middles.
  const Ring& ring = kGround[kOpaqueBands[0]];
  const double chordMiddle = ring.r * std::cos(0.5 * 7.5 * kDegToRad);
  return float(std::atan2(double(ring.y), chordMiddle));
}

void HorizonRenderer::visibleOnlyHasChanged() { visibleOnly_ = settingsManager().boolForKey(kVisibleOnly); }

void HorizonRenderer::drawHorizon() {
  if (!visibleOnly_) return;
  glColor4f(0, 0, 0, 1);
  if (horizonTextureName_ != kNoTexture) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, horizonTextureName_);
    glTexCoordPointer(2, GL_FLOAT, 0, groundTexture_.data());
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScalef(1, 1, -1);
  glVertexPointer(3, GL_FLOAT, 0, groundVertices_.data());
  constexpr int kBandIndices = 6 * kRingPoints;
  if (horizonTextureName_ != kNoTexture) {
    glDrawElements(GL_TRIANGLES, 2 * kBandIndices, GL_UNSIGNED_SHORT, groundIndices_.data());
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, 2 * kBandIndices, GL_UNSIGNED_SHORT, groundIndices_.data() + 2 * kBandIndices);
  } else {
    glDrawElements(GL_TRIANGLES, 3 * kGroundTriangles, GL_UNSIGNED_SHORT, groundIndices_.data());
  }
  glPopMatrix();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  OpenGLRenderer::restoreOpenGLFlags();
}

void HorizonRenderer::drawHorizonCircularMask() {
  if (!visibleOnly_) return;
  // Opaque black: no blend. Without culling one winding covers every pixel already.
  glDisable(GL_BLEND);
  glColor4f(0, 0, 0, 1);
  glVertexPointer(3, GL_FLOAT, 0, maskVertices_.data());
  const int triangles = glIsEnabled(GL_CULL_FACE) ? kMaskTriangles : kMaskTriangles / 2;
  glDrawElements(GL_TRIANGLES, 3 * triangles, GL_UNSIGNED_SHORT, maskIndices_.data());
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
