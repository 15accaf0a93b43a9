/*
 * Propagates an orbit under drag, the pull of the Sun and Moon and, for periods near 12 or 24
 * hours, resonance with the Earth's gravity field. The constructor turns the epoch elements into
 * fixed rates and coefficients. Each position() call then applies the secular terms, adds the
 * lunar and solar periodics and hands the resulting elements to FinalPosition(). Resonant orbits
 * also carry a numerical integration in m_atime, m_xni and m_xli from one call to the next, so
 * calls on one object must not overlap.
 */
#include "orbit/cNoradSDP4.h"

#include <cmath>

#include "orbit/OrbitMath.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {

// Sun.
constexpr double ZNS = 1.19459e-5;
constexpr double C1SS = 2.9864797e-6;
constexpr double ZES = 0.01675;
// Moon.
constexpr double ZNL = 1.5835218e-4;
constexpr double C1L = 4.7968065e-7;
constexpr double ZEL = 0.0549;
// Orientation of the ecliptic and of the solar perigee.
constexpr double ZCOSIS = 0.91744867;
constexpr double ZSINIS = 0.39785416;
constexpr double ZSINGS = -0.98088458;
constexpr double ZCOSGS = 0.1945905;
// Geopotential resonance.
constexpr double Q22 = 1.7891679e-6;
constexpr double Q31 = 2.1460748e-6;
constexpr double Q33 = 2.2123015e-7;
constexpr double ROOT22 = 1.7891679e-6;
constexpr double ROOT32 = 3.7393792e-7;
constexpr double ROOT44 = 7.3636953e-9;
constexpr double ROOT52 = 1.1428639e-7;
constexpr double ROOT54 = 2.1765803e-9;
constexpr double G22 = 5.7686396;
constexpr double G32 = 0.95240898;
constexpr double G44 = 1.8014998;
constexpr double G52 = 1.050833;
constexpr double G54 = 4.4108898;
constexpr double FASX2 = 0.13130908;
constexpr double FASX4 = 2.8843198;
constexpr double FASX6 = 0.37448087;
constexpr double THDT = 0.0043752691;  // Earth rotation, radians per minute
constexpr double STEPP = 720.0;        // integration step, minutes
constexpr double STEP2 = 259200.0;     // STEPP² / 2

// Terms of one perturbing body (Sun or Moon) on the satellite.
struct ThirdBody {
  double se, si, sl, sgh, sh;                                           // secular rates (per minute)
  double ee2, e3, xi2, xi3, xl2, xl3, xl4, xgh2, xgh3, xgh4, xh2, xh3;  // periodic coefficients
};

// Epoch values shared by the Sun and Moon passes; rteqsq is sqrt(1 - e²), bsq is 1 - e², xnoi is
// 1/n and xqncl the inclination.
struct SatelliteAtEpoch {
  double eq, eqsq, siniq, cosiq, rteqsq, bsq, sinomo, cosomo, xnoi, xqncl;
};

