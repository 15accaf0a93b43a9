#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TextCompare.h"
#include "platform/foundation/TimeZone.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

// 2021-07-01 12:00 UTC and the instant Paris moved to summer time (2021-03-28 01:00 UTC).
constexpr Date kJuly2021 = 646833600.0;
constexpr Date kParisSpringForward = 638586000.0;

TEST(TimeZone, OffsetsAndDaylightSavingFromTheZoneDatabase) {
  auto paris = TimeZone::named("Europe/Paris");
  ASSERT_TRUE(paris);
  EXPECT_EQ(paris->name(), "Europe/Paris");
  EXPECT_EQ(paris->secondsFromGMT(kJuly2021), 7200);
  EXPECT_EQ(paris->daylightSavingTimeOffset(kJuly2021), 3600);
  EXPECT_EQ(paris->secondsFromGMT(kParisSpringForward - 1), 3600);
  EXPECT_FALSE(paris->isDaylightSavingTime(kParisSpringForward - 1));
  EXPECT_EQ(paris->secondsFromGMT(kParisSpringForward), 7200);
  auto newYork = TimeZone::named("America/New_York");
  ASSERT_TRUE(newYork);
  EXPECT_EQ(newYork->secondsFromGMT(kJuly2021), -4 * 3600);
  EXPECT_EQ(newYork->abbreviation(kJuly2021), "EDT");
  EXPECT_EQ(newYork->abbreviation(0), "EST");
  EXPECT_EQ(TimeZone::named("Asia/Kolkata")->secondsFromGMT(kJuly2021), 19800);
  EXPECT_TRUE(TimeZone::named("Pacific/Port_Moresby"));
  EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
  EXPECT_FALSE(TimeZone::named(""));
  EXPECT_EQ(TimeZone::utc().secondsFromGMT(kJuly2021), 0);
  TimeZone fixed = TimeZone::withOffset(-(3 * 3600 + 30 * 60));
  EXPECT_EQ(fixed.name(), "GMT-03:30");
  EXPECT_EQ(fixed.secondsFromGMT(kJuly2021), -12600);
  auto names = TimeZone::knownTimeZoneNames();
  EXPECT_GT(names.size(), 300u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Europe/Paris"), names.end());
  EXPECT_TRUE(TimeZone::named("America/Argentina/Buenos_Aires"));
}

// 2026-07-01 00:00 UTC and 2026-01-15 12:00 UTC.
constexpr Date kJuly2026 = 804556800.0;
constexpr Date kJanuary2026 = 790171200.0;

// What the system's C library reads from the system's zone files for a zone at a date:
// its offset (seconds east) and its wall clock.
struct SystemClock {
  int offset = 0;
  std::string wall;
};

SystemClock systemClock(const char* zone, Date date) {
  const char* former = std::getenv("TZ");
  const std::string kept = former ? former : "";
  ::setenv("TZ", (std::string(":") + zone).c_str(), 1);
  ::tzset();
  const std::time_t t = static_cast<std::time_t>(date + kUnixEpochOffset);
  std::tm local{};
  localtime_r(&t, &local);
  char wall[32];
  std::strftime(wall, sizeof wall, "%Y-%m-%d %H:%M", &local);
  former ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
  return {static_cast<int>(local.tm_gmtoff), wall};
}

// Zones whose rules changed after the copy of the tz database built into ICU (2022e):
// the program's clocks are the system's, whose zone files the distribution keeps
// current. Offsets and wall clocks are read here through the C library from the same
// files; the figures in the comments are tzdata 2025b's (ICU 2022e's in brackets).
TEST(TimeZone, ZonesChangedSince2022FollowTheSystemZoneFiles) {
  struct Case {
    const char* zone;
    Date date;
    const char* abbreviation;  // tzdata 2025b
    int daylight;              // seconds of daylight saving
  } cases[] = {
      {"America/Mexico_City", kJuly2026, "CST", 0},     // -6 h (-5 h): no more summer time from 2022
      {"America/Mexico_City", kJanuary2026, "CST", 0},  // -6 h
      {"Asia/Almaty", kJuly2026, "GMT+5", 0},           // +5 h (+6 h): one zone for Kazakhstan from 2024
      {"Asia/Almaty", kJanuary2026, "GMT+5", 0},        // +5 h (+6 h)
      {"America/Nuuk", kJuly2026, "GMT-1", 3600},       // -1 h (-2 h): standard time -2 h from 2023
      {"America/Nuuk", kJanuary2026, "GMT-2", 0},       // -2 h (-3 h)
      {"Africa/Cairo", kJuly2026, "EEST", 3600},        // +3 h (+2 h): summer time again from 2023
      {"Africa/Cairo", kJanuary2026, "EET", 0},         // +2 h
      {"America/Asuncion", kJuly2026, "GMT-3", 0},      // -3 h (-4 h): -3 h all year from 2024
      {"America/Asuncion", kJanuary2026, "GMT-3", 0},   // -3 h
      {"Europe/Dublin", kJuly2026, "IST", 3600},        // +1 h: summer is the saving period...
      {"Europe/Dublin", kJanuary2026, "GMT", 0},        // 0 h: ...though the files count winter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + (c.date == kJuly2026 ? " July" : " January"));
    const SystemClock expected = systemClock(c.zone, c.date);
    std::optional<TimeZone> zone = TimeZone::named(c.zone);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->secondsFromGMT(c.date), expected.offset);
    EXPECT_EQ(zone->daylightSavingTimeOffset(c.date), c.daylight);
    EXPECT_EQ(zone->isDaylightSavingTime(c.date), c.daylight != 0);
    EXPECT_EQ(zone->abbreviation(c.date), c.abbreviation);
    // Formatters and calendars in the zone show the same wall clock, and read it back.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm", *zone).string(c.date), expected.wall);
    const Calendar calendar(*zone);
    const DateComponents fields = calendar.components(c.date);
    char wall[32];
    std::snprintf(wall, sizeof wall, "%04d-%02d-%02d %02d:%02d", fields.year, fields.month, fields.day, fields.hour,
                  fields.minute);
    EXPECT_EQ(wall, expected.wall);
    EXPECT_EQ(calendar.date(fields), c.date);
    // The device's zone, set to the place's, gives the same clock to what follows it.
    TimeZone::setDeviceZone(zone);
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm").string(c.date), expected.wall);
    EXPECT_EQ(TimeZone::systemSecondsFromGMT(c.date), expected.offset);
    TimeZone::setDeviceZone(std::nullopt);
  }
}

