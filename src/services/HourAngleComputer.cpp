#include "services/HourAngleComputer.h"

#include <cmath>

#include "services/TimeManager.h"

namespace velmora {

float HourAngleComputer::hourAngle(float lst, float ra) {
  float h = lst - ra;
  if (!std::isfinite(h)) return h;
  // Adds whole turns at once where repeated additions of 360 would take long.
  if (h < -360.0f) h = std::fmod(h, 360.0f);
  while (h < 0.0f) h += 360.0f;
  return h;
}

float HourAngleComputer::computeHourAngle(float ra) {
  return hourAngle(static_cast<float>(TimeManager::sharedManager().localSiderealTime()), ra);
}

}  // namespace velmora
