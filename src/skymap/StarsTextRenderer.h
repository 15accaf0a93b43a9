#pragma once
// Star names on the sky map: the names blocks of the loaded zones' stars, written in
// the proportional font beside each named star down to the low limit magnitude. The
// names fade in and out with the setting "StarNames" (0.5 s, on slot 43) and do not
// depend on the deep-sky names; they shrink to 0.8 of their size on the widest views.
//
//   StarsTextRenderer     the layer (drawStarNames in the flat projection)
//   starNamesHasChanged   reads "StarNames" and starts the fade in or out
//   fadeIn / fadeOut      0.5 s to the theme alpha of slot 43 ("EaseOut") / to 0 ("EaseIn")
//
// Main thread, with the sky view's GL context current.
#include <memory>

#include "skymap/ZoneNamesTextRenderer.h"

namespace velmora {

class StarsTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  StarsTextRenderer();
  ~StarsTextRenderer() override;

  void drawStarNames() { drawNames(); }
  void starNamesHasChanged() { fade_->keyHasChanged(); }
  void fadeIn() { fade_->fadeIn(); }
  void fadeOut() { fade_->fadeOut(); }
  GridLineFade& fade() { return *fade_; }

  // The live value of slot 43 alone (0..1).
  float drawnAlpha() const override;
  // Text scale x name-size slot 394 x the field-of-view text factor (0.8 at 180 deg,
  // 1 from 100 deg inwards).
  float textScale() const override;

 private:
  std::unique_ptr<GridLineFade> fade_;
  const float* textScaleForFov_ = nullptr;
};

}  // namespace velmora
