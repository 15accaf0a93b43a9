// The Julian date of an instant as the observer's local clock reads it.
//
// Every date the ephemerides compute for (the map time, trajectory steps,
// satellite passes) goes through julianDate: the instant is shifted by the
// difference between the present place's time zone and the device's, so that
// a user who chose a place in another time zone sees that place's sky at the
// clock time shown.
//
//   gmtCalendarDateTime   calendar fields of an instant in GMT, whole seconds
//   julianDateForDate     Julian date of an instant, given the two zone offsets
#pragma once

#include <cstdint>

#include "maths/JulianDay.h"

namespace velmora {

// Calendar fields in GMT of an instant given in seconds since 2001-01-01 00:00:00
// UTC, fractions of a second dropped (the instant is floored to its second).
// Julian calendar before 1582-10-15, Gregorian from then on. False for a
// non-finite instant or one beyond +-1e15 s.
bool gmtCalendarDateTime(double secondsSince2001, CalendarDateTime& fields);

// Julian day (UT, whole seconds) of the instant shifted by
// -(presentZoneSecondsFromGMT - systemZoneSecondsFromGMT), both offsets taken at
// that instant. NaN for an instant gmtCalendarDateTime rejects.
double julianDateForDate(double secondsSince2001, int32_t presentZoneSecondsFromGMT, int32_t systemZoneSecondsFromGMT);

}  // namespace velmora
