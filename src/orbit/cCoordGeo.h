#pragma once
// Geodetic position on the orbit library's ellipsoid.

namespace velmora::OrbitLib {

class cCoordGeo {
 public:
  cCoordGeo() = default;
  cCoordGeo(double latitude, double longitude, double altitude) : m_Lat(latitude), m_Lon(longitude), m_Alt(altitude) {}

  double m_Lat = 0.0;  // geodetic latitude, radians, north positive
  double m_Lon = 0.0;  // longitude, radians, east positive (0 to 2π for sub-satellite points)
  double m_Alt = 0.0;  // height above the ellipsoid, km
};

}  // namespace velmora::OrbitLib
