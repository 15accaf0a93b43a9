/*
 * Slides the time slider into and out of this view by animating its frame between one container
 * height below the bounds and the bounds themselves. The raw slider_ pointer marks the open state
 * and closing_ marks a running slide down. Both are cleared when that animation completes, just
 * before the slider leaves the view tree.
 */
#include "menus/TimeSliderContainer.h"

#include "menus/SkyviewTimeSliderView.h"

namespace velmora {

TimeSliderContainer::TimeSliderContainer(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

void TimeSliderContainer::showSlider() {
  if (slider_) return;
  auto slider = std::make_shared<SkyviewTimeSliderView>(ui::Rect());
  slider_ = slider.get();
  addSubview(slider);
  // The new slider has an empty frame, so it is first placed below the bounds without animation;
  // the slide up then starts from there.
  ui::View::performWithoutAnimation([this] { hiddenLayout(); });
  ui::View::animate(kSlideDuration, [this] { visibleLayout(); });
}

void TimeSliderContainer::hideSlider() {
  if (!slider_ || closing_) return;
  // The wheel's spin timer calls the slider: it stops before the slider goes, whether the
  // close button or another slider asked for the room.
  slider_->willBeRemoved();
  // While this is set, layoutSubviews leaves the slider alone; a layout pass during the slide down
  // would otherwise put it back at the top.
  closing_ = true;
  std::weak_ptr<View> self = weak_from_this();
  ui::View::animate(
      kSlideDuration, [this] { hiddenLayout(); },
      [this, self](bool) {
        // The weak pointer is tested first, because reading slider_ is valid only while the
        // container still exists.
        if (!self.lock() || !slider_) return;
        SkyviewTimeSliderView* slider = slider_;
        slider_ = nullptr;
        closing_ = false;
        slider->removeFromSuperview();
      });
}

bool TimeSliderContainer::pointInside(ui::Point p, const ui::Event*) const { return bounds().contains(p); }

void TimeSliderContainer::layoutSubviews() {
  if (slider_ && !closing_) visibleLayout();
}

void TimeSliderContainer::hiddenLayout() {
  const ui::Size s = bounds().size;
  slider_->setFrame(ui::Rect(0, s.height, s.width, s.height));
  slider_->layoutIfNeeded();
}

void TimeSliderContainer::visibleLayout() {
  const ui::Size s = bounds().size;
  slider_->setFrame(ui::Rect(0, 0, s.width, s.height));
  slider_->layoutIfNeeded();
}

}  // namespace velmora
