/*
 * Turns a satellite's inertial state into what an observer sees: the site is placed in the same
 * frame at the satellite's date, the difference of positions is rotated into south, east and
 * zenith axes, and the angles follow from those.
 */
#include "orbit/cSite.h"

#include <algorithm>
#include <cmath>

#include "orbit/OrbitMath.h"

namespace velmora::OrbitLib {

cSite::cSite(double latitudeDegrees, double longitudeDegrees, double altitudeKm)
    : m_Geo(deg2rad(latitudeDegrees), deg2rad(longitudeDegrees), altitudeKm) {}

cCoordTopo cSite::GetLookAngle(const cEci& eci) const {
  cEci satellite(eci);
  satellite.ae2km();
  const cEci site(m_Geo, satellite.date());

  const cVector range = satellite.position().diff(site.position());
  const cVector rangeRate = satellite.velocity().diff(site.velocity());

  const double theta = satellite.date().toLMST(m_Geo.m_Lon);
  const double sinLat = std::sin(m_Geo.m_Lat);
  const double cosLat = std::cos(m_Geo.m_Lat);
  const double sinTheta = std::sin(theta);
  const double cosTheta = std::cos(theta);

  const double topS = sinLat * cosTheta * range.m_x + sinLat * sinTheta * range.m_y - cosLat * range.m_z;
  const double topE = -sinTheta * range.m_x + cosTheta * range.m_y;
  const double topZ = cosLat * cosTheta * range.m_x + cosLat * sinTheta * range.m_y + sinLat * range.m_z;

  // atan2 keeps the quadrant where the single-argument form divides by a zero topS.
  double az = std::atan2(topE, -topS);
  // atan2 gives -pi to pi, while azimuth runs clockwise from north over 0 to 2 pi: due west (topE
  // = -1, topS = 0) gives -pi/2, which becomes 3 pi/2.
  if (az < 0.0) az += kTwoPi;
  const double distance = range.m_w;
  // Rounding can push the ratio just above 1, where asin gives NaN. At zero distance there is no
  // direction, and straight up is returned with rate 0.
  double el = distance > 0.0 ? std::asin(std::clamp(topZ / distance, -1.0, 1.0)) : kPi / 2.0;
  const double rate = distance > 0.0 ? rangeRate.dot(range) / distance : 0.0;
  return cCoordTopo(az, el, distance, rate);
}

}  // namespace velmora::OrbitLib
