#pragma once
// The coordinate grids of the sky map: alt-azimuthal, equatorial and galactic. Each
// grid is twelve half meridians (every 30 deg of longitude, from -80 to +80 deg of
// latitude) and nine parallels (every 20 deg from -80 to +80), drawn in the frame
// the sky view has loaded for it; each fades with its settings key and on narrow
// views, in the live colours of the map appearance.
//
//   drawGridAzimuthal / drawGridEquatorial / drawGridGalactic     the three grids
//   drawGridRetina / drawGridRetinaEquatorial                     a grid in a given colour
//   azimutalGridHasChanged / equatorialGridHasChanged / galacticGridHasChanged   key handlers
//   fadeIn* / fadeOut*                                            the fades (0.5 s)
// Main thread only.
#include <array>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class PolarGridRenderer : public OpenGLRenderer {
 public:
  static constexpr int kCircleVertices = 360;
  static constexpr int kSemiCircleVertices = 161;  // latitudes -80..80 deg, 1 deg apart

  PolarGridRenderer();
  ~PolarGridRenderer() override;

  void drawGridAzimuthal();
  void drawGridEquatorial();
  void drawGridGalactic();

  // A grid whose pole is the frame's y axis (alt-azimuthal) or its z axis (equatorial,
  // galactic), in colour (r, g, b) with alpha a (all 0..1), line width 1.
  void drawGridRetina(float a, float r, float g, float b);
  void drawGridRetinaEquatorial(float a, float r, float g, float b);

  void azimutalGridHasChanged() { azimuthal_->keyHasChanged(); }
  void equatorialGridHasChanged() { equatorial_->keyHasChanged(); }
  void galacticGridHasChanged() { galactic_->keyHasChanged(); }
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
  void drawGrid(float a, float r, float g, float b, bool poleAlongZ);
  void drawElement(GridLineFade& element, bool poleAlongZ);

  std::unique_ptr<GridLineFade> azimuthal_;
  std::unique_ptr<GridLineFade> equatorial_;
  std::unique_ptr<GridLineFade> galactic_;
  std::array<float, 3 * kCircleVertices> circleVertices_{};
  std::array<float, 3 * kSemiCircleVertices> semiCircleVertices_{};
};

}  // namespace velmora
