#include "menus/FlyWheelView.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"

namespace velmora {

FlyWheelView::FlyWheelView(ui::Rect frame) : ui::View(ui::Rect(frame.origin.x, frame.origin.y, 160, 50)) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

FlyWheelView::~FlyWheelView() {
  if (animationTimer_) animationTimer_->invalidate();
  if (sliderStopTimer_) sliderStopTimer_->invalidate();
}

void FlyWheelView::setPhase(float phase) {
  phase_ = phase;
  setNeedsDisplay();
}

void FlyWheelView::startWheel() {
  flywheelIsRunning_ = true;
  if (animationTimer_) animationTimer_->invalidate();
  std::weak_ptr<View> self = weak_from_this();
  animationTimer_ = Timer::schedule(
      kSpinInterval, true,
      [this, self](Timer& timer) {
        if (self.lock())
          refreshTimerAction();
        else
          timer.invalidate();
      },
      RunLoop::main());
}

void FlyWheelView::stopWheel() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
  flywheelIsRunning_ = false;
  wheelSpeed_ = 0;
}

void FlyWheelView::turnBy(float points) {
  if (!std::isfinite(points) || points == 0) return;
  stopSliderStopTimer();
  stopWheel();
  phase_ += points;
  if (delegate_) delegate_->flywheelHasMovedBy(*this, phase_);
  setNeedsDisplay();
}

void FlyWheelView::refreshTimerAction() {
  if (delegate_ && wheelSpeed_ != 0) delegate_->flywheelHasMovedBy(*this, phase_);
  setNeedsDisplay();
}

void FlyWheelView::startSliderStopTimer() {
  stopSliderStopTimer();
  std::weak_ptr<View> self = weak_from_this();
  sliderStopTimer_ = Timer::schedule(
      kRestToStop, false,
      [this, self](Timer&) {
        if (!self.lock()) return;
        sliderStopTimer_.reset();
        stopWheel();
      },
      RunLoop::main());
}

void FlyWheelView::stopSliderStopTimer() {
  if (sliderStopTimer_) sliderStopTimer_->invalidate();
  sliderStopTimer_.reset();
}

// A long stroke every 50 points, a half-height one every 10; six more than fit, so that
// the shift by the phase (up to 50 points to the left) never uncovers the right end.
void FlyWheelView::layoutSubviews() {
  graduationPath_ = graphics::Path();
  const double W = bounds().size.width, H = bounds().size.height;
  const int n = int(W / 10);
  for (int i = 0; n + 5 >= 0 && i <= n + 5; ++i) {
    graduationPath_.moveTo({10.0 * i, H});
    graduationPath_.lineTo({10.0 * i, i % 5 == 0 ? 0 : H / 2});
  }
  setNeedsDisplay();
}

void FlyWheelView::drawRect(graphics::Context& context, const ui::Rect&) {
  if (graduationPath_.empty()) return;
  const double now = Clock::current()->now();
  const double dt = lastDisplayTime_ == 0 ? 0 : now - lastDisplayTime_;
  // Forward steps are capped per drawing, backward ones are not (kept as it always was).
  if (flywheelIsRunning_) phase_ = float(phase_ + std::min(double(kMaxForwardStep), dt * double(wheelSpeed_)));
  context.setStrokeColor(MenuAppearanceProxy::proxy().baseColor());
  context.save();
  const double p = phase_ / 50.0;
  context.translate(50 * (p - std::floor(p)) - 50, 0);
  context.beginPath();
  context.addPath(graduationPath_);
  context.strokePath();
  context.restore();
  lastDisplayTime_ = now;
}

void FlyWheelView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  lastTouchPosition_ = float(touches.front()->locationInView(this).x);
  lastTouchTime_ = touches.front()->timestamp();
  fingerSpeed_ = 0;
  startSliderStopTimer();
}

void FlyWheelView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  const float x = float(touches.front()->locationInView(this).x);
  const double t = touches.front()->timestamp();
  // Two events with one time stamp give no speed (the division would give infinity or
  // NaN, which would reach the map date through a fling).
  const double dt = t - lastTouchTime_;
  const float v = dt > 0 ? float((x - lastTouchPosition_) / dt) : fingerSpeed_;
  fingerSpeed_ += 0.8f * (v - fingerSpeed_);
  if (std::fabs(fingerSpeed_) < kFlingSpeed) {
    stopWheel();
    stopSliderStopTimer();
    phase_ += x - lastTouchPosition_;
    if (delegate_) delegate_->flywheelHasMovedBy(*this, phase_);
  }
  lastTouchPosition_ = x;
  lastTouchTime_ = t;
  setNeedsDisplay();
}

void FlyWheelView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  stopSliderStopTimer();
  if (std::fabs(fingerSpeed_) < kFlingSpeed) {
    stopWheel();
    return;
  }
  wheelSpeed_ += fingerSpeed_ / 30;
  if (!animationTimer_) startWheel();
}

// The system took the finger: its gesture ends here, without the fling a lift would give.
void FlyWheelView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  stopSliderStopTimer();
  fingerSpeed_ = 0;
}

}  // namespace velmora
