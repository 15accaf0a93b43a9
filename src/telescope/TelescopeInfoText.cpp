/*
 * Builds the header's two lines of text, using the declination formatter for the field width as
 * well.
 */
#include "telescope/TelescopeInfoText.h"

#include "services/Formatters.h"

namespace velmora {

std::string telescopeFieldText(float fovRadians) {
  std::string angle = DMSFormatter::stringForDeclinationInRadian(fovRadians);
  // The sign is checked only after the empty test; +00° 33' 00" becomes 00° 33' 00".
  if (!angle.empty() && angle[0] == '+') angle.erase(0, 1);
  return "Fov " + angle;
}

std::string telescopeInfoText(float rightAscensionRadians, float declinationRadians, float fovRadians) {
  return "R.A. " + HMSFormatter::stringForAngleInRadian(rightAscensionRadians) + "  De. " +
         DMSFormatter::stringForDeclinationInRadian(declinationRadians) + "\n" + telescopeFieldText(fovRadians);
}

}  // namespace velmora