// Derives one body's terms from its orbit orientation, strength cc, mean motion zn and
// eccentricity ze. zcosh and zsinh must describe the satellite's node measured from the body's own
// node. The division by rteqsq requires a satellite eccentricity below 1.
ThirdBody thirdBody(const SatelliteAtEpoch& s, double zcosg, double zsing, double zcosi, double zsini, double zcosh,
                    double zsinh, double cc, double zn, double ze) {
  const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  const double a8 = zsing * zsini;
  const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  const double a10 = zcosg * zsini;
  const double a2 = s.cosiq * a7 + s.siniq * a8;
  const double a4 = s.cosiq * a9 + s.siniq * a10;
  const double a5 = -s.siniq * a7 + s.cosiq * a8;
  const double a6 = -s.siniq * a9 + s.cosiq * a10;

  const double x1 = a1 * s.cosomo + a2 * s.sinomo;
  const double x2 = a3 * s.cosomo + a4 * s.sinomo;
  const double x3 = -a1 * s.sinomo + a2 * s.cosomo;
  const double x4 = -a3 * s.sinomo + a4 * s.cosomo;
  const double x5 = a5 * s.sinomo;
  const double x6 = a6 * s.sinomo;
  const double x7 = a5 * s.cosomo;
  const double x8 = a6 * s.cosomo;

  const double eqsq = s.eqsq;
  const double z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  const double z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  const double z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  double z1 = 3.0 * (a1 * a1 + a2 * a2) + z31 * eqsq;
  double z2 = 6.0 * (a1 * a3 + a2 * a4) + z32 * eqsq;
  double z3 = 3.0 * (a3 * a3 + a4 * a4) + z33 * eqsq;
  const double z11 = -6.0 * a1 * a5 + eqsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  const double z12 = -6.0 * (a1 * a6 + a3 * a5) + eqsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  const double z13 = -6.0 * a3 * a6 + eqsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  const double z21 = 6.0 * a2 * a5 + eqsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  const double z22 = 6.0 * (a4 * a5 + a2 * a6) + eqsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  const double z23 = 6.0 * a4 * a6 + eqsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  // z31 to z33 enter a second time here, weighted by 1 - e²; t.sl, t.xl2 and t.xl3 need these
  // final values, not the partial sums above.
  z1 = z1 + z1 + s.bsq * z31;
  z2 = z2 + z2 + s.bsq * z32;
  z3 = z3 + z3 + s.bsq * z33;

  const double s3 = cc * s.xnoi;
  const double s2 = -0.5 * s3 / s.rteqsq;
  const double s4 = s3 * s.rteqsq;
  const double s1 = -15.0 * s.eq * s4;
  const double s5 = x1 * x3 + x2 * x4;
  const double s6 = x2 * x3 + x1 * x4;
  const double s7 = x2 * x4 - x1 * x3;

  ThirdBody t;
  t.se = s1 * zn * s5;
  t.si = s2 * zn * (z11 + z13);
  t.sl = -zn * s3 * (z1 + z3 - 14.0 - 6.0 * eqsq);
  t.sgh = s4 * zn * (z31 + z33 - 6.0);
  t.sh = -zn * s2 * (z21 + z23);
  // No node rate for inclinations below 3 degrees.
  if (s.xqncl < 5.2359877e-2) t.sh = 0.0;
  t.ee2 = 2.0 * s1 * s6;
  t.e3 = 2.0 * s1 * s7;
  t.xi2 = 2.0 * s2 * z12;
  t.xi3 = 2.0 * s2 * (z13 - z11);
  t.xl2 = -2.0 * s3 * z2;
  t.xl3 = -2.0 * s3 * (z3 - z1);
  t.xl4 = -2.0 * s3 * (-21.0 - 9.0 * eqsq) * ze;
  t.xgh2 = 2.0 * s4 * z32;
  t.xgh3 = 2.0 * s4 * (z33 - z31);
  t.xgh4 = -18.0 * s4 * ze;
  t.xh2 = -2.0 * s2 * z22;
  t.xh3 = -2.0 * s2 * (z23 - z21);
  return t;
}

// sh / sin i, where sh is already zero for inclinations below 3 degrees
// (so an inclination of exactly 0 gives no node rate instead of 0/0).
double perSinI(double sh, double sini) { return sini != 0.0 ? sh / sini : 0.0; }

}  // namespace

