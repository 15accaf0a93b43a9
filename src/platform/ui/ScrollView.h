#pragma once
// A view whose bounds origin is the content offset: its subviews lie on a content plane
// larger than the view, which the finger drags, flings and bounces.
//
// Contents
//   ScrollViewDelegate       didScroll, willBeginDragging, didEndDragging (willDecelerate),
//                            willBeginDecelerating, didEndDecelerating, didEndScrollingAnimation
//   ScrollView
//     content                contentSize, contentInset, contentOffset (= the bounds origin),
//                            minimumContentOffset / maximumContentOffset
//     scrolling from code    setContentOffset(offset, animated), scrollRectToVisible(rect, animated)
//     behaviour              scrollEnabled, bounces, alwaysBounceVertical / Horizontal,
//                            decelerationRate, scroll indicators, canCancelContentTouches
//     state                  isTracking, isDragging, isDecelerating, isScrollAnimating
//     panGestureRecognizer   the drag recogniser, on this view
//
// Touches. A drag of more than 10 points along an axis the view can scroll begins the
// pan; the touch then belongs to the scroll view and the view under the finger hears it
// cancelled (a button does not fire, a row is not selected). A drag across the only axis
// the view scrolls along is left to other recognisers (a page's swipe, swipe-to-delete).
// A touch that lands while the content moves stops it and reaches nothing else.
//
// Wheel. A mouse wheel (or a touchpad's two-finger scroll) over the view moves the
// content by kWheelStep points a notch, within the resting offsets, as a drag would
// (the delegate hears the scroll); the vertical wheel scrolls sideways a view that only
// scrolls sideways. A view with nothing to scroll along passes the wheel on.
//
// Motion. Released, the content keeps the finger's speed and slows down by
// decelerationRate each millisecond (0.998: about two seconds for a quick flick) until it
// stops. Dragged past an edge it follows the finger less and less (rubber band); past an
// edge on release or in flight, a critically damped spring brings it back to the edge.
// Without bounces it stops at the edges. Motions are driven by a 60 Hz timer on the main
// run loop's clock (a test's manual clock steps them).
//
// Untrusted values: negative, NaN or infinite sizes and insets count as 0, and offsets
// that are not finite are ignored.
//
// Main thread only. The delegate is not owned: clear it before it goes away.
#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace velmora {
class Timer;
}

namespace velmora::ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // The offset changed (by a drag, a motion, code or layout).
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  // The motion after a release (fling or bounce) ended, or was stopped by a touch.
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  // An animated setContentOffset or scrollRectToVisible reached its target.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
 public:
  static constexpr double kDecelerationNormal = 0.998;  // speed kept per millisecond
  static constexpr double kDecelerationFast = 0.99;
  static constexpr double kScrollAnimationDuration = 0.3;  // seconds, animated offsets
  static constexpr double kWheelStep = 40;                 // points a notch of the wheel

  explicit ScrollView(Rect frame = {});
  ~ScrollView() override;

  ScrollViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  // --- content -----------------------------------------------------------------------
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets inset);
  Point contentOffset() const { return bounds().origin; }
  // Moves the content at once (stopping any motion) or animated over
  // kScrollAnimationDuration. Any finite offset is taken, even past the edges.
  void setContentOffset(Point offset, bool animated = false);
  // The offsets at rest: the content's top-left and bottom-right edges (with the insets)
  // at the view's edges; the maximum is never below the minimum.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls as little as needed for `rect` (content coordinates) to be seen, within the
  // resting offsets; a rectangle larger than the view shows its top-left part.
  void scrollRectToVisible(const Rect& rect, bool animated);

  // --- behaviour ---------------------------------------------------------------------
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on);
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate);  // clamped to 0.5 .. 0.9999
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
  // Whether a drag takes the touch from the view under the finger (on by default).
  bool canCancelContentTouches() const;
  void setCanCancelContentTouches(bool on);

  // --- state -------------------------------------------------------------------------
  bool isTracking() const;  // a finger is on the content
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return motion_ == Motion::Decelerating; }
  bool isScrollAnimating() const { return motion_ == Motion::Animating; }
  PanGestureRecognizer& panGestureRecognizer() const;

  void setBounds(const Rect& bounds) override;
  View* hitTest(Point p, const Event* event) override;
  bool scrollWheel(const WheelInput& wheel) override;

 protected:
  void renderOverlay(graphics::Context& context) override;
  void didMoveToWindow() override;
  // The offset changed; subclasses lay out what it reveals (the delegate hears it after).
  virtual void contentOffsetDidChange() {}

 private:
  class Pan;
  enum class Motion { None, Decelerating, Animating };
  struct AxisMotion {
    enum Mode { Still, Coasting, Spring } mode = Still;
    double start = 0, velocity = 0, edge = 0;  // coasting: start position; spring: start overshoot
    double t0 = 0;
  };

  bool canScrollHorizontally() const;
  bool canScrollVertically() const;
  bool shouldBeginPan();
  void panChanged();
  void touchDown();
  void moveTo(Point offset);
  void startTimer();
  void stopMotion(bool notify);
  void settle();  // a bounce cut short by a tap (no drag followed) still returns to the edge
  void tick();
  bool stepAxis(AxisMotion& m, double& position, double lo, double hi, double now);

  ScrollViewDelegate* delegate_ = nullptr;
  Size contentSize_;
  EdgeInsets contentInset_;
  bool scrollEnabled_ = true, bounces_ = true, alwaysBounceVertical_ = false, alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true, showsHorizontal_ = true;
  double decelerationRate_ = kDecelerationNormal;
  std::shared_ptr<Pan> pan_;
  bool dragging_ = false;
  Point dragStart_, dragOrigin_;  // unbounded offset at the drag's start; translation then
  Motion motion_ = Motion::None;
  AxisMotion axis_[2];
  Point animFrom_, animTo_;
  double animStart_ = 0;
  std::shared_ptr<Timer> timer_;
};

}  // namespace velmora::ui
