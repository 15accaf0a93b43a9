// Hour angle of an object for the map time and the present place.
#pragma once

namespace velmora {

class HourAngleComputer {
 public:
  // Hour angle, degrees in [0, 360) for a right ascension ra in [0, 360)
  // degrees: the time manager's local sidereal time minus ra.
  static float computeHourAngle(float ra);
  // The same for a given local sidereal time lst, degrees. A non-finite
  // input gives a non-finite result instead of looping.
  static float hourAngle(float lst, float ra);
};

}  // namespace velmora