// Order matters: the node's sine and cosine feed both thirdBody() calls, whose rates
// initResonance() reads, and the integrator is seeded last from what that sets.
cNoradSDP4::cNoradSDP4(const cOrbit& orbit) : cNoradBase(orbit) {
  m_thgr = orbit.epoch().toGMST();
  sincos(m_xnodeo, &m_sinq, &m_cosq);

  // Lunar and solar positions at epoch, from days since 1900 January 0.5.
  const double day = m_epoch - 2415020.0;
  const double xnodce = 4.5236020 - 9.2422029e-4 * day;
  double stem, ctem;
  sincos(xnodce, &stem, &ctem);
  // With ctem between -1 and 1, zcosil stays within about 0.878 to 0.949 and zsinil within about
  // 0.314 to 0.479, so the divisions by zsinil cannot meet zero and the root for zcoshl stays
  // real.
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double c = 4.7199672 + 0.22997150 * day;
  const double gam = 5.8351514 + 0.0019443680 * day;
  m_zmol = Fmod2p(c - gam);
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  zx = AcTan(zx, zy);
  zx = gam + zx - xnodce;
  const double zcosgl = std::cos(zx);
  const double zsingl = std::sin(zx);
  m_zmos = Fmod2p(6.2565837 + 0.017201977 * day);

  SatelliteAtEpoch sat;
  sat.eq = m_eo;
  sat.eqsq = m_eo * m_eo;
  sat.siniq = m_satSini;
  sat.cosiq = m_satCosi;
  sat.rteqsq = m_betao;
  sat.bsq = m_betao2;
  sincos(m_omegao, &sat.sinomo, &sat.cosomo);
  sat.xnoi = 1.0 / m_xnodp;
  sat.xqncl = m_xincl;

  // Sun.
  const ThirdBody sun = thirdBody(sat, ZCOSGS, ZSINGS, ZCOSIS, ZSINIS, m_cosq, m_sinq, C1SS, ZNS, ZES);
  m_sse = sun.se;
  m_ssi = sun.si;
  m_ssl = sun.sl;
  m_ssh = perSinI(sun.sh, m_satSini);
  m_ssg = sun.sgh - m_satCosi * m_ssh;
  m_se2 = sun.ee2;
  m_si2 = sun.xi2;
  m_sl2 = sun.xl2;
  m_sgh2 = sun.xgh2;
  m_sh2 = sun.xh2;
  m_se3 = sun.e3;
  m_si3 = sun.xi3;
  m_sl3 = sun.xl3;
  m_sgh3 = sun.xgh3;
  m_sh3 = sun.xh3;
  m_sl4 = sun.xl4;
  m_sgh4 = sun.xgh4;

  // Moon.
  const double zcosh = zcoshl * m_cosq + zsinhl * m_sinq;
  // By the angle-difference formulas, zcosh and zsinh belong to the satellite's node minus the
  // Moon's. The Sun's call passes the satellite's node directly.
  const double zsinh = m_sinq * zcoshl - m_cosq * zsinhl;
  const ThirdBody moon = thirdBody(sat, zcosgl, zsingl, zcosil, zsinil, zcosh, zsinh, C1L, ZNL, ZEL);
  m_sse += moon.se;
  m_ssi += moon.si;
  m_ssl += moon.sl;
  m_ssg += moon.sgh - m_satCosi * perSinI(moon.sh, m_satSini);
  m_ssh += perSinI(moon.sh, m_satSini);
  m_ee2 = moon.ee2;
  m_e3 = moon.e3;
  m_xi2 = moon.xi2;
  m_xi3 = moon.xi3;
  m_xl2 = moon.xl2;
  m_xl3 = moon.xl3;
  m_xl4 = moon.xl4;
  m_xgh2 = moon.xgh2;
  m_xgh3 = moon.xgh3;
  m_xgh4 = moon.xgh4;
  m_xh2 = moon.xh2;
  m_xh3 = moon.xh3;

  initResonance();
  // Kepler's third law, a = (XKE / n)^(2/3). Without resonance n does not change, so position()
  // reuses this value instead of taking a cube root per call.
  m_aSecular = std::cbrt(sqr(XKE / m_xnodp));
  m_atime = 0.0;
  m_xni = m_xnodp;
  m_xli = m_xlamo;
}

