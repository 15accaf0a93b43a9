// SolarSystemComputer: storage per mode, activity rules, the step layout,
// frames and the apparent quantities (phases, magnitudes, moons).
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "SolarTestSupport.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "maths/JulianDay.h"
#include "services/SettingsManager.h"

using namespace velmora;
using velmora::testing::IsolatedFolders;
using velmora::testing::wrapDifference;

namespace {

double jdOf(int y, int mo, int d, int h = 0, int mi = 0) { return julianDayFromCalendarDate({y, mo, d, h, mi, 0}); }

}  // namespace

// ------------------------------------------------------------------ storage and activity

TEST(SolarSystemComputerStorage, NewComputerComputesNothing) {
  IsolatedFolders folders;
  SolarSystemComputer c(1);
  c.computeFromJDStart(2451545, 2451545, false);  // no mode: nothing is computed
  c.computesAll();
  c.computeFromJDStart(2451545, 2451545, false);  // no body beyond the sky modes' Sun and Earth
  for (int b = 2; b < kBodyCount; ++b) {
    EXPECT_EQ(c.positionToParentOfBody(b), nullptr) << b;
    EXPECT_EQ(c.raOfBody(b), nullptr) << b;
    EXPECT_EQ(c.magnitudeOfBody(b), nullptr) << b;
  }
  EXPECT_EQ(c.positionToParentOfBody(-1), nullptr);
  EXPECT_EQ(c.positionToParentOfBody(29), nullptr);
  EXPECT_EQ(c.cometRa(), nullptr);
  EXPECT_EQ(c.asteroidRa(), nullptr);
  // The sky modes make the Earth and the Sun active at the first computation.
  EXPECT_TRUE(c.bodyIsActive(0));
  EXPECT_TRUE(c.bodyIsActive(1));
  EXPECT_NE(c.raOfBody(0), nullptr);
}

