#pragma once
// Earth-centred inertial position and velocity (true equator, mean equinox of
// the date, the frame of the propagation models) with its date and units.
//
//   cEci(position, velocity, date, units)   a propagated state
//   cEci(geo, date)                          a point fixed on the rotating Earth, km
//   ae2km(), UnitsAreKm()                   units
//   toGeo()                                  sub-point on the ellipsoid

#include <cstdint>

#include "orbit/OrbitMath.h"
#include "orbit/cCoordGeo.h"
#include "orbit/cJulian.h"
#include "orbit/cVector.h"

namespace velmora::OrbitLib {

class cEci {
 public:
  // Units of a state: Earth radii and Earth radii per minute, or km and km/s.
  enum Units : std::int32_t { UNITS_AE = 1, UNITS_KM = 2 };

  cEci() = default;
  cEci(const cVector& position, const cVector& velocity, const cJulian& date, Units units = UNITS_KM)
      : m_Position(position), m_Velocity(velocity), m_Date(date), m_Units(units) {}
  // Position (km) and velocity (km/s) of a geodetic point carried by the Earth's
  // rotation, at a date (UT).
  cEci(const cCoordGeo& geo, const cJulian& date);

  // Converts Earth radii (per minute) to km (per second); already km: unchanged.
  void ae2km() {
    if (m_Units != UNITS_AE) return;
    m_Position.scale(XKMPER);
    m_Velocity.scale(kErPerMinuteToKmPerSecond);
    m_Units = UNITS_KM;
  }
  bool UnitsAreKm() const { return m_Units == UNITS_KM; }

  // Geodetic latitude and longitude (radians, longitude 0 to 2π) and height (km)
  // of the point below this position, at its date.
  cCoordGeo toGeo() const;

  const cVector& position() const { return m_Position; }
  const cVector& velocity() const { return m_Velocity; }
  const cJulian& date() const { return m_Date; }
  Units units() const { return m_Units; }

 private:
  cVector m_Position;
  cVector m_Velocity;
  cJulian m_Date;
  Units m_Units = UNITS_KM;
};

}  // namespace velmora::OrbitLib