// Classifies the orbit by mean motion and prepares the amplitudes, phases, starting longitude and
// drift offset for the integration. An orbit outside both bands returns early with these members
// untouched.
void cNoradSDP4::initResonance() {
  const double xnq = m_xnodp;
  const double eq = m_eo;
  const double eqsq = eq * eq;
  const double aqnv = 1.0 / m_aodp;
  const double siniq = m_satSini;
  const double cosiq = m_satCosi;
  const double cosq2 = cosiq * cosiq;

  // The limits are radians per minute: 2π / 0.0052359877 is about 1200 minutes and 2π /
  // 0.0034906585 about 1800, so a period of 1436 minutes (0.004375) falls inside.
  if (xnq < 0.0052359877 && xnq > 0.0034906585) {
    // 24-hour (synchronous) resonance.
    m_resonant = true;
    m_synchronous = true;
    const double g200 = 1.0 + eqsq * (-2.5 + 0.8125 * eqsq);
    const double g310 = 1.0 + 2.0 * eqsq;
    const double g300 = 1.0 + eqsq * (-6.0 + 6.60937 * eqsq);
    const double f220 = 0.75 * (1.0 + cosiq) * (1.0 + cosiq);
    const double f311 = 0.9375 * siniq * siniq * (1.0 + 3.0 * cosiq) - 0.75 * (1.0 + cosiq);
    double f330 = 1.0 + cosiq;
    f330 = 1.875 * f330 * f330 * f330;
    m_del1 = 3.0 * xnq * xnq * aqnv * aqnv;
    m_del2 = 2.0 * m_del1 * f220 * g200 * Q22;
    m_del3 = 3.0 * m_del1 * f330 * g300 * Q33 * aqnv;
    // m_del1 held the common factor 3n²/a² until now; it is overwritten last because m_del2 and
    // m_del3 are built from it.
    m_del1 = m_del1 * f311 * g310 * Q31 * aqnv;
    m_phase[0] = sinCos(-FASX2);
    m_phase[1] = sinCos(-2.0 * FASX4);
    m_phase[2] = sinCos(-3.0 * FASX6);
    m_xlamo = m_xmo + m_xnodeo + m_omegao - m_thgr;
    const double xpidot = m_omgdot + m_xnodot;
    const double bfact = m_xmdot + xpidot - THDT + m_ssl + m_ssg + m_ssh;
    m_xfact = bfact - xnq;
    return;
  }
  // Periods from about 680 to 761 minutes qualify, and only with an eccentricity of at least 0.5.
  if (xnq < 8.26e-3 || xnq > 9.24e-3 || eq < 0.5) return;

  // 12-hour resonance of eccentric orbits.
  m_resonant = true;
  const double eoc = eq * eqsq;
  const double g201 = -0.306 - (eq - 0.64) * 0.440;
  double g211, g310, g322, g410, g422, g520, g533, g521, g532;
  if (eq <= 0.65) {
    g211 = 3.616 - 13.247 * eq + 16.290 * eqsq;
    g310 = -19.302 + 117.390 * eq - 228.419 * eqsq + 156.591 * eoc;
    g322 = -18.9068 + 109.7927 * eq - 214.6334 * eqsq + 146.5816 * eoc;
    g410 = -41.122 + 242.694 * eq - 471.094 * eqsq + 313.953 * eoc;
    g422 = -146.407 + 841.880 * eq - 1629.014 * eqsq + 1083.435 * eoc;
    g520 = -532.114 + 3017.977 * eq - 5740.0 * eqsq + 3708.276 * eoc;
  } else {
    g211 = -72.099 + 331.819 * eq - 508.738 * eqsq + 266.724 * eoc;
    g310 = -346.844 + 1582.851 * eq - 2415.925 * eqsq + 1246.113 * eoc;
    g322 = -342.585 + 1554.908 * eq - 2366.899 * eqsq + 1215.972 * eoc;
    g410 = -1052.797 + 4758.686 * eq - 7193.992 * eqsq + 3651.957 * eoc;
    g422 = -3581.69 + 16178.11 * eq - 24462.77 * eqsq + 12422.52 * eoc;
    if (eq <= 0.715) {
      g520 = -5149.66 + 29936.92 * eq - 54087.36 * eqsq + 31324.56 * eoc;
    } else {
      g520 = 1464.74 - 4664.75 * eq + 3763.64 * eqsq;
    }
  }
  // This split at 0.7 is independent of the ones at 0.65 and 0.715: e = 0.68 takes the upper fits
  // for g211 to g422, the cubic for g520 and the lower fits here.
  if (eq < 0.7) {
    g533 = -919.2277 + 4988.61 * eq - 9064.77 * eqsq + 5542.21 * eoc;
    g521 = -822.71072 + 4568.6173 * eq - 8491.4146 * eqsq + 5337.524 * eoc;
    g532 = -853.666 + 4690.25 * eq - 8624.77 * eqsq + 5341.4 * eoc;
  } else {
    g533 = -37995.78 + 161616.52 * eq - 229838.2 * eqsq + 109377.94 * eoc;
    g521 = -51752.104 + 218913.95 * eq - 309468.16 * eqsq + 146349.42 * eoc;
    g532 = -40023.88 + 170470.89 * eq - 242699.48 * eqsq + 115605.82 * eoc;
  }

  const double sini2 = siniq * siniq;
  const double f220 = 0.75 * (1.0 + 2.0 * cosiq + cosq2);
  const double f221 = 1.5 * sini2;
  const double f321 = 1.875 * siniq * (1.0 - 2.0 * cosiq - 3.0 * cosq2);
  const double f322 = -1.875 * siniq * (1.0 + 2.0 * cosiq - 3.0 * cosq2);
  const double f441 = 35.0 * sini2 * f220;
  const double f442 = 39.3750 * sini2 * sini2;
  const double f522 =
      9.84375 * siniq * (sini2 * (1.0 - 2.0 * cosiq - 5.0 * cosq2) + 0.33333333 * (-2.0 + 4.0 * cosiq + 6.0 * cosq2));
  const double f523 = siniq * (4.92187512 * sini2 * (-2.0 - 4.0 * cosiq + 10.0 * cosq2) +
                               6.56250012 * (1.0 + 2.0 * cosiq - 3.0 * cosq2));
  const double f542 = 29.53125 * siniq * (2.0 - 8.0 * cosiq + cosq2 * (-12.0 + 8.0 * cosiq + 10.0 * cosq2));
  const double f543 = 29.53125 * siniq * (-2.0 - 8.0 * cosiq + cosq2 * (12.0 + 8.0 * cosiq - 10.0 * cosq2));

  const double xno2 = xnq * xnq;
  const double ainv2 = aqnv * aqnv;
  // temp1 gains one factor of 1/a at each step, from 3n²/a² for the d22 terms to 3n²/a⁵ for the
  // d52 and d54 terms, so these assignments cannot be reordered.
  double temp1 = 3.0 * xno2 * ainv2;
  double temp = temp1 * ROOT22;
  m_d2201 = temp * f220 * g201;
  m_d2211 = temp * f221 * g211;
  temp1 = temp1 * aqnv;
  temp = temp1 * ROOT32;
  m_d3210 = temp * f321 * g310;
  m_d3222 = temp * f322 * g322;
  temp1 = temp1 * aqnv;
  temp = 2.0 * temp1 * ROOT44;
  m_d4410 = temp * f441 * g410;
  m_d4422 = temp * f442 * g422;
  temp1 = temp1 * aqnv;
  temp = temp1 * ROOT52;
  m_d5220 = temp * f522 * g520;
  m_d5232 = temp * f523 * g532;
  temp = 2.0 * temp1 * ROOT54;
  m_d5421 = temp * f542 * g521;
  m_d5433 = temp * f543 * g533;
  m_phase[0] = sinCos(-G22);
  m_phase[1] = sinCos(-G32);
  m_phase[2] = sinCos(-G44);
  m_phase[3] = sinCos(-G52);
  m_phase[4] = sinCos(-G54);
  // The resonant longitude here is M + 2·node - 2·GMST. It leaves out ω, which resonanceRates()
  // brings in term by term.
  m_xlamo = m_xmo + m_xnodeo + m_xnodeo - m_thgr - m_thgr;
  const double bfact = m_xmdot + m_xnodot + m_xnodot - THDT - THDT + m_ssl + m_ssh + m_ssh;
  m_xfact = bfact - xnq;
}

