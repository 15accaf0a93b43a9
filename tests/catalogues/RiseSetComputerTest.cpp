// Rising, transit and setting of the Sun, the Moon, planets and fixed
// positions, and twilights, against times found here by bisection on ERFA's
// places (almanac conventions: upper limb with 34′ of refraction for the Sun
// and the Moon, 34′ for the planets, the Sun's centre at −6°, −12°, −18°).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "CatalogTestSupport.h"
#include "ErfaSky.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr ObserverPlace kTromso{18.96, 69.65};

Date dateOfJd(double jd) { return (jd - 2451910.5) * 86400.0; }

// The map time and place, with the device clock in UTC.
struct Site {
  Site(Date date, ObserverPlace place) : place(place) {
    ::setenv("TZ", "UTC", 1);
    time.emplace(date, place);
  }
  ObserverPlace place;
  std::optional<FixedMapTime> time;
};

// Compares an optional event key with an optional reference Julian date, to
// half a minute (the events found here are within 3 s of the reference: the
// Moon's reference theory, MOON98, is good to about 10", two seconds of its
// rising or setting).
void expectEvent(const Value& result, const char* key, std::optional<double> reference, const std::string& what) {
  SCOPED_TRACE(what + " " + key);
  const Value& v = result[key];
  ASSERT_EQ(v.isDate(), reference.has_value()) << describe(result);
  if (reference) {
    EXPECT_NEAR(v.dateValue(), dateOfJd(*reference), 30.0);
  }
}

struct BodyCase {
  const char* name;
  ObserverPlace place;
  Date now;
  int32_t body;
  BarycentricPosition reference;
  double radiusKm;  // 0: a point (planet)
};

}  // namespace

TEST(RiseSetComputer, BodiesAgainstErfa) {
  const BodyCase cases[] = {
      {"Sun Paris", kParis, utc(2026, 12, 12, 3), 0, sunBarycentric, 696000},
      {"Moon Paris", kParis, utc(2026, 12, 12, 3), 2, moonBarycentric, 1737.4},
      {"Jupiter Paris", kParis, utc(2026, 12, 12, 3), 6, planetBarycentric(5), 0},
      {"Sun Santiago", kSantiago, utc(2026, 3, 20, 15), 0, sunBarycentric, 696000},
      {"Moon Santiago", kSantiago, utc(2026, 3, 24, 1), 2, moonBarycentric, 1737.4},
      {"Saturn Santiago", kSantiago, utc(2026, 9, 1, 0), 7, planetBarycentric(6), 0},
      {"Sun polar day", kTromso, utc(2026, 6, 21, 0), 0, sunBarycentric, 696000},
      {"Sun polar night", kTromso, utc(2026, 12, 15, 0), 0, sunBarycentric, 696000},
  };
  for (const BodyCase& c : cases) {
    Site site(c.now, c.place);
    RiseSetComputer computer;
    Value r = computer.computeHorizonCrossingTimesOfBody(c.now, c.body);
    ASSERT_TRUE(r.isDictionary()) << c.name;
    const double jd = jdOf(c.now);
    double horizon = -34.0 / 60.0;
    if (c.radiusKm > 0) {
      const double distanceKm =
          erfaPlace(c.reference, jd, c.place.longitude, c.place.latitude).distance * ERFA_DAU / 1000;
      horizon -= std::asin(c.radiusKm / distanceKm) / kDeg;
    }
    const double hours = c.body == 2 ? 30 : 24;
    auto rise = erfaCrossing(c.reference, jd, c.place.longitude, c.place.latitude, horizon, true, hours);
    auto set = erfaCrossing(c.reference, jd, c.place.longitude, c.place.latitude, horizon, false, hours);
    expectEvent(r, "riseTime", rise, c.name);
    expectEvent(r, "setTime", set, c.name);
    expectEvent(r, "transitTime", erfaTransit(c.reference, jd, c.place.longitude, c.place.latitude, hours), c.name);
    auto bestRise = erfaCrossing(c.reference, jd, c.place.longitude, c.place.latitude, 15, true, hours);
    expectEvent(r, "bestRiseTime", bestRise, c.name);

    const double alt0 = erfaPlace(c.reference, jd, c.place.longitude, c.place.latitude).alt;
    EXPECT_NEAR(r["altitude"].toDouble(), alt0, 0.01 * kDeg) << c.name;
    const bool up = alt0 > horizon * kDeg;
    EXPECT_EQ(r["alwaysVisible"].toBool(), !rise && !set && up) << c.name;
    EXPECT_EQ(r["neverVisible"].toBool(), !rise && !set && !up) << c.name;
    ASSERT_EQ(r["altOrbit"].size(), c.body == 2 ? 30u : 24u) << c.name;
    const double jd5 = jd + 5 / 24.0;
    EXPECT_NEAR(r["altOrbit"][4].toDouble(), erfaPlace(c.reference, jd5, c.place.longitude, c.place.latitude).alt,
                0.01 * kDeg)
        << c.name;
    // The order of the events as they come.
    const Value& rt = r["riseTime"];
    const Value& st = r["setTime"];
    const Date transit = r["transitTime"].dateValue();
    int order = 2;
    if (st.isDate() && st.dateValue() < transit && (!rt.isDate() || st.dateValue() < rt.dateValue()))
      order = 3;
    else if (rt.isDate() && rt.dateValue() < transit)
      order = 1;
    EXPECT_EQ(r["dateOrder"].toInteger(), order) << c.name;
  }
}

