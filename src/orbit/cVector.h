#pragma once
// A 3-vector with its magnitude (orbit library).

#include <cmath>

namespace velmora::OrbitLib {

class cVector {
 public:
  cVector() = default;
  // Builds from components; w becomes the magnitude.
  cVector(double x, double y, double z) : m_x(x), m_y(y), m_z(z), m_w(std::sqrt(x * x + y * y + z * z)) {}
  cVector(double x, double y, double z, double w) : m_x(x), m_y(y), m_z(z), m_w(w) {}

  // x, y and z multiplied by the factor, w by its absolute value.
  void scale(double factor) {
    m_x *= factor;
    m_y *= factor;
    m_z *= factor;
    m_w *= std::fabs(factor);
  }
  // Length of (x, y, z), recomputed (same units as the components).
  double magnitude() const { return std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z); }
  double dot(const cVector& v) const { return m_x * v.m_x + m_y * v.m_y + m_z * v.m_z; }
  // Component-wise difference; w is the magnitude of the result.
  cVector diff(const cVector& v) const { return cVector(m_x - v.m_x, m_y - v.m_y, m_z - v.m_z); }

  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  double m_w = 0.0;
};

}  // namespace velmora::OrbitLib