std::unique_ptr<cNoradBase> cNoradSDP4::createFor(const cOrbit& orbit) const {
  return std::make_unique<cNoradSDP4>(orbit);
}

// Evaluates the first and second derivatives of the mean motion and the longitude's rate at the
// current integration state. The last result is kept under the exact m_atime, m_xni and m_xli, so
// repeated requests between the same two steps skip the trigonometry.
void cNoradSDP4::resonanceRates(double& xndot, double& xnddt, double& xldot) {
  Rates& kept = m_rates;
  if (kept.valid && kept.atime == m_atime && kept.xni == m_xni && kept.xli == m_xli) {
    xndot = kept.xndot;
    xnddt = kept.xnddt;
    xldot = kept.xldot;
    return;
  }
  // The arguments are sums of multiples of the longitude, of ω and of fixed
  // phases: their sines and cosines are built by angle addition from one
  // evaluation each of the longitude and of ω.
  const SinCos li = sinCos(m_xli);
  const SinCos li2 = addAngles(li, li);
  if (m_synchronous) {
    const SinCos a1 = addAngles(li, m_phase[0]);
    const SinCos a2 = addAngles(li2, m_phase[1]);
    const SinCos a3 = addAngles(addAngles(li2, li), m_phase[2]);
    xndot = m_del1 * a1.s + m_del2 * a2.s + m_del3 * a3.s;
    xnddt = m_del1 * a1.c + 2.0 * m_del2 * a2.c + 3.0 * m_del3 * a3.c;
  } else {
    const SinCos omi = sinCos(m_omegao + m_omgdot * m_atime);
    const SinCos omi2 = addAngles(omi, omi);
    const SinCos minusOmi = negate(omi);
    const SinCos a[10] = {
        addAngles(addAngles(omi2, li), m_phase[0]),  addAngles(li, m_phase[0]),
        addAngles(addAngles(omi, li), m_phase[1]),   addAngles(addAngles(minusOmi, li), m_phase[1]),
        addAngles(addAngles(omi2, li2), m_phase[2]), addAngles(li2, m_phase[2]),
        addAngles(addAngles(omi, li), m_phase[3]),   addAngles(addAngles(minusOmi, li), m_phase[3]),
        addAngles(addAngles(omi, li2), m_phase[4]),  addAngles(addAngles(minusOmi, li2), m_phase[4]),
    };
    // The order must match a[] and kWeight[], since the loop pairs them by index.
    const double d[10] = {m_d2201, m_d2211, m_d3210, m_d3222, m_d4410, m_d4422, m_d5220, m_d5232, m_d5421, m_d5433};
    // Terms in twice the longitude count twice in the second derivative.
    static constexpr double kWeight[10] = {1, 1, 1, 1, 2, 2, 1, 1, 2, 2};
    xndot = 0.0;
    xnddt = 0.0;
    for (int k = 0; k < 10; ++k) {
      xndot += d[k] * a[k].s;
      xnddt += kWeight[k] * d[k] * a[k].c;
    }
  }
  xldot = m_xni + m_xfact;
  // Chain rule: the sum so far is a derivative by longitude, and multiplying by the longitude's
  // rate makes it one by time.
  xnddt *= xldot;
  kept = {m_atime, m_xni, m_xli, xndot, xnddt, xldot, true};
}

