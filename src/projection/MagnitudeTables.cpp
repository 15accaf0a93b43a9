/*
 * Turns a star's one-byte magnitude index into a point size and an opacity that suit the current
 * field of view. A refresh derives the faintest magnitude to show, then rebuilds the 256-entry
 * tables from it. The set functions only copy table entries into the caller's vertex arrays, so
 * those arrays must be filled again after each refresh.
 */
#include "projection/MagnitudeTables.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"

namespace velmora {

// Only stores the two constants; the tables are filled by the first refresh.
MagnitudeTables::MagnitudeTables(bool isIPad)
    : starIntensity_(isIPad ? 0.8f : 0.7f), maxMagDecay_(isIPad ? -4.0f : -5.0f) {}

// The field is in radians. With the iPad constants a 90 degree field gives about 5.63, and the
// narrowest, 0.08 degrees, gives about 16.03, which the clamp cuts to 16.
void MagnitudeTables::refreshMaximumDisplayedMagnitude(float fov) {
  const float k = maxMagDecay_;
  auto f = [k](float x) { return std::exp(static_cast<float>(k * x)); };
  const float m0 = 2 * (starIntensity_ - 0.5f) + 5;
  const float fmin = 0.0013962634f;
  float m = (m0 * (f(fov) - f(fmin)) + 16 * (f(kPiF) - f(fov))) / (f(kHalfPiF) - f(fmin));
  m = std::clamp(m, 0.0f, 16.0f);
  maxMag_ = m;
  maximumDisplayedMagnitude_ = m;
  precomputeMagnitudeToSizeAndAlpha();
}

// Index 0 stands for magnitude 0 and 255 for 16. Size falls exponentially from S at magnitude 0 to
// 1 at M; an intensity of 0.8 makes S 16.2.
void MagnitudeTables::precomputeMagnitudeToSizeAndAlpha() {
  const float M = maxMag_;
  const float S = 19 * starIntensity_ + 1;
  const float A = std::exp(0.04f * M);
  for (int i = 0; i < 256; ++i) {
    float m = 16.0f * i / 255.0f;
    float size = 1 + (S - 1) * (std::exp(0.04f * (M - m)) - 1) / (A - 1);
    // M = 0 leaves 0/0: every entry is then the smallest point.
    if (!(size >= 1)) size = 1;
    size = std::min(size, S);
    magnitudeToStarSize_[i] = size;
    magnitudeToStarSizeIndicator_[i] = size + 8;
    // With M above 2, opacity is full up to magnitude 2 and fades linearly to 0 at M.
    float alpha = 255 * (m - M) / (2 - M);
    // Magnitudes ascend, so the last write keeps the faintest one still above 90: about 4.3 for M
    // = 5.6.
    if (alpha > 90) starMagnitudeLimitForSelection_ = m;
    magnitudeToStarAlpha_[i] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
  }
}

int MagnitudeTables::maximumDisplayedMagnitude() const {
  return static_cast<int>(std::ceil(maximumDisplayedMagnitude_));
}

// 5.63 gives 3; the result never drops below 1.
int MagnitudeTables::maximumDisplayedMagnitudeLow() const {
  return std::max(1, static_cast<int>(std::lround(maximumDisplayedMagnitude_ - 3)));
}

void MagnitudeTables::setStarSize(const uint8_t* index, float* sizes, int from, int length) const {
  for (int i = from; i < from + length; ++i) sizes[i] = magnitudeToStarSize_[index[i]];
}

// Writes only the fourth byte of each star's color. Positions count from the arrays' start, not
// from the first star written.
void MagnitudeTables::setStarSizeAndAlpha(const uint8_t* index, float* sizes, uint8_t* colors, int from,
                                          int length) const {
  for (int i = from; i < from + length; ++i) {
    sizes[i] = magnitudeToStarSize_[index[i]];
    colors[4 * i + 3] = magnitudeToStarAlpha_[index[i]];
  }
}

void MagnitudeTables::setStarSizeIndicator(const uint8_t* index, float* sizes, int from, int length) const {
  for (int i = from; i < from + length; ++i) sizes[i] = magnitudeToStarSizeIndicator_[index[i]];
}

void MagnitudeTables::setStarSizeAndAlphaIndicator(const uint8_t* index, float* sizes, uint8_t* colors, int from,
                                                   int length) const {
  for (int i = from; i < from + length; ++i) {
    sizes[i] = magnitudeToStarSizeIndicator_[index[i]];
    colors[4 * i + 3] = magnitudeToStarAlpha_[index[i]];
  }
}

void MagnitudeTables::setAlpha(const uint8_t* index, uint8_t* colors, int from, int length) const {
  for (int i = from; i < from + length; ++i) colors[4 * i + 3] = magnitudeToStarAlpha_[index[i]];
}

// Six vertices of four bytes per star: star 1 gets its opacity at bytes 27, 31 and so on to 47.
void MagnitudeTables::setAlphaToQuads(const uint8_t* index, uint8_t* colors, int from, int length) const {
  for (int i = from; i < from + length; ++i) {
    uint8_t a = magnitudeToStarAlpha_[index[i]];
    for (int j = 0; j < 6; ++j) colors[24 * i + 4 * j + 3] = a;
  }
}

}  // namespace velmora