TEST(RiseSetComputer, PolarDayAndNightHaveNoRiseOrSet) {
  {
    Site site(utc(2026, 6, 21, 0), kTromso);
    RiseSetComputer computer;
    Value r = computer.computeRiseAndSetTimesForBody(0);
    EXPECT_TRUE(r["alwaysVisible"].toBool());
    EXPECT_FALSE(r.dictionary().contains("riseTime"));  // never a rise equal to the set
    EXPECT_FALSE(r.dictionary().contains("setTime"));
    EXPECT_NE(r["dateOrder"].toInteger(), 1);
  }
  {
    Site site(utc(2026, 12, 15, 0), kTromso);
    RiseSetComputer computer;
    Value r = computer.computeRiseAndSetTimesForBody(0);
    EXPECT_TRUE(r["neverVisible"].toBool());
    EXPECT_TRUE(r["neverBestVisible"].toBool());
    EXPECT_FALSE(r.dictionary().contains("riseTime"));
  }
}

TEST(RiseSetComputer, TwilightsAgainstErfa) {
  struct Case {
    const char* name;
    ObserverPlace place;
    Date now;
    std::vector<const char*> absentAbove, absentBelow;  // pairs the Sun never crosses
  } cases[] = {
      {"Paris winter", kParis, utc(2026, 12, 12, 3), {}, {}},
      {"Paris midsummer", kParis, utc(2026, 6, 21, 12), {"astronomical"}, {}},
      {"Tromso polar day", kTromso, utc(2026, 6, 21, 0), {"sun", "civil", "nautical", "astronomical"}, {}},
      {"Tromso polar night", kTromso, utc(2026, 12, 15, 0), {}, {"sun"}},
  };
  const struct {
    const char* prefix;
    double altitude;  // degrees; NaN: the upper limb at the horizon
  } pairs[] = {{"sun", NAN}, {"civil", -6}, {"nautical", -12}, {"astronomical", -18}};
  for (const Case& c : cases) {
    Site site(c.now, c.place);
    RiseSetComputer computer;
    Value t = computer.twilightsForDate(c.now);
    // The solar-system catalogue answers the same at the map time.
    EXPECT_EQ(SolarSystemCatalog("").twilights(), t) << c.name;
    const double jd = jdOf(c.now);
    for (const auto& p : pairs) {
      double altitude = p.altitude;
      if (std::isnan(altitude)) {
        const double d = erfaPlace(sunBarycentric, jd, c.place.longitude, c.place.latitude).distance;
        altitude = -34.0 / 60.0 - std::asin(696000.0 / (d * ERFA_DAU / 1000)) / kDeg;
      }
      const std::string prefix = p.prefix;
      auto rise = erfaCrossing(sunBarycentric, jd, c.place.longitude, c.place.latitude, altitude, true, 24);
      auto set = erfaCrossing(sunBarycentric, jd, c.place.longitude, c.place.latitude, altitude, false, 24);
      expectEvent(t, (prefix + "RiseTime").c_str(), rise, c.name);
      expectEvent(t, (prefix + "SetTime").c_str(), set, c.name);
      const bool above = std::find(c.absentAbove.begin(), c.absentAbove.end(), prefix) != c.absentAbove.end();
      const bool below = std::find(c.absentBelow.begin(), c.absentBelow.end(), prefix) != c.absentBelow.end();
      EXPECT_EQ(!rise && !set, above || below) << c.name << " " << prefix;
      if (above || below) {
        EXPECT_EQ(t[prefix + "AlwaysAbove"].toBool(), above) << c.name << " " << prefix;
      }
    }
  }
}