// Adds the lunar and solar secular drift at t minutes, then for resonant orbits replaces the mean
// anomaly and mean motion with integrated ones. The integration resumes from wherever the last
// call stopped where it can.
OrbitError cNoradSDP4::secular(double t, double& xll, double& omgasm, double& xnodes, double& em, double& xinc,
                               double& xn) {
  xll += m_ssl * t;
  omgasm += m_ssg * t;
  xnodes += m_ssh * t;
  em = m_eo + m_sse * t;
  xinc = m_xincl + m_ssi * t;
  // A negative inclination is the same plane with the node on the opposite side: -0.01 becomes
  // 0.01, the node gains π and the argument of perigee loses π, leaving their sum unchanged.
  if (xinc < 0.0) {
    xinc = -xinc;
    xnodes += kPi;
    omgasm -= kPi;
  }
  if (!m_resonant) return OrbitError::None;

  double xndot, xnddt, xldot;
  // One second-order Taylor step; delt must be plus or minus STEPP. STEP2 suits both directions
  // because (-720)² / 2 is also 259200. The rates are taken before any of the state changes.
  auto step = [&](double delt) {
    resonanceRates(xndot, xnddt, xldot);
    m_xli += xldot * delt + xndot * STEP2;
    m_xni += xndot * delt + xnddt * STEP2;
    m_atime += delt;
  };
  auto restartIfNeeded = [&] {
    // Starts again from the epoch values when t lies on the other side of the epoch. Arriving back
    // at 0 also reloads them, discarding the error gathered on the way.
    if (m_atime == 0.0 || (t >= 0.0 && m_atime < 0.0) || (t < 0.0 && m_atime >= 0.0)) {
      m_atime = 0.0;
      m_xni = m_xnodp;
      m_xli = m_xlamo;
    }
  };
  restartIfNeeded();
  // Asked for a time nearer the epoch than the one reached: step back toward the epoch.
  while (std::fabs(t) < std::fabs(m_atime)) {
    // With m_atime at 2160 and t = 1000, two steps back give 1440 and then 720; the loop ends
    // there, and ft below is 280.
    step(t >= 0.0 ? -STEPP : STEPP);
    restartIfNeeded();
  }
  const double delt = t > 0.0 ? STEPP : -STEPP;
  while (std::fabs(t - m_atime) >= STEPP) step(delt);

  const double ft = t - m_atime;
  resonanceRates(xndot, xnddt, xldot);
  xn = m_xni + xndot * ft + xnddt * ft * ft * 0.5;
  const double xl = m_xli + xldot * ft + xndot * ft * ft * 0.5;
  const double temp = -xnodes + m_thgr + t * THDT;
  // Solves the resonant longitude for the mean anomaly, with temp holding GMST minus the node: one
  // temp and ω for synchronous orbits, two temps for 12-hour ones. The earlier xll is dropped
  // because its m_ssl drift is already in m_xfact.
  xll = m_synchronous ? xl - omgasm + temp : xl + temp + temp;
  return OrbitError::None;
}

