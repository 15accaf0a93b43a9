// Topocentric apparent places of the Sun, the Moon and the planets against an
// independent reduction with ERFA, the Moon against its own theory's check
// values carried through ERFA's frames, and geocentric places against
// published worked examples.
#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "SolarTestSupport.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/JulianDay.h"

using namespace velmora;
using velmora::testing::wrapDifference;

namespace {

constexpr double kArcsec = M_PI / 180.0 / 3600.0;
constexpr double kLightAUPerDay = 173.1446326846693;

struct Place {
  double ra, de, alt, az;  // radians: apparent of date, topocentric, no refraction
};

// Barycentric position (AU, ICRS) of a body at TT (used as TDB): the Sun and
// the Earth from EPV00, the Moon from MOON98, the planets from PLAN94.
void barycentric(int body, double tt1, double tt2, double out[3]) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(tt1, tt2, pvh, pvb);
  double sun[3] = {pvb[0][0] - pvh[0][0], pvb[0][1] - pvh[0][1], pvb[0][2] - pvh[0][2]};
  if (body == 0) {
    eraCp(sun, out);
  } else if (body == 2) {
    double pv[2][3];
    eraMoon98(tt1, tt2, pv);
    eraPpp(pvb[0], pv[0], out);
  } else {
    // bodyIndex 3..9 -> PLAN94 1, 2, 4..8 (3 is the Earth-Moon barycentre).
    int np = body == 3 ? 1 : body == 4 ? 2 : body - 1;
    double pv[2][3];
    eraPlan94(tt1, tt2, np, pv);
    eraPpp(sun, pv[0], out);
  }
}

Place erfaPlace(int body, int y, int mo, int d, int h, int mi, double lonDeg, double latDeg, bool geocentric = false) {
  double utc1, utc2, tai1, tai2, tt1, tt2;
  eraDtf2d("UTC", y, mo, d, h, mi, 0.0, &utc1, &utc2);
  eraUtctai(utc1, utc2, &tai1, &tai2);
  eraTaitt(tai1, tai2, &tt1, &tt2);
  eraASTROM astrom;
  double eo;
  // UT1 = UTC, no polar motion, no refraction (pressure 0).
  eraApco13(utc1, utc2, 0.0, lonDeg * M_PI / 180, latDeg * M_PI / 180, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.55, &astrom,
            &eo);
  if (geocentric) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(tt1, tt2, pvh, pvb);
    eraCp(pvb[0], astrom.eb);
  }
  double q[3], tau = 0;
  for (int i = 0; i < 4; ++i) {
    double b[3];
    barycentric(body, tt1, tt2 - tau, b);
    eraPmp(b, astrom.eb, q);
    tau = eraPm(q) / kLightAUPerDay;
  }
  double pnat[3], ppr[3], pi[3];
  eraPn(q, &tau, pnat);
  eraAb(pnat, astrom.v, astrom.em, astrom.bm1, ppr);
  eraRxp(astrom.bpn, ppr, pi);
  double ri, di;
  eraC2s(pi, &ri, &di);
  double aob, zob, hob, dob, rob;
  eraAtioq(ri, di, &astrom, &aob, &zob, &hob, &dob, &rob);
  return {eraAnp(ri - eo), di, M_PI / 2 - zob, aob};
}

struct Case {
  const char* name;
  int y, mo, d, h, mi;
  double lon, lat;  // degrees
};

const Case kCases[] = {
    {"Paris 2026-12-12 03:00", 2026, 12, 12, 3, 0, 2.3522, 48.8566},
    {"Sydney 2000-01-01 12:00", 2000, 1, 1, 12, 0, 151.2093, -33.8688},
    {"Quito 2010-06-21 22:30", 2010, 6, 21, 22, 30, -78.4678, -0.1807},
    {"Tromso 2035-03-15 06:00", 2035, 3, 15, 6, 0, 18.9553, 69.6496},
    {"Honolulu 1995-10-24 04:20", 1995, 10, 24, 4, 20, -157.8583, 21.3069},
};