TEST(RiseSetComputer, FixedPositionTurnsAtTheSiderealRate) {
  const Date now = utc(2026, 12, 12, 3);
  Site site(now, kParis);
  RiseSetComputer computer;
  const float ra = static_cast<float>(101.3 * kDeg), de = static_cast<float>(-16.7 * kDeg);
  Value r = computer.computeHorizonCrossingTimes(now, ra, de);
  ASSERT_TRUE(r.isDictionary());
  // Reference: the same place of date carried by ERFA's apparent sidereal time.
  auto altitude = [&](double jd) {
    const double h = eraGst94(jd, 0.0) + kParis.longitude * kDeg - ra, phi = kParis.latitude * kDeg;
    return std::asin(std::sin(phi) * std::sin(de) + std::cos(phi) * std::cos(de) * std::cos(h));
  };
  auto hourAngle = [&](double jd) { return eraAnpm(eraGst94(jd, 0.0) + kParis.longitude * kDeg - ra); };
  const double jd = jdOf(now);
  auto first = [&](std::function<double(double)> f, bool upward) -> std::optional<double> {
    const double step = 10.0 / 1440.0;
    for (double t = jd; t < jd + 1; t += step) {
      double a = f(t), b = f(t + step);
      if (upward ? (a < 0 && b >= 0 && b - a < 1) : (a >= 0 && b < 0 && a - b < 1)) return bisect(f, t, t + step);
    }
    return std::nullopt;
  };
  const double h0 = -34.0 / 60.0 * kDeg, h15 = 15 * kDeg;
  expectEvent(r, "riseTime", first([&](double t) { return altitude(t) - h0; }, true), "star");
  expectEvent(r, "setTime", first([&](double t) { return altitude(t) - h0; }, false), "star");
  expectEvent(r, "transitTime", first(hourAngle, true), "star");
  expectEvent(r, "bestRiseTime", first([&](double t) { return altitude(t) - h15; }, true), "star");
  expectEvent(r, "bestSetTime", first([&](double t) { return altitude(t) - h15; }, false), "star");
  ASSERT_EQ(r["altOrbit"].size(), 24u);
  // The hourly samples of the night (the clock in UTC) from noon on the 11th to noon on the
  // 12th: 04:00 to 12:00 after now, then 13:00 to 03:00 the day before, ending at now.
  for (int k : {1, 9, 10, 12, 24}) {
    const double hours = k <= 9 ? k : k - 24;
    EXPECT_NEAR(r["altOrbit"][k - 1].toDouble(), altitude(jd + hours / 24.0), 0.01 * kDeg) << k;
  }

  // The geometric crossing of the same position agrees with the full result.
  Value g = RiseSetComputer::geometricalHorizonCrossing(computer.frameAt(now), ra, de, -34.0f / 60.0f);
  EXPECT_NEAR(g["riseTime"].dateValue(), r["riseTime"].dateValue(), 1.0);
  EXPECT_NEAR(g["setTime"].dateValue(), r["setTime"].dateValue(), 1.0);
  EXPECT_NEAR(g["originalAtitude"].toDouble(), altitude(jd), 0.01 * kDeg);
}

