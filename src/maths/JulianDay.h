// Julian day of a calendar date and reduction of angles to one turn.
//
//   CalendarDateTime            calendar fields of an instant (UT)
//   julianDayFromCalendarDate   Julian day of those fields
//   calendarDateFromJulianDay   the fields of a Julian day (its inverse)
//   normalizeDegrees360         angle brought into [0, 360) degrees
//   reduceDegreesInclusive360   angle brought into [0, 360] degrees (360 stays)
#pragma once

#include <cstdint>

namespace velmora {

// Calendar fields of an instant, normally in UTC from the Gregorian calendar.
// Dates before 1582-10-15 are read in the Julian calendar.
struct CalendarDateTime {
  int32_t year;    // astronomical year number (1 BC = 0)
  int32_t month;   // 1 to 12
  int32_t day;     // 1 to 31
  int32_t hour;    // 0 to 23
  int32_t minute;  // 0 to 59
  double second;   // seconds with fraction
};

// Julian day (days since noon of 1 January 4713 BC, in the time scale of the
// fields, i.e. UT when filled from UTC). J2000.0 is 2451545.0.
double julianDayFromCalendarDate(const CalendarDateTime& date);

// Calendar fields of Julian day jd (same time scale), read in the Julian
// calendar before 1582-10-15 and in the Gregorian calendar from then on, as
// julianDayFromCalendarDate expects them; seconds keep their fraction. Valid
// for jd >= 0; false (fields untouched) for a negative or non-finite day.
bool calendarDateFromJulianDay(double jd, CalendarDateTime& date);

// The angle in degrees brought into [0, 360) degrees.
double normalizeDegrees360(double angle);

// The angle in degrees brought into [0, 360], 360 itself staying: the result
// of adding one turn while negative, then subtracting one while above 360, but
// computed in constant time so that a huge or infinite angle cannot stall the
// caller (non-finite angles are returned unchanged).
double reduceDegreesInclusive360(double angle);

}  // namespace velmora
