#pragma once
// Constants and small helpers of the orbit library.
//
//   Earth and gravity model (WGS-72, as the element sets are fitted with it)
//   sqr, Fmod2p, AcTan, deg2rad, rad2deg

#include <cmath>

#include "maths/Angles.h"

namespace velmora::OrbitLib {

// ---- Earth and gravity model -----------------------------------------------
// Lengths in Earth radii (ER), times in minutes unless a name says otherwise.
using velmora::kPi;
using velmora::kTwoPi;
inline constexpr double kDegreesToRadians = kDegToRad;  // the orbit library's name
inline constexpr double kMinutesPerDay = 1440.0;

inline constexpr double XKMPER = 6378.135;               // Earth equatorial radius, km
inline constexpr double XKE = 0.07436691613317341;       // sqrt(GM), ER^1.5 per minute
inline constexpr double CK2 = 0.0005413079;              // J2 / 2, ER^2
inline constexpr double CK4 = 6.2098875e-7;              // -3/8 J4, ER^4
inline constexpr double A3OVK2 = 0.004690140306468833;   // -J3 / CK2
inline constexpr double S_DENSITY = 1.0122292801892716;  // 1 + 78 km / XKMPER (density parameter s)
inline constexpr double QOMS2T = 1.8802791590153552e-9;  // ((120 km - 78 km) / XKMPER)^4

// Ellipsoid of the sub-satellite point and the observer's site.
inline constexpr double kFlattening = 1.0 / 298.26;
inline constexpr double kEccentricitySquared = kFlattening * (2.0 - kFlattening);
inline constexpr double kOmegaEarth = 7.292115855228083e-5;  // Earth rotation, rad per second (SI)
// Earth radii per minute to kilometres per second.
inline constexpr double kErPerMinuteToKmPerSecond = XKMPER / 60.0;

// ---- Helpers -----------------------------------------------------------------
inline double sqr(double x) { return x * x; }

// Angle reduced to [0, 2π) radians.
double Fmod2p(double radians);

// Quadrant-correct arctangent of sin/cos, radians in (-π/2, 3π/2).
double AcTan(double sinx, double cosx);

// Sine and cosine of an angle, and of the sum of two angles given by theirs.
struct SinCos {
  double s = 0.0, c = 1.0;
};
inline SinCos sinCos(double radians) {
  SinCos r;
  sincos(radians, &r.s, &r.c);
  return r;
}
inline SinCos addAngles(SinCos a, SinCos b) { return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s}; }
inline SinCos negate(SinCos a) { return {-a.s, a.c}; }
// Sine and cosine of `base + delta` where delta is usually small (radians): a
// rotation by delta's series when |delta| < 0.12 (exact to double precision),
// a full evaluation otherwise.
inline SinCos rotateBy(SinCos base, double delta) {
  const double d2 = delta * delta;
  if (std::fabs(delta) < 0.01) {
    // Truncation below 0.01^7 / 5040 = 2e-18.
    const SinCos d{delta * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * (1.0 / 20.0))),
                   1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12.0) * (1.0 - d2 * (1.0 / 30.0)))};
    return addAngles(base, d);
  }
  if (std::fabs(delta) < 0.12) {
    // Truncation below 0.12^13 / 13! = 1.7e-22 (sine) and 0.12^14 / 14! (cosine).
    const SinCos d{
        delta *
            (1.0 - d2 * (1.0 / 6.0) *
                       (1.0 - d2 * (1.0 / 20.0) *
                                  (1.0 - d2 * (1.0 / 42.0) * (1.0 - d2 * (1.0 / 72.0) * (1.0 - d2 * (1.0 / 110.0)))))),
        1.0 - d2 * 0.5 *
                  (1.0 -
                   d2 * (1.0 / 12.0) *
                       (1.0 - d2 * (1.0 / 30.0) *
                                  (1.0 - d2 * (1.0 / 56.0) * (1.0 - d2 * (1.0 / 90.0) * (1.0 - d2 * (1.0 / 132.0))))))};
    return addAngles(base, d);
  }
  return addAngles(base, sinCos(delta));
}

// Degrees to radians and back.
inline double deg2rad(double degrees) { return degrees * kDegreesToRadians; }
inline double rad2deg(double radians) { return radians / kDegreesToRadians; }

}  // namespace velmora::OrbitLib
