// Equinoxes, solstices and seasons.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "ephemeris/SolarSystemComputer.h"
#include "support/LogCapture.h"

using velmora::SolarSystemComputer;

namespace {

// The Sun's apparent geocentric longitude (radians, true ecliptic and equinox of date)
// at the TT Julian date `jd`, from ERFA: the Earth's heliocentric and barycentric
// state (eraEpv00, a few km over 1900-2100), the annual aberration, the IAU 2006 ecliptic of
// date and the IAU 2000A nutation in longitude. The Sun's own motion during the
// light time (about 5 km) is left out.
double erfaApparentSunLongitude(double jd) {
  const double d1 = 2400000.5, d2 = jd - d1;
  double pvh[2][3], pvb[2][3];
  eraEpv00(d1, d2, pvh, pvb);
  double toSun[3], distance, direction[3];
  eraSxp(-1.0, pvh[0], toSun);
  eraPn(toSun, &distance, direction);
  double v[3];  // the Earth's barycentric velocity in units of c
  eraSxp(ERFA_AULT / ERFA_DAYSEC, pvb[1], v);
  double apparent[3];
  eraAb(direction, v, distance, std::sqrt(1.0 - eraPdp(v, v)), apparent);
  double toEcliptic[3][3], ecliptic[3];
  eraEcm06(d1, d2, toEcliptic);
  eraRxp(toEcliptic, apparent, ecliptic);
  double dpsi, deps;
  eraNut06a(d1, d2, &dpsi, &deps);
  return eraAnp(std::atan2(ecliptic[1], ecliptic[0]) + dpsi);
}

// The TT Julian date at which that longitude reaches 90° × `event` (0 March equinox,
// 1 June solstice, 2 September equinox, 3 December solstice) in `year`, by Newton steps
// from a start a few days off (the Sun moves about 1°/day).
double erfaSeasonInstant(int year, int event) {
  double jd = 2451623.8 + 365.2422 * (year - 2000) + 91.31 * event;
  for (int i = 0; i < 30; ++i) {
    double error = eraAnpm(erfaApparentSunLongitude(jd) - event * M_PI / 2);
    jd -= error / (2 * M_PI / 365.2422);
    if (std::fabs(error) < 1e-10) break;
  }
  return jd;
}

}  // namespace

TEST(Equinoxes, FirstEstimates) {
  // 1000 takes the coefficients of the years up to 1000, 1001 those after.
  EXPECT_DOUBLE_EQ(SolarSystemComputer::seasonFirstEstimate(1000, 0),
                   1721139.29189 + 365242.1374 + 0.06134 + 0.00111 - 0.00071);
  EXPECT_DOUBLE_EQ(
      SolarSystemComputer::seasonFirstEstimate(1001, 0),
      2451623.80984 + (-0.999) * (365242.37404 + (-0.999) * (0.05169 + (-0.999) * (-0.00411 + (-0.999) * -0.00057))));
  EXPECT_DOUBLE_EQ(SolarSystemComputer::seasonFirstEstimate(2000, 0), 2451623.80984);
  EXPECT_TRUE(std::isnan(SolarSystemComputer::seasonFirstEstimate(2000, 4)));
}

// Published instants (TT): Meeus, Astronomical Algorithms, example 27.a (June
// solstice 1962: JDE 2437837.39245); the almanacs' March equinox 2000
// (Mar 20 07:35 UT + 64 s), June solstice 2024 (Jun 20 20:51 UT + 69 s),
// December solstice 2025 (Dec 21 15:03 UT + 69 s). One minute of tolerance:
// the Sun's longitude series is truncated.
TEST(Equinoxes, PublishedInstants) {
  const double minute = 1.0 / 1440;
  EXPECT_NEAR(SolarSystemComputer::julianDayOfSummerSolstice(1962), 2437837.39245, minute);
  EXPECT_NEAR(SolarSystemComputer::julianDayOfSpringEquinox(2000), 2451623.5 + (7 * 60 + 35 + 64 / 60.0) / 1440,
              2 * minute);
  EXPECT_NEAR(SolarSystemComputer::julianDayOfSummerSolstice(2024), 2460481.5 + (20 * 60 + 51 + 69 / 60.0) / 1440,
              2 * minute);
  EXPECT_NEAR(SolarSystemComputer::julianDayOfWinterSolstice(2025), 2461030.5 + (15 * 60 + 3 + 69 / 60.0) / 1440,
              2 * minute);
}

// Every equinox and solstice of 2000-2030 against the instant at which ERFA's apparent
// Sun reaches 0°, 90°, 180° or 270° of longitude. The reference itself meets the three
// almanac instants of PublishedInstants (given to the minute: 40 s); ours keep within
// 30 s of it, about 1.2" of the Sun's path (the solar series is truncated near 1").
TEST(Equinoxes, SeasonsMatchErfaFrom2000To2030) {
  const struct {
    int year, event;
    double jd;  // TT
  } published[] = {{2000, 0, 2451623.5 + (7 * 60 + 35 + 64 / 60.0) / 1440},
                   {2024, 1, 2460481.5 + (20 * 60 + 51 + 69 / 60.0) / 1440},
                   {2025, 3, 2461030.5 + (15 * 60 + 3 + 69 / 60.0) / 1440}};
  for (const auto& p : published)
    EXPECT_NEAR(erfaSeasonInstant(p.year, p.event), p.jd, 40.0 / 86400) << p.year << " " << p.event;
  double (*const ours[4])(int32_t) = {
      &SolarSystemComputer::julianDayOfSpringEquinox, &SolarSystemComputer::julianDayOfSummerSolstice,
      &SolarSystemComputer::julianDayOfAutumnEquinox, &SolarSystemComputer::julianDayOfWinterSolstice};
  for (int year = 2000; year <= 2030; ++year)
    for (int event = 0; event < 4; ++event)
      EXPECT_NEAR(ours[event](year), erfaSeasonInstant(year, event), 30.0 / 86400) << year << " " << event;
}

TEST(Equinoxes, SeasonsAddUpToTheTropicalYear) {
  for (int year : {-500, 999, 1000, 1001, 1900, 2026, 2500}) {
    double sum = SolarSystemComputer::jdLengthOfSpring(year) + SolarSystemComputer::jdLengthOfSummer(year) +
                 SolarSystemComputer::jdLengthOfAutumn(year) + SolarSystemComputer::jdLengthOfWinter(year);
    double year1 =
        SolarSystemComputer::julianDayOfSpringEquinox(year + 1) - SolarSystemComputer::julianDayOfSpringEquinox(year);
    EXPECT_NEAR(sum, year1, 1e-6) << year;
    EXPECT_NEAR(year1, 365.2422, 0.03) << year;
  }
  // Northern spring and summer are longer than autumn and winter today.
  EXPECT_GT(SolarSystemComputer::jdLengthOfSummer(2026), 93.5);
  EXPECT_LT(SolarSystemComputer::jdLengthOfWinter(2026), 89.0);
}

// Years far outside any theory return promptly: the refinement stops after its bounded
// number of steps (each moves the estimate by at most 58 days) and says so in the log.
TEST(Equinoxes, ExtremeYearsEndWithAWarning) {
  for (int year : {INT_MIN, -1000000, 1000000, INT_MAX}) {
    velmora::testing::LogCapture log;
    double jd = SolarSystemComputer::julianDayOfSpringEquinox(year);
    EXPECT_LE(std::fabs(jd - SolarSystemComputer::seasonFirstEstimate(year, 0)), 50 * 58.0) << year;
    EXPECT_EQ(log.count("season 0 of year " + std::to_string(year) + " did not converge"), 1u) << year;
  }
}
