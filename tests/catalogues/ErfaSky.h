#pragma once
// An independent reference for places and horizon events, built on ERFA alone:
// the observer's apparent topocentric place of a body or a star (light time, light
// deflection, aberration, precession-nutation of date, no refraction), and the
// times at which a body crosses an altitude or the meridian, found by bisection
// on that place. The system under test shares none of this code.
#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace velmora::testing {

// Barycentric position (AU, ICRS axes) of a body at Julian date tt (TT).
using BarycentricPosition = std::function<std::array<double, 3>(double tt)>;

struct ErfaPlace {
  double ra, de;     // apparent, true equator and equinox of date, radians
  double alt, az;    // radians; azimuth from north through east; no refraction
  double hourAngle;  // radians, -π..π
  double distance;   // AU from the observer
};

// Terrestrial time = UTC + 69.184 s in the 2020s; UT1 is taken as UTC.
inline double ttFromUtc(double jdUtc) { return jdUtc + 69.184 / 86400.0; }

inline std::array<double, 3> earthBarycentric(double tt) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(tt, 0.0, pvh, pvb);
  return {pvb[0][0], pvb[0][1], pvb[0][2]};
}

inline std::array<double, 3> sunBarycentric(double tt) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(tt, 0.0, pvh, pvb);
  return {pvb[0][0] - pvh[0][0], pvb[0][1] - pvh[0][1], pvb[0][2] - pvh[0][2]};
}

inline std::array<double, 3> moonBarycentric(double tt) {
  double pv[2][3];
  eraMoon98(tt, 0.0, pv);
  std::array<double, 3> e = earthBarycentric(tt);
  return {e[0] + pv[0][0], e[1] + pv[0][1], e[2] + pv[0][2]};
}

// ERFA planet number: 1 Mercury .. 8 Neptune.
inline BarycentricPosition planetBarycentric(int np) {
  return [np](double tt) {
    double pv[2][3];
    eraPlan94(tt, 0.0, np, pv);
    std::array<double, 3> s = sunBarycentric(tt);
    return std::array<double, 3>{s[0] + pv[0][0], s[1] + pv[0][1], s[2] + pv[0][2]};
  };
}

// Heliocentric ecliptic J2000 (AU) -> barycentric ICRS axes at tt.
inline BarycentricPosition fromHeliocentricEcliptic(std::function<std::array<double, 3>(double tt)> ecliptic) {
  return [ecliptic](double tt) {
    const double eps = 84381.406 * ERFA_DAS2R;
    std::array<double, 3> e = ecliptic(tt), s = sunBarycentric(tt);
    return std::array<double, 3>{s[0] + e[0], s[1] + e[1] * std::cos(eps) - e[2] * std::sin(eps),
                                 s[2] + e[1] * std::sin(eps) + e[2] * std::cos(eps)};
  };
}

// A star at J2000 (ICRS) right ascension and declination (radians) without proper motion
// or parallax: a body so far away that neither the light time nor the observer's place
// moves it.
inline BarycentricPosition fixedStar(double ra, double de) {
  return [ra, de](double) {
    const double far = 1e12;  // AU
    return std::array<double, 3>{far * std::cos(de) * std::cos(ra), far * std::cos(de) * std::sin(ra),
                                 far * std::sin(de)};
  };
}

// The apparent place of the body for an observer at (longitude, latitude),
// degrees east and north, at sea level, at Julian date jdUtc.
inline ErfaPlace erfaPlace(const BarycentricPosition& body, double jdUtc, double longitude, double latitude) {
  eraASTROM astrom;
  double eo;
  eraApco13(jdUtc, 0.0, 0.0, longitude * ERFA_DD2R, latitude * ERFA_DD2R, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.55, &astrom,
            &eo);
  const double tt = ttFromUtc(jdUtc);
  // eraApco13 leaves the observer's barycentric position in eb.
  double tau = 0, p[3] = {0, 0, 0}, distance = 0;
  for (int i = 0; i < 3; ++i) {
    std::array<double, 3> b = body(tt - tau);
    for (int k = 0; k < 3; ++k) p[k] = b[k] - astrom.eb[k];
    distance = eraPm(p);
    tau = distance / ERFA_DC;
  }
  double rc, dc, ri, di, aob, zob, hob, dob, rob;
  eraC2s(p, &rc, &dc);
  eraAtciqz(rc, dc, &astrom, &ri, &di);
  eraAtioq(ri, di, &astrom, &aob, &zob, &hob, &dob, &rob);
  return {eraAnpm(rob - eo), dob, M_PI / 2 - zob, aob, eraAnpm(hob), distance};
}

// Julian date (UTC) in [a, b] at which f changes sign, by bisection to 0.05 s;
// nullopt when f has the same sign at both ends.
inline std::optional<double> bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a), fb = f(b);
  if ((fa < 0) == (fb < 0)) return std::nullopt;
  while (b - a > 0.05 / 86400.0) {
    const double m = 0.5 * (a + b), fm = f(m);
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

// The first time after jdUtc (within `hours`) at which the body's altitude
// crosses `altitudeDeg` upward (rising) or downward, scanned every 10 minutes.
inline std::optional<double> erfaCrossing(const BarycentricPosition& body, double jdUtc, double longitude,
                                          double latitude, double altitudeDeg, bool rising, double hours = 26) {
  auto f = [&](double jd) { return erfaPlace(body, jd, longitude, latitude).alt - altitudeDeg * ERFA_DD2R; };
  const double step = 10.0 / 1440.0;
  double prev = f(jdUtc);
  for (double t = jdUtc + step; t <= jdUtc + hours / 24.0 + 1e-9; t += step) {
    const double cur = f(t);
    if (rising ? (prev < 0 && cur >= 0) : (prev >= 0 && cur < 0)) return bisect(f, t - step, t);
    prev = cur;
  }
  return std::nullopt;
}

// The first upper meridian transit (hour angle through 0) after jdUtc.
inline std::optional<double> erfaTransit(const BarycentricPosition& body, double jdUtc, double longitude,
                                         double latitude, double hours = 26) {
  auto f = [&](double jd) { return erfaPlace(body, jd, longitude, latitude).hourAngle; };
  const double step = 10.0 / 1440.0;
  double prev = f(jdUtc);
  for (double t = jdUtc + step; t <= jdUtc + hours / 24.0 + 1e-9; t += step) {
    const double cur = f(t);
    if (prev < 0 && cur >= 0 && cur - prev < 1.0) return bisect(f, t - step, t);
    prev = cur;
  }
  return std::nullopt;
}

}  // namespace velmora::testing