TEST(SolarSystemComputerStorage, ActivationRules) {
  IsolatedFolders folders;
  SolarSystemComputer c(1);
  c.setSolarSystemBody(21, true);  // Titan
  EXPECT_TRUE(c.bodyIsActive(21));
  EXPECT_TRUE(c.bodyIsActive(7));
  EXPECT_TRUE(c.bodyIsActive(0));
  c.setSolarSystemBody(21, false);
  EXPECT_FALSE(c.bodyIsActive(21));
  EXPECT_TRUE(c.bodyIsActive(7));
  EXPECT_TRUE(c.bodyIsActive(0));

  SolarSystemComputer p(1);
  p.setPlanetsActive(true);
  EXPECT_FALSE(p.bodyIsActive(2));
  for (int b : {0, 1, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(p.bodyIsActive(b)) << b;

  SolarSystemComputer s(1);
  s.setSatellitesOfPlanet(8, true);
  for (int b = 24; b <= 28; ++b) EXPECT_TRUE(s.bodyIsActive(b));
  EXPECT_TRUE(s.bodyIsActive(8));
  EXPECT_FALSE(s.bodyIsActive(0));   // the Sun is not touched
  s.setSatellitesOfPlanet(3, true);  // Mercury has none: nothing changes
  EXPECT_FALSE(s.bodyIsActive(3));
  s.setSolarSystemBody(99, true);  // no such body, but the Sun is activated
  EXPECT_TRUE(s.bodyIsActive(0));

  // The flag pointer switches a body on directly.
  SolarSystemComputer f(1);
  f.computePositionToParentOnly();
  *f.bodyIsActivePointerOfBody(5) = true;
  f.setNeedsMemoryUpdate();
  f.computeFromJDStart(2451545, 2451545, false);
  EXPECT_NE(f.positionToParentOfBody(5), nullptr);
  EXPECT_EQ(f.bodyIsActivePointerOfBody(29), nullptr);
}

TEST(SolarSystemComputerStorage, SwitchingModesReleasesAndKeepsTheRightArrays) {
  IsolatedFolders folders;
  SolarSystemComputer c(3);
  c.computesAll();
  c.setAllBodiesActive(true);
  c.computeFromJDStart(2460000, 2460002, false);
  vecteur3d<float>* const* slot = c.pointerToPositionToParentInFloatOfBody(6);
  matrice4d<float>* const* rotSlot = c.pointerToPlanetRotMatInFloatBody(6);
  const matrice4d<float>* rotation = c.planetRotMatInFloatBody(6);
  ASSERT_NE(rotation, nullptr);
  EXPECT_EQ(*slot, c.positionToParentInFloatOfBody(6));

  c.computePositionToParentOnly();
  c.computeFromJDStart(2460000, 2460002, false);
  for (int b = 0; b < kBodyCount; ++b) {
    EXPECT_EQ(c.raOfBody(b), nullptr);
    EXPECT_EQ(c.heliocentricPositionOfBody(b), nullptr);
    EXPECT_EQ(c.magnitudeOfBody(b), nullptr);
    EXPECT_NE(c.positionToParentOfBody(b), nullptr);
  }
  EXPECT_EQ(c.earthHeliocentricToLocalMat(), nullptr);
  EXPECT_EQ(c.planetRotMatInFloatBody(6), rotation);  // untouched in this mode
  EXPECT_EQ(*rotSlot, rotation);

  c.setSolarSystemBody(6, false);
  c.computeFromJDStart(2460000, 2460002, false);
  EXPECT_EQ(*slot, nullptr);  // the slot follows the release
}

TEST(SolarSystemComputerSteps, StepLayout) {
  IsolatedFolders folders;
  // One step: start, whatever the stop.
  SolarSystemComputer one(1);
  one.computePositionToParentOnly();
  one.setSolarSystemBody(5, true);
  one.computeFromJDStart(2460000, 2470000, false);
  vecteur3d<double> expected;
  vecteur3d<float> unused;
  one.computePositionToParentOfBody(5, 2460000, expected, unused);
  EXPECT_EQ(one.positionToParentOfBody(5)[0], expected);

  // 30 dates into 24 steps compute 24; 10 dates leave steps 10..23 as they were.
  SolarSystemComputer c(24);
  c.computePositionToParentOnly();
  c.setSolarSystemBody(5, true);
  std::vector<double> dates30, dates10;
  for (int k = 0; k < 30; ++k) dates30.push_back(2460000 + 10 * k);
  for (int k = 0; k < 10; ++k) dates10.push_back(2440000 + 10 * k);
  c.computeForDates(dates30, false);
  c.computePositionToParentOfBody(5, dates30[23], expected, unused);
  EXPECT_EQ(c.positionToParentOfBody(5)[23], expected);
  c.computeForDates(dates10, false);
  EXPECT_EQ(c.positionToParentOfBody(5)[23], expected);
  c.computePositionToParentOfBody(5, dates10[9], expected, unused);
  EXPECT_EQ(c.positionToParentOfBody(5)[9], expected);

  // Even spacing, both ends included.
  SolarSystemComputer span(5);
  span.computePositionToParentOnly();
  span.setSolarSystemBody(6, true);
  span.computeFromJDStart(2460000, 2460040, false);
  span.computePositionToParentOfBody(6, 2460030, expected, unused);
  EXPECT_EQ(span.positionToParentOfBody(6)[3], expected);
}

TEST(SolarSystemComputerSteps, HeliocentricSumsAndSun) {
  IsolatedFolders folders;
  SolarSystemComputer c(2);
  c.computesAll();
  c.setAllBodiesActive(true);
  // 2001-01-04 is near perihelion (0.9833 AU); 2001-07-04 near aphelion.
  c.computeFromJDStart(jdOf(2001, 7, 4), jdOf(2001, 7, 4), false);
  EXPECT_EQ(c.heliocentricPositionOfBody(0)[0], (vecteur3d<double>{{0, 0, 0}}));
  for (int k = 0; k < 2; ++k) {
    vecteur3d<double> moon = c.heliocentricPositionOfBody(1)[k] + c.positionToParentOfBody(2)[k];
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c.heliocentricPositionOfBody(2)[k][i], moon[i]);
    vecteur3d<double> titan = c.heliocentricPositionOfBody(7)[k] + c.positionToParentOfBody(21)[k];
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c.heliocentricPositionOfBody(21)[k][i], titan[i]);
  }
  double r = norm(c.heliocentricPositionOfBody(1)[0]);
  EXPECT_NEAR(r, 1.0167, 0.0002);
  EXPECT_NEAR(c.magnitudeOfBody(0)[0], 2.5 * std::log10(r * r) - 26.73, 1e-4);
  EXPECT_NEAR(c.distanceToEarthOfBody(0)[0], r, 1e-6);
  // Apparent radius of the Sun: 15' 44" at aphelion.
  EXPECT_NEAR(c.apparentRadiusOfBody(0)[0] / kDegToRad * 3600, 944, 2);
}

