// Greenwich sidereal time.
//
//   meanSiderealTime       mean sidereal time (IAU 1982 expression), degrees in [0, 360)
//   apparentSiderealTime   mean sidereal time plus the equation of the equinoxes, degrees
#pragma once

namespace velmora {

// Greenwich mean sidereal time at Julian day jd (UT1), degrees in [0, 360).
double meanSiderealTime(double jd);

// Greenwich apparent sidereal time at Julian day jd (UT1), degrees: the mean
// sidereal time plus nutation in longitude times the cosine of the true
// obliquity. Not reduced again, so it may lie a few thousandths of a degree
// outside [0, 360). Uses the per-thread nutation cache.
double apparentSiderealTime(double jd);

}  // namespace velmora