// The night's samples on the Paris clock: one at each clock hour of the night (noon to
// noon) that holds the map time, at the map time's minute, sample 23 at the map time
// itself; noon closes a night and a second later opens the next; on the nights the clock
// goes back or forward the samples still read their clock hour, the one it reads twice
// the first time whatever side of the change the map time lies (but for the hour the clock
// skips, which none can read: halfway between its neighbours).
TEST(RiseSetComputer, NightSamplesStandOnTheClockHoursOfTheNightThatHoldsTheMapTime) {
  struct Case {
    const char* name;
    int month, day, hour, minute;
    double second;
    double clockHour;  // from the night's midnight
    int openingDay;    // the day whose noon opens the night
  };
  const Case cases[] = {
      {"evening", 12, 13, 21, 30, 0, -2.5, 13},
      {"after noon", 12, 13, 18, 0, 0, -6, 13},
      {"after midnight", 12, 14, 3, 0, 0, 3, 13},
      {"noon closes its night", 12, 14, 12, 0, 0, 12, 13},
      {"a second after noon opens the next", 12, 14, 12, 0, 1, -12 + 1 / 3600.0, 14},
      {"the clock goes back that night", 10, 24, 23, 0, 0, -1, 24},
      {"the clock went back that night", 10, 25, 5, 0, 0, 5, 24},
      {"the clock goes forward that night", 3, 28, 23, 0, 0, -1, 28},
      {"the clock went forward that night", 3, 29, 5, 0, 0, 5, 28},
  };
  const TimeZone paris = *TimeZone::named("Europe/Paris");
  TimeZone::setDeviceZone(paris);
  const Calendar calendar(paris);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Date now = calendar.date(DateComponents{2026, c.month, c.day, c.hour, c.minute, c.second, 0, 0});
    EXPECT_NEAR(RiseSetComputer::nightClockHour(now), c.clockHour, 1e-9);
    const Date opening = calendar.date(DateComponents{2026, c.month, c.openingDay, 12, 0, 0, 0, 0});
    const Date closing = calendar.date(DateComponents{2026, c.month, c.openingDay + 1, 12, 0, 0, 0, 0});
    const auto dates = RiseSetComputer::nightSampleDates(now);
    EXPECT_EQ(dates[23], now);
    for (int k = 0; k < RiseSetComputer::kNightSamples; ++k) {
      const Date date = dates[static_cast<std::size_t>(k)];
      EXPECT_GT(date, opening) << k;
      EXPECT_LE(date, closing) << k;
      const int clock = (c.hour + k + 1) % 24;
      const bool skipped = c.month == 3 && clock == 2;
      const DateComponents read = calendar.components(date);
      if (skipped) {
        // No instant reads it: it stands halfway between the hours around the gap.
        EXPECT_EQ(date,
                  (dates[static_cast<std::size_t>((k + 23) % 24)] + dates[static_cast<std::size_t>((k + 1) % 24)]) / 2)
            << k;
        continue;
      }
      EXPECT_EQ(read.hour, clock) << k;
      EXPECT_EQ(read.minute, c.minute) << k;
      // The hour the clock reads twice is taken the first time, on summer time, from
      // either side of the change.
      if (c.month == 10 && clock == 2) EXPECT_EQ(paris.secondsFromGMT(date), 7200) << k;
    }
    // The clock hours from the night's midnight give the same dates.
    for (int k : {0, 11, 22})
      if (!(c.month == 3 && (c.hour + k + 1) % 24 == 2))
        EXPECT_EQ(RiseSetComputer::nightClockDate(
                      now, c.clockHour + k + 1 > 12 ? c.clockHour + k + 1 - 24 : c.clockHour + k + 1),
                  dates[static_cast<std::size_t>(k)])
            << k;
  }
  TimeZone::setDeviceZone(std::nullopt);
}

TEST(RiseSetComputer, CrossingsThatDoNotHappen) {
  const Date now = utc(2026, 12, 12, 3);
  Site site(now, kParis);
  RiseSetComputer computer;
  const HorizonFrame frame = computer.frameAt(now);
  ASSERT_TRUE(frame.valid);
  struct Case {
    const char* name;
    double de, target;  // degrees
    bool always, never;
  } cases[] = {
      {"circumpolar", 80, 0, true, false},
      {"never rises", -60, 0, false, true},
      // Below the horizon now, but its whole circle lies above −50°.
      {"above the target below the horizon", -89.5, -50, true, false},
      {"circumpolar but never at 60", 80, 60, false, true},
      {"no declination", NAN, 0, false, true},
  };
  for (const Case& c : cases) {
    Value g = RiseSetComputer::geometricalHorizonCrossing(frame, 1.0f, static_cast<float>(c.de * kDeg),
                                                          static_cast<float>(c.target));
    EXPECT_FALSE(g.dictionary().contains("riseTime")) << c.name;
    EXPECT_EQ(g["alwaysVisible"].toBool(), c.always) << c.name;
    EXPECT_EQ(g["neverVisible"].toBool(), c.never) << c.name;
  }
  Value circumpolar = computer.computeHorizonCrossingTimes(now, 1.0f, static_cast<float>(80 * kDeg));
  EXPECT_TRUE(circumpolar["alwaysVisible"].toBool());
  EXPECT_TRUE(circumpolar["alwaysBestVisible"].toBool());
  EXPECT_FALSE(circumpolar.dictionary().contains("riseTime"));
  EXPECT_FALSE(circumpolar.dictionary().contains("setTime"));
  EXPECT_TRUE(circumpolar["transitTime"].isDate());
  EXPECT_EQ(circumpolar["dateOrder"].toInteger(), 2);
  EXPECT_TRUE(computer.computeHorizonCrossingTimes(now, NAN, 0.5f).isNull());
  Value south = computer.computeHorizonCrossingTimes(now, 1.0f, static_cast<float>(-60 * kDeg));
  EXPECT_TRUE(south["neverVisible"].toBool());
  EXPECT_FALSE(south["alwaysBestVisible"].toBool());
  EXPECT_TRUE(south["neverBestVisible"].toBool());
}