// Tolerances (arcseconds) cover the reference theories' own errors: EPV00 for
// the Sun (well under 0.1"), MOON98 (its authors give a few arcseconds,
// typically; we see up to 4.4" against our ELP2000-82B, which is checked
// against its own check values to 2" below, and the parallax alone to 1"), PLAN94 (largest errors over
// 1800-2050 against DE403: Mercury 4", Venus 5", Mars 17", Jupiter 71",
// Saturn 81", Uranus 86", Neptune 11" in heliocentric longitude), our ΔT model
// (within 1 s here: 0.5" for the Moon) and the reductions left out on our side
// (diurnal aberration 0.3", gravitational deflection).
const double kToleranceArcsec[10] = {2, 0, 10, 8, 10, 20, 60, 70, 60, 15};

}  // namespace

TEST(SolarSystemErfa, TopocentricApparentPlacesMatchErfa) {
  velmora::testing::IsolatedFolders folders;
  for (const Case& c : kCases) {
    SolarSystemComputer computer(1);
    computer.setObserverPlace(ObserverPlace{c.lon, c.lat});
    computer.computesAll();
    computer.setAllBodiesActive(true);
    double jd = julianDayFromCalendarDate({c.y, c.mo, c.d, c.h, c.mi, 0});
    computer.computeFromJDStart(jd, jd, false);
    for (int body : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
      Place ref = erfaPlace(body, c.y, c.mo, c.d, c.h, c.mi, c.lon, c.lat);
      double dRa = wrapDifference(computer.raOfBody(body)[0], ref.ra) * std::cos(ref.de) / kArcsec;
      double dDe = (computer.deOfBody(body)[0] - ref.de) / kArcsec;
      double dAlt = (computer.altOfBody(body)[0] - ref.alt) / kArcsec;
      double dAz = wrapDifference(computer.azOfBody(body)[0], ref.az) * std::cos(ref.alt) / kArcsec;
      double tol = kToleranceArcsec[body];
      std::printf("%-26s body %d  dRA·cosδ %7.2f\"  dDec %7.2f\"  dAlt %7.2f\"  dAz·cosh %7.2f\"\n", c.name, body, dRa,
                  dDe, dAlt, dAz);
      EXPECT_LT(std::fabs(dRa), tol) << c.name << " body " << body;
      EXPECT_LT(std::fabs(dDe), tol) << c.name << " body " << body;
      EXPECT_LT(std::fabs(dAlt), tol) << c.name << " body " << body;
      EXPECT_LT(std::fabs(dAz), tol) << c.name << " body " << body;
    }
  }
}

