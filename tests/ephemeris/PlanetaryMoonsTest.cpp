// The planetary-moon theories against the states printed by their authors
// (L1.2, TASS 1.7, GUST86) and, for Phobos and Deimos, against an independent
// ephemeris; then the bins of their caches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "TheoryTestSupport.h"
#include "ephemeris/PlanetaryMoons.h"

namespace velmora {
namespace {

using namespace theorytest;

constexpr double kKmPerAu = 149597870.7;

struct State {
  int satellite;  // as numbered in the reference file
  double jd;
  vecteur3d<double> position;
};

// L1.2 test output: Jupiter-centred, Earth mean equator and equinox of J2000, AU.
std::vector<State> galileanReference() {
  std::vector<State> states;
  int satellite = 0;
  for (const std::string& line : readLines(dataPath("TestL1.2.res"))) {
    auto t = split(line);
    if (t.size() == 2 && t[0] == "satellite")
      satellite = std::stoi(t[1]);
    else if (t.size() == 2 && t[0] == "differences")
      break;
    else if (t.size() == 7 && satellite > 0)
      states.push_back({satellite, number(t[0]), {{number(t[1]), number(t[2]), number(t[3])}}});
    if (line.find("differences") != std::string::npos) break;
  }
  return states;
}

TEST(PlanetaryMoons, GalileanSatellitesMatchTheAuthorsTestOutput) {
  auto states = galileanReference();
  ASSERT_EQ(states.size(), 44u);
  double worst = 0;
  for (const State& s : states) {
    vecteur3d<double> ecl;
    galileanSatellitePosition(s.jd, s.satellite - 1, ecl);
    vecteur3d<double> equ = applyTransposed(kEquatorToEcliptic, ecl);
    double d = distance(equ, s.position);
    worst = std::max(worst, d);
    // 30 minutes of osculating motion from the bin centre and the fixed
    // frame matrix: within 2 km of the full series.
    EXPECT_LT(d * kKmPerAu, 2.0) << "satellite " << s.satellite << " JD " << s.jd;
  }
  std::printf("Galilean satellites: worst difference %.3f km\n", worst * kKmPerAu);
}

TEST(PlanetaryMoons, SaturnSatellitesMatchTheAuthorsExampleStates) {
  auto lines = readLines(dataPath("EXAMP7.res"));
  // TASS numbers 1..6, 7 Hyperion, 8 Iapetus -> our sub-indices.
  const int subIndex[9] = {-1, 0, 1, 2, 3, 4, 5, 7, 6};
  int count = 0;
  double worst = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    auto head = split(lines[i]);
    auto values = split(lines[i + 1]);
    if (head.size() != 2 || values.size() != 6) continue;
    int sat = std::stoi(head[0]);
    double jd = number(head[1]);
    vecteur3d<double> expected = {{number(values[0]), number(values[1]), number(values[2])}};
    vecteur3d<double> p;
    saturnSatellitePosition(jd, subIndex[sat], p);
    double d = distance(p, expected);
    worst = std::max(worst, d);
    // Half an hour of osculating motion at most: within 2 km.
    // Half an hour of osculating motion at most: within 2 km, Hyperion
    // (whose short-period terms are large) within 8 km.
    EXPECT_LT(d * kKmPerAu, sat == 7 ? 8.0 : 2.0) << "satellite " << sat << " JD " << jd;
    ++count;
    ++i;
  }
  EXPECT_EQ(count, 24);
  std::printf("Saturn satellites: worst difference %.3f km\n", worst * kKmPerAu);
}

TEST(PlanetaryMoons, UranusSatellitesMatchTheAuthorsExampleStates) {
  // Example output: Uranus-centred, Earth mean equator and equinox of B1950
  // (EME50), km, hourly from 1995-07-10 14h. Our result is turned back into
  // the Uranus equatorial frame of the theory and then into EME50 with the
  // pole of the theory's constants.
  constexpr Rows kUranusToEcliptic = {{0.9753206632086812, 0.06194425668001473, 0.21192572515515595},
                                      {-0.20064446109817835, -0.15193285166408493, 0.9678110398294911},
                                      {0.0921488152327519, -0.9864478281437795, -0.1357544776485127}};
  const double a = 76.60666666666667 * M_PI / 180, d = 15.03222222222222 * M_PI / 180;
  const Rows toEme50 = {{std::sin(a), std::cos(a) * std::sin(d), std::cos(a) * std::cos(d)},
                        {-std::cos(a), std::sin(a) * std::sin(d), std::sin(a) * std::cos(d)},
                        {0, -std::cos(d), std::sin(d)}};
  int satellite = -1, count = 0;
  double worst = 0;
  for (const std::string& line : readLines(dataPath("gust86.exemple"))) {
    if (line.find("COORDONNEES") != std::string::npos) {
      satellite++;
      continue;
    }
    auto t = split(line);
    if (satellite < 0 || t.size() != 10 || t[0] != "19950710") continue;
    const double jd = 2449908.5 + number(t[1]) / 24.0;
    vecteur3d<double> ecl;
    uranusSatellitePosition(jd, satellite, ecl);
    vecteur3d<double> eme = apply(toEme50, applyTransposed(kUranusToEcliptic, ecl));
    vecteur3d<double> expected = {{number(t[4]), number(t[5]), number(t[6])}};
    double dist = distance(eme * kKmPerAu, expected);
    worst = std::max(worst, dist);
    EXPECT_LT(dist, 2.0) << "satellite " << satellite << " hour " << t[1];
    ++count;
  }
  EXPECT_EQ(count, 50);
  std::printf("Uranus satellites: worst difference %.3f km\n", worst);
}

TEST(PlanetaryMoons, UranusFrameIsThePoleOfTheTheoryCarriedToJ2000) {
  // The fixed rotation of the Uranian moons equals: the theory's pole
  // (B1950), the FK4 to FK5 rotation of B1950 to J2000 (Aoki et al. 1983),
  // then the obliquity of J2000. Within 2e-6 (under a kilometre at Oberon).
  constexpr Rows kUranusToEcliptic = {{0.9753206632086812, 0.06194425668001473, 0.21192572515515595},
                                      {-0.20064446109817835, -0.15193285166408493, 0.9678110398294911},
                                      {0.0921488152327519, -0.9864478281437795, -0.1357544776485127}};
  const double a = 76.60666666666667 * M_PI / 180, d = 15.03222222222222 * M_PI / 180;
  const Rows pole = {{std::sin(a), std::cos(a) * std::sin(d), std::cos(a) * std::cos(d)},
                     {-std::cos(a), std::sin(a) * std::sin(d), std::sin(a) * std::cos(d)},
                     {0, -std::cos(d), std::sin(d)}};
  const Rows fk4ToFk5 = {{0.9999256782, -0.0111820611, -0.0048579477},
                         {0.0111820610, 0.9999374784, -0.0000271765},
                         {0.0048579479, -0.0000271474, 0.9999881997}};
  const double e = 23.4392911 * M_PI / 180;
  const Rows toEcliptic = {{1, 0, 0}, {0, std::cos(e), std::sin(e)}, {0, -std::sin(e), std::cos(e)}};
  for (int column = 0; column < 3; ++column) {
    vecteur3d<double> axis = {{0, 0, 0}};
    axis[column] = 1;
    vecteur3d<double> expected = apply(toEcliptic, apply(fk4ToFk5, apply(pole, axis)));
    vecteur3d<double> fixed = apply(kUranusToEcliptic, axis);
    EXPECT_LT(distance(expected, fixed), 2e-6) << "axis " << column;
  }
}

TEST(PlanetaryMoons, MarsSatellitesFollowTheirPublishedMeanOrbits) {
  // The mean-element orbits against an independent numerical ephemeris
  // fitted to observations: a few hundred kilometres, at most an arcsecond
  // or two seen from the Earth at the closest oppositions.
  int count = 0;
  double worst[2] = {0, 0};
  for (const std::string& line : readLines(dataPath("marssat_reference.txt"))) {
    auto t = split(line);
    if (t.size() != 5 || t[0][0] == '#') continue;
    int sat = std::stoi(t[0]) - 1;
    double jd = number(t[1]);
    vecteur3d<double> expected = {{number(t[2]), number(t[3]), number(t[4])}};
    vecteur3d<double> ecl;
    marsSatellitePosition(jd, sat, ecl);
    double d = distance(applyTransposed(kEquatorToEcliptic, ecl), expected) * kKmPerAu;
    worst[sat] = std::max(worst[sat], d);
    EXPECT_LT(d, sat == 0 ? 250.0 : 500.0) << "satellite " << sat << " JD " << jd;
    ++count;
  }
  EXPECT_EQ(count, 14);
  std::printf("Phobos: worst difference %.1f km; Deimos: %.1f km\n", worst[0], worst[1]);
}

TEST(PlanetaryMoons, MarsBinServesRequestsWithinHalfAnHour) {
  resetPlanetaryMoonCaches();
  const long before = moonCacheStatistics().mars;
  const double jd = 2451545.0 + 0.5 / 48;  // a bin centre (t counts from JD 2445053.5)
  vecteur3d<double> a, b, phobosLater;
  marsSatellitePosition(jd - 5.0 / 1440, 0, a);
  marsSatellitePosition(jd + 5.0 / 1440, 0, b);
  marsSatellitePosition(jd + 5.0 / 1440, 1, phobosLater);  // Deimos shares the bin
  EXPECT_EQ(moonCacheStatistics().mars - before, 1);
  // Ten minutes of Phobos' orbit: about 2.1 km/s × 600 s.
  const double moved = distance(a, b) * kKmPerAu;
  EXPECT_GT(moved, 1000.0);
  EXPECT_LT(moved, 1500.0);
  marsSatellitePosition(jd + 20.0 / 1440, 0, a);  // next bin
  EXPECT_EQ(moonCacheStatistics().mars - before, 2);
}

TEST(PlanetaryMoons, GalileanCachesAreKeptPerSatellite) {
  resetPlanetaryMoonCaches();
  const long before = moonCacheStatistics().galilean;
  const double jd = 2451545.0;
  vecteur3d<double> io, europa, again;
  galileanSatellitePosition(jd, 0, io);
  galileanSatellitePosition(jd, 1, europa);
  EXPECT_EQ(moonCacheStatistics().galilean - before, 2);
  galileanSatellitePosition(jd + 10.0 / 1440, 0, again);
  EXPECT_EQ(moonCacheStatistics().galilean - before, 2);
  // The cached elements reproduce the uncached evaluation at the same instant.
  resetPlanetaryMoonCaches();
  vecteur3d<double> fresh;
  galileanSatellitePosition(jd + 10.0 / 1440, 0, fresh);
  EXPECT_LT(distance(fresh, again), 1e-15);
}

TEST(PlanetaryMoons, SaturnAndUranusBinsAreSharedByTheirMoons) {
  resetPlanetaryMoonCaches();
  const MoonCacheStatistics before = moonCacheStatistics();
  const double jd = 2451545.27;
  vecteur3d<double> p;
  for (int i = 0; i < 8; ++i) saturnSatellitePosition(jd + i * 0.001, i, p);
  for (int i = 0; i < 5; ++i) uranusSatellitePosition(jd + i * 0.001, i, p);
  EXPECT_EQ(moonCacheStatistics().saturn - before.saturn, 1);
  EXPECT_EQ(moonCacheStatistics().uranus - before.uranus, 1);
  saturnSatellitePosition(jd + 1.0 / 24, 5, p);
  uranusSatellitePosition(jd + 1.0 / 24, 0, p);
  saturnSatellitePosition(jd + 1.01 / 24, 6, p);
  uranusSatellitePosition(jd + 1.01 / 24, 1, p);
  EXPECT_EQ(moonCacheStatistics().saturn - before.saturn, 2);
  EXPECT_EQ(moonCacheStatistics().uranus - before.uranus, 2);
}

TEST(PlanetaryMoons, LightTimePlacesKeepTheirBinsAsTimeRunsByTheHour) {
  // Twelve hourly steps, each asking for the moon at t and at its light time
  // earlier, as the solar-system computer does: one renewal per step for the
  // new hour, plus one for each light-time bin older than the first step's.
  struct Theory {
    const char* name;
    void (*position)(double, int, vecteur3d<double>&);
    double origin;  // Julian date the theory's hour bins count from
    double lightTimeHours;
    int newLightTimeBins;  // bins of t - τ before the first step's bin
    long MoonCacheStatistics::*renewals;
  };
  const Theory theories[] = {
      {"Jupiter", galileanSatellitePosition, 2433282.5, 0.7, 1, &MoonCacheStatistics::galilean},
      {"Saturn", saturnSatellitePosition, 2444240.0, 1.4, 1, &MoonCacheStatistics::saturn},
      {"Uranus", uranusSatellitePosition, 2444239.5, 2.7, 3, &MoonCacheStatistics::uranus},
  };
  for (const Theory& theory : theories) {
    SCOPED_TRACE(theory.name);
    resetPlanetaryMoonCaches();
    const long before = moonCacheStatistics().*theory.renewals;
    const double start = theory.origin + 6000.5 / 24;  // a bin centre
    vecteur3d<double> atT, earlier;
    for (int k = 0; k < 12; ++k) {
      const double jd = start + k / 24.0;
      theory.position(jd, 0, atT);
      theory.position(jd - theory.lightTimeHours / 24, 0, earlier);
    }
    EXPECT_EQ(moonCacheStatistics().*theory.renewals - before, 12 + theory.newLightTimeBins);
    // The kept bins give what a fresh evaluation gives.
    vecteur3d<double> fresh;
    resetPlanetaryMoonCaches();
    theory.position(start + 11 / 24.0 - theory.lightTimeHours / 24, 0, fresh);
    EXPECT_EQ(fresh, earlier);
  }
}

TEST(PlanetaryMoons, APlaceOnABinBoundaryDependsOnItsInstantAlone) {
  // J2000.0 is on the boundary of two hour bins of the Galilean theory, and the
  // earlier bin's centre rounds to within half an hour of it: asked right after
  // that bin was made and again with empty caches, each moon is at the same
  // place (a lookup by distance to the kept centres took the earlier bin).
  const double jd = 2451545.0;
  for (int moon = 0; moon < 4; ++moon) {
    vecteur3d<double> afterEarlierBin, fresh;
    resetPlanetaryMoonCaches();
    galileanSatellitePosition(jd - 10.0 / 1440, moon, afterEarlierBin);
    galileanSatellitePosition(jd, moon, afterEarlierBin);
    resetPlanetaryMoonCaches();
    galileanSatellitePosition(jd, moon, fresh);
    EXPECT_EQ(afterEarlierBin, fresh) << "moon " << moon;
  }
}

TEST(PlanetaryMoons, GalileanChebyshevPartFadesOutAfterSevenCenturies) {
  // 705 years from 1950 is 257501.25 days; the secular part fades over the
  // last ten years. Positions stay finite and continuous across both edges.
  const double origin = 2433282.5;
  for (double edge : {257501.25 - 3652.5, 257501.25}) {
    vecteur3d<double> a, b;
    galileanSatellitePosition(origin + edge - 0.5 / 24, 3, a);
    galileanSatellitePosition(origin + edge + 0.5 / 24, 3, b);
    ASSERT_TRUE(std::isfinite(a[0]) && std::isfinite(b[0]));
    // Callisto moves about 8.2 km/s: one hour is about 30000 km.
    EXPECT_LT(distance(a, b) * kKmPerAu, 40000.0);
  }
}

TEST(PlanetaryMoons, BadArgumentsGiveTheOrigin) {
  vecteur3d<double> p = {{1, 1, 1}};
  marsSatellitePosition(2451545.0, 2, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  galileanSatellitePosition(2451545.0, -1, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  saturnSatellitePosition(2451545.0, 8, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  uranusSatellitePosition(NAN, 0, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
  marsSatellitePosition(INFINITY, 0, p);
  EXPECT_EQ(p, (vecteur3d<double>{{0, 0, 0}}));
}

}  // namespace
}  // namespace velmora