// Without zone files (a system without the tz package) every zone keeps ICU's own
// rules, and the log says so once; names that could reach outside the zone folder are
// never zones.
TEST(TimeZone, WithoutSystemZoneFilesIcuRulesAndOneLogLine) {
  testing::TemporaryFolder empty("no-zone-files");
  ::setenv("TZDIR", empty.path().c_str(), 1);
  testing::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    std::optional<TimeZone> paris = TimeZone::named("Europe/Paris");
    ASSERT_TRUE(paris);
    EXPECT_EQ(paris->secondsFromGMT(kJuly2026), 7200);
    EXPECT_EQ(DateFormatter("HH:mm", *paris).string(kJuly2026), "02:00");
    EXPECT_TRUE(TimeZone::named("Asia/Almaty"));
  }
  EXPECT_EQ(log.count("no zone files in " + empty.path()), 1u) << log.text();
  ::unsetenv("TZDIR");
  for (const char* name : {"../../../etc/localtime", "/etc/localtime", "Europe/../Europe/Paris", "right/Europe/Paris",
                           "Europe/Paris/", "zone.tab"})
    EXPECT_FALSE(TimeZone::named(name)) << name;
  EXPECT_EQ(TimeZone::named("Europe/Paris")->secondsFromGMT(kJuly2026), 7200);
}

TEST(TimeZone, DeviceZoneFollowsTZ) {
  struct Case {
    const char* tz;
    const char* name;
    int offset;
  } cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo", 9 * 3600},
      {":Europe/Paris", "Europe/Paris", 7200},
      {"/usr/share/zoneinfo/America/New_York", "America/New_York", -4 * 3600},
      {"UTC", "UTC", 0},
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    TimeZone device = TimeZone::device();
    EXPECT_EQ(device.name(), c.name) << c.tz;
    EXPECT_EQ(device.secondsFromGMT(kJuly2021), c.offset) << c.tz;
  }
  ::unsetenv("TZ");
}

