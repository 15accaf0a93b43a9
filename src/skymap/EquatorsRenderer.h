#pragma once
// The three equators of the sky map: the horizon line of the alt-azimuthal frame, the
// celestial equator and the galactic equator, each a unit circle drawn with line
// width 2 in the frame the sky view has loaded for it. Each fades with its settings
// key and on narrow views; the equators start from 0 (the first switch-off of an
// equator that was on is immediate, later ones fade).
//
//   drawEquatorAzimuthal / drawEquatorEquatorial / drawEquatorGalactic
//   drawEquatorRetina / drawEquatorEquatorialRetina        an equator in a given colour
//   azimutalEquatorHasChanged / equatorialEquatorHasChanged / galacticEquatorHasChanged
//   fadeIn* / fadeOut*
// Main thread only.
#include <array>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class EquatorsRenderer : public OpenGLRenderer {
 public:
  static constexpr int kCircleVertices = 360;

  EquatorsRenderer();
  ~EquatorsRenderer() override;

  void drawEquatorAzimuthal();
  void drawEquatorEquatorial();
  void drawEquatorGalactic();

  // The circle of the plane y = 0 (alt-azimuthal) or z = 0 (equatorial, galactic) in
  // colour (r, g, b) with alpha a (0..1).
  void drawEquatorRetina(float a, float r, float g, float b);
  void drawEquatorEquatorialRetina(float a, float r, float g, float b);

  void azimutalEquatorHasChanged() { azimuthal_->keyHasChanged(); }
  void equatorialEquatorHasChanged() { equatorial_->keyHasChanged(); }
  void galacticEquatorHasChanged() { galactic_->keyHasChanged(); }
  void fadeInAzimuthal() { azimuthal_->fadeIn(); }
  void fadeOutAzimuthal() { azimuthal_->fadeOut(); }
  void fadeInEquatorial() { equatorial_->fadeIn(); }
  void fadeOutEquatorial() { equatorial_->fadeOut(); }
  void fadeInGalactic() { galactic_->fadeIn(); }
  void fadeOutGalactic() { galactic_->fadeOut(); }

  GridLineFade& azimuthalFade() { return *azimuthal_; }
  GridLineFade& equatorialFade() { return *equatorial_; }
  GridLineFade& galacticFade() { return *galactic_; }

 private:
  void drawEquator(float a, float r, float g, float b, bool poleAlongZ);
  void drawElement(GridLineFade& element, bool poleAlongZ);

  std::unique_ptr<GridLineFade> azimuthal_;
  std::unique_ptr<GridLineFade> equatorial_;
  std::unique_ptr<GridLineFade> galactic_;
  std::array<float, 3 * kCircleVertices> circleVertices_{};
};

}  // namespace velmora
