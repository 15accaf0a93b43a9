/*
 * Provides the direction arithmetic and star colours used by the bundle generator. Angles go in
 * and out in degrees, while the work between is done on vectors, which avoids special cases at 0h
 * and the poles. A constellation lookup turns the J2000 direction into a vector, precesses it to
 * B1875, converts it back to angles and scans the loaded spans, so load must have succeeded first.
 */
#include "Sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "maths/Angles.h"
#include "maths/AstroConstants.h"

namespace velmora::bundlegen {

namespace {}

// A zero vector is returned unchanged rather than divided by zero.
Vec3 Vec3::unit() const {
  double n = std::sqrt(dot(*this));
  return n > 0 ? *this * (1.0 / n) : *this;
}

Vec3 unitFromDegrees(double ra, double dec) {
  return {std::cos(dec * kDegToRad) * std::cos(ra * kDegToRad), std::cos(dec * kDegToRad) * std::sin(ra * kDegToRad),
          std::sin(dec * kDegToRad)};
}

void degreesFromVector(const Vec3& v, double& ra, double& dec) {
  ra = std::atan2(v.y, v.x) / kDegToRad;
  if (ra < 0) ra += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360.0, which this folds back to 0.
  if (ra >= 360.0) ra -= 360.0;
  dec = std::atan2(v.z, std::hypot(v.x, v.y)) / kDegToRad;
}

double separationDegrees(double ra1, double dec1, double ra2, double dec2) {
  Vec3 a = unitFromDegrees(ra1, dec1), b = unitFromDegrees(ra2, dec2);
  Vec3 c = a.cross(b);
  // The arctangent of sine over cosine stays accurate for nearly equal or opposite directions,
  // where an arccosine of the dot product loses digits.
  return std::atan2(std::sqrt(c.dot(c)), a.dot(b)) / kDegToRad;
}

bool ConstellationBoundaries::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  auto sexagesimal = [](const std::string& s, double& out) {
    double a = 0, b = 0, c = 0;
    // The sign is taken from the text, since "-0:30" would otherwise lose it with its zero
    // degrees. "-5:30" becomes 5 + 30/60, then -5.5; seconds are optional.
    bool negative = !s.empty() && s[0] == '-';
    int n = std::sscanf(s.c_str() + (negative || (!s.empty() && s[0] == '+') ? 1 : 0), "%lf:%lf:%lf", &a, &b, &c);
    if (n < 2) return false;
    out = a + b / 60.0 + c / 3600.0;
    if (negative) out = -out;
    return true;
  };
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string from, to, dec, abbreviation;
    if (!(fields >> from >> to >> dec >> abbreviation)) continue;
    Span s;
    if (!sexagesimal(from, s.raFrom) || !sexagesimal(to, s.raTo) || !sexagesimal(dec, s.decLow)) continue;
    s.abbreviation = abbreviation;
    spans_.push_back(s);
  }
  return !spans_.empty();
}

const std::array<double, 9>& precessionJ2000ToB1875() {
  // IAU 1976 precession from J2000 back to B1875.0 (JD 2405889.258550475).
  static const std::array<double, 9> m = [] {
    // About -1.25 Julian centuries, negative because B1875 lies before J2000. The polynomials
    // below give arcseconds, hence the division by 3600.
    double t = (2405889.258550475 - kJulianDateJ2000) / 36525.0;
    double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) / 3600.0 * kDegToRad;
    double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) / 3600.0 * kDegToRad;
    double theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) / 3600.0 * kDegToRad;
    double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
    double ct = std::cos(theta), st = std::sin(theta);
    return std::array<double, 9>{cZ * ct * cz - sZ * sz,
                                 -cZ * ct * sz - sZ * cz,
                                 -cZ * st,
                                 sZ * ct * cz + cZ * sz,
                                 -sZ * ct * sz + cZ * cz,
                                 -sZ * st,
                                 st * cz,
                                 -st * sz,
                                 ct};
  }();
  return m;
}

std::string ConstellationBoundaries::constellationAt(double raJ2000, double decJ2000) const {
  const std::array<double, 9>& m = precessionJ2000ToB1875();
  Vec3 v = unitFromDegrees(raJ2000, decJ2000);
  Vec3 w{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
         m[6] * v.x + m[7] * v.y + m[8] * v.z};
  double ra, dec;
  degreesFromVector(w, ra, dec);
  double hours = ra / 15.0;
  // Only the lower declination limit is tested, so a point at +80 also passes a span whose limit
  // is +50. The first match wins, and the file must therefore list higher limits first. Spans are
  // half-open in hours and can't wrap past 24h.
  for (const Span& s : spans_)
    if (dec >= s.decLow && hours >= s.raFrom && hours < s.raTo) return s.abbreviation;
  return {};
}

int32_t colorFromBV(double bv) {
  // Colour temperature of the index (Ballesteros 2012), then the sRGB colour of a
  // black body of that temperature (piecewise fit of the CIE colours).
  bv = std::clamp(bv, -0.4, 2.0);
  // The clamp above keeps the second denominator at 0.252 or more. For B-V 0 this gives about
  // 10125 K, h is 101.25, and the result is 0xC9DAFF, a bluish white.
  double t = 4600.0 * (1.0 / (0.92 * bv + 1.7) + 1.0 / (0.92 * bv + 0.62));
  double h = t / 100.0;
  double r, g, b;
  if (h <= 66) {
    r = 255;
    g = 99.4708025861 * std::log(h) - 161.1195681661;
    b = h <= 19 ? 0 : 138.5177312231 * std::log(h - 10) - 305.0447927307;
  } else {
    r = 329.698727446 * std::pow(h - 60, -0.1332047592);
    g = 288.1221695283 * std::pow(h - 60, -0.0755148492);
    b = 255;
  }
  auto channel = [](double c) { return static_cast<int32_t>(std::lround(std::clamp(c, 0.0, 255.0))); };
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

}  // namespace velmora::bundlegen
