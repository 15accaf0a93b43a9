#pragma once
// The emblems of the twelve zodiac signs on the sky map: each a small screen-aligned
// mask (30 points across) tinted with the zodiac colour, at a fixed J2000 point of its
// constellation carried to the date. The "ConstellationsZodiac" key fades them in or
// out over 0.5 s (live alpha slot 45, colour slots 316, 224, 132); they fade away as the
// field narrows from 40 to 20 degrees. A sign far behind the observer is not drawn (the
// flat projection would fold it back onto the view).
//
//   signs                         the twelve signs in drawing order: name, image, J2000 unit vector
//   updateAfterEyeViewChange      each sign's flat point becomes its sprite's insertion point
//   updateAfterFovChange          each sprite takes the field-of-view factor
//   drawConstellationZodiac       the sprites, in table order (flat projection)
//   constellationsZodiacHasChanged  key handler: fade in or out
// Main thread only, with the view's GL context current (textures).
#include <array>
#include <memory>

#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ConstellationZodiacRenderer : public OpenGLRenderer {
 public:
  static constexpr int kSignCount = 12;
  static constexpr float kHalfSize = 15;  // flat points

  struct Sign {
    const char* name;
    const char* image;  // alpha mask of the bundle
    float x, y, z;      // J2000 equatorial unit vector
  };
  static const std::array<Sign, kSignCount>& signs();

  ConstellationZodiacRenderer();
  ~ConstellationZodiacRenderer() override;

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void drawConstellationZodiac();

  void constellationsZodiacHasChanged() { presence_->keyHasChanged(); }
  void fadeIn() { presence_->fadeIn(); }
  void fadeOut() { presence_->fadeOut(); }
  GridLineFade& itemPresence() { return *presence_; }

  DynamicImageRenderer& sprite(int i) { return *sprites_[size_t(i)]; }
  // Flat point of sign i (points from the centre, y up, depth) and whether it is drawn.
  const vecteur3d<float>& flatVec(int i) const { return flat_[size_t(i)]; }
  bool isInView(int i) const { return inView_[size_t(i)]; }

 private:
  std::unique_ptr<GridLineFade> presence_;
  std::array<std::unique_ptr<DynamicImageRenderer>, kSignCount> sprites_;
  std::array<vecteur3d<float>, kSignCount> flat_{};
  std::array<bool, kSignCount> inView_{};
};

}  // namespace velmora
