#pragma once
// Touches built by hand for the views' touch handling (the sky view, the space view):
// fingers that go down, move, lift or are cancelled, delivered as the event dispatch
// would deliver them.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace velmora::testing {

// Fingers on a view: each call delivers one event phase to the view with the touches
// that changed, at the event time `t` (seconds).
class Fingers {
 public:
  explicit Fingers(ui::View& view) : view_(view) {}

  void begin(std::vector<ui::Point> points, double t, int tapCount = 1) {
    ui::TouchSet changed;
    for (ui::Point p : points) {
      auto touch = std::make_shared<ui::Touch>(nextId_++, nullptr, p, t);
      touch->setTapCount(tapCount);
      touch->setPhase(ui::TouchPhase::Began);
      down_.push_back(touch);
      changed.push_back(touch);
    }
    view_.touchesBegan(changed, ui::Event(t, down_));
  }
  // Moves the fingers with the given indexes (in order of touch-down) to new points.
  void move(std::vector<std::size_t> which, std::vector<ui::Point> to, double t) {
    ui::TouchSet changed;
    for (std::size_t k = 0; k < which.size(); ++k) {
      down_[which[k]]->moveTo(to[k], t, ui::TouchPhase::Moved);
      changed.push_back(down_[which[k]]);
    }
    view_.touchesMoved(changed, ui::Event(t, down_));
  }
  void move(ui::Point to, double t) { move({0}, {to}, t); }
  // Lifts the fingers with the given indexes.
  void end(std::vector<std::size_t> which, double t) {
    ui::TouchSet changed;
    for (std::size_t k : which) {
      down_[k]->moveTo(down_[k]->locationInView(nullptr), t, ui::TouchPhase::Ended);
      changed.push_back(down_[k]);
    }
    view_.touchesEnded(changed, ui::Event(t, down_));
    std::vector<std::shared_ptr<ui::Touch>> left;
    for (std::size_t k = 0; k < down_.size(); ++k)
      if (std::find(which.begin(), which.end(), k) == which.end()) left.push_back(down_[k]);
    down_ = left;
  }
  // Cancels the fingers with the given indexes (the system took them away).
  void cancel(std::vector<std::size_t> which, double t) {
    ui::TouchSet changed;
    for (std::size_t k : which) {
      down_[k]->setPhase(ui::TouchPhase::Cancelled);
      changed.push_back(down_[k]);
    }
    view_.touchesCancelled(changed, ui::Event(t, down_));
    std::vector<std::shared_ptr<ui::Touch>> left;
    for (std::size_t k = 0; k < down_.size(); ++k)
      if (std::find(which.begin(), which.end(), k) == which.end()) left.push_back(down_[k]);
    down_ = left;
  }
  void endAll(double t) {
    std::vector<std::size_t> all;
    for (std::size_t k = 0; k < down_.size(); ++k) all.push_back(k);
    end(all, t);
  }

 private:
  ui::View& view_;
  ui::TouchSet down_;
  int nextId_ = 1;
};

}  // namespace velmora::testing