TEST(SolarSystemComputerSteps, MeridianAzimuthAndRightAscensionRange) {
  IsolatedFolders folders;
  // The Sun at local apparent noon in Paris stands due south: azimuth ±π.
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{2.3522, 48.8566});
  c.computeCoordinatesInTheSky();
  c.setSolarSystemBody(0, true);
  // Solar noon in Paris on 2026-03-20 is near 12:02 UTC - 9.4 min = 11:58 UTC (equation of time -7.5 min).
  double best = 10, bestJd = 0;
  for (int s = 0; s < 3600; s += 10) {
    double jd = jdOf(2026, 3, 20, 11, 30) + s / 86400.0;
    c.computeFromJDStart(jd, jd, false);
    double off = std::fabs(std::fabs(c.azOfBody(0)[0]) - M_PI);
    if (off < best) best = off, bestJd = jd;
  }
  EXPECT_LT(best, 0.002);
  EXPECT_NEAR(bestJd, jdOf(2026, 3, 20, 11, 58), 5.0 / 1440);
  c.computeFromJDStart(bestJd, bestJd, false);
  EXPECT_NEAR(c.altOfBody(0)[0] / kDegToRad, 90 - 48.8566 + 0.0, 0.6);  // near the equinox
  // Right ascension comes from atan2: in the autumn half of the sky it is negative.
  c.computeFromJDStart(jdOf(2026, 10, 1), jdOf(2026, 10, 1), false);
  EXPECT_LT(c.raOfBody(0)[0], 0);
  EXPECT_GT(c.raOfBody(0)[0], -M_PI);
}

// ------------------------------------------------------------------ phases and magnitudes

TEST(SolarSystemComputerApparent, MoonPhases) {
  IsolatedFolders folders;
  struct Event {
    double jd;
    double phaseDeg;  // expected |phase|, degrees: 0 at new Moon, 180 at full Moon
    double tolerance;
  } events[] = {
      {jdOf(2024, 1, 25, 17, 54), 180, 6},  // full Moon (the Moon stands up to 5° off the ecliptic)
      {jdOf(2024, 2, 9, 22, 59), 0, 6},     // new Moon
      {jdOf(2024, 1, 18, 3, 53), 90, 2},    // first quarter
      {jdOf(2024, 2, 2, 23, 18), 90, 2},    // last quarter
  };
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{0, 0});
  c.setGeocentric(true);
  c.computesAll();
  c.setSolarSystemBody(2, true);
  for (const Event& e : events) {
    c.computeFromJDStart(e.jd, e.jd, false);
    EXPECT_NEAR(std::fabs(c.phaseOfBody(2)[0]) / kDegToRad, e.phaseDeg, e.tolerance) << e.jd;
    // Seen from the Sun, the Earth and the Moon are at most 0.15° apart.
    EXPECT_NEAR(c.elongationOfBody(2)[0] / kDegToRad, std::fabs(c.phaseOfBody(2)[0]) / kDegToRad, 0.2);
  }
  // The sign follows the cycle: waxing and waning quarters have opposite signs.
  c.computeFromJDStart(events[2].jd, events[2].jd, false);
  float firstQuarter = c.phaseOfBody(2)[0];
  c.computeFromJDStart(events[3].jd, events[3].jd, false);
  EXPECT_LT(firstQuarter * c.phaseOfBody(2)[0], 0);
}

