#pragma once
// Names of the four large moons of Jupiter and eight moons of Saturn beside their
// places on the map, only when the field is narrow enough to part them from their
// planet: full at 0.4 degrees and less, gone at 0.7 degrees and more. Each label
// starts 20 points right of and 11 below its moon, turned by -30 degrees, in colour
// 86 with the planets' alpha (slot 18).
//
//   updateSatellitesPositions   unit vectors from the catalogue's one-step computer
//   updateAfterEyeViewChange    screen places of the labels
//   updateAfterFovChange        the fade with the field of view
//   drawSatellitesLabels        the labels (flat projection)
//   alphaForFov                 the fade rule (field in radians -> 0..1)
// Main thread only, with the sky view's GL context current.
#include "skymap/OpenGLRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"

namespace velmora {

class PlanetsSatellitesTextRenderer : public OpenGLRenderer {
 public:
  PlanetsSatellitesTextRenderer();
  ~PlanetsSatellitesTextRenderer() override;

  void updateSatellitesPositions();
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void drawSatellitesLabels();

  // clamp((0.7 deg - fov) / 0.3 deg, 0, 1), fov in radians; 0 for a field that is not a number.
  static float alphaForFov(float fovRadians);

  BodyLabelSet& labels() { return labels_; }

 private:
  SolarSystemComputer* solarSystemComputer_;
  BodyLabelSet labels_;
};

}  // namespace velmora
