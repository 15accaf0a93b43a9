#include "ephemeris/JulianDay.h"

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
