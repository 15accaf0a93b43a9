#pragma once
// An orbit built from a two-line element set: the epoch, the mean elements
// with the recovered ("un-Kozai'd") mean motion and semi-major axis, and the
// propagation model chosen by the period (near-Earth below 225 minutes,
// deep-space from 225 minutes on).
//
//   cOrbit(elementSet)                 build (never fails; see error())
//   position(minutes, eci)             state at minutes after epoch, km and km/s
//   error()                            why the set cannot be propagated, if so
//   epoch(), period(), perigee()...    the elements

#include <memory>
#include <string>

#include "orbit/OrbitError.h"
#include "orbit/cEci.h"
#include "orbit/cElementSet.h"
#include "orbit/cJulian.h"

namespace velmora::OrbitLib {

class cNoradBase;

class cOrbit {
 public:
  explicit cOrbit(const cElementSet& elementSet);
  ~cOrbit();
  cOrbit(const cOrbit&) = delete;
  cOrbit& operator=(const cOrbit&) = delete;

  // Position (km) and velocity (km/s) in the true-equator, mean-equinox frame at
  // `minutes` after the epoch. On failure `eci` is left unchanged, the error is
  // returned, and the first failure of this orbit is logged.
  OrbitError position(double minutes, cEci& eci);

  // Why the element set cannot be propagated at all (None when it can).
  OrbitError error() const { return m_Error; }
  bool isDeepSpace() const;

  const cElementSet& elementSet() const { return m_ElementSet; }
  const std::string& satName() const { return m_ElementSet.name(); }
  const cJulian& epoch() const { return m_Epoch; }
  cNoradBase* model() const { return m_pNoradModel.get(); }

  double inclination() const { return m_Inclination; }  // radians
  double eccentricity() const { return m_Eccentricity; }
  double raan() const { return m_Raan; }                      // ascending node, radians
  double argPerigee() const { return m_ArgPerigee; }          // radians
  double bstar() const { return m_Bstar; }                    // per Earth radius
  double meanMotionRate() const { return m_MeanMotionRate; }  // revolutions per day², as written
  double meanMotion() const { return m_MeanMotion; }          // revolutions per day, as written
  double meanAnomaly() const { return m_MeanAnomaly; }        // radians
  double semiMajor() const { return m_aeAxisSemiMajorRec; }   // recovered, Earth radii
  double semiMinor() const { return m_aeAxisSemiMinorRec; }   // Earth radii
  double meanMotionRec() const { return m_rmMeanMotionRec; }  // recovered, radians per minute
  double perigee() const { return m_kmPerigeeRec; }           // height above the equatorial radius, km
  double apogee() const { return m_kmApogeeRec; }             // height above the equatorial radius, km
  double period() const;                                      // minutes

 private:
  cElementSet m_ElementSet;
  cJulian m_Epoch;
  std::unique_ptr<cNoradBase> m_pNoradModel;
  double m_Inclination = 0.0;
  double m_Eccentricity = 0.0;
  double m_Raan = 0.0;
  double m_ArgPerigee = 0.0;
  double m_Bstar = 0.0;
  double m_MeanMotionRate = 0.0;
  double m_MeanMotion = 0.0;
  double m_MeanAnomaly = 0.0;
  double m_aeAxisSemiMajorRec = 0.0;
  double m_aeAxisSemiMinorRec = 0.0;
  double m_rmMeanMotionRec = 0.0;
  double m_kmPerigeeRec = 0.0;
  double m_kmApogeeRec = 0.0;
  OrbitError m_Error = OrbitError::None;
  bool m_ErrorLogged = false;
};

}  // namespace velmora::OrbitLib
