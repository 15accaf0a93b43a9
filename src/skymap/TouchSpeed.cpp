#include "skymap/TouchSpeed.h"

#include <cmath>

namespace velmora {

namespace {
// No pointer reports faster than a thousand times a second: moves closer in time came
// together (a window host hands a busy frame's queued events over at once, stamping each
// as it handles it) and measure nothing. Their tiny gaps would read as wild speeds.
constexpr double kSameInstant = 0.001;  // seconds
}  // namespace

TouchSpeed touchSpeed(const ui::Touch& touch, const ui::View* view, double& lastTouchedTimestamp) {
  ui::Point previous = touch.previousLocationInView(view), current = touch.locationInView(view);
  TouchSpeed s{0, 0, 0};
  if (lastTouchedTimestamp != 0) {
    const double gap = touch.timestamp() - lastTouchedTimestamp;
    const float dt = float(gap);
    if (gap >= kSameInstant) {
      s.x = float(current.x - previous.x) / dt;
      s.y = float(current.y - previous.y) / dt;
      s.magnitude = std::sqrt(s.x * s.x + s.y * s.y);
    }
  }
  lastTouchedTimestamp = touch.timestamp();
  return s;
}

}  // namespace velmora
