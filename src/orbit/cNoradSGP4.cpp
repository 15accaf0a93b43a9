#include "orbit/cNoradSGP4.h"

#include <cmath>

#include "orbit/OrbitMath.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {
inline double cube(double x) { return x * x * x; }
}  // namespace

cNoradSGP4::cNoradSGP4(const cOrbit& orbit) : cNoradBase(orbit) {
  const double etasq = m_eta * m_eta;
  m_c5 = 2.0 * m_coef1 * m_aodp * m_betao2 * (1.0 + 2.75 * (etasq + m_eeta) + m_eeta * etasq);
  m_omgcof = m_bstar * m_c3 * std::cos(m_omegao);
  // Divides by e through eeta; for a circular orbit the term vanishes.
  m_xmcof = m_eeta > 0.0 ? -2.0 / 3.0 * m_coef * m_bstar / m_eeta : 0.0;
  m_delmo = cube(1.0 + m_eta * std::cos(m_xmo));
  m_sinmo = std::sin(m_xmo);

  // Perigee below 220 km: the simple drag equations.
  m_isSimple = m_aodp * (1.0 - m_eo) < 1.0 + 220.0 / XKMPER;
  if (!m_isSimple) {
    const double c1sq = m_c1 * m_c1;
    m_d2 = 4.0 * m_aodp * m_tsi * c1sq;
    const double temp = m_d2 * m_tsi * m_c1 / 3.0;
    m_d3 = (17.0 * m_aodp + m_s4) * temp;
    m_d4 = 0.5 * temp * m_aodp * m_tsi * (221.0 * m_aodp + 31.0 * m_s4) * m_c1;
    m_t3cof = m_d2 + 2.0 * c1sq;
    m_t4cof = 0.25 * (3.0 * m_d3 + m_c1 * (12.0 * m_d2 + 10.0 * c1sq));
    m_t5cof = 0.2 * (3.0 * m_d4 + 12.0 * m_c1 * m_d3 + 6.0 * m_d2 * m_d2 + 15.0 * c1sq * (2.0 * m_d2 + c1sq));
  }
}

std::unique_ptr<cNoradBase> cNoradSGP4::createFor(const cOrbit& orbit) const {
  return std::make_unique<cNoradSGP4>(orbit);
}

OrbitError cNoradSGP4::position(double tsince, cEci& eci) {
  // Secular gravity and atmospheric drag.
  const double xmdf = m_xmo + m_xmdot * tsince;
  const double omgadf = m_omegao + m_omgdot * tsince;
  const double xnoddf = m_xnodeo + m_xnodot * tsince;
  // The sines and cosines of ω and of the node, evaluated side by side with the
  // mean anomaly's; ω's is turned by the drag correction when there is one.
  double omega = omgadf;
  SinCos scOmega = sinCos(omgadf);
  double xmp = xmdf;
  const double tsq = tsince * tsince;
  const double xnode = xnoddf + m_xnodcf * tsq;
  const SinCos scNode = sinCos(xnode);
  double tempa = 1.0 - m_c1 * tsince;
  double tempe = m_bstar * m_c4 * tsince;
  double templ = m_t2cof * tsq;

  if (!m_isSimple) {
    const SinCos mean = sinCos(xmdf);
    const double delomg = m_omgcof * tsince;
    const double delm = m_xmcof * (cube(1.0 + m_eta * mean.c) - m_delmo);
    const double temp = delomg + delm;
    xmp = xmdf + temp;
    omega = omgadf - temp;
    scOmega = rotateBy(scOmega, -temp);
    const double tcube = tsq * tsince;
    const double tfour = tsince * tcube;
    tempa = tempa - m_d2 * tsq - m_d3 * tcube - m_d4 * tfour;
    tempe = tempe + m_bstar * m_c5 * (rotateBy(mean, temp).s - m_sinmo);
    templ = templ + m_t3cof * tcube + tfour * (m_t4cof + tsince * m_t5cof);
  }

  // Past the zero of the drag polynomial the orbit has decayed.
  if (!(tempa > 0.0)) return OrbitError::Decayed;
  const double a = m_aodp * tempa * tempa;
  const double e = m_eo - tempe;
  const double xl = xmp + omega + xnode + m_xnodp * templ;
  if (!(a > 0.0)) return OrbitError::Decayed;
  const double xn = XKE / (a * std::sqrt(a));

  return FinalPosition(SinCos{m_satSini, m_satCosi}, scOmega, scNode, e, a, xl, xnode, xn, tsince, eci);
}

}  // namespace velmora::OrbitLib
