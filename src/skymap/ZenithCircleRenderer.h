#pragma once
// The zenith circle of the sky map: the circle of altitude 80 deg (10 deg around the
// zenith) in the alt-azimuthal frame, line width 2, fading with the settings key
// "ZenithCircle" and on narrow views.
//
//   drawZenithCircle / zenithCircleHasChanged / fadeIn / fadeOut
// Main thread only.
#include <array>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ZenithCircleRenderer : public OpenGLRenderer {
 public:
  static constexpr int kCircleVertices = 360;
  static constexpr float kRadiusDegrees = 10;  // angular radius around the zenith

  ZenithCircleRenderer();
  ~ZenithCircleRenderer() override;

  void drawZenithCircle();
  void zenithCircleHasChanged() { element_->keyHasChanged(); }
  void fadeIn() { element_->fadeIn(); }
  void fadeOut() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }

 private:
  std::unique_ptr<GridLineFade> element_;
  std::array<float, 3 * kCircleVertices> circleVertices_{};
};

}  // namespace velmora
