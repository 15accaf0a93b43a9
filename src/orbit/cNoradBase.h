#pragma once
// Common part of the analytical propagation models of Spacetrack Report No. 3:
// the initialisation the near-Earth and deep-space models share and the final
// step from propagated mean elements to position and velocity.
//
//   position(minutes, eci)   state at minutes after epoch, Earth radii and ER/min
//   createFor(orbit)         a fresh model of the same kind for another orbit

#include <memory>

#include "orbit/OrbitError.h"
#include "orbit/OrbitMath.h"
#include "orbit/cEci.h"

namespace velmora::OrbitLib {

class cOrbit;

class cNoradBase {
 public:
  explicit cNoradBase(const cOrbit& orbit);
  virtual ~cNoradBase() = default;
  cNoradBase(const cNoradBase&) = delete;
  cNoradBase& operator=(const cNoradBase&) = delete;

  // Position (ER) and velocity (ER per minute) at `minutes` after the epoch,
  // dated epoch + minutes / 1440 days. On failure `eci` is left unchanged.
  virtual OrbitError position(double minutes, cEci& eci) = 0;
  // A new model of the same kind, initialised for `orbit` (owned by the caller).
  virtual std::unique_ptr<cNoradBase> createFor(const cOrbit& orbit) const = 0;

  const cOrbit& orbit() const { return *m_pOrbit; }

 protected:
  // Long-period and short-period periodics, Kepler's equation and the state
  // vector from the mean elements at `minutes` (angles in radians, with the
  // sines and cosines of the inclination, of the argument of perigee ω and of
  // the node; a in ER, n in radians per minute). The callers evaluate those
  // sines and cosines side by side, before the long chain that follows.
  OrbitError FinalPosition(SinCos inclination, SinCos omega, SinCos node, double e, double a, double xl, double xnode,
                           double xn, double minutes, cEci& eci) const;

  const cOrbit* m_pOrbit;

  // Elements at epoch, read from the orbit.
  double m_aodp;    // recovered semi-major axis, ER
  double m_eo;      // eccentricity
  double m_xincl;   // inclination, radians
  double m_omegao;  // argument of perigee, radians
  double m_xnodeo;  // ascending node, radians
  double m_xmo;     // mean anomaly, radians
  double m_xnodp;   // recovered mean motion, radians per minute
  double m_bstar;   // drag term, per ER
  double m_epoch;   // Julian date of the epoch (UT)

  // Terms of the common initialisation.
  double m_satCosi, m_satSini;  // cos and sin of the inclination
  double m_betao2, m_betao;     // 1 - e², sqrt(1 - e²)
  double m_s4, m_qoms24;        // density parameters, ER and ER^4
  double m_tsi, m_eta, m_eeta, m_coef, m_coef1;
  double m_c1, m_c3, m_c4;
  double m_xmdot, m_omgdot, m_xnodot;  // secular rates, radians per minute
  double m_xnodcf, m_t2cof;
  double m_x3thm1, m_x1mth2, m_x7thm1;  // 3cos²i - 1, 1 - cos²i, 7cos²i - 1
  double m_xlcof, m_aycof;              // long-period coefficients
};

}  // namespace velmora::OrbitLib
