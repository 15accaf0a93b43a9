#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace velmora::ui {

namespace {

constexpr double kTapSlop = 10;         // points a tap may move
constexpr double kTapInterval = 0.35;   // seconds to the next tap of a multi-tap
constexpr double kPanHysteresis = 10;   // points before a pan begins
constexpr double kPinchHysteresis = 5;  // points of distance change before a pinch begins
constexpr double kPanRestPause = 0.1;   // seconds still before lifting: no speed left
constexpr double kSwipeDistance = 50;   // points
constexpr double kSwipeDuration = 0.5;  // seconds
const double kSwipeSlope = std::tan(25 * M_PI / 180);

double length(Point p) { return std::hypot(p.x, p.y); }

}  // namespace

// --- base -----------------------------------------------------------------------------------

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on) {
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
    touches_.clear();
    state_ = State::Possible;
    reset();
  }
}

bool GestureRecognizer::tracks(const Touch* touch) const {
  return std::any_of(touches_.begin(), touches_.end(), [&](auto& t) { return t.get() == touch; });
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (touches_.empty()) return {};
  Point sum;
  for (auto& t : touches_) sum = sum + t->locationInView(view);
  return {sum.x / touches_.size(), sum.y / touches_.size()};
}

void GestureRecognizer::handleTouches(TouchPhase phase, const TouchSet& touches, const Event& event) {
  if (!enabled_ || touches.empty()) return;
  bool terminal = state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
  auto self = shared_from_this();  // actions may drop the recogniser
  switch (phase) {
    case TouchPhase::Began:
      for (auto& t : touches)
        if (!tracks(t.get())) touches_.push_back(t);
      if (!terminal) touchesBegan(touches, event);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!terminal) touchesMoved(touches, event);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (!terminal) {
        if (phase == TouchPhase::Ended)
          touchesEnded(touches, event);
        else
          touchesCancelled(touches, event);
      }
      touches_.erase(
          std::remove_if(touches_.begin(), touches_.end(),
                         [&](auto& t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); }),
          touches_.end());
      resetIfDone();
      break;
  }
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  setState(state_ == State::Began || state_ == State::Changed ? State::Cancelled : State::Failed);
}

void GestureRecognizer::setState(State state) {
  if (state_ == State::Possible && (state == State::Began || state == State::Ended) && shouldBegin &&
      !shouldBegin(*this))
    state = State::Failed;
  if (state_ == State::Possible && (state == State::Began || state == State::Ended)) recognizedFlag_ = true;
  state_ = state;
  if (state != State::Failed && state != State::Possible) {
    auto actions = actions_;
    for (auto& a : actions) a(*this);
  }
  if (state == State::Ended || state == State::Cancelled || state == State::Failed) resetIfDone();
}

bool GestureRecognizer::takeRecognized() {
  bool r = recognizedFlag_;
  recognizedFlag_ = false;
  return r;
}

void GestureRecognizer::failIfPossible() {
  if (state_ == State::Possible) setState(State::Failed);
}

void GestureRecognizer::resetIfDone() {
  if (!touches_.empty()) return;
  if (state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed) {
    state_ = State::Possible;
    reset();
  }
}

// --- tap ------------------------------------------------------------------------------------

TapGestureRecognizer::~TapGestureRecognizer() {
  if (timer_) timer_->invalidate();
}

void TapGestureRecognizer::fail() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  setState(State::Failed);
}

void TapGestureRecognizer::reset() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  taps_ = 0;
  maxTouches_ = 0;
  starts_.clear();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  for (auto& t : touches) starts_.push_back({t->identifier(), t->locationInView(nullptr)});
  maxTouches_ = std::max(maxTouches_, this->touches().size());
  if (maxTouches_ > std::size_t(numberOfTouchesRequired)) fail();
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  for (auto& t : touches)
    for (auto& [id, start] : starts_)
      if (id == t->identifier() && length(t->locationInView(nullptr) - start) > kTapSlop) return fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  touchesMoved(touches, event);
  if (state() != State::Possible) return;
  if (touches.size() < this->touches().size()) return;  // fingers still down
  if (maxTouches_ != std::size_t(numberOfTouchesRequired)) return fail();
  maxTouches_ = 0;
  starts_.clear();
  if (++taps_ >= numberOfTapsRequired) {
    setState(State::Ended);
    return;
  }
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = Timer::schedule(
      kTapInterval, false,
      [weak](Timer&) {
        if (auto self = weak.lock()) static_cast<TapGestureRecognizer*>(self.get())->fail();
      },
      RunLoop::main());
}

// --- pan ------------------------------------------------------------------------------------

Point PanGestureRecognizer::centroid() const { return locationInView(nullptr); }

