// Apparent longitude of the Sun and optical libration of the Moon, after the
// formulas of Meeus, Astronomical Algorithms (2nd ed., 1998): the truncated
// VSOP87 Earth series (Appendix III) and the lunar series of chapter 47.
// Every function takes a Julian day jd in TT (dynamical time) and keeps no state;
// angles are degrees. "Reduced" means brought into [0, 360] (360 itself stays).
//
//   DMSToDegrees, FK5LongitudeCorrection
//   EarthEclipticLongitude, EarthEclipticLatitude, EarthRadiusVector
//   SunGeometricLongitude, SunLongitudeFK5, SunApparentLongitude
//   SolarMeanAnomaly, EarthEccentricityFactor
//   MoonMeanLongitude, MoonMeanElongation, MoonMeanAnomaly,
//   MoonArgumentOfLatitude, MoonAscendingNodeLongitude
//   MoonEclipticLongitude, MoonEclipticLatitude, MoonOpticalLibration
//   the series tables (for checks)
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// degrees + minutes/60 + seconds/3600, decimal degrees; negated when positive
// is false. With positive false every part must be >= 0: a negative part is
// logged as a programming error and its magnitude is used.
double DMSToDegrees(double degrees, double minutes, double seconds, bool positive);

// Correction to add to an ecliptic longitude (degrees) to bring it from the
// VSOP87 dynamical frame to FK5, degrees; latitude in degrees.
double FK5LongitudeCorrection(double longitude, double latitude, double jd);

// Heliocentric ecliptic longitude of the Earth (mean equinox of date), degrees, reduced.
double EarthEclipticLongitude(double jd);
// Heliocentric ecliptic latitude of the Earth, degrees.
double EarthEclipticLatitude(double jd);
// Sun-Earth distance, astronomical units.
double EarthRadiusVector(double jd);

// Geometric longitude of the Sun, degrees, reduced.
double SunGeometricLongitude(double jd);
// Geometric longitude of the Sun in the FK5 frame, degrees.
double SunLongitudeFK5(double jd);
// Apparent longitude of the Sun (nutation and aberration applied), degrees, not reduced again.
double SunApparentLongitude(double jd);

// Mean anomaly of the Sun M, degrees, reduced.
double SolarMeanAnomaly(double jd);
// Eccentricity factor E of the Earth's orbit for the lunar series, dimensionless.
double EarthEccentricityFactor(double jd);

// Mean arguments of the Moon, degrees, reduced: mean longitude L', mean
// elongation D, mean anomaly M', argument of latitude F, longitude of the
// ascending node Omega.
double MoonMeanLongitude(double jd);
double MoonMeanElongation(double jd);
double MoonMeanAnomaly(double jd);
double MoonArgumentOfLatitude(double jd);
double MoonAscendingNodeLongitude(double jd);

// Apparent geocentric ecliptic longitude of the Moon (nutation included), degrees, reduced.
double MoonEclipticLongitude(double jd);
// Geocentric ecliptic latitude of the Moon, degrees.
double MoonEclipticLatitude(double jd);

struct MoonLibration {
  double longitude;  // l', degrees in (-180, 180]
  double latitude;   // b', degrees
};
// Optical libration of the Moon, degrees.
MoonLibration MoonOpticalLibration(double jd);

// ---------------------------------------------------------------- tables

// A * cos(B + C * tau): A in 1e-8 rad (or 1e-8 AU), B rad, C rad per Julian millennium.
struct EarthTerm {
  double a, b, c;
};
// Multipliers of D, M, M', F and the coefficient in 1e-6 degree.
struct MoonTerm {
  int8_t d, m, mp, f;
  int32_t coefficient;
};

// Series "L0".."L5", "B0", "B1", "R0".."R4"; empty for any other name.
std::span<const EarthTerm> earthSeries(const char* name);
std::span<const MoonTerm> moonLongitudeTerms();
std::span<const MoonTerm> moonLatitudeTerms();

}  // namespace velmora
