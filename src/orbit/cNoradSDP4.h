#pragma once
// The deep-space model SDP4 (periods of 225 minutes and more): SGP4's secular
// terms up to t², lunar and solar secular and periodic terms, and for 12-hour
// and 24-hour orbits the integration of the resonance with the geopotential.

#include "orbit/cNoradBase.h"

namespace velmora::OrbitLib {

class cNoradSDP4 : public cNoradBase {
 public:
  explicit cNoradSDP4(const cOrbit& orbit);

  OrbitError position(double minutes, cEci& eci) override;
  std::unique_ptr<cNoradBase> createFor(const cOrbit& orbit) const override;

  bool isResonant() const { return m_resonant; }
  bool isSynchronous() const { return m_synchronous; }
  // Minutes from the epoch the resonance integration has reached.
  double integratorTime() const { return m_atime; }
  // True when the lunar-solar periodics go through the Lyddane form (inclination
  // at epoch below 0.2 rad).
  bool usesLyddane() const { return m_xincl < 0.2; }
  // Summed lunar-solar secular rate of the node, radians per minute.
  double nodeRate() const { return m_ssh; }

 private:
  void initResonance();
  // Secular lunar-solar terms and the resonance integration at `t` minutes.
  // Updates M (xll), ω, node, e, i and the mean motion xn.
  OrbitError secular(double t, double& xll, double& omgasm, double& xnodes, double& em, double& xinc, double& xn);
  // Periodic lunar-solar terms at `t` minutes; returns the sine and cosine of
  // the perturbed inclination and sets `node` to those of the perturbed node.
  SinCos periodics(double t, double& em, double& xinc, double& omgasm, double& xnodes, double& xll, SinCos& node) const;
  // Rates of the resonance integration at the integrator's present state,
  // kept until the state moves (successive times between two integration
  // steps share them).
  void resonanceRates(double& xndot, double& xnddt, double& xldot);

  double m_thgr;  // Greenwich sidereal angle at epoch, radians
  double m_sinq, m_cosq;
  double m_zmos, m_zmol;  // solar and lunar mean anomalies at epoch, radians
  // Solar periodic coefficients.
  double m_se2, m_se3, m_si2, m_si3, m_sl2, m_sl3, m_sl4, m_sgh2, m_sgh3, m_sgh4, m_sh2, m_sh3;
  // Lunar periodic coefficients.
  double m_ee2, m_e3, m_xi2, m_xi3, m_xl2, m_xl3, m_xl4, m_xgh2, m_xgh3, m_xgh4, m_xh2, m_xh3;
  // Summed secular rates of e, i, M, ω and node (per minute).
  double m_sse, m_ssi, m_ssl, m_ssg, m_ssh;

  bool m_resonant = false;
  bool m_synchronous = false;
  double m_del1 = 0.0, m_del2 = 0.0, m_del3 = 0.0;
  double m_d2201 = 0.0, m_d2211 = 0.0, m_d3210 = 0.0, m_d3222 = 0.0, m_d4410 = 0.0;
  double m_d4422 = 0.0, m_d5220 = 0.0, m_d5232 = 0.0, m_d5421 = 0.0, m_d5433 = 0.0;
  double m_xlamo = 0.0, m_xfact = 0.0;
  double m_aSecular = 0.0;  // (XKE / n)^(2/3), ER: the semi-major axis before drag when not resonant
  // Sines and cosines of the fixed phases of the resonance terms (-FASX2,
  // -2 FASX4, -3 FASX6; or -G22, -G32, -G44, -G52, -G54).
  SinCos m_phase[5];

  // Integrator state, kept between calls.
  double m_atime = 0.0;
  double m_xni = 0.0;
  double m_xli = 0.0;
  // The rates last computed and the state they belong to.
  struct Rates {
    double atime = 0.0, xni = 0.0, xli = 0.0;
    double xndot = 0.0, xnddt = 0.0, xldot = 0.0;
    bool valid = false;
  } m_rates;
};

}  // namespace velmora::OrbitLib