// The Moon's apparent place against a reference of its own precision: the
// check values of ELP2000-82B (the authors' notice, table H: geocentric x, y, z
// in km, mean ecliptic and equinox of J2000, at TDB, printed to 1e-5 km)
// carried through ERFA's frames, geocentric and at the five places above.
// ERFA's full reduction: the Moon's barycentric place at t - τ (the Earth from
// EPV00 at t - τ, the check vector moved back by τ along MOON98's velocity),
// minus the observer at t, then annual and diurnal aberration (eraAb) and
// precession-nutation IAU 2006/2000A. UT1 is taken as TT minus our ΔT, so that
// both sides turn the Earth alike.
//
// Tolerance, 2" (we see up to 0.6", at 1829): our side truncates the lunar
// series from 1850 to 2150 (0.89" at most, 0.05" seen), uses IAU 1976/1980
// precession-nutation (its departure from IAU 2006/2000A grows to about 0.5"
// two centuries from J2000), leaves out diurnal aberration (0.3") and takes
// the mean ecliptic of J2000 at 84381.4096" (ERFA's 84381.406": 0.004"). The
// fault this catches is of another size: the annual aberration applied to the
// Moon without the light time that cancels it moves the Moon by up to 20.5".
TEST(SolarSystemErfa, MoonMatchesItsTheorysCheckValuesThroughErfa) {
  velmora::testing::IsolatedFolders folders;
  struct Check {
    double tt, x, y, z;  // TDB (used as TT), km
  };
  const Check checks[] = {
      {2469000.5, -361602.98536, 44996.99510, -30696.65316},  {2449000.5, -363132.34248, 35863.65378, -33196.00409},
      {2429000.5, -371577.58161, 75271.14315, -32227.94618},  {2409000.5, -373896.15893, 127406.79129, -30037.79225},
      {2389000.5, -346331.77361, 206365.40364, -28502.11732},
  };
  const double eps = 84381.406 * kArcsec;
  double worst = 0;
  for (size_t i = 0; i < std::size(checks); ++i) {
    const Check& m = checks[i];
    const Case& place = kCases[i];
    // The UT whose TT (by our ΔT) is the check instant.
    double ut = m.tt;
    for (int k = 0; k < 3; ++k) ut = m.tt - SolarSystemComputer::deltaT(ut) / 86400.0;
    const double ut1 = m.tt - SolarSystemComputer::deltaT(ut) / 86400.0;
    // The check vector in AU on ICRS axes.
    const double km = 1.0 / 149597870.7;
    const double geo[3] = {m.x * km, (std::cos(eps) * m.y - std::sin(eps) * m.z) * km,
                           (std::sin(eps) * m.y + std::cos(eps) * m.z) * km};
    double moonPv[2][3];
    eraMoon98(m.tt, 0.0, moonPv);
    for (int geocentric = 0; geocentric < 2; ++geocentric) {
      // ERFA's context for the observer (or the geocentre) at TT, UT1.
      double ehpv[2][3], ebpv[2][3], r[3][3], x, y;
      eraEpv00(m.tt, 0.0, ehpv, ebpv);
      eraPnm06a(m.tt, 0.0, r);
      eraBpn2xy(r, &x, &y);
      const double s = eraS06(m.tt, 0.0, x, y);
      eraASTROM astrom;
      eraApco(m.tt, 0.0, ebpv, ehpv[0], x, y, s, eraEra00(ut1, 0.0), place.lon * M_PI / 180, place.lat * M_PI / 180,
              0.0, 0.0, 0.0, eraSp00(m.tt, 0.0), 0.0, 0.0, &astrom);
      if (geocentric) {
        eraCp(ebpv[0], astrom.eb);
        eraCp(ebpv[1], astrom.v);
        for (double& v : astrom.v) v /= kLightAUPerDay;
        astrom.bm1 = std::sqrt(1 - eraPm(astrom.v) * eraPm(astrom.v));
        astrom.em = eraPm(ehpv[0]);
      }
      double q[3], tau = 0;
      for (int it = 0; it < 4; ++it) {
        double epvh[2][3], epvb[2][3];
        eraEpv00(m.tt - tau, 0.0, epvh, epvb);
        for (int k = 0; k < 3; ++k) q[k] = epvb[0][k] + geo[k] - tau * moonPv[1][k] - astrom.eb[k];
        tau = eraPm(q) / kLightAUPerDay;
      }
      double u[3], aberrated[3], cirs[3], ri, di;
      eraPn(q, &tau, u);
      eraAb(u, astrom.v, astrom.em, astrom.bm1, aberrated);
      eraRxp(astrom.bpn, aberrated, cirs);
      eraC2s(cirs, &ri, &di);
      const double refRa = eraAnp(ri - eraEors(r, s)), refDe = di;

      SolarSystemComputer computer(1);
      computer.setObserverPlace(ObserverPlace{place.lon, place.lat});
      computer.setGeocentric(geocentric == 1);
      computer.computeCoordinatesInTheSky();
      computer.setSolarSystemBody(2, true);
      computer.computeFromJDStart(ut, ut, false);
      const double dRa = wrapDifference(computer.raOfBody(2)[0], refRa) * std::cos(refDe) / kArcsec;
      const double dDe = (computer.deOfBody(2)[0] - refDe) / kArcsec;
      std::printf("Moon JD %.1f %-26s dRA·cosδ %6.2f\"  dDec %6.2f\"\n", m.tt, geocentric ? "geocentric" : place.name,
                  dRa, dDe);
      worst = std::max(worst, std::hypot(dRa, dDe));
      EXPECT_LT(std::hypot(dRa, dDe), 2.0) << "JD " << m.tt << (geocentric ? " geocentric" : place.name);
    }
  }
  std::printf("Moon against its check values through ERFA: worst %.2f\"\n", worst);
}

