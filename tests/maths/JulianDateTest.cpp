/*
 * Checks Julian day and calendar conversions, then the functions that take a count of seconds from
 * 2001 January 1, 0h. Calendar fields come back through an output argument beside a bool, so the
 * tests assert that result before reading them. The zone shift has no such flag and passes NaN
 * through instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "maths/JulianDate.h"
#include "maths/JulianDay.h"

using namespace velmora;

namespace {
constexpr double kJulianDay2001 = 2451910.5;
}

TEST(JulianDay, CalendarDateFromJulianDayInvertsTheConversion) {
  // Days across both calendars, the reform and leap days; several times of day.
  const double days[] = {0.0,       1355866.5, 1842713.0, 2299159.5,   2299160.5,
                         2415020.5, 2451545.0, 2451603.5, 2461386.625, 2488069.5};
  for (double jd : days) {
    CalendarDateTime d;
    ASSERT_TRUE(calendarDateFromJulianDay(jd, d)) << jd;
    EXPECT_NEAR(julianDayFromCalendarDate(d), jd, 1e-9) << jd;
  }
  CalendarDateTime d;
  ASSERT_TRUE(calendarDateFromJulianDay(2299160.5, d));
  EXPECT_EQ(d.year, 1582);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.day, 15);
  ASSERT_TRUE(calendarDateFromJulianDay(2299159.5, d));
  EXPECT_EQ(d.day, 4);
  // Meeus example 7.c: JD 2436116.31 is 1957 October 4.81.
  ASSERT_TRUE(calendarDateFromJulianDay(2436116.31, d));
  EXPECT_EQ(d.year, 1957);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.day, 4);
  // 0.81 day is 19.44 h, 0.44 h is 26.4 min, 0.4 min is 24 s. A double this large steps by about
  // 0.04 ms, hence the tolerance.
  EXPECT_EQ(d.hour, 19);
  EXPECT_EQ(d.minute, 26);
  EXPECT_NEAR(d.second, 24.0, 1e-4);
  EXPECT_FALSE(calendarDateFromJulianDay(-1.0, d));
  EXPECT_FALSE(calendarDateFromJulianDay(std::nan(""), d));
}

TEST(JulianDate, GmtFieldsDropFractionsOfASecond) {
  CalendarDateTime f;
  ASSERT_TRUE(gmtCalendarDateTime(0.0, f));
  EXPECT_EQ(f.year, 2001);
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.day, 1);
  // Seconds round down, not toward zero: -0.25 becomes -1, where cutting toward zero would give
  // 2001.
  ASSERT_TRUE(gmtCalendarDateTime(-0.25, f));  // a quarter second before 2001
  EXPECT_EQ(f.year, 2000);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 31);
  EXPECT_EQ(f.hour, 23);
  EXPECT_EQ(f.minute, 59);
  EXPECT_EQ(f.second, 59.0);
  // 2026-12-12 03:04:05.9 UTC.
  double t = (2461386.5 - kJulianDay2001) * 86400.0 + 3 * 3600 + 4 * 60 + 5.9;
  ASSERT_TRUE(gmtCalendarDateTime(t, f));
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 12);
  EXPECT_EQ(f.hour, 3);
  EXPECT_EQ(f.minute, 4);
  EXPECT_EQ(f.second, 5.0);
  EXPECT_FALSE(gmtCalendarDateTime(std::nan(""), f));
  EXPECT_FALSE(gmtCalendarDateTime(1e300, f));
}

TEST(JulianDate, ShiftsByTheDifferenceOfTheZones) {
  double t = (2461386.5 - kJulianDay2001) * 86400.0 + 12 * 3600 + 0.75;
  // The 0.75 s left out here is about 8.7e-6 day, so keeping it would break the 1e-9 tolerance.
  double instant = 2461386.5 + 0.5;  // whole seconds
  // Same zone: the Julian date of the instant to the whole second.
  EXPECT_NEAR(julianDateForDate(t, 3600, 3600), instant, 1e-9);
  EXPECT_NEAR(julianDateForDate(t, 0, 0), instant, 1e-9);
  // Place two hours ahead of the device: 2/24 day smaller.
  EXPECT_NEAR(julianDateForDate(t, 7200, 0), instant - 2.0 / 24, 1e-9);
  // The zones differ by -5 - 1 = -6 hours; subtracting that adds a quarter of a day.
  EXPECT_NEAR(julianDateForDate(t, -5 * 3600, 3600), instant + 6.0 / 24, 1e-9);
  EXPECT_TRUE(std::isnan(julianDateForDate(std::nan(""), 0, 0)));
}
