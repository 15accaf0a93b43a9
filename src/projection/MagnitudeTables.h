// How faint the sky map goes and how large and opaque a star of a given magnitude
// is drawn, both following the field of view. A star's magnitude is one byte, the
// index i of magnitude 16 * i / 255, into three 256-entry tables.
//
// Contents
//   MagnitudeTables(isIPad)                 intensity 0.8 / 0.7, decay -4 / -5
//   refreshMaximumDisplayedMagnitude(fov)   faintest magnitude (0..16) for a field (radians)
//   precomputeMagnitudeToSizeAndAlpha       size, size + 8 and alpha tables, selection limit
//   maximumDisplayedMagnitude / Low         integer limits used as count-table indexes
//   setStarSize..., setAlpha..., setAlphaToQuads   fill vertex sizes and colour alphas
#pragma once

#include <cstdint>

namespace velmora {

class MagnitudeTables {
 public:
  explicit MagnitudeTables(bool isIPad = true);

  // Recomputes the faintest displayed magnitude for the field of view fov (radians),
  // then the tables.
  void refreshMaximumDisplayedMagnitude(float fov);
  // Recomputes the three tables and the selection limit from maxMag.
  void precomputeMagnitudeToSizeAndAlpha();

  // The faintest magnitude rounded up (1..16 once a field is set).
  int maximumDisplayedMagnitude() const;
  // The faintest magnitude minus 3, rounded to nearest (halves away from 0), at least 1.
  int maximumDisplayedMagnitudeLow() const;
  // The faintest displayed magnitude as computed (0..16).
  float maxMag() const { return maxMag_; }
  // Faintest magnitude a tap may select.
  float starMagnitudeLimitForSelection() const { return starMagnitudeLimitForSelection_; }
  float starIntensity() const { return starIntensity_; }
  float maxMagDecay() const { return maxMagDecay_; }

  const float* magnitudeToStarSize() const { return magnitudeToStarSize_; }
  const float* magnitudeToStarSizeIndicator() const { return magnitudeToStarSizeIndicator_; }
  const uint8_t* magnitudeToStarAlpha() const { return magnitudeToStarAlpha_; }

  // For stars i = from .. from + length - 1 (all arrays indexed by i; nothing when
  // length <= 0): sizes[i] in pixels, colours[4 i + 3] alpha of RGBA bytes.
  void setStarSize(const uint8_t* index, float* sizes, int from, int length) const;
  void setStarSizeAndAlpha(const uint8_t* index, float* sizes, uint8_t* colors, int from, int length) const;
  void setStarSizeIndicator(const uint8_t* index, float* sizes, int from, int length) const;
  void setStarSizeAndAlphaIndicator(const uint8_t* index, float* sizes, uint8_t* colors, int from, int length) const;
  void setAlpha(const uint8_t* index, uint8_t* colors, int from, int length) const;
  // The alpha of the six vertices of star i: colours[24 i + 4 j + 3], j = 0..5.
  void setAlphaToQuads(const uint8_t* index, uint8_t* colors, int from, int length) const;

 private:
  float maximumDisplayedMagnitude_ = 0;
  float maxMag_ = 0;
  float starIntensity_;
  float maxMagDecay_;
  float magnitudeToStarSize_[256] = {};
  float magnitudeToStarSizeIndicator_[256] = {};
  uint8_t magnitudeToStarAlpha_[256] = {};
  float starMagnitudeLimitForSelection_ = 0;
};

}  // namespace velmora