// Magnitudes at oppositions and elongations as the almanacs print them.
TEST(SolarSystemComputerApparent, PlanetMagnitudesMatchAlmanacs) {
  IsolatedFolders folders;
  struct Row {
    int body;
    double jd;
    double magnitude;
    double tolerance;
    const char* what;
  } rows[] = {
      {6, jdOf(2023, 11, 3), -2.9, 0.1, "Jupiter at opposition 2023 Nov 3"},
      {7, jdOf(2023, 8, 27), 0.4, 0.15, "Saturn at opposition 2023 Aug 27"},
      {5, jdOf(2025, 1, 16), -1.4, 0.1, "Mars at opposition 2025 Jan 16"},
      {4, jdOf(2025, 1, 10), -4.6, 0.15, "Venus at greatest elongation 2025 Jan 10"},
      {8, jdOf(2023, 11, 13), 5.6, 0.1, "Uranus at opposition 2023 Nov 13"},
      {9, jdOf(2023, 9, 19), 7.8, 0.15, "Neptune at opposition 2023 Sep 19"},
      {2, jdOf(2024, 1, 25, 17, 54), -12.7, 0.3, "full Moon"},
  };
  for (const Row& r : rows) {
    SolarSystemComputer c(1);
    c.setObserverPlace(ObserverPlace{0, 0});
    c.computesAll();
    c.setSolarSystemBody(r.body, true);
    c.computeFromJDStart(r.jd, r.jd, false);
    EXPECT_NEAR(c.magnitudeOfBody(r.body)[0], r.magnitude, r.tolerance) << r.what;
  }
  // Every moon has a finite magnitude (an albedo of 0 would make it infinite).
  SolarSystemComputer c(1);
  c.computesAll();
  c.setAllBodiesActive(true);
  c.computeFromJDStart(jdOf(2026, 1, 1), jdOf(2026, 1, 1), false);
  for (int b = 10; b < kBodyCount; ++b) EXPECT_TRUE(std::isfinite(c.magnitudeOfBody(b)[0])) << b;
  EXPECT_NEAR(c.magnitudeOfBody(21)[0], 8.5, 0.6);  // Titan
  EXPECT_NEAR(c.magnitudeOfBody(14)[0], 4.8, 0.8);  // Ganymede
}

// Saturn's ring tilt, and the planets' apparent sizes.
TEST(SolarSystemComputerApparent, TiltAndApparentRadius) {
  IsolatedFolders folders;
  SolarSystemComputer c(1);
  c.computesAll();
  c.setSolarSystemBody(7, true);
  c.setSolarSystemBody(6, true);
  // Rings edge-on on 2025 March 23; open about 26.5° (seen from the south... north) in 2017 October.
  c.computeFromJDStart(jdOf(2025, 3, 23), jdOf(2025, 3, 23), false);
  EXPECT_LT(std::fabs(c.tiltAngleRelatedToEarthOfBody(7)[0]) / kDegToRad, 0.5);
  c.computeFromJDStart(jdOf(2017, 10, 16), jdOf(2017, 10, 16), false);
  EXPECT_NEAR(std::fabs(c.tiltAngleRelatedToEarthOfBody(7)[0]) / kDegToRad, 27.0, 0.5);
  // Jupiter at opposition 2023 Nov 3: equatorial diameter 49.5".
  c.computeFromJDStart(jdOf(2023, 11, 3), jdOf(2023, 11, 3), false);
  EXPECT_NEAR(2 * c.apparentRadiusOfBody(6)[0] / kDegToRad * 3600, 49.5, 0.3);
}

// ------------------------------------------------------------------ moons relative to their planets

// Positions of the Galilean moons relative to Jupiter in Jupiter radii, seen
// from the Earth: Meeus, Astronomical Algorithms, example 44.b (1992 Dec 16,
// 0h UT, full theory E5): X positive toward the west.
TEST(SolarSystemComputerMoons, GalileanMoonsRelativeToJupiter) {
  IsolatedFolders folders;
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{0, 0});
  c.setGeocentric(true);
  c.computesAll();
  c.setSatellitesOfPlanet(6, true);
  double jd = jdOf(1992, 12, 16);
  c.computeFromJDStart(jd, jd, false);
  const double expectedX[4] = {-3.4502, 7.4418, 1.2011, 7.0720};
  const double expectedY[4] = {0.2137, 0.2753, 0.5900, 1.0291};
  const double radius = c.apparentRadiusOfBody(6)[0];
  for (int m = 0; m < 4; ++m) {
    double dRa = wrapDifference(c.raOfBody(12 + m)[0], c.raOfBody(6)[0]) * std::cos(c.deOfBody(6)[0]);
    double dDe = c.deOfBody(12 + m)[0] - c.deOfBody(6)[0];
    double x = -dRa / radius;  // west is toward smaller right ascension
    double separation = std::hypot(dRa, dDe) / radius;
    EXPECT_NEAR(separation, std::hypot(expectedX[m], expectedY[m]), 0.06) << "moon " << m;
    // X runs along Jupiter's equator, tilted on the sky: compare the side only.
    EXPECT_EQ(std::signbit(x), std::signbit(expectedX[m])) << "moon " << m;
  }
  // Every moon stays within its orbit's angular size of its planet.
  SolarSystemComputer all(1);
  all.computesAll();
  all.setAllBodiesActive(true);
  all.computeFromJDStart(jd, jd, false);
  for (int b = 10; b < kBodyCount; ++b) {
    int p = bodyParents[b];
    double sep = std::hypot(wrapDifference(all.raOfBody(b)[0], all.raOfBody(p)[0]) * std::cos(all.deOfBody(p)[0]),
                            all.deOfBody(b)[0] - all.deOfBody(p)[0]);
    double orbit = bodyConstants[b].semiMajorAxis * 1.1 / all.distanceToEarthOfBody(p)[0];
    EXPECT_LT(sep, orbit) << b;
    EXPECT_NEAR(norm(all.positionToParentOfBody(b)[0]), bodyConstants[b].semiMajorAxis,
                0.1 * bodyConstants[b].semiMajorAxis)
        << b;
  }
}

