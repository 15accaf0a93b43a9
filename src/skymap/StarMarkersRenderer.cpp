#include "skymap/StarMarkersRenderer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/GLContext.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {

constexpr int kMarkerSize = 32;
constexpr float kMarkersFadeDuration = 0.5f;  // seconds
// The field-of-view fade: full up to 90 degrees, none from 100 degrees (radians).
constexpr double kFadeStart = 1.7453292519943295, kFadeWidth = 0.17453292519943298;

uint8_t markerByte(double a) { return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }

// A value in 0..1 for a live float that might have eased past its ends or be no number.
float unit(float v, float ifNotANumber) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : ifNotANumber; }

}  // namespace

LoadedStarGroup loadedStarMarkers(uint8_t* starsHeader, std::size_t groupOffset,
                                  const ZoneDataLayout::StarGroupFields& f) {
  namespace L = ZoneDataLayout;
  LoadedStarGroup g;
  if (!starsHeader) return g;
  uint8_t* group = starsHeader + groupOffset;
  std::memcpy(&g.count, group + L::kGroupCount, sizeof g.count);
  g.colours = addressAt<const uint8_t>(group, f.colours);
  g.magnitudes = addressAt<const uint8_t>(group, f.magnitudes);
  g.table = addressAt<const uint16_t>(group, f.table);
  g.directions = addressAt<const float>(group, f.directions);
  g.drawnColours = addressAt<uint8_t>(group, L::kGroupDrawnColours);
  g.pointSizes = addressAt<float>(group, L::kGroupPointSizes);
  // A group whose arrays or buffers are missing is drawn as empty, never read through null.
  if (g.count && (!g.colours || !g.magnitudes || !g.table || !g.directions || !g.drawnColours || !g.pointSizes))
    g.count = 0;
  return g;
}

uint8_t StarMarkersRenderer::markerAlpha(StarMarker marker, int x, int y) {
  if (x < 0 || y < 0 || x >= kMarkerSize || y >= kMarkerSize) return 0;
  if (marker == StarMarker::Bar) {
    if (x < 1 || x > 30) return 0;
    if (y == 15 || y == 16) return 255;
    if (y == 14 || y == 17) return 128;
    return 0;
  }
  // A ring of mean radius 13.9 texels, 2.2 thick, with half a texel of soft edge:
  // it reaches rows and columns 1 and 30 and leaves the outer ones empty.
  const double r = std::hypot(x - 15.5, y - 15.5);
  const double d = std::fabs(r - 13.9) - 1.1;
  return markerByte(d <= 0 ? 1.0 : 1.0 - d / 0.5);
}

StarMarkersRenderer::StarMarkersRenderer(const Member& member) : member_(member) {
  context_ = graphics::GLContext::current();
  std::vector<uint8_t> texels(kMarkerSize * kMarkerSize);
  for (int y = 0; y < kMarkerSize; ++y)
    for (int x = 0; x < kMarkerSize; ++x) texels[y * kMarkerSize + x] = markerAlpha(member.marker, x, y);
  glGenTextures(1, &stars7TextureName_);
  glBindTexture(GL_TEXTURE_2D, stars7TextureName_);
  // Level 0 only: the linear minifying filter never reads smaller levels, and having
  // the GL generate them cost the start about 70 ms (software GL compiles the blit
  // that makes them for every new context).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kMarkerSize, kMarkerSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);

  MapAppearanceProxy& appearance = mapAppearanceProxy();
  colorA_ = mapAppearanceValue(member.alphaSlot);
  itemPresence_ = std::make_unique<AnimatedValue>(this);
  itemPresence_->setValue(settingsManager().boolForKey(member.key) ? appearance.themeValueForIndex(member.alphaSlot)
                                                                   : 0.0f);
  itemPresence_->setMapAppearanceIndex(member.alphaSlot);
  animationInProgress_ = appearance.animationInProgress();
  animationProgress_ = appearance.animationProgress();
  nightVision_ = appearance.nightVision();
  alpha_ = 1;
  keyToken_ =
      settingsManager().addObserver(member.key, nullptr, [this](const Notification&) { itemPresenceHasChanged(); });
  refreshColors();
}

StarMarkersRenderer::~StarMarkersRenderer() {
  keyToken_ = ObserverToken();
  itemPresence_->stopAnimation();
  // The texture belongs to the context it was made in (a context that is gone took
  // its textures with it).
  if (stars7TextureName_ && context_ && graphics::GLContext::current() == context_)
    glDeleteTextures(1, &stars7TextureName_);
}

void StarMarkersRenderer::itemPresenceHasChanged() {
  if (settingsManager().boolForKey(member_.key))
    fadeIn();
  else
    fadeOut();
}

void StarMarkersRenderer::fadeIn() {
  itemPresence_->startAnimationWithEvolution(fadeEvolution(itemPresence_->value(),
                                                           mapAppearanceProxy().themeValueForIndex(member_.alphaSlot),
                                                           "EaseOut", kMarkersFadeDuration));
}

