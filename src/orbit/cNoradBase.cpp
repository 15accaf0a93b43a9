#include "orbit/cNoradBase.h"

#include <cmath>

#include "orbit/OrbitMath.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {

cNoradBase::cNoradBase(const cOrbit& orbit)
    : m_pOrbit(&orbit),
      m_aodp(orbit.semiMajor()),
      m_eo(orbit.eccentricity()),
      m_xincl(orbit.inclination()),
      m_omegao(orbit.argPerigee()),
      m_xnodeo(orbit.raan()),
      m_xmo(orbit.meanAnomaly()),
      m_xnodp(orbit.meanMotionRec()),
      m_bstar(orbit.bstar()),
      m_epoch(orbit.epoch().date()) {
  m_satCosi = std::cos(m_xincl);
  m_satSini = std::sin(m_xincl);
  const double theta2 = m_satCosi * m_satCosi;
  m_x3thm1 = 3.0 * theta2 - 1.0;
  m_x1mth2 = 1.0 - theta2;
  m_x7thm1 = 7.0 * theta2 - 1.0;
  const double eosq = m_eo * m_eo;
  m_betao2 = 1.0 - eosq;
  m_betao = std::sqrt(m_betao2);

  // Density parameters; lowered for perigees below 156 km.
  m_s4 = S_DENSITY;
  m_qoms24 = QOMS2T;
  const double perigee = (m_aodp * (1.0 - m_eo) - 1.0) * XKMPER;
  if (perigee < 156.0) {
    const double s4 = perigee > 98.0 ? perigee - 78.0 : 20.0;
    m_qoms24 = std::pow((120.0 - s4) / XKMPER, 4.0);
    m_s4 = s4 / XKMPER + 1.0;
  }

  const double pinvsq = 1.0 / (m_aodp * m_aodp * m_betao2 * m_betao2);
  m_tsi = 1.0 / (m_aodp - m_s4);
  m_eta = m_aodp * m_eo * m_tsi;
  const double etasq = m_eta * m_eta;
  m_eeta = m_eo * m_eta;
  const double psisq = std::fabs(1.0 - etasq);
  m_coef = m_qoms24 * std::pow(m_tsi, 4.0);
  m_coef1 = m_coef / std::pow(psisq, 3.5);

  const double c2 = m_coef1 * m_xnodp *
                    (m_aodp * (1.0 + 1.5 * etasq + m_eeta * (4.0 + etasq)) +
                     0.75 * CK2 * m_tsi / psisq * m_x3thm1 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  m_c1 = m_bstar * c2;
  // c3 divides by e; for a circular orbit the drag terms it feeds vanish.
  m_c3 = m_eo > 0.0 ? m_coef * m_tsi * A3OVK2 * m_xnodp * m_satSini / m_eo : 0.0;
  m_c4 = 2.0 * m_xnodp * m_coef1 * m_aodp * m_betao2 *
         (m_eta * (2.0 + 0.5 * etasq) + m_eo * (0.5 + 2.0 * etasq) -
          2.0 * CK2 * m_tsi / (m_aodp * psisq) *
              (-3.0 * m_x3thm1 * (1.0 - 2.0 * m_eeta + etasq * (1.5 - 0.5 * m_eeta)) +
               0.75 * m_x1mth2 * (2.0 * etasq - m_eeta * (1.0 + etasq)) * std::cos(2.0 * m_omegao)));

  const double theta4 = theta2 * theta2;
  const double temp1 = 3.0 * CK2 * pinvsq * m_xnodp;
  const double temp2 = temp1 * CK2 * pinvsq;
  const double temp3 = 1.25 * CK4 * pinvsq * pinvsq * m_xnodp;
  m_xmdot =
      m_xnodp + 0.5 * temp1 * m_betao * m_x3thm1 + 0.0625 * temp2 * m_betao * (13.0 - 78.0 * theta2 + 137.0 * theta4);
  const double x1m5th = 1.0 - 5.0 * theta2;
  m_omgdot = -0.5 * temp1 * x1m5th + 0.0625 * temp2 * (7.0 - 114.0 * theta2 + 395.0 * theta4) +
             temp3 * (3.0 - 36.0 * theta2 + 49.0 * theta4);
  const double xhdot1 = -temp1 * m_satCosi;
  m_xnodot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * theta2) + 2.0 * temp3 * (3.0 - 7.0 * theta2)) * m_satCosi;
  m_xnodcf = 3.5 * m_betao2 * xhdot1 * m_c1;
  m_t2cof = 1.5 * m_c1;

  // (3 + 5 cos i) / (1 + cos i) has a pole at i = 180°; keep the divisor off zero there.
  double onePlusCos = 1.0 + m_satCosi;
  if (std::fabs(onePlusCos) < 1.5e-12) onePlusCos = 1.5e-12;
  m_xlcof = 0.125 * A3OVK2 * m_satSini * (3.0 + 5.0 * m_satCosi) / onePlusCos;
  m_aycof = 0.25 * A3OVK2 * m_satSini;
}

