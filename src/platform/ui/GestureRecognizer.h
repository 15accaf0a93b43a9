#pragma once
// Gesture recognisers: they watch the touches of their view (and its subviews) before
// the views get them, and call their actions as a gesture begins, changes and ends.
//
// Contents
//   GestureRecognizer         state machine (possible, began, changed, ended, cancelled, failed),
//                             actions, shouldBegin and simultaneous-recognition hooks,
//                             cancelsTouchesInView
//   TapGestureRecognizer      taps and touches required; fails on movement or a slow next tap
//   PanGestureRecognizer      translation and velocity of the touches' centroid
//   PinchGestureRecognizer    scale of the distance between two touches, and its velocity
//   SwipeGestureRecognizer    a quick straight move in one of its directions
//
// Thresholds (points, seconds): a tap may move 10 points and its next tap must begin
// within 0.35 s; a pan begins after 10 points, and a finger still for 0.1 s before it
// lifts ends it without speed; a pinch begins when the distance changed
// by 5 points; a swipe covers 50 points within 0.5 s, less than 25 degrees off its axis.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"

namespace velmora {
class Timer;
}

namespace velmora::ui {

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  static constexpr State Recognized = State::Ended;
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer();
  void addTarget(Action action) { actions_.push_back(std::move(action)); }

  State state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on);
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
  // The centroid of the tracked touches in `view` (nullptr: window coordinates).
  Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  // Asked when the recogniser leaves the possible state; false makes it fail.
  std::function<bool(GestureRecognizer&)> shouldBegin;
  // Whether this and another recogniser may both recognise on the same touches.
  std::function<bool(GestureRecognizer&, GestureRecognizer&)> shouldRecognizeSimultaneously;

  // --- fed by the event dispatch ---
  void setView(View* view) { view_ = view; }
  void handleTouches(TouchPhase phase, const TouchSet& touches, const Event& event);
  bool tracks(const Touch* touch) const;
  // True once after the recogniser began or recognised its gesture.
  bool takeRecognized();
  // Another recogniser took the touches: fail while still possible.
  void failIfPossible();

 protected:
  virtual void touchesBegan(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesMoved(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesEnded(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  virtual void reset() {}
  void setState(State state);
  const TouchSet& touches() const { return touches_; }

 private:
  void resetIfDone();
  std::vector<Action> actions_;
  State state_ = State::Possible;
  View* view_ = nullptr;
  bool enabled_ = true, cancelsTouches_ = true, recognizedFlag_ = false;
  TouchSet touches_;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;
  int numberOfTapsRequired = 1;
  int numberOfTouchesRequired = 1;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void fail();
  int taps_ = 0;
  std::size_t maxTouches_ = 0;
  std::vector<std::pair<int, Point>> starts_;  // touch id, window location at touch-down
  std::shared_ptr<Timer> timer_;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::size_t minimumNumberOfTouches = 1;
  std::size_t maximumNumberOfTouches = 10;
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  Point velocityInView(const View* view) const;  // points per second

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  Point centroid() const;  // window coordinates
  Point origin_, last_, velocity_;
  double lastTime_ = 0;
};

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double scale() const { return scale_; }
  void setScale(double s);
  double velocity() const { return velocity_; }  // scale per second

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double distance() const;
  double initial_ = 0, scale_ = 1, base_ = 1, velocity_ = 0, lastTime_ = 0;
};

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
  using GestureRecognizer::GestureRecognizer;
  unsigned direction = Right;
  int numberOfTouchesRequired = 1;
  unsigned recognizedDirection() const { return recognized_; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void evaluate(bool ending);
  Point start_;
  double startTime_ = 0;
  unsigned recognized_ = 0;
};

}  // namespace velmora::ui