void PanGestureRecognizer::reset() {
  origin_ = last_ = velocity_ = {};
  lastTime_ = 0;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  std::size_t n = this->touches().size();
  if (n == touches.size()) {
    origin_ = last_ = centroid();
  } else {
    // Keep the translation continuous when fingers join: move the origin with the centroid.
    Point before = last_;
    last_ = centroid();
    origin_ = origin_ + (last_ - before);
  }
  lastTime_ = event.timestamp();
  if (n > maximumNumberOfTouches) {
    if (state() == State::Began || state() == State::Changed)
      setState(State::Ended);
    else
      setState(State::Failed);
  }
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  Point c = centroid();
  double dt = event.timestamp() - lastTime_;
  if (dt > 0) velocity_ = {(c.x - last_.x) / dt, (c.y - last_.y) / dt};
  last_ = c;
  lastTime_ = event.timestamp();
  if (state() == State::Possible) {
    if (touches().size() >= minimumNumberOfTouches && length(c - origin_) > kPanHysteresis) setState(State::Began);
  } else {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  // A finger that rested before lifting has no speed, whatever its last move had.
  if (event.timestamp() - lastTime_ > kPanRestPause) velocity_ = {};
  if (touches.size() >= this->touches().size()) {
    setState(state() == State::Possible ? State::Failed : State::Ended);
    return;
  }
  // Fingers left: the centroid of the remaining ones continues the translation.
  Point before = centroid();
  Point sum;
  std::size_t n = 0;
  for (auto& t : this->touches())
    if (std::find(touches.begin(), touches.end(), t) == touches.end()) sum = sum + t->locationInView(nullptr), ++n;
  Point after{sum.x / n, sum.y / n};
  origin_ = origin_ + (after - before);
  last_ = after;
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  Point c = last_;
  if (!view) return c - origin_;
  return view->convertPointFrom(c, nullptr) - view->convertPointFrom(origin_, nullptr);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  Point now = view ? view->convertPointFrom(last_, nullptr) : last_;
  Point origin = now - translation;
  origin_ = view ? view->convertPointTo(origin, nullptr) : origin;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (!view) return velocity_;
  return view->convertPointFrom(velocity_, nullptr) - view->convertPointFrom({0, 0}, nullptr);
}

// --- pinch ----------------------------------------------------------------------------------

double PinchGestureRecognizer::distance() const {
  if (touches().size() < 2) return 0;
  return length(touches()[0]->locationInView(nullptr) - touches()[1]->locationInView(nullptr));
}

void PinchGestureRecognizer::reset() {
  initial_ = 0;
  scale_ = base_ = 1;
  velocity_ = lastTime_ = 0;
}

void PinchGestureRecognizer::setScale(double s) {
  scale_ = base_ = s;
  initial_ = distance();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (touches().size() == 2) {
    initial_ = distance();
    base_ = scale_;
    lastTime_ = event.timestamp();
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (touches().size() < 2 || initial_ <= 0) return;
  double d = distance();
  if (state() == State::Possible && std::abs(d - initial_) <= kPinchHysteresis) return;
  double scale = base_ * d / initial_;
  double dt = event.timestamp() - lastTime_;
  if (dt > 0) velocity_ = (scale - scale_) / dt;
  lastTime_ = event.timestamp();
  scale_ = scale;
  setState(state() == State::Possible ? State::Began : State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (this->touches().size() - std::min(touches.size(), this->touches().size()) >= 2) return;
  setState(state() == State::Possible ? State::Failed : State::Ended);
}

// --- swipe ----------------------------------------------------------------------------------

void SwipeGestureRecognizer::reset() {
  start_ = {};
  startTime_ = 0;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (touches().size() > std::size_t(numberOfTouchesRequired)) {
    setState(State::Failed);
    return;
  }
  start_ = locationInView(nullptr);
  startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::evaluate(bool ending) {
  (void)ending;
  if (touches().size() != std::size_t(numberOfTouchesRequired)) return;
  Point d = locationInView(nullptr) - start_;
  unsigned dir = 0;
  if (std::abs(d.x) >= kSwipeDistance && std::abs(d.y) <= std::abs(d.x) * kSwipeSlope) dir = d.x > 0 ? Right : Left;
  if (std::abs(d.y) >= kSwipeDistance && std::abs(d.x) <= std::abs(d.y) * kSwipeSlope) dir = d.y > 0 ? Down : Up;
  if (dir && (direction & dir)) {
    recognized_ = dir;
    setState(State::Ended);
  } else if (dir) {
    setState(State::Failed);
  }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (event.timestamp() - startTime_ > kSwipeDuration) {
    setState(State::Failed);
    return;
  }
  evaluate(false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) {
  if (event.timestamp() - startTime_ <= kSwipeDuration) evaluate(true);
  if (state() == State::Possible) setState(State::Failed);
}

}  // namespace velmora::ui
