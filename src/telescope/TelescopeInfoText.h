#pragma once
// The text of the telescope view's header: where the map looks and how wide it sees.
//
//   telescopeFieldText(fov)            "Fov 00° 33' 00\"": the field, radians in, as unsigned
//                                      degrees, minutes and seconds (a width has no sign)
//   telescopeInfoText(ra, de, fov)     "R.A. 05h 35' 17\"  De. -05° 23' 28\"\nFov 00° 33' 00\""
//                                      (radians in)
#include <string>

namespace velmora {

std::string telescopeFieldText(float fovRadians);
std::string telescopeInfoText(float rightAscensionRadians, float declinationRadians, float fovRadians);

}  // namespace velmora
