#pragma once
// The place of the shared-photo slider in the menu container: the slider lives with the
// photo-sharing client above the menus, so the application hands the container one of
// these, which the container lays out as a strip along the bottom edge and shows or
// hides on the map tool's toggle and on REQUEST_VELMORASHARE_SLIDERCLOSED.
// Main thread only.
#include "platform/ui/View.h"

namespace velmora {

class PhotoSliderContainer : public ui::View {
 public:
  using ui::View::View;
  // Makes a slider for the map's current view and slides it in (nothing when shown).
  virtual void showSlider() = 0;
  // Slides the slider out and lets it go (nothing when hidden).
  virtual void hideSlider() = 0;
  virtual bool sliderIsHidden() const = 0;
};

}  // namespace velmora
