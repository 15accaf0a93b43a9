#pragma once
// The eight cardinal points of the sky map (N, NE, E, SE, S, SW, W, NW): a silhouette
// icon at the horizon point of each azimuth, placed in flat screen coordinates after
// every eye-view change and tinted with the live cardinal colour of the map
// appearance. The icons fade together with the settings key "Cardinals" (0.5 s); the
// renderer does no culling of its own (an icon behind the observer is placed wherever
// the projection puts its point).
//
// The letters stand in the layout of the map's names: a letter is a mark the names keep
// off, and a letter that what covers the map (the icon bar, the compass, an open panel)
// would hide, even in part, is left out while it is covered, as is one the view's edge
// would cut. It is not moved along the horizon clear of the covering: a letter marks the
// one point of the horizon at its azimuth, and one shifted aside would point the user the
// wrong way (a few degrees off at a narrow field); it comes back as the view turns it
// clear.
//
//   Cardinal / kCardinals        the directions in drawing order: image, horizon vector
//   layOutLetters                which letters this frame draws, marked in the names' layout
//   letterShown / letterBox      whether letter i is drawn, and its box (flat points)
//   drawCardinals                the icons laid out (flat projection loaded)
//   updateAfterEyeViewChange     recomputes the icons' screen points
//   cardinalsHasChanged / fadeIn / fadeOut
//   flatPoint                    the screen point of a direction (points from the centre, y up)
// Main thread only; the icon textures are given back to the texture cache at destruction.
#include <array>
#include <memory>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"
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

  // Before the names of the frame are laid out: the letters drawn are those whole in view
  // whose box meets none of `covers` (flat points), each marked in `placement`; none while
  // the letters are faded out.
  void layOutLetters(LabelPlacement& placement, const std::vector<LabelPlacement::Box>& covers);
  bool letterShown(int i) const { return shown_[i]; }
  LabelPlacement::Box letterBox(int i) const {
    const vecteur3d<float>& p = flatVectors_[i];
    return {p.v[0] - kIconHalfSize, p.v[1] - kIconHalfSize, p.v[0] + kIconHalfSize, p.v[1] + kIconHalfSize};
  }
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
  std::array<bool, kNbCardinals> shown_{};  // as the last layout left them
};

}  // namespace velmora
