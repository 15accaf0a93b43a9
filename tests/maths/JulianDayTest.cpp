#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "maths/JulianDay.h"
#include "maths/SiderealTime.h"

using namespace velmora;

// Meeus, Astronomical Algorithms (1998), chapter 7: examples 7.a and 7.b and the
// table of test dates; the reform days and leap-day case of our own use.
TEST(JulianDay, PublishedDates) {
  struct Case {
    CalendarDateTime date;
    double jd;
  } cases[] = {
      {{2000, 1, 1, 12, 0, 0}, 2451545.0},    {{1999, 1, 1, 0, 0, 0}, 2451179.5},
      {{1987, 1, 27, 0, 0, 0}, 2446822.5},    {{1987, 6, 19, 12, 0, 0}, 2446966.0},
      {{1988, 1, 27, 0, 0, 0}, 2447187.5},    {{1988, 6, 19, 12, 0, 0}, 2447332.0},
      {{1900, 1, 1, 0, 0, 0}, 2415020.5},     {{1600, 1, 1, 0, 0, 0}, 2305447.5},
      {{1600, 12, 31, 0, 0, 0}, 2305812.5},   {{1957, 10, 4, 19, 26, 24}, 2436116.31},  // example 7.a, 4.81 October
      {{333, 1, 27, 12, 0, 0}, 1842713.0},                                              // example 7.b
      {{837, 4, 10, 7, 12, 0}, 2026871.8},    {{-123, 12, 31, 0, 0, 0}, 1676496.5},
      {{-122, 1, 1, 0, 0, 0}, 1676497.5},     {{-1000, 7, 12, 12, 0, 0}, 1356001.0},
      {{-1000, 2, 29, 0, 0, 0}, 1355866.5},  // a Julian leap day
      {{-1001, 8, 17, 21, 36, 0}, 1355671.4}, {{-4712, 1, 1, 12, 0, 0}, 0.0},
      {{1582, 10, 15, 0, 0, 0}, 2299160.5},  // first Gregorian day
      {{1582, 10, 4, 0, 0, 0}, 2299159.5},   // the Julian day before it
      {{2000, 2, 29, 0, 0, 0}, 2451603.5},    {{2026, 12, 12, 3, 0, 30.25}, 2461386.5 + 3.0 / 24 + 30.25 / 86400},
  };
  for (const Case& c : cases) {
    const CalendarDateTime& d = c.date;
    EXPECT_NEAR(julianDayFromCalendarDate(d), c.jd, 1e-8)
        << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute;
  }
}

TEST(JulianDay, NormalizeDegrees360) {
  struct Case {
    double in, out;
  } cases[] = {{-30, 330}, {720, 0}, {359.999, 359.999}, {0, 0}, {360, 0}, {-360, 0}, {725.5, 5.5}, {-1e-20, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(normalizeDegrees360(c.in), c.out) << c.in;
  // The result always lies in [0, 360), even for a tiny negative angle.
  for (double x : {-1e-14, -5e-17, -360.0 * 1e6 - 1e-9}) {
    double r = normalizeDegrees360(x);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 360.0);
  }
  EXPECT_TRUE(std::isnan(normalizeDegrees360(std::numeric_limits<double>::quiet_NaN())));
}

TEST(JulianDay, ReduceDegreesInclusive360) {
  struct Case {
    double in, out;
  } cases[] = {{-30, 330}, {360, 360}, {720, 360}, {0, 0}, {-360, 0}, {400, 40}, {-725, 355}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(reduceDegreesInclusive360(c.in), c.out) << c.in;
  // Far-off angles come back at once instead of looping turn by turn.
  EXPECT_NEAR(reduceDegreesInclusive360(1e15 + 10), std::fmod(1e15 + 10, 360.0), 1e-6);
  EXPECT_TRUE(std::isinf(reduceDegreesInclusive360(std::numeric_limits<double>::infinity())));
}

// Meeus example 12.a (1987 April 10, 0h UT): mean 13h10m46.3668s, apparent
// 13h10m46.1351s; example 12.b (19h21m00s UT): mean 128.7378734 degrees.
TEST(SiderealTime, PublishedExamples) {
  double jd = julianDayFromCalendarDate({1987, 4, 10, 0, 0, 0});
  EXPECT_DOUBLE_EQ(jd, 2446895.5);
  double hms = 15.0 * (13 + 10 / 60.0 + 46.3668 / 3600.0);
  EXPECT_NEAR(meanSiderealTime(jd), hms, 1e-6);
  double apparent = 15.0 * (13 + 10 / 60.0 + 46.1351 / 3600.0);
  EXPECT_NEAR(apparentSiderealTime(jd), apparent, 1e-6);

  double jd2 = julianDayFromCalendarDate({1987, 4, 10, 19, 21, 0});
  EXPECT_NEAR(meanSiderealTime(jd2), 128.7378734, 1e-6);
}

TEST(SiderealTime, J2000AndRange) {
  EXPECT_NEAR(meanSiderealTime(2451545.0), 280.46061837, 1e-9);
  double apparent = apparentSiderealTime(2451545.0);
  double difference = apparent - 280.46061837;
  EXPECT_NE(difference, 0.0);
  EXPECT_LT(std::fabs(difference), 0.01);  // dpsi cos(eps), a few thousandths of a degree
  // The mean part stays in [0, 360) across a day.
  for (int h = 0; h < 48; ++h) {
    double m = meanSiderealTime(2451545.0 + h / 48.0);
    EXPECT_GE(m, 0.0);
    EXPECT_LT(m, 360.0);
  }
}
