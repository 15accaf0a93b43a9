#include "skymap/TouchSpeed.h"

#include <cmath>

namespace velmora {

TouchSpeed touchSpeed(const ui::Touch& touch, const ui::View* view, double& lastTouchedTimestamp) {
  ui::Point previous = touch.previousLocationInView(view), current = touch.locationInView(view);
  TouchSpeed s{0, 0, 0};
  if (lastTouchedTimestamp != 0) {
    float dt = float(touch.timestamp() - lastTouchedTimestamp);
    if (dt > 0) {
      s.x = float(current.x - previous.x) / dt;
      s.y = float(current.y - previous.y) / dt;
      s.magnitude = std::sqrt(s.x * s.x + s.y * s.y);
    }
  }
  lastTouchedTimestamp = touch.timestamp();
  return s;
}

}  // namespace velmora
