#pragma once
// Small sky geometry for the bundle generator: unit vectors, precession of J2000
// directions to the equinox of the constellation boundaries, the constellation of
// a direction, and the display colour of a B-V colour index.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
  double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  Vec3 unit() const;
};

// Unit vector of right ascension and declination in degrees.
Vec3 unitFromDegrees(double ra, double dec);
// Right ascension in 0..360 and declination in -90..90 degrees of a vector.
void degreesFromVector(const Vec3& v, double& ra, double& dec);
// Angle between two directions, degrees.
double separationDegrees(double ra1, double dec1, double ra2, double dec2);

// IAU 1976 precession matrix from J2000 to B1875.0 (row major; its transpose goes back).
const std::array<double, 9>& precessionJ2000ToB1875();

// Constellation boundaries as right-ascension spans at lower declination limits,
// referred to the equinox B1875 (the IAU convention).
class ConstellationBoundaries {
 public:
  // Reads lines "h:m:s h:m:s ±d:m Abb"; false when the file can't be read or holds no spans.
  bool load(const std::string& path);
  // IAU abbreviation of the constellation holding a J2000 direction (degrees), or "".
  std::string constellationAt(double raJ2000, double decJ2000) const;

 private:
  struct Span {
    double raFrom, raTo, decLow;
    std::string abbreviation;
  };
  std::vector<Span> spans_;
};

// 0xRRGGBB display colour of a star of colour index B-V (magnitudes).
int32_t colorFromBV(double bv);

}  // namespace velmora::bundlegen
