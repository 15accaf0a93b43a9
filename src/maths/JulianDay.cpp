#include "maths/JulianDay.h"

#include <cmath>

namespace velmora {

double julianDayFromCalendarDate(const CalendarDateTime& date) {
  int32_t y = date.year;
  int32_t m = date.month;
  if (date.month <= 2) {
    m = date.month + 12;
    y = date.year - 1;
  }
  // The Gregorian reform: 1582-10-04 (Julian) is followed by 1582-10-15.
  // The test reads the record's own year and month.
  bool gregorian = date.year > 1582 || (date.year == 1582 && date.month > 10) ||
                   (date.year == 1582 && date.month == 10 && date.day >= 15);
  // Integer divisions round toward zero.
  int32_t b = gregorian ? y / 400 - y / 100 : -2;
  double jd = std::floor(365.25 * y) + std::floor(30.6001 * (m + 1));
  jd += b;
  jd += 1720996.5;
  jd += date.day;
  jd += date.hour / 24.0;
  jd += date.minute / 1440.0;
  jd += date.second / 86400.0;
  return jd;
}

bool calendarDateFromJulianDay(double jd, CalendarDateTime& date) {
  // Far beyond any date the program computes for, but inside the 32-bit year.
  if (!std::isfinite(jd) || jd < 0 || jd > 7e8) return false;
  double shifted = jd + 0.5;
  double z = std::floor(shifted);
  double fraction = shifted - z;
  double a = z;
  if (z >= 2299161) {
    double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  double b = a + 1524;
  double c = std::floor((b - 122.1) / 365.25);
  double d = std::floor(365.25 * c);
  double e = std::floor((b - d) / 30.6001);
  int32_t day = static_cast<int32_t>(b - d - std::floor(30.6001 * e));
  int32_t month = static_cast<int32_t>(e < 14 ? e - 1 : e - 13);
  int32_t year = static_cast<int32_t>(month > 2 ? c - 4716 : c - 4715);
  double seconds = fraction * 86400.0;
  // Whole hours and minutes from the seconds of the day; rounding of the
  // fraction may give 86400 - epsilon, which stays in 23:59:59.x.
  int32_t hour = static_cast<int32_t>(seconds / 3600.0);
  if (hour > 23) hour = 23;
  seconds -= hour * 3600.0;
  int32_t minute = static_cast<int32_t>(seconds / 60.0);
  if (minute > 59) minute = 59;
  seconds -= minute * 60.0;
  if (seconds < 0) seconds = 0;
  date = {year, month, day, hour, minute, seconds};
  return true;
}

double normalizeDegrees360(double angle) {
  double r = std::fmod(angle, 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative remainder rounds up to exactly 360 when added: keep [0, 360).
  if (r >= 360.0) r = 0.0;
  return r;
}

double reduceDegreesInclusive360(double angle) {
  if (!std::isfinite(angle)) return angle;
  if (angle >= 0 && angle <= 360) return angle;
  double r = std::fmod(angle, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0 && angle > 0) r = 360.0;
  return r;
}

}  // namespace velmora
