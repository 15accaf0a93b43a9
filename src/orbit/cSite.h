#pragma once
// An observer's place on the ellipsoid and the look angles to a satellite.

#include "orbit/cCoordGeo.h"
#include "orbit/cCoordTopo.h"
#include "orbit/cEci.h"

namespace velmora::OrbitLib {

class cSite {
 public:
  // Latitude and longitude in degrees (north and east positive), altitude in km.
  cSite(double latitudeDegrees, double longitudeDegrees, double altitudeKm);
  explicit cSite(const cCoordGeo& geo) : m_Geo(geo) {}

  // Azimuth, elevation (radians), range (km) and range rate (km/s) of a satellite
  // state at its own date. A state in Earth radii is converted to km first.
  cCoordTopo GetLookAngle(const cEci& eci) const;

  const cCoordGeo& geo() const { return m_Geo; }
  // Inertial position (km) and velocity (km/s) of the site at a date (UT).
  cEci position(const cJulian& date) const { return cEci(m_Geo, date); }

 private:
  cCoordGeo m_Geo;
};

}  // namespace velmora::OrbitLib