// Geocentric apparent places of Meeus, Astronomical Algorithms (2nd ed.),
// examples 25.a (Sun, full VSOP87: 1992 Oct 13.0 TD), 33.a (Venus, 1992 Dec
// 20.0 TD) and 47.a (Moon, his truncated series, 1992 Apr 12.0 TD).
TEST(SolarSystemErfa, GeocentricPlacesMatchPublishedExamples) {
  velmora::testing::IsolatedFolders folders;
  struct Example {
    int body;
    double jde, raDeg, deDeg, toleranceArcsec;
  };
  const Example examples[] = {
      {0, 2448908.5, 198.378178, -7.783871, 1.0},   // 13h13m30.749s, -7°47'01.74" (VSOP87 in full)
      {4, 2448976.5, 316.172725, -18.888010, 1.0},  // 21h04m41.454s, -18°53'16.84"
      {2, 2448724.5, 134.688470, 13.768368, 12.0},  // his series is truncated to ~10"
  };
  for (const Example& e : examples) {
    SolarSystemComputer computer(1);
    computer.setObserverPlace(ObserverPlace{0, 0});
    computer.setGeocentric(true);
    computer.computeCoordinatesInTheSky();
    computer.setSolarSystemBody(e.body, true);
    // The computer takes UT: give the instant whose TT is the example's.
    double jd = e.jde - SolarSystemComputer::deltaT(e.jde) / 86400.0;
    computer.computeFromJDStart(jd, jd, false);
    double ra = computer.raOfBody(e.body)[0], de = computer.deOfBody(e.body)[0];
    double refRa = e.raDeg * M_PI / 180, refDe = e.deDeg * M_PI / 180;
    double dRa = wrapDifference(ra, refRa) * std::cos(refDe) / kArcsec, dDe = (de - refDe) / kArcsec;
    std::printf("body %d: dRA·cosδ %.2f\"  dDec %.2f\"\n", e.body, dRa, dDe);
    EXPECT_LT(std::fabs(dRa), e.toleranceArcsec) << "body " << e.body;
    EXPECT_LT(std::fabs(dDe), e.toleranceArcsec) << "body " << e.body;
  }
}

// The Moon's parallax (up to a degree): our topocentric minus geocentric place
// against ERFA's, which cancels both lunar theories' own errors.
TEST(SolarSystemErfa, MoonParallaxMatchesErfa) {
  velmora::testing::IsolatedFolders folders;
  for (const Case& c : kCases) {
    double jd = julianDayFromCalendarDate({c.y, c.mo, c.d, c.h, c.mi, 0});
    double ours[2][2];
    for (int geocentric = 0; geocentric < 2; ++geocentric) {
      SolarSystemComputer computer(1);
      computer.setObserverPlace(ObserverPlace{c.lon, c.lat});
      computer.setGeocentric(geocentric == 1);
      computer.computeCoordinatesInTheSky();
      computer.setSolarSystemBody(2, true);
      computer.computeFromJDStart(jd, jd, false);
      ours[geocentric][0] = computer.raOfBody(2)[0];
      ours[geocentric][1] = computer.deOfBody(2)[0];
    }
    Place topo = erfaPlace(2, c.y, c.mo, c.d, c.h, c.mi, c.lon, c.lat);
    Place geo = erfaPlace(2, c.y, c.mo, c.d, c.h, c.mi, c.lon, c.lat, true);
    double ourRa = wrapDifference(ours[0][0], ours[1][0]), refRa = wrapDifference(topo.ra, geo.ra);
    double ourDe = ours[0][1] - ours[1][1], refDe = topo.de - geo.de;
    EXPECT_GT(std::hypot(refRa * std::cos(geo.de), refDe), 600 * kArcsec) << c.name;  // a real parallax
    EXPECT_NEAR(ourRa * std::cos(geo.de) / kArcsec, refRa * std::cos(geo.de) / kArcsec, 1.0) << c.name;
    EXPECT_NEAR(ourDe / kArcsec, refDe / kArcsec, 1.0) << c.name;
  }
}

