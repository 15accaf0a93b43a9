#pragma once
// The radiants of the meteor showers active at the map date: each an image patch of
// fixed angular size on the sky with the shower's name centred on it. The "Meteors"
// key fades all of them in or out over 0.5 s (live alpha slot 46); patches shrink and
// patches and names fade out as the view narrows (opaque from 40 degrees, gone at 30).
// The list follows the map date: a change of date that starts or ends a shower's
// activity adds or removes its radiant.
//
//   MeteorsRenderer
//     updateMeteors              the radiants of the showers active at the map date
//     drawMeteors                the patches (equatorial projection of date)
//     drawMeteorNames            the names (flat projection)
//     markRings                  the radiants' rings as marks the map's names keep off
//     layOutMeteorNames          the names' room in the frame's layout of the map's names
//     meteorsHasChanged / fadeIn / fadeOut   the key and its fades
//     itemPresence / alphaForFov / sizeForFov   the fade and the two zoom factors
//   MeteorRenderer               one radiant: patch, name, place
//     kPatchHalfSize             half-extent of the patch on the tangent plane at unit distance
//     kRingReach                 the ring at the patch's centre, as a part of that half-extent
//
// A name stands under its radiant's ring (over it when that place is taken, or when the
// ground shown below the horizon would hide part of it), never across it, and whole in the
// view while its radiant is in it.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "maths/Vectors.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class DynamicImageRenderer;
class DynamicText;
class GridLineFade;
class LabelPlacement;
class MeteorsCatalog;

class MeteorRenderer : public OpenGLRenderer {
 public:
  static constexpr float kPatchHalfSize = 0.2f;
  // The picture's ring reaches 8.5 texels of its 64 from the centre.
  static constexpr float kRingReach = 8.5f / 64;
  static constexpr int kImageRed = 278, kImageGreen = 186, kImageBlue = 94;
  static constexpr int kNameRed = 245, kNameGreen = 153, kNameBlue = 61;
  static constexpr int kAlphaSlot = 46, kNameSizeSlot = 385;

  // A shower's dictionary (MeteorsCatalog): "name", "index" and the radiant's J2000
  // "rightAscension" and "declination" (radians), carried here to the map date.
  explicit MeteorRenderer(const Value& meteor);
  ~MeteorRenderer() override;

  void updateAfterEyeViewChange() override;
  void drawMeteor();
  void drawMeteorName();
  // Whether drawMeteor draws the patch now.
  bool patchIsDrawn() const;
  // Marks the ring in the frame's layout of names while the patch is drawn.
  void markRing(LabelPlacement& placement);
  // Takes the name's room in the frame's layout of names, centred under the ring (over
  // it when that place is taken or reaches under the horizon while the ground hides what
  // is below), or leaves it out of the frame when both places are taken.
  void layOutName(LabelPlacement& placement);

  const float* sizeForFov() const { return sizeForFov_; }
  void setSizeForFov(const float* factor) { sizeForFov_ = factor; }
  const float* alphaForFov() const { return alphaForFov_; }
  void setAlphaForFov(const float* factor) { alphaForFov_ = factor; }

  int64_t showerIndex() const { return showerIndex_; }
  const vecteur3d<float>& meteorEquatorialVec() const { return meteorEquatorialVec_; }
  const vecteur3d<float>& meteorFlatInsertionPoint() const { return meteorFlatInsertionPoint_; }
  DynamicImageRenderer& meteorImage() { return *meteorImage_; }
  DynamicText& meteorLabel() { return *meteorLabel_; }

 private:
  std::unique_ptr<DynamicImageRenderer> meteorImage_;
  std::unique_ptr<DynamicText> meteorLabel_;
  vecteur3d<float> meteorEquatorialVec_{{1, 0, 0}};
  vecteur3d<float> meteorFlatInsertionPoint_{{0, 0, 0}};
  float ringRadius_ = 0;
  const float* sizeForFov_ = nullptr;
  const float* alphaForFov_ = nullptr;
  int64_t showerIndex_ = -1;
  bool placeIsKnown_ = false;
};

class MeteorsRenderer : public OpenGLRenderer {
 public:
  MeteorsRenderer();
  ~MeteorsRenderer() override;

  void updateMeteors();
  void drawMeteors();
  void drawMeteorNames();
  void markRings(LabelPlacement& placement);
  void layOutMeteorNames(LabelPlacement& placement);
  void updateAfterEyeViewChange() override;

  void meteorsHasChanged();
  void fadeIn();
  void fadeOut();

  const std::vector<std::unique_ptr<MeteorRenderer>>& meteorRenderers() const { return meteorRenderers_; }
  GridLineFade& itemPresence() { return *presence_; }
  const float* alphaForFov() const;
  const float* sizeForFov() const { return sizeForFov_; }

 private:
  MeteorsCatalog& meteorsCatalog_;
  std::vector<std::unique_ptr<MeteorRenderer>> meteorRenderers_;
  std::unique_ptr<GridLineFade> presence_;
  const float* sizeForFov_;
};

}  // namespace velmora
