/*
 * Turns a geodetic point into an inertial state and back, with mean sidereal time as the link
 * between Earth-fixed longitude and the inertial x axis. The constructor is closed-form, while the
 * return path has to iterate for latitude.
 */
#include "orbit/cEci.h"

#include <cmath>

#include "orbit/OrbitMath.h"

namespace velmora::OrbitLib {

cEci::cEci(const cCoordGeo& geo, const cJulian& date) : m_Date(date), m_Units(UNITS_KM) {
  const double theta = date.toLMST(geo.m_Lon);
  const double sinLat = std::sin(geo.m_Lat);
  const double c = 1.0 / std::sqrt(1.0 - kEccentricitySquared * sinLat * sinLat);
  const double s = sqr(1.0 - kFlattening) * c;
  const double achcp = (XKMPER * c + geo.m_Alt) * std::cos(geo.m_Lat);
  m_Position = cVector(achcp * std::cos(theta), achcp * std::sin(theta), (XKMPER * s + geo.m_Alt) * sinLat);
  // The velocity is the Earth's rotation vector crossed with the position, so m_Position must be
  // set first and the z part is zero.
  m_Velocity = cVector(-kOmegaEarth * m_Position.m_y, kOmegaEarth * m_Position.m_x, 0.0);
}

cCoordGeo cEci::toGeo() const {
  // A copy is converted, so this state keeps its own units and one already in km passes through
  // unchanged.
  cEci km(*this);
  km.ae2km();
  const cVector& p = km.m_Position;

  const double theta = AcTan(p.m_y, p.m_x);
  const double lon = Fmod2p(theta - m_Date.toGMST());
  const double r = std::sqrt(p.m_x * p.m_x + p.m_y * p.m_y);

  double lat = AcTan(p.m_z, r);
  double c = 1.0;
  // Converges in a few passes; the cap keeps a non-finite position from looping.
  for (int pass = 0; pass < 50; ++pass) {
    const double previous = lat;
    const double sinLat = std::sin(previous);
    c = 1.0 / std::sqrt(1.0 - kEccentricitySquared * sinLat * sinLat);
    lat = AcTan(p.m_z + XKMPER * c * kEccentricitySquared * sinLat, r);
    if (std::fabs(lat - previous) <= 1e-7) break;
  }
  // Near the poles r / cos φ loses all precision; use the z form there.
  const double cosLat = std::cos(lat);
  double alt;
  if (std::fabs(cosLat) > 1e-3) {
    alt = r / cosLat - XKMPER * c;
  } else {
    alt = p.m_z / std::sin(lat) - XKMPER * c * (1.0 - kEccentricitySquared);
  }
  return cCoordGeo(lat, lon, alt);
}

}  // namespace velmora::OrbitLib