// The Earth's frame (ecliptic of J2000 -> true equator of date) against ERFA's
// IAU 1976/1980 precession-nutation matrix, and the transforms built on it.
TEST(SolarSystemErfa, EarthFrameMatchesPrecessionNutation) {
  velmora::testing::IsolatedFolders folders;
  for (double jd : {2415020.5, 2451545.0, 2461386.625, 2488069.5}) {
    SolarSystemComputer c(1);
    c.setObserverPlace(ObserverPlace{-70.4, -24.6});
    c.computeCoordinatesInTheSky();
    c.computeFromJDStart(jd, jd, false);
    const matrice4d<double>& L = c.localToParentRotMatOfBody(1)[0];
    double tt = jd + SolarSystemComputer::deltaT(jd) / 86400.0;
    double npb[3][3];
    eraPnm80(tt, 0.0, npb);
    const double eps = 84381.4096 * kArcsec;
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const double(&ecl)[3] : axes) {
      double eq[3] = {ecl[0], std::cos(eps) * ecl[1] - std::sin(eps) * ecl[2],
                      std::sin(eps) * ecl[1] + std::cos(eps) * ecl[2]};
      double ref[3];
      eraRxp(npb, eq, ref);
      for (int i = 0; i < 3; ++i) {
        double ours = L.r[4 * i] * ecl[0] + L.r[4 * i + 1] * ecl[1] + L.r[4 * i + 2] * ecl[2];
        EXPECT_NEAR(ours, ref[i], 0.01 * kArcsec) << jd;  // nutation series truncated at 0.0003"
      }
    }
    // The float copy is the transpose; the horizon matrix is a rotation; H
    // takes the Earth's centre to minus the observer's geocentric offset.
    const matrice4d<float>& Lf = c.localToParentRotMatInFloatOfBody(1)[0];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(Lf.r[4 * i + j], static_cast<float>(L.r[4 * j + i]));
    const matrice4d<double>& A = c.earthLocalToAltAzimutalMat()[0];
    matrice4d<double> shouldBeIdentity = A * transpose(A);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(shouldBeIdentity.r[i], identityMatrice4d<double>().r[i], 1e-12);
    vecteur3d<double> centre = transformPoint(*c.earthHeliocentricToLocalMat(), c.heliocentricPositionOfBody(1)[0]);
    EXPECT_NEAR(norm(centre) * 149597870.691, 6371.0, 10.0);  // between polar and equatorial radius
    vecteur3d<double> w = transformPoint(A, centre);          // the Earth's centre seen from the observer: the nadir
    EXPECT_NEAR(std::atan2(w[2], std::hypot(w[0], w[1])), -M_PI / 2, 0.004);  // geodetic vs geocentric vertical
  }
}

// The Sun's and the planets' orientation matrices.
TEST(SolarSystemErfa, ShadowAndRotationMatrices) {
  velmora::testing::IsolatedFolders folders;
  SolarSystemComputer c(1);
  c.computeSolarSystemCoordinatesOnly();
  c.setAllBodiesActive(true);
  double jd = 2461386.625;
  c.computeFromJDStart(jd, jd, false);
  for (int b = 1; b < kBodyCount; ++b) {
    const matrice4d<float>& S = c.shadowRotMatInFloatBody(b)[0];
    vecteur3d<float> u = normalized(c.heliocentricPositionInFloatOfBody(b)[0]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(S.r[i], u[i], 1e-6) << b;
    // Its three rows are orthonormal.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float d = S.r[4 * i] * S.r[4 * j] + S.r[4 * i + 1] * S.r[4 * j + 1] + S.r[4 * i + 2] * S.r[4 * j + 2];
        EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-5) << b;
      }
  }
  // The Earth turns with the apparent sidereal time (plus half a turn).
  const matrice4d<float>& R = c.planetRotMatInFloatBody(1)[0];
  double gast = eraGst94(jd, 0) + M_PI;
  EXPECT_NEAR(std::atan2(R.r[1], R.r[0]), std::remainder(gast, 2 * M_PI), 1e-5);
  EXPECT_EQ(R.r[10], 1.0f);
}
