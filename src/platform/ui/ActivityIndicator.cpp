/*
 * Draws a spinner whose bright spoke is worked out from the time since the start, not counted tick
 * by tick, so late or missed timer ticks never slow it down. Starting, stopping and changing
 * windows all go through updateTimer, which creates or drops the repeating timer; each tick runs
 * step, which asks for a redraw only when the spoke changes.
 */
#include "platform/ui/ActivityIndicator.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"

namespace velmora::ui {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
  Size s = sizeThatFits({});
  setFrame({0, 0, s.width, s.height});
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  setHidden(true);  // stopped
}

ActivityIndicator::~ActivityIndicator() {
  if (timer_) timer_->invalidate();
}

// The frame keeps its old size; only the drawing follows the new style.
void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  setScreenNeedsDisplay();
}

Color ActivityIndicator::color() const {
  if (color_) return *color_;
  return style_ == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor();
}

void ActivityIndicator::setColor(std::optional<Color> color) {
  color_ = color;
  setScreenNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  if (!animating_) setHidden(on);
}

void ActivityIndicator::startAnimating() {
  // A second start must not reset started_, or the bright spoke would jump back to the top.
  if (animating_) return;
  animating_ = true;
  started_ = Clock::current()->monotonic();
  phase_ = 0;
  setHidden(false);
  updateTimer();
  setScreenNeedsDisplay();
}

void ActivityIndicator::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  updateTimer();
  if (hidesWhenStopped_) setHidden(true);
  setScreenNeedsDisplay();
}

Size ActivityIndicator::sizeThatFits(Size) const {
  double side = style_ == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
  return {side, side};
}

void ActivityIndicator::didMoveToWindow() { updateTimer(); }

// Turns only while animating in a window: a spinner nobody sees wakes nobody.
void ActivityIndicator::updateTimer() {
  bool wanted = animating_ && window();
  if (wanted && timer_ && timer_->isValid()) return;
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (!wanted) return;
  // The timer's closure holds the view weakly: a strong pointer would form a cycle through timer_
  // and keep the spinner alive.
  std::weak_ptr<View> weak = weak_from_this();
  if (weak.expired()) return;
  timer_ = Timer::schedule(
      kTurnSeconds / kSpokes, true,
      [weak](Timer& t) {
        if (auto self = weak.lock())
          static_cast<ActivityIndicator*>(self.get())->step();
        else
          t.invalidate();
      },
      RunLoop::main());
}

void ActivityIndicator::step() {
  double elapsed = Clock::current()->monotonic() - started_;
  // With 12 spokes a second, 0.30 s gives floor(3.6) = 3, and 2.5 s gives 30 % 12 = 6.
  int phase = int(std::floor(elapsed / kTurnSeconds * kSpokes)) % kSpokes;
  if (phase < 0) phase += kSpokes;
  if (phase == phase_) return;
  phase_ = phase;
  setScreenNeedsDisplay();
}

void ActivityIndicator::renderContent(graphics::Context& context) {
  Size s = sizeThatFits({});
  Point c = renderBounds().center();
  double outer = s.width / 2, inner = outer * 0.45, width = s.width * 0.09;
  Color base = color();
  context.save();
  context.setLineWidth(width);
  context.setLineCap(graphics::LineCap::Round);
  for (int i = 0; i < kSpokes; ++i) {
    // The bright spoke is the phase's; those behind it fade.
    int behind = ((phase_ - i) % kSpokes + kSpokes) % kSpokes;
    double a = 2 * M_PI * i / kSpokes;  // clockwise from the top
    Point dir{std::sin(a), -std::cos(a)};
    // Alpha falls evenly from the full value at the bright spoke to a fifth of it at behind = 11.
    context.setStrokeColor(base.withAlpha(base.alpha * (1 - 0.8 * behind / (kSpokes - 1))));
    context.beginPath();
    context.moveTo({c.x + dir.x * inner, c.y + dir.y * inner});
    // Stops half a line width short because the round cap adds that much: at 20 points, 9.1 + 0.9
    // reaches the outer radius of 10.
    context.lineTo({c.x + dir.x * (outer - width / 2), c.y + dir.y * (outer - width / 2)});
    context.strokePath();
  }
  context.restore();
}

}  // namespace velmora::ui