TEST(RiseSetComputer, YearCurves) {
  const Date now = utc(2026, 12, 12, 3);
  Site site(now, kParis);
  RiseSetComputer computer;
  const float ra = static_cast<float>(83.8 * kDeg), de = static_cast<float>(-5.4 * kDeg);
  Value y = computer.altitudesAtMidnightForRightAscension(ra, de, Equator::ofDate);
  const Value& a = y["altitudes"];
  ASSERT_EQ(a.size(), 24u);
  EXPECT_EQ(a[0]["date"].dateValue(), utc(2025, 12, 31, 0));
  EXPECT_EQ(a[1]["date"].dateValue(), utc(2026, 1, 15, 0));
  EXPECT_EQ(a[23]["date"].dateValue(), utc(2026, 12, 15, 0));
  std::size_t best = 0;
  for (std::size_t u = 0; u < 24; ++u) {
    const double jd = jdOf(a[u]["date"].dateValue());
    const double h = eraGst94(jd, 0.0) + kParis.longitude * kDeg - ra, phi = kParis.latitude * kDeg;
    const double ref = std::asin(std::sin(phi) * std::sin(de) + std::cos(phi) * std::cos(de) * std::cos(h));
    EXPECT_NEAR(a[u]["altitude"].toDouble(), ref, 0.05 * kDeg) << u;
    if (a[u]["altitude"].toDouble() > a[best]["altitude"].toDouble()) best = u;
  }
  EXPECT_EQ(y["maximumIndex"].toInteger(), static_cast<int64_t>(best));
  EXPECT_EQ(y["hourOfAltitude"].toInteger(), 0);

  Value p = computer.planetAltitudesAt(22, 6);
  ASSERT_EQ(p["altitudes"].size(), 24u);
  EXPECT_EQ(p["hourOfAltitude"].toInteger(), 22);
  for (std::size_t u : {0u, 11u, 23u}) {
    const Date d = p["altitudes"][u]["date"].dateValue();
    EXPECT_EQ(d, a[u]["date"].dateValue() + 22 * 3600.0);
    EXPECT_NEAR(p["altitudes"][u]["altitude"].toDouble(),
                erfaPlace(planetBarycentric(5), jdOf(d), kParis.longitude, kParis.latitude).alt, 0.01 * kDeg)
        << u;
  }
  EXPECT_TRUE(computer.planetAltitudesAt(22, 29).isNull());
}

// The best night of a planet, as its page asks for it (midnight): Saturn is at
// opposition on 4 October 2026, so its midnight altitude peaks on the days about
// then (30 September, index 18, or 15 October, index 19).
TEST(RiseSetComputer, PlanetBestNightIsNearOpposition) {
  Site site(utc(2026, 12, 12, 3), kParis);
  RiseSetComputer computer;
  Value saturn = computer.planetAltitudesAt(0, 7);
  const Value& a = saturn["altitudes"];
  ASSERT_EQ(a.size(), 24u);
  std::size_t best = 0;
  for (std::size_t u = 0; u < 24; ++u)
    if (a[u]["altitude"].toDouble() > a[best]["altitude"].toDouble()) best = u;
  EXPECT_EQ(saturn["maximumIndex"].toInteger(), static_cast<int64_t>(best));
  EXPECT_GE(saturn["maximumIndex"].toInteger(), 18);
  EXPECT_LE(saturn["maximumIndex"].toInteger(), 19);
}

