#pragma once
// The Milky Way on the sky map, in two styles that switch independently:
//   plain   the all-sky photograph stretched over a band mesh around the galactic
//           equator, drawn in the galactic frame with an additive blend (settings key
//           "MilkywayPlain", live alpha slot 29, grey levels, no colour slot);
//   dotted  the band's outline as one-pixel dots at three levels of detail, the finer
//           ones appearing below 30 and 10 degrees of field (key "MilkywayDotted", live
//           alpha slot 38, colour slots 306, 214, 122), drawn in the equatorial frame
//           of date (the outline files hold J2000 unit vectors).
// Each style's picture or outline is held only while the style shows: loaded when it is
// switched on and given back when its fade-out has brought its slot to 0. The picture is
// held twice: as it is, filtered linearly, and a finer copy sampled with the nearest
// filter at wide fields (FinerTexture.h).
//
//   drawMilkyway / drawMilkywayOutline     the two styles (no GL call when invisible)
//   setBackgroundBelow(colour)             the one colour the whole frame holds under the
//                                          next drawMilkyway, when the sky view knows it
//   milkywayPlainHasChanged / milkywayDottedHasChanged / nightVisionHasChanged   key handlers
//   fadeInPlain / fadeOutPlain / fadeInDot / fadeOutDot    0.5 s fades of the two slots
//   loadMilkywayTexture / releaseMilkywayTexture / loadOutlinePoints / releaseOutlinePoints
//   outlineResourceName(level, retina)     bundle file of an outline level
//   pointsInOutlineFile(bytes)             whole points (12 bytes each) a file holds
//   kMesh* / meshVertices / meshUVs / meshIndices   the band mesh (also for tests): every
//                                          triangle joins two rows
// Main thread only, with the sky view's GL context current.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AnimatedValue;

class MilkyWayRenderer : public OpenGLRenderer {
 public:
  static constexpr int kMeshRows = 8;
  static constexpr int kMeshColumns = 25;  // 24 longitudes 15 deg apart and the texture seam again
  static constexpr int kMeshVertices = kMeshRows * kMeshColumns;                   // 200
  static constexpr int kBandTriangles = (kMeshRows - 1) * (kMeshColumns - 1) * 2;  // 336
  static constexpr int kMeshTriangles = kBandTriangles;
  static constexpr int kMeshIndices = 3 * kMeshTriangles;  // 1008
  static constexpr int kOutlineLevels = 3;
  static constexpr const char* kPictureFile = "milkywayTexturePhoto.png";

  MilkyWayRenderer();
  ~MilkyWayRenderer() override;

  void drawMilkyway();
  void drawMilkywayOutline();
  // Over a frame that is still one colour everywhere, the band's additive blend can be
  // computed in the texture stage instead: the same pixels without reading the frame
  // back, which is most of the band's cost on a software rasteriser. Holds for the next
  // drawMilkyway only; nullopt (the default) blends over whatever is below.
  void setBackgroundBelow(std::optional<std::array<std::uint8_t, 3>> colour) { backgroundBelow_ = colour; }
  // An opaque ground drawn later in the frame hides everything from the horizon down to
  // this altitude (radians): while the whole view stays above it, the band is cut off
  // just below the horizon instead of being shaded where the ground covers it. Holds for
  // the next drawMilkyway only; nullopt (the default) draws the band whole.
  void setGroundBelow(std::optional<float> opaqueDownTo) { groundDownTo_ = opaqueDownTo; }

  void updateAfterFovChange() override;
  void valueHasAnimated(AnimatedValue* animation) override;

  void milkywayPlainHasChanged();
  void milkywayDottedHasChanged();
  void nightVisionHasChanged();
  void fadeInPlain();
  void fadeOutPlain();
  void fadeInDot();
  void fadeOutDot();

  void loadMilkywayTexture();
  void releaseMilkywayTexture();
  void loadOutlinePoints();
  void releaseOutlinePoints();

  // "MilkywayVertices_level0" .. or, on a double-scale screen, "MilkywayVertices@2x_level0",
  // with the ".bin" extension.
  static std::string outlineResourceName(int level, bool retina);
  // Whole 12-byte points in a file of `bytes` bytes (a trailing remainder is ignored).
  static int pointsInOutlineFile(std::size_t bytes) { return int(bytes / 12); }

  // The band mesh: 3 floats per vertex, 2 per texture pair, 1008 indices.
  static const float* meshVertices();
  static const float* meshUVs();
  static const std::uint16_t* meshIndices();

  unsigned milkywayTextureName() const { return milkywayTextureName_; }
  unsigned finerTextureName() const { return finerTextureName_; }
  int nbOutlinePoints(int level) const { return level >= 0 && level < kOutlineLevels ? nbOutlinePoints_[level] : 0; }
  float alphaLevel(int level) const { return level >= 0 && level < kOutlineLevels ? alphaLevel_[level] : 0; }
  bool isRetina() const { return isRetina_; }
  bool nightVision() const { return nightVision_; }
  AnimatedValue& plainAnimatedValue() { return *plain_; }
  AnimatedValue& dotAnimatedValue() { return *dot_; }

 private:
  // The finer copy now: it is held and its texels are small on screen.
  bool samplesNearest();
  // Every point of the view is above this altitude (radians).
  bool viewStaysAbove(float altitude);

  unsigned milkywayTextureName_;  // the picture, linear filter
  unsigned finerTextureName_;     // its finer copy, nearest filter
  const float* colorA_;           // slot 29
  const float* colorDotR_;        // slot 306
  const float* colorDotG_;        // slot 214
  const float* colorDotB_;        // slot 122
  const float* colorDotA_;        // slot 38
  const float* alphaForFov_;
  float alphaLevel_[kOutlineLevels] = {1, 0, 0};
  std::unique_ptr<AnimatedValue> plain_;
  std::unique_ptr<AnimatedValue> dot_;
  bool nightVision_ = false;
  bool isRetina_ = false;
  unsigned staticVertexBuffer_ = 0;
  unsigned staticUVsBuffer_ = 0;
  unsigned staticIndexBuffer_ = 0;
  bool outlineLoaded_ = false;                                    // the level-0 file was read
  unsigned staticVertexLevelBuffer_[kOutlineLevels] = {0, 0, 0};  // 0: none
  int nbOutlinePoints_[kOutlineLevels] = {0, 0, 0};
  ObserverToken plainToken_, dottedToken_, nightVisionToken_;
  std::optional<std::array<std::uint8_t, 3>> backgroundBelow_;
  std::optional<float> groundDownTo_;
};

}  // namespace velmora