// ------------------------------------------------------------------ elliptic solution, orbits, threads

TEST(SolarSystemComputerSteps, EllipticSolutionAndPastOrbit) {
  IsolatedFolders folders;
  SolarSystemComputer theory(1), elliptic(1);
  for (SolarSystemComputer* c : {&theory, &elliptic}) {
    c->computesAll();
    c->setPlanetsActive(true);
  }
  double jd = jdOf(2026, 6, 1);
  theory.computeFromJDStart(jd, jd, false);
  elliptic.computeFromJDStart(jd, jd, true);
  for (int b : {3, 4, 5, 6, 7}) {
    double d = std::hypot(wrapDifference(theory.raOfBody(b)[0], elliptic.raOfBody(b)[0]),
                          theory.deOfBody(b)[0] - elliptic.deOfBody(b)[0]);
    // Mean elements with a single Kepler step: a few degrees at worst (Mercury, e = 0.2).
    EXPECT_LT(d / kDegToRad, 3.0) << b;
  }

  SolarSystemComputer orbit(101);
  orbit.computePositionToParentOnly();
  orbit.setSolarSystemBody(5, true);
  orbit.setSolarSystemBody(12, true);
  orbit.computePastOrbitTillJDStart(jd, false);
  // Mars: a whole period centred on jd, so the first and last points nearly meet.
  const vecteur3d<double>* mars = orbit.positionToParentOfBody(5);
  EXPECT_LT(norm(mars[0] - mars[100]), 0.02);
  EXPECT_GT(norm(mars[0] - mars[50]), 2.5);
  // In another mode no body position is computed.
  SolarSystemComputer other(11);
  other.computeSolarSystemCoordinatesOnly();
  other.setSolarSystemBody(5, true);
  other.computePastOrbitTillJDStart(jd, false);
  EXPECT_EQ(other.positionToParentOfBody(5)[3], (vecteur3d<double>{{0, 0, 0}}));
}

// A computer owned by one caller works on any thread: two threads on different
// dates give the single-thread results bit for bit.
TEST(SolarSystemComputerThreads, PrivateComputersOnTwoThreads) {
  IsolatedFolders folders;
  auto run = [](double jd, std::vector<double>& out) {
    SolarSystemComputer c(24);
    c.setObserverPlace(ObserverPlace{10, 45});
    c.computesAll();
    c.setAllBodiesActive(true);
    c.computeFromJDStart(jd, jd + 23, false);
    for (int b = 0; b < kBodyCount; ++b)
      for (int k = 0; k < 24; ++k) {
        out.push_back(c.raOfBody(b)[k]);
        out.push_back(c.altOfBody(b)[k]);
      }
  };
  std::vector<double> a1, b1, a2, b2;
  run(2460000, a1);
  run(2470000, b1);
  std::thread t1([&] { run(2460000, a2); });
  std::thread t2([&] { run(2470000, b2); });
  t1.join();
  t2.join();
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
}

