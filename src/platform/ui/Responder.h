#pragma once
// Touches and the responder chain.
//
// Contents
//   TouchPhase, Touch        one finger from touch-down to lift: locations (current and
//                            previous) in any view, timestamp, tap count, phase, hit view
//   TouchSet, Event          the touches of one event phase, and the event (all its touches)
//   WheelInput               a turn of a mouse wheel or a touchpad's two-finger scroll
//   Responder                touchesBegan / Moved / Ended / Cancelled, scrollWheel; by default
//                            a responder passes them to its next responder (a view's
//                            controller, then its superview)
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace velmora::ui {

using graphics::AffineTransform;
using graphics::EdgeInsets;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch {
 public:
  // Location in `view`'s coordinates (nullptr: the window's).
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
  double timestamp() const { return timestamp_; }  // seconds on the monotonic clock
  int tapCount() const { return tapCount_; }
  TouchPhase phase() const { return phase_; }
  View* view() const;  // the view hit at touch-down (nullptr once it is gone)
  Window* window() const { return window_; }
  int identifier() const { return id_; }  // the input's finger number

  // --- set by the event dispatch and by tests that build touches ---
  Touch(int id, Window* window, Point location, double timestamp);
  void moveTo(Point windowLocation, double timestamp, TouchPhase phase);
  void setPhase(TouchPhase phase) { phase_ = phase; }
  void setTapCount(int n) { tapCount_ = n; }
  void setView(const std::shared_ptr<View>& view);

 private:
  friend class Application;
  int id_;
  Window* window_;
  Point location_, previous_;  // window coordinates
  Point start_;                // screen point of touch-down
  double timestamp_;
  int tapCount_ = 1;
  TouchPhase phase_ = TouchPhase::Began;
  std::weak_ptr<View> view_;
  std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;  // the hit view's and its ancestors'
  bool deliverToView_ = true;                                  // false once a recognizer took the touch from its view
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Event {
 public:
  Event(double timestamp, TouchSet all) : timestamp_(timestamp), all_(std::move(all)) {}
  double timestamp() const { return timestamp_; }
  const TouchSet& allTouches() const { return all_; }
  TouchSet touchesForView(const View* view) const;

 private:
  double timestamp_;
  TouchSet all_;
};

// A turn of a mouse wheel (or a touchpad's two-finger scroll) over a view, in notches
// (a touchpad gives fractions), in the direction the user scrolls the content: dy > 0
// towards its end (the wheel turned towards the user), dx > 0 towards its right.
struct WheelInput {
  Point location;  // window coordinates
  double dx = 0, dy = 0;
  double timestamp = 0;  // seconds on the monotonic clock
};

class Responder {
 public:
  virtual ~Responder() = default;
  virtual Responder* nextResponder() const { return nullptr; }
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // True when the wheel was used (a list scrolled, the map zoomed); by default the next
  // responder is asked.
  virtual bool scrollWheel(const WheelInput& wheel);
};

}  // namespace velmora::ui
