/*
 * Scrolls content by moving the origin of the view's bounds, which is the content offset. Drags
 * reach panChanged through the Pan recognizer; on release each axis gets its own coast or spring,
 * which a repeating timer advances in tick. Animated offsets use the same timer, with motion_
 * telling which kind of movement is running. Offset changes made here pass through moveTo and
 * setBounds, where subclass and delegate hear of them. Because those callbacks can change the
 * motion, tick checks motion_ again after each move.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"

namespace velmora::ui {

namespace {

constexpr double kScrollFrameInterval = 1.0 / 60;
constexpr double kMinScrollFlingSpeed = 20;  // points per second: slower releases just stop
constexpr double kStopSpeed = 1;             // points per second: a coast ends (under 0.5 point to go)
constexpr double kSpringOmega = 15;          // per second: critically damped, settles in about 0.5 s
constexpr double kSpringRest = 0.5;          // points from the edge, at under kSpringRestSpeed
constexpr double kSpringRestSpeed = 20;      // points per second
constexpr double kRubberBand = 0.55;         // how stiffly a drag past an edge resists
constexpr double kIndicatorThickness = 2.5;  // points
constexpr double kIndicatorInset = 3;
constexpr double kIndicatorMinLength = 36;

// Negative, infinite and NaN lengths become 0, so the offset limits computed from sizes and insets
// stay finite.
double finiteLength(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

// The distance shown for a drag of `x` points past an edge of a view `d` points long, and back.
double rubberBand(double x, double d) {
  // Guards the division by d. On a 1000-point view a 100-point drag shows 1000 * (1 - 1 / 1.055),
  // about 52 points; longer drags approach d without reaching it.
  if (d <= 0) return 0;
  return (1 - 1 / (x * kRubberBand / d + 1)) * d;
}
double unrubberBand(double y, double d) {
  if (d <= 0) return 0;
  // At y == d the formula would divide by zero, and beyond it turn negative, so y is held just
  // below d.
  y = std::min(y, d * 0.999);
  return (1 / (1 - y / d) - 1) * d / kRubberBand;
}

double easeInOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Two cubic halves that meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

double coord(Point p, int axis) { return axis == 0 ? p.x : p.y; }
void setCoord(Point& p, int axis, double v) { (axis == 0 ? p.x : p.y) = v; }

}  // namespace

// The drag: a pan whose touch-down stops the content, and whose lift without a drag lets a
// stopped bounce finish.
class ScrollView::Pan : public PanGestureRecognizer {
 public:
  using PanGestureRecognizer::PanGestureRecognizer;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    // Equal counts mean the fingers just landed are the only ones down, so a finger joining later
    // doesn't stop the content again.
    if (touches.size() == this->touches().size())
      if (auto* s = dynamic_cast<ScrollView*>(view())) s->touchDown();
    PanGestureRecognizer::touchesBegan(touches, event);
  }
  void touchesEnded(const TouchSet& touches, const Event& event) override {
    // Read before the base class handles the lift, since that may change the state. Possible means
    // the pan never began, so panChanged won't start the spring back and settle has to.
    bool undragged = state() == State::Possible;
    PanGestureRecognizer::touchesEnded(touches, event);
    if (undragged) settle();
  }
  void touchesCancelled(const TouchSet& touches, const Event& event) override {
    bool undragged = state() == State::Possible;
    PanGestureRecognizer::touchesCancelled(touches, event);
    if (undragged) settle();
  }

 private:
  void settle() {
    if (auto* s = dynamic_cast<ScrollView*>(view())) s->settle();
  }
};

ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
  // The callbacks find the scroll view through the recognizer and capture no pointer to it.
  pan_ = std::make_shared<Pan>([](GestureRecognizer& g) {
    if (auto* s = dynamic_cast<ScrollView*>(g.view())) s->panChanged();
  });
  pan_->shouldBegin = [](GestureRecognizer& g) {
    auto* s = dynamic_cast<ScrollView*>(g.view());
    return s && s->shouldBeginPan();
  };
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  // The timer repeats, so it would otherwise stay scheduled until its next firing finds the view
  // gone.
  if (timer_) timer_->invalidate();
}

// --- content ----------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
  size = {finiteLength(size.width), finiteLength(size.height)};
  // An unchanged size costs no layout. The offset isn't clamped to a new size here.
  if (size == contentSize_) return;
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentInset(EdgeInsets inset) {
  contentInset_ = {finiteLength(inset.top), finiteLength(inset.left), finiteLength(inset.bottom),
                   finiteLength(inset.right)};
  setNeedsLayout();
}

// An inset adds blank room before the content: with a top inset of 20 the scrolling starts at y =
// -20.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Point lo = minimumContentOffset();
  Size b = bounds().size;
  // Content shorter than the view would give a maximum below the minimum: 300 points in a
  // 500-point view give -200. Raising it to the minimum leaves an empty range, and keeps lo <= hi
  // for the clamps elsewhere.
  return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
          std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  // A non-finite offset is dropped before anything is stopped, so a running motion goes on. Finite
  // offsets aren't clamped: callers may place the content past an edge.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  stopMotion(false);
  // Without a window or a distance to cover, the offset is set at once and no end of animation is
  // reported.
  if (!animated || !window() || offset == contentOffset()) {
    moveTo(offset);
    return;
  }
  motion_ = Motion::Animating;
  animFrom_ = contentOffset();
  animTo_ = offset;
  animStart_ = Clock::current()->monotonic();
  startTimer();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height()))
    return;
  Rect visible = bounds();
  Point target = visible.origin, lo = minimumContentOffset(), hi = maximumContentOffset();
  for (int axis = 0; axis < 2; ++axis) {
    double from = axis == 0 ? rect.minX() : rect.minY(), to = axis == 0 ? rect.maxX() : rect.maxY();
    double v0 = coord(visible.origin, axis), length = axis == 0 ? visible.width() : visible.height();
    double t = v0;
    // A rectangle longer than the view, or starting before it, is aligned at its start. One that
    // ends too far on is moved just into sight: with 0 to 500 visible, 600 to 650 gives 650 - 500
    // = 150.
    if (to - from > length || from < v0)
      t = from;
    else if (to > v0 + length)
      t = to - length;
    setCoord(target, axis, std::clamp(t, coord(lo, axis), coord(hi, axis)));
  }
  setContentOffset(target, animated);
}

void ScrollView::setBounds(const Rect& b) {
  Point old = bounds().origin;
  View::setBounds(b);
  // Compares what the base class really stored. A change of size alone isn't a scroll and is not
  // reported.
  if (old == bounds().origin) return;
  setNeedsLayout();
  contentOffsetDidChange();
  if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::moveTo(Point offset) {
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
}

// --- behaviour --------------------------------------------------------------------------------

void ScrollView::setScrollEnabled(bool on) {
  scrollEnabled_ = on;
  pan_->setEnabled(on);
  // Ends a coast or animation where it is, without telling the delegate.
  if (!on) stopMotion(false);
}

void ScrollView::setDecelerationRate(double rate) {
  // The rate must stay below 1: stepAxis divides by a constant made from its logarithm, which is 0
  // at 1.
  if (std::isfinite(rate)) decelerationRate_ = std::clamp(rate, 0.5, 0.9999);
}

bool ScrollView::canCancelContentTouches() const { return pan_->cancelsTouchesInView(); }
void ScrollView::setCanCancelContentTouches(bool on) { pan_->setCancelsTouchesInView(on); }

PanGestureRecognizer& ScrollView::panGestureRecognizer() const { return *pan_; }

bool ScrollView::isTracking() const { return pan_->numberOfTouches() > 0; }

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

// --- wheel ------------------------------------------------------------------------------------

bool ScrollView::scrollWheel(const WheelInput& wheel) {
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  // Only a real range counts here; an axis that merely bounces can be dragged but not turned by
  // the wheel.
  const bool across = hi.x > lo.x, along = hi.y > lo.y;
  if (!scrollEnabled_ || dragging_ || (!across && !along)) return View::scrollWheel(wheel);
  double dx = wheel.dx, dy = wheel.dy;
  // dx is 0 here, so the swap turns the vertical notches into sideways ones.
  if (!along && dx == 0) std::swap(dx, dy);  // a strip that only scrolls sideways
  if ((dx == 0 || !across) && (dy == 0 || !along)) return View::scrollWheel(wheel);
  // A coast would overwrite the new offset at its next tick. The delegate hears that it ended.
  stopMotion(true);
  Point at = contentOffset();
  Point to{across ? std::clamp(at.x + dx * kWheelStep, lo.x, hi.x) : at.x,
           along ? std::clamp(at.y + dy * kWheelStep, lo.y, hi.y) : at.y};
  if (to != at) moveTo(to);
  // True even at an edge where nothing moved, so an enclosing scroll view doesn't start scrolling
  // instead.
  return true;
}

// --- touches ----------------------------------------------------------------------------------

View* ScrollView::hitTest(Point p, const Event* event) {
  View* hit = View::hitTest(p, event);
  // A touch landing on moving content only stops it.
  if (hit && hit != this && motion_ != Motion::None && scrollEnabled_) return this;
  return hit;
}

bool ScrollView::shouldBeginPan() {
  if (!scrollEnabled_) return false;
  Point t = pan_->translationInView(this);
  // The longer direction decides, and a tie counts as vertical. A mostly sideways pan thus doesn't
  // begin in a view that scrolls only vertically.
  return std::abs(t.x) > std::abs(t.y) ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::touchDown() {
  if (motion_ != Motion::None) stopMotion(true);
}

void ScrollView::panChanged() {
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  Size size = bounds().size;
  bool can[2] = {canScrollHorizontally(), canScrollVertically()};
  switch (pan_->state()) {
    case GestureRecognizer::State::Began: {
      // A motion still running would fight the finger for the offset at each tick.
      stopMotion(false);
      dragging_ = true;
      // The finger has already travelled some way when the pan begins; subtracting that distance
      // keeps the content from jumping.
      dragOrigin_ = pan_->translationInView(this);
      // Where the finger would have the content without the rubber band.
      Point now = contentOffset();
      dragStart_ = now;
      for (int axis = 0; axis < 2; ++axis) {
        double p = coord(now, axis), d = axis == 0 ? size.width : size.height;
        // Undoes the band for content caught past an edge. On a 1000-point view, 52 points shown
        // past the edge count as about 100 dragged, which the Changed case turns back into 52, so
        // the content stays put under the finger.
        if (p < coord(lo, axis)) setCoord(dragStart_, axis, coord(lo, axis) - unrubberBand(coord(lo, axis) - p, d));
        if (p > coord(hi, axis)) setCoord(dragStart_, axis, coord(hi, axis) + unrubberBand(p - coord(hi, axis), d));
      }
      if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
      setScreenNeedsDisplay();
      break;
    }
    case GestureRecognizer::State::Changed: {
      Point t = pan_->translationInView(this) - dragOrigin_;
      Point to = contentOffset();
      for (int axis = 0; axis < 2; ++axis) {
        if (!can[axis]) continue;
        // A finger moving down pulls the content with it, which lowers the offset, hence the
        // minus.
        double raw = coord(dragStart_, axis) - coord(t, axis), d = axis == 0 ? size.width : size.height;
        double l = coord(lo, axis), h = coord(hi, axis);
        double shown = raw;
        // Without bouncing the content is pinned to the edge. With it, a raw offset 100 points
        // past the edge of a 1000-point view is shown about 52 past.
        if (raw < l) shown = bounces_ ? l - rubberBand(l - raw, d) : l;
        if (raw > h) shown = bounces_ ? h + rubberBand(raw - h, d) : h;
        setCoord(to, axis, shown);
      }
      moveTo(to);
      break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
      dragging_ = false;
      // A cancelled drag has no speed, so it can spring back from beyond an edge but never coasts.
      Point v = pan_->state() == GestureRecognizer::State::Ended ? pan_->velocityInView(this) : Point{};
      double now = Clock::current()->monotonic();
      Point at = contentOffset();
      bool moving = false;
      for (int axis = 0; axis < 2; ++axis) {
        AxisMotion& m = axis_[axis];
        m = {};
        // The offset runs against the finger, so the speed changes sign. An axis that can't scroll
        // gets none.
        double p = coord(at, axis), speed = can[axis] ? -coord(v, axis) : 0;
        if (!std::isfinite(speed)) speed = 0;
        double l = coord(lo, axis), h = coord(hi, axis);
        // Being past an edge takes precedence over the release speed, which is passed on to the
        // spring. For a spring, start is the signed distance from the edge; for a coast it is the
        // offset itself.
        if (p < l || p > h) {
          double edge = p < l ? l : h;
          m = {AxisMotion::Spring, p - edge, speed, edge, now};
        } else if (std::abs(speed) > kMinScrollFlingSpeed) {
          m = {AxisMotion::Coasting, p, speed, 0, now};
        }
        moving = moving || m.mode != AxisMotion::Still;
      }
      // Told before the coast begins, with whether the content will go on moving.
      if (delegate_) delegate_->scrollViewDidEndDragging(*this, moving);
      if (moving) {
        motion_ = Motion::Decelerating;
        if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
        startTimer();
      }
      setScreenNeedsDisplay();
      break;
    }
    default: break;
  }
}

// --- motion -----------------------------------------------------------------------------------

void ScrollView::startTimer() {
  double now = Clock::current()->monotonic();
  // A timer left from another clock (tests replace the clock) would wait on the old time.
  if (timer_ && timer_->isValid() && timer_->fireTime() <= now + 1.0) return;
  if (timer_) timer_->invalidate();
  // The timer's callback must not keep the view alive. Once the view is gone, the next firing ends
  // the timer.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = Timer::schedule(
      kScrollFrameInterval, true,
      [weak](Timer& t) {
        if (auto self = weak.lock())
          static_cast<ScrollView*>(self.get())->tick();
        else
          t.invalidate();
      },
      RunLoop::main());
}

void ScrollView::stopMotion(bool notify) {
  // The state is cleared before the delegate is called, so the delegate can start a new motion.
  // The content stays where it is, even past an edge; settle brings it back after a touch that
  // didn't drag.
  Motion was = motion_;
  motion_ = Motion::None;
  axis_[0] = axis_[1] = {};
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (was == Motion::None) return;
  // The indicators show only during a drag or motion and have to be erased now.
  setScreenNeedsDisplay();
  if (notify && was == Motion::Decelerating && delegate_) delegate_->scrollViewDidEndDecelerating(*this);
}

void ScrollView::settle() {
  // A drag brings its content back itself when it ends, and a running motion must not be
  // restarted.
  if (dragging_ || motion_ != Motion::None) return;
  Point at = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
  double now = Clock::current()->monotonic();
  bool outside = false;
  for (int axis = 0; axis < 2; ++axis) {
    double p = coord(at, axis), l = coord(lo, axis), h = coord(hi, axis);
    if (p >= l && p <= h) continue;
    double edge = p < l ? l : h;
    // Starts from rest: content stopped 30 points before an edge at 0 gets start = -30 and speed
    // 0.
    axis_[axis] = {AxisMotion::Spring, p - edge, 0, edge, now};
    outside = true;
  }
  if (!outside) return;
  motion_ = Motion::Decelerating;
  if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
  startTimer();
}

bool ScrollView::stepAxis(AxisMotion& m, double& position, double lo, double hi, double now) {
  // Positions are computed from the start time rather than added up per frame, so late or dropped
  // frames don't change the path. A clock behind t0 counts as no time passed.
  double dt = std::max(0.0, now - m.t0);
  switch (m.mode) {
    case AxisMotion::Still: return false;
    case AxisMotion::Coasting: {
      // The rate is the share of speed kept per millisecond; 0.998 gives k of about 2 per second.
      double k = -std::log(decelerationRate_) * 1000;  // per second
      double decay = std::exp(-k * dt);
      // The integral of the decaying speed: 1000 points per second at k = 2 covers 500 points in
      // all.
      double p = m.start + m.velocity / k * (1 - decay), v = m.velocity * decay;
      if (p < lo || p > hi) {
        double edge = p < lo ? lo : hi;
        if (!bounces_) {
          position = edge;
          m.mode = AxisMotion::Still;
          return false;
        }
        // The spring takes over with the current overshoot and speed, and with its clock at zero,
        // so the content crosses the edge without a jerk.
        m = {AxisMotion::Spring, p - edge, v, edge, now};
        position = p;
        return true;
      }
      if (std::abs(v) < kStopSpeed) {
        // Jumps the small remaining distance to where the coast would end, v / k from its start.
        position = std::clamp(m.start + m.velocity / k, lo, hi);
        m.mode = AxisMotion::Still;
        return false;
      }
      position = p;
      return true;
    }
    case AxisMotion::Spring: {
      // x(t) = (x0 + (v0 + w x0) t) e^(-w t): back to the edge without swinging past it twice.
      double w = kSpringOmega, x0 = m.start, v0 = m.velocity, e = std::exp(-w * dt);
      // Released at rest 30 points before the edge, after 0.1 s: (-30 - 450 * 0.1) * e^-1.5, about
      // -16.7.
      double x = (x0 + (v0 + w * x0) * dt) * e;
      // The derivative of x, needed for the rest test below.
      double v = ((v0 + w * x0) - w * (x0 + (v0 + w * x0) * dt)) * e;
      // The edge may have moved (the content changed size): keep to the nearest one.
      double edge = std::clamp(m.edge, lo, hi);
      // Both must be small: content rushing through the edge is near it but not at rest. With dt >
      // 0 a spring never ends at the instant it starts.
      if (dt > 0 && std::abs(x) < kSpringRest && std::abs(v) < kSpringRestSpeed) {
        position = edge;
        m.mode = AxisMotion::Still;
        return false;
      }
      position = edge + x;
      return true;
    }
  }
  return false;
}

void ScrollView::tick() {
  double now = Clock::current()->monotonic();
  if (motion_ == Motion::Animating) {
    double u = std::clamp((now - animStart_) / kScrollAnimationDuration, 0.0, 1.0), e = easeInOut(u);
    Point from = animFrom_, to = animTo_;
    // At the end the target itself is used, so no rounding error remains.
    moveTo(u >= 1 ? to : Point{from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e});
    // moveTo calls the delegate, which may have stopped the animation; its end is then not
    // reported.
    if (u < 1 || motion_ != Motion::Animating) return;
    stopMotion(false);
    if (delegate_) delegate_->scrollViewDidEndScrollingAnimation(*this);
    return;
  }
  if (motion_ != Motion::Decelerating) return;
  // Limits are read anew each tick, because the content or view may change size during the motion.
  Point p = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
  // Both axes are stepped before the results are combined; calling them inside the || would skip y
  // while x moves.
  bool movingX = stepAxis(axis_[0], p.x, lo.x, hi.x, now);
  bool movingY = stepAxis(axis_[1], p.y, lo.y, hi.y, now);
  moveTo(p);
  if (movingX || movingY || motion_ != Motion::Decelerating) return;
  // Cleared before the delegate call, so a motion the delegate starts there isn't wiped out.
  motion_ = Motion::None;
  if (timer_) timer_->invalidate();
  timer_.reset();
  setScreenNeedsDisplay();
  if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
}

void ScrollView::didMoveToWindow() {
  if (window() || motion_ == Motion::None) return;
  // Off screen nothing moves: land where the motion was going.
  Point to = motion_ == Motion::Animating ? animTo_ : contentOffset();
  if (motion_ == Motion::Decelerating) {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    to = {std::clamp(to.x, lo.x, hi.x), std::clamp(to.y, lo.y, hi.y)};
  }
  motion_ = Motion::None;
  axis_[0] = axis_[1] = {};
  if (timer_) timer_->invalidate();
  timer_.reset();
  moveTo(to);
}

// --- drawing ----------------------------------------------------------------------------------

void ScrollView::renderOverlay(graphics::Context& context) {
  if (!dragging_ && motion_ == Motion::None) return;
  Rect b = bounds();
  Point lo = minimumContentOffset(), hi = maximumContentOffset(), at = contentOffset();
  context.save();
  context.setFillColor(Color::black().withAlpha(0.35));
  for (int axis = 0; axis < 2; ++axis) {
    bool shows = axis == 0 ? showsHorizontal_ : showsVertical_;
    double l = coord(lo, axis), h = coord(hi, axis), p = coord(at, axis);
    // An empty range has nothing to indicate and would divide by zero below.
    if (!shows || h <= l) continue;
    double visible = axis == 0 ? b.width() : b.height();
    double total = h - l + visible;
    double room = visible - 2 * kIndicatorInset;
    // The bar takes the visible share of the whole: 500 points visible with a range of 1500 give
    // 494 * 500 / 2000 = 123.5 points.
    double length = std::max(kIndicatorMinLength, room * visible / total);
    if (p < l) length -= l - p;  // squeezed while past an edge
    if (p > h) length -= p - h;
    length = std::clamp(length, kIndicatorThickness * 3, room);
    // Halfway through that range the bar starts at 3 + (494 - 123.5) * 0.5, about 188 points
    // along. The clamp holds it at the end while the content is past an edge.
    double along = kIndicatorInset + (room - length) * std::clamp((p - l) / (h - l), 0.0, 1.0);
    // The bounds origin moves with the content, so it is added to keep the bar fixed in the view.
    Rect r =
        axis == 1
            ? Rect{b.maxX() - kIndicatorInset - kIndicatorThickness, b.minY() + along, kIndicatorThickness, length}
            : Rect{b.minX() + along, b.maxY() - kIndicatorInset - kIndicatorThickness, length, kIndicatorThickness};
    context.beginPath();
    context.addRoundedRect(r, kIndicatorThickness / 2);
    context.fillPath();
  }
  context.restore();
}

}  // namespace velmora::ui
