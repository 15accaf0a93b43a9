/*
 * Moves dots from old places to new ones: start() stores both sets and calls redraw on a timer,
 * and the drawing code asks positions() where the dots are. Places follow from elapsed time, so
 * late ticks do not slow the movement.
 */
#include "detailviews/GraphDotsAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"

namespace velmora {

namespace {

double dotsNow() { return Clock::current()->monotonic(); }

}  // namespace

ui::Rect graphDotRect(const ui::Point& centre, const ui::Rect& area, double diameter) {
  const double left = area.minX(), right = area.maxX();
  const double x = right - left > diameter ? std::clamp(centre.x, left + diameter / 2, right - diameter / 2) : centre.x;
  return {x - diameter / 2, centre.y - diameter / 2, diameter, diameter};
}

// The timer's block holds a plain `this`, so it must not fire after destruction.
GraphDotsAnimation::~GraphDotsAnimation() {
  if (timer_) timer_->invalidate();
}

void GraphDotsAnimation::start(const Dots& from, const Dots& to, std::function<void()> redraw) {
  from_ = from;
  to_ = to;
  start_ = dotsNow();
  if (timer_) timer_->invalidate();
  timer_ = Timer::schedule(
      1.0 / 60, true,
      [this, redraw = std::move(redraw)](Timer& timer) {
        // Redrawing comes before the check, so the last tick draws the final places.
        if (redraw) redraw();
        if (!running()) timer.invalidate();
      },
      RunLoop::main());
}

bool GraphDotsAnimation::running() const { return start_ >= 0 && dotsNow() - start_ < kDuration; }

GraphDotsAnimation::Dots GraphDotsAnimation::positions(const Dots& to) const {
  // Any other target than the one being animated is returned unchanged.
  if (!running() || to != to_) return to;
  const double t = std::clamp((dotsNow() - start_) / kDuration, 0.0, 1.0);
  const double e = t * t * (3 - 2 * t);  // ease in and out
  Dots now = to;
  for (std::size_t k = 0; k < now.size(); ++k) {
    // A dot missing at either end is not interpolated; a new one appears at its target.
    if (!from_[k] || !to[k]) continue;
    now[k] = ui::Point{from_[k]->x + (to[k]->x - from_[k]->x) * e, from_[k]->y + (to[k]->y - from_[k]->y) * e};
  }
  return now;
}

}  // namespace velmora