// Adds the lunar and solar periodic terms at t to the elements in place. It returns the sine and
// cosine of the perturbed inclination and writes the node's to `node`, ready for FinalPosition().
SinCos cNoradSDP4::periodics(double t, double& em, double& xinc, double& omgasm, double& xnodes, double& xll,
                             SinCos& node) const {
  const double xincBefore = xinc;

  // Sun and Moon: the true anomaly zf = zm + 2e·sin zm, its sine and cosine by
  // turning the mean anomaly's (2e is 0.034 for the Sun, 0.11 for the Moon).
  const SinCos solarMean = sinCos(m_zmos + ZNS * t);
  const SinCos lunarMean = sinCos(m_zmol + ZNL * t);
  const SinCos solarTrue = rotateBy(solarMean, 2.0 * ZES * solarMean.s);
  const SinCos lunarTrue = rotateBy(lunarMean, 2.0 * ZEL * lunarMean.s);

  // Sun.
  double sinzf = solarTrue.s, coszf = solarTrue.c;
  // These equal -cos(2f)/4 and -sin(2f)/4 for the true anomaly f, so the coefficients multiply
  // terms that vary twice per revolution of the body.
  double f2 = 0.5 * sinzf * sinzf - 0.25;
  double f3 = -0.5 * sinzf * coszf;
  const double ses = m_se2 * f2 + m_se3 * f3;
  const double sis = m_si2 * f2 + m_si3 * f3;
  const double sls = m_sl2 * f2 + m_sl3 * f3 + m_sl4 * sinzf;
  const double sghs = m_sgh2 * f2 + m_sgh3 * f3 + m_sgh4 * sinzf;
  const double shs = m_sh2 * f2 + m_sh3 * f3;
  // Moon.
  sinzf = lunarTrue.s;
  coszf = lunarTrue.c;
  f2 = 0.5 * sinzf * sinzf - 0.25;
  f3 = -0.5 * sinzf * coszf;
  const double sel = m_ee2 * f2 + m_e3 * f3;
  const double sil = m_xi2 * f2 + m_xi3 * f3;
  const double sll = m_xl2 * f2 + m_xl3 * f3 + m_xl4 * sinzf;
  const double sghl = m_xgh2 * f2 + m_xgh3 * f3 + m_xgh4 * sinzf;
  const double shl = m_xh2 * f2 + m_xh3 * f3;

  const double pe = ses + sel;
  const double pinc = sis + sil;
  const double pl = sls + sll;
  double pgh = sghs + sghl;
  double ph = shs + shl;

  xinc += pinc;
  em += pe;

  // The test uses the epoch inclination, not the drifting one, so an orbit keeps the same method
  // at all times. At 0.2 rad, about 11.5°, sin i is about 0.199; dividing by smaller values would
  // magnify ph.
  if (m_xincl >= 0.2) {
    // Applied directly.
    ph = ph / m_satSini;
    pgh = pgh - m_satCosi * ph;
    omgasm += pgh;
    xnodes += ph;
    xll += pl;
    node = sinCos(xnodes);
    return sinCos(xinc);
  }

  // Lyddane's modification for low inclinations: perturb the components of the
  // node vector and keep the combined longitude M + ω + cos i · node.
  double sinis, cosis;
  sincos(xincBefore, &sinis, &cosis);
  double sinok, cosok;
  sincos(xnodes, &sinok, &cosok);
  double alfdp = sinis * sinok;
  double betdp = sinis * cosok;
  // First-order changes of sin i · sin node and sin i · cos node. ph is still undivided here,
  // being sin i times the node's change, so nothing blows up as i nears zero.
  const double dalf = ph * cosok + pinc * cosis * sinok;
  const double dbet = -ph * sinok + pinc * cosis * cosok;
  alfdp += dalf;
  betdp += dbet;
  // The node is taken modulo 2π here and the new node is put on the same turn:
  // the arctangent alone can land a full turn away, which would shift the
  // longitude by 2π(1 - cos i).
  xnodes = std::fmod(xnodes, kTwoPi);
  double xls = xll + omgasm + cosis * xnodes;
  const double dls = pl + pgh - pinc * xnodes * sinis;
  xls += dls;
  const double previousNode = xnodes;
  xnodes = AcTan(alfdp, betdp);
  // The node's sine and cosine are those of the vector it is the angle of.
  const double length = std::sqrt(alfdp * alfdp + betdp * betdp);
  node = length > 0.0 ? SinCos{alfdp / length, betdp / length} : sinCos(xnodes);
  // For example, from 6.2 to 0.1 differs by 6.1, more than π, so the new node becomes 0.1 + 2π,
  // about 6.383.
  if (std::fabs(previousNode - xnodes) > kPi) xnodes += xnodes < previousNode ? kTwoPi : -kTwoPi;
  xll += pl;
  const SinCos inclination = sinCos(xinc);
  // The argument of perigee is whatever keeps the combined longitude, so xll and the new
  // inclination must be final first.
  omgasm = xls - xll - inclination.c * xnodes;
  return inclination;
}

