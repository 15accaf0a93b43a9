/*
 * Shifts an instant by a zone difference, splits it into calendar fields and rebuilds the Julian
 * day from those, which is why fractions of a second never reach the result.
 */
#include "maths/JulianDate.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {
// Julian day of 2001-01-01 00:00:00 UTC.
constexpr double kJulianDay2001 = 2451910.5;
}  // namespace

bool gmtCalendarDateTime(double secondsSince2001, CalendarDateTime& fields) {
  // The bound keeps the cast to int64_t defined; calendarDateFromJulianDay then narrows the range
  // further.
  if (!std::isfinite(secondsSince2001) || std::fabs(secondsSince2001) > 1e15) return false;
  int64_t whole = static_cast<int64_t>(std::floor(secondsSince2001));
  int64_t days = whole / 86400;
  int64_t secondOfDay = whole % 86400;
  // Division truncates toward zero, so instants before 2001 need a borrow: -1 s gives day 0,
  // second -1, which becomes day -1, second 86399 (23:59:59).
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days -= 1;
  }
  CalendarDateTime day;
  // Midnight of an integral day: the conversion is exact.
  if (!calendarDateFromJulianDay(kJulianDay2001 + static_cast<double>(days), day)) return false;
  fields = {day.year,
            day.month,
            day.day,
            static_cast<int32_t>(secondOfDay / 3600),
            static_cast<int32_t>((secondOfDay / 60) % 60),
            static_cast<double>(secondOfDay % 60)};
  return true;
}

double julianDateForDate(double secondsSince2001, int32_t presentZoneSecondsFromGMT, int32_t systemZoneSecondsFromGMT) {
  // With the place at +7200 and the system at +3600, the instant moves back 3600 s.
  double shifted = secondsSince2001 -
                   (static_cast<double>(presentZoneSecondsFromGMT) - static_cast<double>(systemZoneSecondsFromGMT));
  CalendarDateTime fields;
  if (!gmtCalendarDateTime(shifted, fields)) return std::numeric_limits<double>::quiet_NaN();
  return julianDayFromCalendarDate(fields);
}

}  // namespace velmora