// The device's zone set by the program (the place looked from) wins over TZ, and what
// was made with the device's zone follows it as it changes; a named zone stays put.
TEST(TimeZone, DeviceZoneSetFollowedByCalendarsAndFormatters) {
  ::setenv("TZ", "UTC", 1);
  const Calendar device;
  const Calendar paris(*TimeZone::named("Europe/Paris"));
  const DateFormatter clock("HH:mm");
  EXPECT_EQ(clock.string(kJuly2021), "12:00");
  struct Case {
    const char* set;  // nullptr: none, TZ again
    const char* name;
    int hour;
  } cases[] = {{"Asia/Tokyo", "Asia/Tokyo", 21},
               {"America/New_York", "America/New_York", 8},
               {"Pacific/Kiritimati", "Pacific/Kiritimati", 2},
               {nullptr, "UTC", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeZone::setDeviceZone(c.set ? TimeZone::named(c.set) : std::nullopt);
    EXPECT_EQ(TimeZone::device().name(), c.name);
    EXPECT_EQ(device.components(kJuly2021).hour, c.hour);
    EXPECT_EQ(clock.string(kJuly2021), (c.hour < 10 ? "0" : "") + std::to_string(c.hour) + ":00");
    EXPECT_EQ(TimeZone::systemSecondsFromGMT(kJuly2021), TimeZone::device().secondsFromGMT(kJuly2021));
    EXPECT_EQ(paris.components(kJuly2021).hour, 14);
    // A fixed value taken now keeps this zone.
    EXPECT_EQ(TimeZone::device().resolved().followsDevice(), false);
  }
  // Cleared, the device's zone follows TZ again.
  ::setenv("TZ", "Asia/Kolkata", 1);
  EXPECT_EQ(device.components(kJuly2021).minute, 30);
  ::unsetenv("TZ");
}

TEST(Calendar, ComponentsAndBackInAZone) {
  Calendar utc(TimeZone::utc());
  DateComponents c = utc.components(0);
  EXPECT_EQ(c.year, 2001);
  EXPECT_EQ(c.month, 1);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(c.hour, 0);
  EXPECT_EQ(c.weekday, 2);  // a Monday
  EXPECT_EQ(c.dayOfYear, 1);
  // J2000: 2000-01-01 12:00 UTC, 365.5 days before the reference date.
  DateComponents j2000{2000, 1, 1, 12, 0, 0.0};
  EXPECT_DOUBLE_EQ(utc.date(j2000), -365.5 * 86400);

  Calendar paris(*TimeZone::named("Europe/Paris"));
  DateComponents p = paris.components(kJuly2021 + 0.25);
  EXPECT_EQ(p.hour, 14);
  EXPECT_DOUBLE_EQ(p.second, 0.25);
  EXPECT_DOUBLE_EQ(paris.date(p), kJuly2021 + 0.25);
  EXPECT_DOUBLE_EQ(paris.startOfDay(kJuly2021), kJuly2021 - 12 * 3600 - 2 * 3600 + 0);  // 00:00 CEST

  // Fields out of range carry over.
  DateComponents carry{2021, 13, 1, 0, -1, 0.0};
  DateComponents back = utc.components(utc.date(carry));
  EXPECT_EQ(back.year, 2021);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);

  // Ancient dates: astronomical years, Julian calendar before the 1582 reform.
  for (int year : {-3000, -500, 0, 1, 1000, 1582, 1900, 2100, 9999}) {
    DateComponents in{year, 3, 15, 6, 30, 12.5};
    DateComponents out = utc.components(utc.date(in));
    EXPECT_EQ(out.year, year);
    EXPECT_EQ(out.month, 3);
    EXPECT_EQ(out.day, 15);
    EXPECT_EQ(out.minute, 30);
    EXPECT_DOUBLE_EQ(out.second, 12.5);
  }
  Date reformEve = utc.date(DateComponents{1582, 10, 4, 12, 0, 0.0});
  DateComponents reform = utc.components(utc.dateByAdding(DateDelta{0, 0, 1}, reformEve));
  EXPECT_EQ(reform.day, 15);  // Thursday 4 October (Julian) was followed by Friday 15 October
  EXPECT_EQ(reform.weekday, 6);
}

TEST(Calendar, AddingCalendarAmounts) {
  Calendar utc(TimeZone::utc());
  Date jan31 = utc.date(DateComponents{2021, 1, 31, 10, 0, 0.0});
  DateComponents feb = utc.components(utc.dateByAdding(DateDelta{0, 1}, jan31));
  EXPECT_EQ(feb.month, 2);
  EXPECT_EQ(feb.day, 28);
  EXPECT_DOUBLE_EQ(utc.dateByAdding(DateDelta{0, 0, 0, 1, 30, 15.5}, jan31), jan31 + 5415.5);
  EXPECT_DOUBLE_EQ(utc.dateByAdding(DateDelta{}, jan31), jan31);
  // A day in Paris across the change to summer time lasts 23 hours.
  Calendar paris(*TimeZone::named("Europe/Paris"));
  Date before = paris.date(DateComponents{2021, 3, 27, 12, 0, 0.0});
  EXPECT_DOUBLE_EQ(paris.dateByAdding(DateDelta{0, 0, 1}, before) - before, 23 * 3600.0);
}

TEST(DateFormatter, FormatsAndParsesInItsZone) {
  DateFormatter utc("yyyy-MM-dd HH:mm:ss", TimeZone::utc());
  EXPECT_EQ(utc.string(0), "2001-01-01 00:00:00");
  EXPECT_EQ(utc.string(kJuly2021), "2021-07-01 12:00:00");
  EXPECT_EQ(utc.date("2021-07-01 12:00:00"), kJuly2021);
  EXPECT_FALSE(utc.date("2021-07-01"));
  EXPECT_FALSE(utc.date("2021-07-01 12:00:00 trailing"));
  EXPECT_FALSE(utc.date("yesterday"));
  DateFormatter paris("EEE d MMM yyyy HH:mm", *TimeZone::named("Europe/Paris"));
  EXPECT_EQ(paris.string(kJuly2021), "Thu 1 Jul 2021 14:00");
  paris.setTimeZone(*TimeZone::named("Asia/Tokyo"));
  EXPECT_EQ(paris.string(kJuly2021), "Thu 1 Jul 2021 21:00");
  paris.setPattern("HH:mm:ss.SSS");
  EXPECT_EQ(paris.string(kJuly2021 + 0.125), "21:00:00.125");
}

