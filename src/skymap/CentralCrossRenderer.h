#pragma once
// A small cross at the centre of the sky map (10 points across), in the colour of the
// alt-azimuthal grid. It shows and hides with the horizon line (settings key
// "AzimutalEquator"), fading over 0.5 s to the cardinal points' theme alpha; its fade
// stands alone (it writes no map appearance slot).
//
//   drawCentralCross / azimutalEquatorHasChanged / fadeInAzimuthal / fadeOutAzimuthal
// Main thread only.
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class CentralCrossRenderer : public OpenGLRenderer {
 public:
  static constexpr float kArm = 5;  // points from the centre

  CentralCrossRenderer();
  ~CentralCrossRenderer() override;

  void drawCentralCross();
  void azimutalEquatorHasChanged() { element_->keyHasChanged(); }
  void fadeInAzimuthal() { element_->fadeIn(); }
  void fadeOutAzimuthal() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }

 private:
  std::unique_ptr<GridLineFade> element_;
};

}  // namespace velmora