// Works on local copies of the epoch elements: mean rates first, then secular(), drag, periodics()
// and FinalPosition(). An error returned before the last step leaves `eci` untouched.
OrbitError cNoradSDP4::position(double tsince, cEci& eci) {
  const double xmdf = m_xmo + m_xmdot * tsince;
  const double omgadf = m_omegao + m_omgdot * tsince;
  const double xnoddf = m_xnodeo + m_xnodot * tsince;
  const double tsq = tsince * tsince;
  double xnode = xnoddf + m_xnodcf * tsq;
  const double tempa = 1.0 - m_c1 * tsince;
  const double tempe = m_bstar * m_c4 * tsince;
  const double templ = m_t2cof * tsq;

  double xll = xmdf;
  double omgasm = omgadf;
  double em = m_eo;
  double xinc = m_xincl;
  double xn = m_xnodp;
  if (OrbitError error = secular(tsince, xll, omgasm, xnode, em, xinc, xn); error != OrbitError::None) return error;
  if (!(xn > 0.0)) return OrbitError::MeanMotionOutOfRange;
  // a uses tempa squared, so this must be caught here: a tempa of -0.2 would otherwise give a
  // plausible factor of 0.04. The negated test also rejects NaN.
  if (!(tempa > 0.0)) return OrbitError::Decayed;

  const double a = (m_resonant ? std::cbrt(sqr(XKE / xn)) : m_aSecular) * tempa * tempa;
  double e = em - tempe;
  if (!(e < 1.0 && e > -0.001)) return OrbitError::EccentricityOutOfRange;
  double xmam = xll + m_xnodp * templ;

  SinCos node;
  const SinCos inclination = periodics(tsince, e, xinc, omgasm, xnode, xmam, node);

  const double xl = xmam + omgasm + xnode;
  // Recomputed from a, so that it includes the drag that xn leaves out.
  const double xnFinal = XKE / (a * std::sqrt(a));
  return FinalPosition(inclination, sinCos(omgasm), node, e, a, xl, xnode, xnFinal, tsince, eci);
}

}  // namespace velmora::OrbitLib
