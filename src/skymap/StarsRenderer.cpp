/*
 * Draws the loaded zones' stars as textured GL points whose sizes and colours are computed
 * beforehand and kept in each zone's own buffers. The update callbacks fill those buffers; drawing
 * then points GL at them and picks how many stars to submit. The size and colour steps are handed
 * the same four-byte colour buffer, in which the colour rule writes red, green and blue and leaves
 * the fourth byte alone. While an appearance transition runs, drawing rebuilds the colours first.
 */
#include "skymap/StarsRenderer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/GLContext.h"
#include "projection/ProjectionManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr int kSpriteSize = 32;
// Alpha of the soft disc at whole texel distances 8..17 from the centre; 255 inside,
// 0 beyond, linear in between.
constexpr std::array<int, 10> kDiscEdge = {255, 244, 228, 194, 147, 97, 54, 24, 8, 1};

}  // namespace

StarsRenderer::StarsRenderer() {
  context_ = graphics::GLContext::current();
  makeSprite();
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  animationInProgress_ = appearance.animationInProgress();
  animationProgress_ = appearance.animationProgress();
  nightVision_ = appearance.nightVision();
  refreshColors();
}

StarsRenderer::~StarsRenderer() {
  // The sprite belongs to the context it was made in: delete it only there (a
  // context that is gone took its textures with it).
  if (stars7TextureName_ && context_ && graphics::GLContext::current() == context_)
    glDeleteTextures(1, &stars7TextureName_);
}

// The centre lies between texels, so the disc is symmetric in the even-sized image. Texel (24, 15)
// is about 8.51 from it, which blends 255 towards 244 and gives 249.
uint8_t StarsRenderer::spriteAlpha(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r <= 8) return 255;
  const double t = r - 8;
  const int i = static_cast<int>(t);
  // From distance 17 on there is no next table entry to blend towards.
  if (i + 1 >= static_cast<int>(kDiscEdge.size())) return 0;
  const double f = t - i;
  return static_cast<uint8_t>(std::lround(kDiscEdge[i] + (kDiscEdge[i + 1] - kDiscEdge[i]) * f));
}

void StarsRenderer::makeSprite() {
  std::vector<uint8_t> texels(kSpriteSize * kSpriteSize * 4, 0);
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) texels[4 * (y * kSpriteSize + x) + 3] = spriteAlpha(x, y);
  glGenTextures(1, &stars7TextureName_);
  glBindTexture(GL_TEXTURE_2D, stars7TextureName_);
  // Only level 0 is uploaded, and GL's default minifying filter needs mipmaps, so without this
  // line the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

StarsRenderer::ColourWeights StarsRenderer::colourWeights(bool nightVision, float progress) {
  if (!nightVision) return {255, 127};
  // An eased progress may overshoot its ends, or be no number at all: keep it in 0..1
  // so the bytes never wrap into a wrong colour.
  const float p = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
  // Zero progress means no transition is running, so night vision is at its full red; the formula
  // below would give the daytime weights instead. Halfway, at 0.5, it gives (127, 63).
  if (p == 0) return {0, 0};
  return {static_cast<int>((1 - p) * 255), static_cast<int>((1 - p) * 0.5f * 255)};
}

// With daytime weights (255, 127) a channel of 155 becomes 255 + (-12700 >> 8) = 205, and 0
// becomes 128. With (0, 0) the result is pure red whatever the star's colour.
void StarsRenderer::drawnColour(const uint8_t* catalogue, uint8_t* drawn, ColourWeights w) {
  // (c - 255) b is never positive; >> 8 of it rounds towards minus infinity.
  auto mix = [&](int base, int c) { return static_cast<uint8_t>((base + (((c - 255) * w.b) >> 8)) & 255); };
  drawn[0] = mix(255, catalogue[0]);
  drawn[1] = mix(w.a, catalogue[1]);
  drawn[2] = mix(w.a, catalogue[2]);
}

void StarsRenderer::setColorOfZone(uint8_t* starsHeader) {
  LoadedStarGroup g = loadedStarPoints(starsHeader);
  const ColourWeights w = colourWeights(nightVision_ && *nightVision_, animationProgress_ ? *animationProgress_ : 0);
  for (uint32_t i = 0; i < g.count; ++i) drawnColour(g.colours + 4 * i, g.drawnColours + 4 * i, w);
}

void StarsRenderer::setStarSizeOfZone(uint8_t* starsHeader) {
  LoadedStarGroup g = loadedStarPoints(starsHeader);
  if (!g.count) return;
  projectionManager().setStarSizeAndAlpha(g.magnitudes, g.pointSizes, g.drawnColours, 0, static_cast<int>(g.count));
}

void StarsRenderer::initializeZones() {
  for (uint8_t* blob : projectionManager().newlyLoadedZones()) {
    uint8_t* header = zoneSubHeader(blob, ZoneDataLayout::kStars);
    setStarSizeOfZone(header);
    setColorOfZone(header);
  }
}

void StarsRenderer::refreshColors() {
  for (uint8_t* blob : projectionManager().loadedZones()) setColorOfZone(zoneSubHeader(blob, ZoneDataLayout::kStars));
}

void StarsRenderer::updateAfterEyeViewChange() { initializeZones(); }

void StarsRenderer::updateAfterFovChange() {
  initializeZones();
  // Sizes depend on the field of view, so zones loaded earlier need refilling too, not just the
  // new ones.
  for (uint8_t* blob : projectionManager().loadedZones())
    setStarSizeOfZone(zoneSubHeader(blob, ZoneDataLayout::kStars));
  refreshColors();
}

void StarsRenderer::updateAfterColorChange() { refreshColors(); }

// Submits a prefix of the zone's arrays, so the stars within a limit must be stored ahead of
// fainter ones. GL reads these client arrays during the draw call, so the zone's memory must stay
// valid until then.
void StarsRenderer::drawZone(uint8_t* starsHeader, int limitMagnitude) {
  LoadedStarGroup g = loadedStarPoints(starsHeader);
  const uint32_t count = countForLimit(g.table, g.count, limitMagnitude);
  if (!count) return;
  glVertexPointer(3, GL_FLOAT, 0, g.directions);
  glPointSizePointerOES(GL_FLOAT, 0, g.pointSizes);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, g.drawnColours);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
}

void StarsRenderer::drawStars() {
  if (animationInProgress_ && *animationInProgress_) refreshColors();
  drawLoadedStarZones(projectionManager(), stars7TextureName_,
                      [this](uint8_t* starsHeader, int limit) { drawZone(starsHeader, limit); });
}

}  // namespace velmora