OrbitError cNoradBase::FinalPosition(SinCos inclination, SinCos scOmega, SinCos scNode, double e, double a, double xl,
                                     double xnode, double xn, double minutes, cEci& eci) const {
  if (!(e < 1.0 && e > -0.001)) return OrbitError::EccentricityOutOfRange;
  if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(xl)) return OrbitError::Decayed;

  const double beta2 = 1.0 - e * e;

  // The sine and cosine of the mean longitude from the node, evaluated first:
  // the long-period term and the Newton steps below turn them by rotation.
  const SinCos scLongitude = sinCos(xl - xnode);

  // Long-period periodics.
  const double sinOmega = scOmega.s, cosOmega = scOmega.c;
  const double axn = e * cosOmega;
  double temp = 1.0 / (a * beta2);
  const double xll = temp * m_xlcof * axn;
  const double aynl = temp * m_aycof;
  const double xlt = xl + xll;
  const double ayn = e * sinOmega + aynl;

  // Kepler's equation for E + ω. Newton steps are limited to 0.95 rad so that the
  // iteration cannot run away for eccentricities near 1.
  const double capu = Fmod2p(xlt - xnode);
  double temp2 = capu;
  SinCos epw = rotateBy(scLongitude, xll);
  double sinepw = 0.0, cosepw = 1.0;
  double temp3 = 0.0, temp4 = 0.0, temp5 = 0.0, temp6 = 0.0;
  for (int i = 0; i < 10; ++i) {
    sinepw = epw.s;
    cosepw = epw.c;
    temp3 = axn * sinepw;
    temp4 = ayn * cosepw;
    temp5 = axn * cosepw;
    temp6 = ayn * sinepw;
    // Converged when the step would be at most 1e-6 rad: asked before
    // dividing (the divisor is 1 - e·cos, positive for an ellipse).
    const double numerator = capu - temp4 + temp3 - temp2, divisor = 1.0 - temp5 - temp6;
    if (std::fabs(numerator) <= 1.0e-6 * divisor) break;
    double step = numerator / divisor;
    if (step > 0.95) step = 0.95;
    if (step < -0.95) step = -0.95;
    temp2 += step;
    epw = rotateBy(epw, step);
  }

  // Short-period preliminary quantities.
  const double ecose = temp5 + temp6;
  const double esine = temp3 - temp4;
  const double elsq = axn * axn + ayn * ayn;
  temp = 1.0 - elsq;
  const double pl = a * temp;
  if (!(pl > 0.0)) return OrbitError::EccentricityOutOfRange;
  const double r = a * (1.0 - ecose);
  double temp1 = 1.0 / r;
  const double rdot = XKE * std::sqrt(a) * esine * temp1;
  const double rfdot = XKE * std::sqrt(pl) * temp1;
  temp2 = a * temp1;
  const double betal = std::sqrt(temp);
  temp3 = 1.0 / (1.0 + betal);
  const double cosu = temp2 * (cosepw - axn + ayn * esine * temp3);
  const double sinu = temp2 * (sinepw - ayn - axn * esine * temp3);
  const double sin2u = 2.0 * sinu * cosu;
  const double cos2u = 2.0 * cosu * cosu - 1.0;
  temp = 1.0 / pl;
  temp1 = CK2 * temp;
  temp2 = temp1 * temp;

  // Short-period periodics. The argument of latitude u, the node and the
  // inclination change by small angles; their sines and cosines are rotated.
  const double rk = r * (1.0 - 1.5 * temp2 * betal * m_x3thm1) + 0.5 * temp1 * m_x1mth2 * cos2u;
  const double duk = -0.25 * temp2 * m_x7thm1 * sin2u;
  const double dnodek = 1.5 * temp2 * m_satCosi * sin2u;
  const double dinck = 1.5 * temp2 * m_satCosi * m_satSini * cos2u;
  const double rdotk = rdot - xn * temp1 * m_x1mth2 * sin2u;
  const double rfdotk = rfdot + xn * temp1 * (m_x1mth2 * cos2u + 1.5 * m_x3thm1);

  // Orientation vectors. (sinu, cosu) is a unit vector up to rounding, and
  // 1.5 - x/2 is 1/sqrt(x) to double precision for x that near 1.
  const double norm = 1.5 - 0.5 * (sinu * sinu + cosu * cosu);
  const SinCos uk = rotateBy(SinCos{sinu * norm, cosu * norm}, duk);
  const SinCos ik = rotateBy(inclination, dinck);
  const SinCos nodek = rotateBy(scNode, dnodek);
  const double sinuk = uk.s, cosuk = uk.c, sinik = ik.s, cosik = ik.c, sinnok = nodek.s, cosnok = nodek.c;
  const double xmx = -sinnok * cosik;
  const double xmy = cosnok * cosik;
  const double ux = xmx * sinuk + cosnok * cosuk;
  const double uy = xmy * sinuk + sinnok * cosuk;
  const double uz = sinik * sinuk;
  const double vx = xmx * cosuk - cosnok * sinuk;
  const double vy = xmy * cosuk - sinnok * sinuk;
  const double vz = sinik * cosuk;

  if (!(rk >= 1.0)) return OrbitError::Decayed;  // below the surface, or not finite

  cJulian date(m_epoch);
  date.addMinutes(minutes);
  eci =
      cEci(cVector(rk * ux, rk * uy, rk * uz, rk),
           cVector(rdotk * ux + rfdotk * vx, rdotk * uy + rfdotk * vy, rdotk * uz + rfdotk * vz), date, cEci::UNITS_AE);
  return OrbitError::None;
}

}  // namespace velmora::OrbitLib
