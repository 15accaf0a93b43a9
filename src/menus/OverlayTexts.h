#pragma once
// The texts of the overlays along the top of the map: the time label of both views,
// the centre-of-view label of the sky view and the distance label of the space view.
// Pure functions of their inputs, so that the overlays only gather and show them.
//
//   distanceString         a distance from the Sun in light-years as value and unit (AU, ly, pc, Kpc, Mpc)
//   distanceStringInTime   the light travel time over that distance (seconds .. million years)
//   viewKindLabel          the name of the scale of a camera distance (localised)
//   distanceLabelText      the three lines of the space view's right label
//   coordinatesLabelText   the sky view's right label: alt-az, equatorial, galactic, field
//   timeLabelText          date and time, sidereal time, Julian date as chosen
#include <string>

#include "maths/SkyTypes.h"

namespace velmora {

struct DistanceText {
  std::string numericalValue;
  std::string unit;
};

// `lightYears` is the camera's distance from the Sun, light-years. The unit of the
// time text is localised from its key ("minute" / "minutes" ...).
DistanceText distanceString(float lightYears);
DistanceText distanceStringInTime(float lightYears);
std::string viewKindLabel(float lightYears);
// "<value> <unit>\n<time value> <time unit>\n<scale name>".
std::string distanceLabelText(float lightYears);

// Which lines the sky view's right label shows (settings keys of the same names).
struct CoordinatesDisplay {
  bool azimuthal = false;
  bool equatorial = false;
  bool galactic = false;
  bool fov = false;
};

// Angles in radians: the eye view (alt-az), its equatorial and galactic coordinates
// and the field of view. Negative azimuths and longitudes are shown from 0 to 360°.
std::string coordinatesLabelText(const CoordinatesDisplay& display, AltAz eyeView, RaDec eyeViewEq, LatLon eyeViewGal,
                                 float fov);

// Which lines the time label shows.
struct TimeDisplay {
  bool localTime = false;
  bool siderealTime = false;
  bool julianDate = false;
};

// `date` and `time` are the map time already formatted (medium date; "21h 05m 09s"),
// `sidereal` the sidereal-time text, `julianDate` in days.
std::string timeLabelText(const TimeDisplay& display, const std::string& date, const std::string& time,
                          const std::string& sidereal, double julianDate);

}  // namespace velmora
