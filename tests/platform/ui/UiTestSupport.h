#pragma once
// Helpers of the view tests: a manual clock driving the main run loop, a window
// filling the screen, and touch input.
#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace velmora::ui::testing {

struct ManualTime {
  ManualTime() : clock(std::make_shared<ManualClock>(0.0)) { Clock::setCurrent(clock); }
  ~ManualTime() { Clock::setCurrent(nullptr); }
  // Moves time on and turns the main loop over what came due.
  void advance(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }
  double now() const { return clock->monotonic(); }
  std::shared_ptr<ManualClock> clock;
};

inline std::shared_ptr<Window> screenWindow() {
  auto w = std::make_shared<Window>(Screen::main().bounds());
  w->makeKeyAndVisible();
  return w;
}

// One event of several fingers; locations in screen points.
inline void touches(std::vector<TouchInput> inputs, double t) { Application::shared().sendTouches(inputs, t); }
inline void touch(int id, TouchPhase phase, Point p, double t) { touches({{id, phase, p}}, t); }

}  // namespace velmora::ui::testing