void StarMarkersRenderer::fadeOut() {
  itemPresence_->startAnimationWithEvolution(
      fadeEvolution(itemPresence_->value(), 0.0f, "EaseIn", kMarkersFadeDuration));
}

float StarMarkersRenderer::alphaForFov(float fov) {
  if (!std::isfinite(fov)) return 0;
  return static_cast<float>(std::clamp((fov - kFadeStart) / -kFadeWidth, 0.0, 1.0));
}

StarMarkersRenderer::ColourWeights StarMarkersRenderer::colourWeights(float a, bool nightVision, float progress) {
  // The live values may have eased a little past their ends: bytes must not wrap.
  a = unit(a, 0.0f);
  const int full = static_cast<int>(255 * a);
  if (!nightVision) return {full, full, static_cast<int>(127.5f * a)};
  const float d = unit(progress, 1.0f);
  if (d == 0) return {full, 0, 0};
  return {full, static_cast<int>(255 * a * (1 - d)), static_cast<int>(127.5f * a * (1 - d))};
}

void StarMarkersRenderer::drawnColour(const uint8_t* star, uint8_t* drawn, ColourWeights w) {
  // k (c - 255) is never positive; an arithmetic shift by 8 divides by 256 rounding
  // towards minus infinity.
  auto mix = [&](int base, int c) { return static_cast<uint8_t>((base + ((w.k * (c - 255)) >> 8)) & 255); };
  drawn[0] = mix(w.red, star[0]);
  drawn[1] = mix(w.greenBlue, star[1]);
  drawn[2] = mix(w.greenBlue, star[2]);
}

LoadedStarGroup StarMarkersRenderer::groupOf(uint8_t* starsHeader) const {
  return loadedStarMarkers(starsHeader, member_.group, member_.fields);
}

void StarMarkersRenderer::setStarSizeOfZone(uint8_t* starsHeader) {
  LoadedStarGroup g = groupOf(starsHeader);
  if (!g.count) return;
  projectionManager().setStarSizeAndAlphaIndicator(g.magnitudes, g.pointSizes, g.drawnColours, 0,
                                                   static_cast<int>(g.count));
}

void StarMarkersRenderer::setColorOfZone(uint8_t* starsHeader) {
  LoadedStarGroup g = groupOf(starsHeader);
  if (!g.count) return;
  const ColourWeights w =
      colourWeights(colorA() * alpha_, nightVision_ && *nightVision_, animationProgress_ ? *animationProgress_ : 0.0f);
  for (uint32_t i = 0; i < g.count; ++i) drawnColour(g.colours + 4 * i, g.drawnColours + 4 * i, w);
}

void StarMarkersRenderer::initializeZones() {
  for (uint8_t* blob : projectionManager().newlyLoadedZones()) {
    uint8_t* header = zoneSubHeader(blob, ZoneDataLayout::kStars);
    setStarSizeOfZone(header);
    setColorOfZone(header);
  }
}

void StarMarkersRenderer::refreshColors() {
  for (uint8_t* blob : projectionManager().loadedZones()) setColorOfZone(zoneSubHeader(blob, ZoneDataLayout::kStars));
}

void StarMarkersRenderer::updateAfterEyeViewChange() { initializeZones(); }

void StarMarkersRenderer::updateAfterFovChange() {
  alpha_ = alphaForFov(projectionManager().fov());
  for (uint8_t* blob : projectionManager().loadedZones()) {
    uint8_t* header = zoneSubHeader(blob, ZoneDataLayout::kStars);
    setStarSizeOfZone(header);
    setColorOfZone(header);
  }
}

void StarMarkersRenderer::updateAfterColorChange() { refreshColors(); }

void StarMarkersRenderer::drawZone(uint8_t* starsHeader, int limitMagnitude) {
  LoadedStarGroup g = groupOf(starsHeader);
  const uint32_t count = countForLimit(g.table, g.count, limitMagnitude);
  if (!count) return;
  glVertexPointer(3, GL_FLOAT, 0, g.directions);
  glPointSizePointerOES(GL_FLOAT, 0, g.pointSizes);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, g.drawnColours);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
}

void StarMarkersRenderer::drawStars() {
  if (colorA() == 0) return;
  // Past 100 degrees the markers' colours are black while their alpha bytes keep the
  // stars' opacity: drawn, they would cut dark rings and bars into a lit sky.
  if (alpha_ == 0) return;
  if ((animationInProgress_ && *animationInProgress_) || itemPresence_->animationInProgress()) refreshColors();
  drawLoadedStarZones(projectionManager(), stars7TextureName_,
                      [this](uint8_t* starsHeader, int limit) { drawZone(starsHeader, limit); });
}

}  // namespace velmora
