// Astronomical constants shared by the ephemerides, the catalogues and the sky map.
//
//   kJulianDateJ2000               Julian date of the J2000.0 epoch (days)
//   kEclipticObliquityJ2000        obliquity of the J2000 ecliptic of the planetary theory
//   kMeanObliquityJ2000Degrees     mean obliquity at J2000 of the IAU 1976 precession
//   kMeanObliquityJ2000            the same in radians
#pragma once

#include "maths/Angles.h"

namespace velmora {

// J2000.0: 2000 January 1, 12 h TT, as a Julian date (days). Time arguments of the
// theories count from it: T = (jd - kJulianDateJ2000) / 36525 Julian centuries.
inline constexpr double kJulianDateJ2000 = 2451545.0;

// Obliquity of the ecliptic of J2000 that the planetary theory and the attitude
// computer's matrix start from, radians (84381.4096 arcseconds). Equatorial J2000
// -> ecliptic J2000 is the rotation about x by this angle.
inline constexpr double kEclipticObliquityJ2000 = 84381.4096 * kArcsecToRad;

// Mean obliquity of the ecliptic at J2000 of the IAU 1976 precession (84381.448
// arcseconds), degrees and radians: the sky projection's heliocentric frame until the
// attitude computer provides its own, and the theory generator's Martian satellite
// elements. About 0.04 arcseconds more than kEclipticObliquityJ2000.
inline constexpr double kMeanObliquityJ2000Degrees = 23.4392911;
inline constexpr double kMeanObliquityJ2000 = kMeanObliquityJ2000Degrees * kPi / 180.0;

}  // namespace velmora