TEST(SolarSystemComputerTime, DeltaTAndJulianDate) {
  IsolatedFolders folders;
  // Observed TT - UT1: 1900 -2.7 s, 1950 29.2 s, 2000 63.8 s, 2020 69.4 s.
  EXPECT_NEAR(SolarSystemComputer::deltaT(jdOf(1900, 1, 1)), -2.7, 1.0);
  EXPECT_NEAR(SolarSystemComputer::deltaT(jdOf(1950, 1, 1)), 29.2, 0.5);
  EXPECT_NEAR(SolarSystemComputer::deltaT(jdOf(2000, 1, 1)), 63.8, 0.3);
  EXPECT_NEAR(SolarSystemComputer::deltaT(jdOf(2020, 1, 1)), 69.4, 0.3);
  EXPECT_TRUE(std::isfinite(SolarSystemComputer::deltaT(jdOf(-3000, 1, 1))));
  EXPECT_TRUE(std::isfinite(SolarSystemComputer::deltaT(jdOf(3000, 1, 1))));

  // Before any place was stored, the computers use the default place the
  // geolocation manager shows (Paris), not (0°, 0°): the user sees that place named.
  SolarSystemComputer::setEnvironment({});
  Date date = 0;  // 2001-01-01 00:00:00 UTC
  setenv("TZ", "UTC", 1);
  tzset();
  {
    SolarSystemComputer unplaced(1), paris(1);
    paris.setObserverPlace(ObserverPlace{2.3522f, 48.8566f});
    for (SolarSystemComputer* s : {&unplaced, &paris}) {
      s->computeCoordinatesInTheSky();
      s->computeFromJDStart(2461000.5, 2461000.5, false);
    }
    EXPECT_EQ(unplaced.altOfBody(0)[0], paris.altOfBody(0)[0]);
    // Paris is one hour ahead of the device's UTC in January.
    EXPECT_NEAR(SolarSystemComputer::julianDate(date + 0.75), 2451910.5 - 1.0 / 24, 1e-9);
  }
  // With the present place in the device's zone: the Julian date of the instant.
  {
    Value::Dictionary zone;
    zone.set("FullName", "UTC");
    Value::Dictionary location;
    location.set("Latitude", 0.0);
    location.set("Longitude", 0.0);
    location.set("TimeZone", Value(std::move(zone)));
    SettingsManager::sharedManager().setObject("GeolocationManager_presentLocation", Value(std::move(location)));
  }
  EXPECT_DOUBLE_EQ(SolarSystemComputer::julianDate(date + 0.75), 2451910.5);
  // A present place two hours ahead of the device: 2/24 day earlier.
  SolarSystemEnvironment e;
  e.presentZoneSecondsFromGMT = [](Date) { return 7200; };
  e.mapDate = [] { return Date(3600.0); };
  SolarSystemComputer::setEnvironment(e);
  EXPECT_NEAR(SolarSystemComputer::julianDate(date), 2451910.5 - 2.0 / 24, 1e-9);
  SolarSystemComputer c(1);
  EXPECT_NEAR(c.julianDateOfMapTime(), 2451910.5 - 1.0 / 24, 1e-9);
  SolarSystemComputer::setEnvironment({});

  // Without installed services the stored present location gives the place and its zone.
  Value::Dictionary zone;
  zone.set("FullName", "Asia/Tokyo");
  Value::Dictionary location;
  location.set("Latitude", 35.68);
  location.set("Longitude", 139.69);
  location.set("TimeZone", Value(std::move(zone)));
  SettingsManager::sharedManager().setObject("GeolocationManager_presentLocation", Value(std::move(location)));
  EXPECT_NEAR(SolarSystemComputer::julianDate(date), 2451910.5 - 9.0 / 24, 1e-9);
  SolarSystemComputer stored(1), fixed(1);
  fixed.setObserverPlace(ObserverPlace{139.69, 35.68});
  for (SolarSystemComputer* s : {&stored, &fixed}) {
    s->computeCoordinatesInTheSky();
    s->computeFromJDStart(2461000.5, 2461000.5, false);
  }
  EXPECT_EQ(stored.altOfBody(0)[0], fixed.altOfBody(0)[0]);

  double b, l;
  SolarSystemComputer::moonLibration(jdOf(1992, 4, 12) - 59.0 / 86400, 0, 0, b, l);
  // Meeus example 53.a (1992 Apr 12.0 TD): l' = -1.206°, b' = +4.194°.
  EXPECT_NEAR(l, -1.206, 0.01);
  EXPECT_NEAR(b, 4.194, 0.01);
}

// A date that is not a number computes non-numbers, never the previous step's values.
TEST(SolarSystemComputerSteps, NonFiniteDates) {
  IsolatedFolders folders;
  SolarSystemComputer c(2);
  c.computesAll();
  c.setAllBodiesActive(true);
  c.computeFromJDStart(2461000.5, 2461001.5, false);
  c.computeForDates({NAN, INFINITY}, false);
  for (int b = 1; b < kBodyCount; ++b)
    for (int k = 0; k < 2; ++k) {
      EXPECT_FALSE(std::isfinite(c.raOfBody(b)[k])) << b;
      EXPECT_FALSE(std::isfinite(c.heliocentricPositionOfBody(b)[k][0])) << b;
    }
}
