#pragma once
// The orbit library's Julian date (UT, days) with mean sidereal time.
//
//   cJulian(jd) / cJulian(year, dayOfYear)   construction
//   Initialize(year, dayOfYear)               set from a year and day of year
//   date(), addDays(), addMinutes()           the Julian date itself
//   toGMST(), toLMST(longitude)               mean sidereal time, radians

#include "maths/AstroConstants.h"

namespace velmora::OrbitLib {

class cJulian {
 public:
  explicit cJulian(double julianDate = kJulianDateJ2000) : m_Date(julianDate) {}
  // Year (1583 to 2999) and day of year with fraction (1.0 is 0 h UT on 1 January).
  cJulian(int year, double day) { Initialize(year, day); }

  // Sets the date from a year and a day of year with fraction (1.0 <= day < 367.0).
  // Values outside those ranges are clamped into them (they can only come from a
  // caller's mistake; the orbit code brings its epochs into range first).
  void Initialize(int year, double day);

  // Julian date, days (UT).
  double date() const { return m_Date; }
  void addDays(double days) { m_Date += days; }
  void addMinutes(double minutes) { m_Date += minutes / 1440.0; }
  // Days from `other` to this date.
  double spanDays(const cJulian& other) const { return m_Date - other.m_Date; }

  // Greenwich mean sidereal time, radians in [0, 2π).
  double toGMST() const;
  // Local mean sidereal time at an east longitude (radians), radians in [0, 2π).
  double toLMST(double longitudeRadians) const;

 private:
  double m_Date;
};

}  // namespace velmora::OrbitLib
