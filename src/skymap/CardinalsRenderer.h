#pragma once
// The eight cardinal points of the sky map (N, NE, E, SE, S, SW, W, NW): a silhouette
// icon at the horizon point of each azimuth, placed in flat screen coordinates after
// every eye-view change and tinted with the live cardinal colour of the map
// appearance. The icons fade together with the settings key "Cardinals" (0.5 s); the
// renderer does no culling of its own (an icon behind the observer is placed wherever
// the projection puts its point).
//
//   Cardinal / kCardinals        the directions in drawing order: image, horizon vector
//   drawCardinals                the eight icons (flat projection loaded)
//   updateAfterEyeViewChange     recomputes the icons' screen points
//   cardinalsHasChanged / fadeIn / fadeOut
//   flatPoint                    the screen point of a direction (points from the centre, y up)
// Main thread only; the icon textures are given back to the texture cache at destruction.
#include <array>
#include <memory>

#include "maths/Vectors.h"
#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class CardinalsRenderer : public OpenGLRenderer {
 public:
  struct Cardinal {
    const char* imageName;
    // Local horizontal vector (north, west, zenith) of the direction's horizon point:
    // (cos A, -sin A, 0) for azimuth A from north through east.
    float x, y, z;
  };
  static constexpr int kNbCardinals = 8;
  static const std::array<Cardinal, kNbCardinals> kCardinals;
  static constexpr float kIconHalfSize = 15;  // points

  CardinalsRenderer();
  ~CardinalsRenderer() override;

  void drawCardinals();
  void updateAfterEyeViewChange() override;
  void cardinalsHasChanged() { element_->keyHasChanged(); }
  void fadeIn() { element_->fadeIn(); }
  void fadeOut() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }

  // Screen point of direction i (flat coordinates: points from the view centre, y up,
  // and depth) as of the last eye-view change.
  const vecteur3d<float>& flatPoint(int i) const { return flatVectors_[i]; }
  unsigned textureName(int i) const { return textureNames_[i]; }

 private:
  std::unique_ptr<GridLineFade> element_;
  std::array<unsigned, kNbCardinals> textureNames_{};
  std::array<vecteur3d<float>, kNbCardinals> flatVectors_{};
};

}  // namespace velmora
