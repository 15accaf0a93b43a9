#pragma once
// The three rings of a Telrad reflex finder at the centre of the sky map: the outer one
// 4 degrees of sky across in radius (the projection's Telrad radius), the middle one at
// 0.6 of it and the inner one at 0.25. The outer and middle rings leave gaps on the
// horizontal and vertical axes (about 9 and 18 degrees of arc); the inner one is whole.
// Shown while the settings key "Telrad" is on, fading over 0.5 s (map appearance item 27,
// colour 48), and faded away on fields narrower than 8 degrees (none at 6 and below).
//
//   drawTelrad                  in the sky view's screen-aligned pass, centred on the
//                               drawing frame's origin; nothing when transparent or
//                               when the radius is not a finite positive number
//   telradChanged / fadeIn / fadeOut / fade
// Main thread only.
#include <array>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class TelradRenderer : public OpenGLRenderer {
 public:
  static constexpr int kQuarterVertices = 60;

  TelradRenderer();
  ~TelradRenderer() override;

  void drawTelrad();
  void telradChanged() { element_->keyHasChanged(); }
  void fadeIn() { element_->fadeIn(); }
  void fadeOut() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }
  // The opacity the rings are drawn with now (fade x field-of-view factor).
  float alpha() const { return element_->alpha(); }

 private:
  void drawRing(double radius, int first, int count);
  std::array<float, 3 * kQuarterVertices> quarterCircleVertices_{};
  std::unique_ptr<GridLineFade> element_;
};

}  // namespace velmora
