#pragma once
// The slot of the menu container into which the time slider slides up (0.3 s) when it
// opens and out of which it slides down when it closes. Empty, it counts as hidden, so
// it takes no touches; with a slider it takes every touch over its area.
//
//   showSlider / hideSlider    a fresh slider pushed up / the slider pushed down and
//                              removed (its wheel stopped first, whoever asks)
//   skyviewTimeSliderView      the slider, nullptr while closed
// Main thread only.
#include "platform/ui/View.h"

namespace velmora {

class SkyviewTimeSliderView;

class TimeSliderContainer : public ui::View {
 public:
  static constexpr double kSlideDuration = 0.3;  // seconds

  explicit TimeSliderContainer(ui::Rect frame);

  void showSlider();
  void hideSlider();
  SkyviewTimeSliderView* skyviewTimeSliderView() const { return slider_; }

  bool isHidden() const override { return slider_ == nullptr; }
  bool pointInside(ui::Point p, const ui::Event* event) const override;
  void layoutSubviews() override;

 private:
  void hiddenLayout();
  void visibleLayout();

  SkyviewTimeSliderView* slider_ = nullptr;  // owned by the view tree
  bool closing_ = false;
};

}  // namespace velmora
