/*
 * Computes a Julian date from year and day of year, and mean sidereal time from that date.
 */
#include "orbit/cJulian.h"

#include <cmath>

#include "maths/AstroConstants.h"
#include "orbit/OrbitMath.h"

namespace velmora::OrbitLib {

void cJulian::Initialize(int year, double day) {
  if (year <= 1582) year = 1583;
  if (year >= 3000) year = 2999;
  if (!(day >= 1.0)) day = 1.0;  // also catches NaN
  if (day >= 367.0) day = std::nextafter(367.0, 0.0);

  const int y = year - 1;
  const int a = y / 100;
  const int b = 2 - a + y / 400;
  // Gives the date of day 0, so 2000 with day 1.0 yields 2451543.5 + 1.0 = 2451544.5.
  const double dayOfYearZero = std::floor(365.25 * y) + 428.0 + 1720994.5 + b;
  m_Date = dayOfYearZero + day;
}

double cJulian::toGMST() const {
  // Julian days begin at noon; adding 0.5 makes ut the fraction since midnight, 0.5 for 2451545.0.
  const double ut = std::fmod(m_Date + 0.5, 1.0);
  const double tu = (m_Date - kJulianDateJ2000 - ut) / 36525.0;
  double g = 24110.54841 + tu * (8640184.812866 + tu * (0.093104 - tu * 6.2e-6));
  g = std::fmod(g + 86636.555366976 * ut, 86400.0);  // 86400 s x 1.00273790934
  if (g < 0.0) g += 86400.0;
  return g / 86400.0 * kTwoPi;
}

double cJulian::toLMST(double longitudeRadians) const { return Fmod2p(toGMST() + longitudeRadians); }

}  // namespace velmora::OrbitLib