TEST(TimeZone, CanonicalZonesLeaveTheDatabaseLinksOut) {
  const auto& zones = TimeZone::canonicalTimeZoneNames();
  auto has = [&](const char* name) { return std::find(zones.begin(), zones.end(), name) != zones.end(); };
  EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));
  struct Case {
    const char* name;
    bool listed;
    const char* zone;  // what the name stands for ("" when unknown)
  } cases[] = {
      {"America/Argentina/Buenos_Aires", true, "America/Argentina/Buenos_Aires"},
      {"America/Buenos_Aires", false, "America/Argentina/Buenos_Aires"},  // an old name, a link
      {"Asia/Calcutta", false, "Asia/Kolkata"},
      {"Europe/Paris", true, "Europe/Paris"},
      {"GMT", false, "Etc/GMT"},
      {"Mars/Olympus_Mons", false, ""},
      {"unknown", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has(c.name), c.listed) << c.name;
    EXPECT_EQ(TimeZone::canonicalName(c.name), c.zone) << c.name;
  }
  // Every listed zone is one ICU can build.
  for (const std::string& zone : zones) EXPECT_TRUE(TimeZone::named(zone)) << zone;
}

TEST(DateFormatter, LocaleMediumDatesAndMonthNames) {
  struct Case {
    const char* locale;
    const char* medium;  // 2026-04-30 in the locale's medium style
    const char* may;
  } cases[] = {{"en_US", "Apr 30, 2026", "May"}, {"fr_FR", "30 avr. 2026", "mai"}, {"de_DE", "30.04.2026", "Mai"}};
  const Date date = Calendar(TimeZone::utc()).date({2026, 4, 30, 12, 0, 0});
  for (const Case& c : cases) {
    DateFormatter medium(DateFormatter::mediumDatePattern(c.locale), TimeZone::utc(), c.locale);
    EXPECT_EQ(medium.string(date), c.medium) << c.locale;
    auto months = DateFormatter::monthNames(c.locale);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[4], c.may) << c.locale;
  }
}

TEST(TextCompare, IgnoresCaseAccentsAndWidth) {
  EXPECT_TRUE(TextCompare::equals("Éta Carinae", "eta CARINAE"));
  EXPECT_TRUE(TextCompare::equals("ＡＢＣ１", "abc1"));  // full-width forms
  EXPECT_TRUE(TextCompare::equals("Straße", "STRASSE"));
  EXPECT_FALSE(TextCompare::equals("Vega", "Vela"));
  EXPECT_TRUE(TextCompare::hasPrefix("Bételgeuse", "BET"));
  EXPECT_FALSE(TextCompare::hasPrefix("Bételgeuse", "elg"));
  EXPECT_TRUE(TextCompare::contains("Galaxie d'Andromède", "andromede"));
  EXPECT_TRUE(TextCompare::contains("anything", ""));
  EXPECT_EQ(TextCompare::fold("Ångström"), "angstrom");
  EXPECT_LT(TextCompare::compare("alpha", "Beta"), 0);
  EXPECT_GT(TextCompare::compare("Zeta", "éta"), 0);
  EXPECT_EQ(TextCompare::compare("Côte", "cote"), 0);
}

TEST(TextCompare, CapitalisesEachWord) {
  struct Case {
    const char* text;
    const char* capitalised;
  } cases[] = {
      {"from dec 28 TO jan 12", "From Dec 28 To Jan 12"},
      {"GPS Operational", "Gps Operational"},
      {"space & earth science", "Space & Earth Science"},
      {"éclat d'étoile", "Éclat D'étoile"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextCompare::capitalized(c.text), c.capitalised) << c.text;
}

TEST(Locale, MeasurementSystemAndSeparatorFromTheEnvironment) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MEASUREMENT");
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Locale::identifier(), "fr_FR");
  EXPECT_TRUE(Locale::usesMetricSystem());
  EXPECT_EQ(Locale::decimalSeparator(), ",");
  ::setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_FALSE(Locale::usesMetricSystem());
  EXPECT_EQ(Locale::decimalSeparator(), ".");
  ::setenv("LC_MEASUREMENT", "de_DE.UTF-8", 1);
  EXPECT_TRUE(Locale::usesMetricSystem());
}

}  // namespace
}  // namespace velmora
