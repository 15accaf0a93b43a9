#pragma once
// The local meridian of the sky map: the great circle through the north point, the
// zenith and the south point (the plane x = 0 of the alt-azimuthal frame), line
// width 2, fading with the settings key "MeridianCircle" and on narrow views.
//
//   drawMeridianCircle / meridianCircleHasChanged / fadeIn / fadeOut
// Main thread only.
#include <array>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class MeridianCircleRenderer : public OpenGLRenderer {
 public:
  static constexpr int kCircleVertices = 360;

  MeridianCircleRenderer();
  ~MeridianCircleRenderer() override;

  void drawMeridianCircle();
  void meridianCircleHasChanged() { element_->keyHasChanged(); }
  void fadeIn() { element_->fadeIn(); }
  void fadeOut() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }

 private:
  std::unique_ptr<GridLineFade> element_;
  std::array<float, 3 * kCircleVertices> circleVertices_{};
};

}  // namespace velmora