// Catalogue stars and nebulae handed over with their J2000 places, as the bundle stores
// them: transit, hour angle and yearly altitudes against ERFA's apparent place of the same
// J2000 position (eraApco13, eraAtciqz, eraAtioq: IAU 2006/2000A precession-nutation,
// annual aberration, light deflection; UT1 taken as UTC, no proper motion, no
// refraction), the transit found by bisection on ERFA's hour angle. Polaris at Paris on
// 13 December 2026: place of date 3h08m51s +89°22'51", transit at 21:29 UTC (10:29 PM
// in Paris); taken as a place of date, its J2000 right ascension (2h31m49s) gave 9:52 PM,
// and Mizar and M42 transited a minute early.
TEST(RiseSetComputer, CatalogueStarsTransitFromTheirPlaceOfDate) {
  struct Case {
    const char* name;
    double ra, de;  // J2000, degrees
    ObserverPlace place;
    Date now;
    double tolerance;  // seconds of time (found within 1.2 s for Polaris, 0.1 s for the others)
  } cases[] = {
      // Near the pole a second of arc is some 80 seconds of right ascension.
      {"Polaris Paris", 37.954561, 89.264109, kParis, utc(2026, 12, 13, 12), 5},
      {"Polaris Tromso", 37.954561, 89.264109, kTromso, utc(2026, 6, 21, 0), 5},
      {"Mizar Paris", 200.981429, 54.925362, kParis, utc(2026, 12, 13, 12), 1},
      {"Mizar Santiago", 200.981429, 54.925362, kSantiago, utc(2026, 3, 20, 15), 1},
      {"M42 Paris", 83.822083, -5.391111, kParis, utc(2026, 12, 13, 12), 1},
      {"M42 Santiago", 83.822083, -5.391111, kSantiago, utc(2026, 3, 20, 15), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site(c.now, c.place);
    RiseSetComputer computer;
    const double ra = c.ra * kDeg, de = c.de * kDeg, jd = jdOf(c.now);
    const BarycentricPosition star = fixedStar(ra, de);
    const Value r = computer.computeRiseAndSetTimesForRightAscension(static_cast<float>(ra), static_cast<float>(de),
                                                                     false, Equator::j2000);
    ASSERT_TRUE(r.isDictionary());
    const std::optional<double> transit = erfaTransit(star, jd, c.place.longitude, c.place.latitude, 24);
    ASSERT_TRUE(transit);
    EXPECT_NEAR(r["transitTime"].dateValue(), dateOfJd(*transit), c.tolerance);
    const ErfaPlace now = erfaPlace(star, jd, c.place.longitude, c.place.latitude);
    const double hourAngleError = std::remainder(r["hourAngle"].toDouble() - now.hourAngle, 2 * M_PI);
    EXPECT_NEAR(hourAngleError * 43200 / M_PI, 0.0, c.tolerance);  // seconds of time
    EXPECT_NEAR(r["altitude"].toDouble(), now.alt, 0.002 * kDeg);

    // The midnight altitudes of the year, each from its own date's place.
    const Value year =
        computer.altitudesAtMidnightForRightAscension(static_cast<float>(ra), static_cast<float>(de), Equator::j2000);
    ASSERT_EQ(year["altitudes"].size(), 24u);
    for (std::size_t u : {0u, 11u, 23u}) {
      const Value& sample = year["altitudes"][u];
      EXPECT_NEAR(sample["altitude"].toDouble(),
                  erfaPlace(star, jdOf(sample["date"].dateValue()), c.place.longitude, c.place.latitude).alt,
                  0.002 * kDeg)
          << u;
    }
  }
  // Polaris' place of date at Paris, 13 December 2026, 21:00 UTC.
  Site site(utc(2026, 12, 13, 21), kParis);
  RiseSetComputer computer;
  const auto [ra, de] = computer.frameAt(utc(2026, 12, 13, 21)).dateFromJ2000(37.954561 * kDeg, 89.264109 * kDeg);
  EXPECT_NEAR(std::remainder(ra, 2 * M_PI) * 43200 / M_PI, 3 * 3600 + 8 * 60 + 51, 1.0);  // seconds of time
  EXPECT_NEAR(de / kDeg * 3600, 89 * 3600 + 22 * 60 + 51, 1.0);                           // seconds of arc
}
