/*
 * Turns device attitude into a tilt from -1 to +1 per screen axis, and a tilt into an offset in
 * points. One shared driver holds weak references to the tracked views and runs a repeating timer
 * on the main run loop while one of them qualifies and a gyro is available. Each tick compares the
 * attitude with a slowly following rest attitude, stores the tilt and asks for a redraw if it
 * changed; currentTilt reads that stored value, restarting the timer first if needed.
 */
#include "platform/ui/MotionEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/MotionProvider.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace velmora::ui {

namespace {

constexpr double kPollInterval = 1.0 / 30;

// Linear between the two ends: for {-20, +20} a tilt of 0.5 gives -20 + 40 * 1.5 / 2 = 10. A tilt
// that is not finite counts as none.
double axisOffset(MotionEffect::Range r, double t) {
  t = std::clamp(std::isfinite(t) ? t : 0.0, -1.0, 1.0);
  return r.atMinimumTilt + (r.atMaximumTilt - r.atMinimumTilt) * (t + 1) / 2;
}

// Polls the motion sensors while views with an effect are in windows.
class TiltDriver {
 public:
  static TiltDriver& shared() {
    static TiltDriver& d = *new TiltDriver;
    return d;
  }

  void track(std::weak_ptr<View> view) {
    auto v = view.lock();
    if (!v) return;
    bool known = std::any_of(views_.begin(), views_.end(), [&](auto& w) { return w.lock() == v; });
    if (!known) views_.push_back(std::move(view));
    ensureRunning();
  }

  Point tilt() {
    ensureRunning();
    return tilt_;
  }

 private:
  // A view that lost its effect or its window is forgotten here and has to be tracked again to
  // count.
  bool pruneViews() {
    views_.erase(std::remove_if(views_.begin(), views_.end(),
                                [](auto& w) {
                                  auto v = w.lock();
                                  return !v || !v->motionEffect() || !v->window();
                                }),
                 views_.end());
    return !views_.empty();
  }

  void ensureRunning() {
    double now = Clock::current()->monotonic();
    // A timer left from another clock (tests replace the clock) would wait on the old time.
    if (timer_ && timer_->isValid() && timer_->fireTime() <= now + 1.0) return;
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!MotionProvider::shared().gyroAvailable() || !pruneViews()) return;
    last_ = now;
    timer_ = Timer::schedule(
        kPollInterval, true, [this](Timer&) { tick(); }, RunLoop::main());
    // The first tick runs at once, so tilt() does not return a value from before the timer
    // started.
    tick();
  }

  void settle(Point tilt) {
    if (std::abs(tilt.x - tilt_.x) > 1e-4 || std::abs(tilt.y - tilt_.y) > 1e-4) setScreenNeedsDisplay();
    tilt_ = tilt;
  }

  void tick() {
    double now = Clock::current()->monotonic();
    double dt = std::max(0.0, now - last_);
    last_ = now;
    if (!MotionProvider::shared().gyroAvailable() || !pruneViews()) {
      if (timer_) timer_->invalidate();
      timer_.reset();
      // Without a rest attitude the next good reading becomes the new one, and the tilt restarts
      // from zero.
      hasRest_ = false;
      settle({});
      return;
    }
    auto motion = MotionProvider::shared().tiltMotion();
    if (!motion || !std::isfinite(motion->roll) || !std::isfinite(motion->pitch)) {
      hasRest_ = false;
      settle({});
      return;
    }
    if (!hasRest_) {
      rest_ = {motion->roll, motion->pitch};
      hasRest_ = true;
    } else {
      // Depends on elapsed time, not on the number of ticks: 1/30 s closes about 0.8% of the gap,
      // 4 s about 63%.
      double k = 1 - std::exp(-dt / MotionEffect::kRestFollowSeconds);
      rest_ = {rest_.x + (motion->roll - rest_.x) * k, rest_.y + (motion->pitch - rest_.y) * k};
    }
    // Device axes (roll tilts the long sides, pitch the short ones, held upright) to the screen's.
    double roll = (motion->roll - rest_.x) / MotionEffect::kFullTilt;
    double pitch = (motion->pitch - rest_.y) / MotionEffect::kFullTilt;
    Point t;
    // A roll share of 0.5 with no pitch becomes (0.5, 0) in portrait but (0, -0.5) in
    // LandscapeLeft.
    switch (Screen::main().orientation()) {
      case InterfaceOrientation::PortraitUpsideDown: t = {-roll, -pitch}; break;
      case InterfaceOrientation::LandscapeLeft: t = {pitch, -roll}; break;
      case InterfaceOrientation::LandscapeRight: t = {-pitch, roll}; break;
      default: t = {roll, pitch}; break;
    }
    settle({std::clamp(t.x, -1.0, 1.0), std::clamp(t.y, -1.0, 1.0)});
  }

  std::vector<std::weak_ptr<View>> views_;
  std::shared_ptr<Timer> timer_;
  Point tilt_, rest_;
  bool hasRest_ = false;
  double last_ = 0;
};

}  // namespace

Point MotionEffect::offsetFor(Point tilt) const {
  return {axisOffset(horizontal_, tilt.x), axisOffset(vertical_, tilt.y)};
}

Point MotionEffect::currentTilt() { return TiltDriver::shared().tilt(); }

void MotionEffect::track(std::weak_ptr<View> view) { TiltDriver::shared().track(std::move(view)); }

}  // namespace velmora::ui
