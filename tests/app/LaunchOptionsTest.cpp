/*
 * Checks how command line options become launch settings, and where a look-at place takes the map.
 * The parsing tests call parseISODate and parseLaunchOptions directly and need no application. The
 * look-at test launches one, posts the search built by lookAtMapSearch, and compares the map's
 * centre with a precession worked out here independently. Dates are seconds since 2001 in UTC,
 * option angles are degrees, and the map's angles are radians.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AppTestSupport.h"
#include "app/LaunchOptions.h"
#include "platform/foundation/NotificationCenter.h"
#include "projection/ProjectionManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"

namespace velmora {
namespace {

TEST(LaunchOptions, IsoDates) {
  constexpr Date k20260320 = 795657600.0;  // 2026-03-20 00:00:00 UTC
  struct Case {
    const char* text;
    std::optional<Date> date;
  };
  // 77400 is 21.5 hours in seconds. The forms with an offset name the same instant: 22:30 at
  // +01:00 is one hour less, and 16:00 at -0530 is five and a half hours more, both 21:30 UTC.
  // 978307200 is the distance from 1970 to 2001, which turns a Unix time into a Date. The last
  // second of 1999 is 366 days and one second before 2001, hence -31622401.
  const Case cases[] = {
      {"2001-01-01T00:00:00Z", 0.0},
      {"2026-03-20", k20260320},
      {"2026-03-20T21:30:00Z", k20260320 + 77400},
      {"2026-03-20 21:30", k20260320 + 77400},
      {"2026-03-20T22:30:00+01:00", k20260320 + 77400},
      {"2026-03-20T16:00:00-0530", k20260320 + 77400},
      {"2026-03-20T21:30:00.250Z", k20260320 + 77400.25},
      {"2000-02-29T12:00:00Z", -978307200.0 + 951825600.0},
      {"1999-12-31T23:59:59Z", -31622401.0},
      {"2026-02-29", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-03-20T24:00", std::nullopt},
      {"2026-03-20T21:30:00+", std::nullopt},
      {"2026-03-20X", std::nullopt},
      {"20260320", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto d = parseISODate(c.text);
    // Both must hold a date or both must be empty; the values are compared only when there is one.
    ASSERT_EQ(d.has_value(), c.date.has_value()) << c.text;
    if (d) {
      EXPECT_DOUBLE_EQ(*d, *c.date) << c.text;
    }
  }
}

TEST(LaunchOptions, TakesItsOptionsAndLeavesTheRest) {
  std::vector<std::string> args = {"velmora",
                                   "--headless",
                                   "--date",
                                   "2026-03-20",
                                   "--location=48.85,2.35,Europe/Paris",
                                   "--look-at",
                                   "83.7,-0.4",
                                   "--animation",
                                   "/stories/orion/animation.plist",
                                   "--story=/stories/orion,couch",
                                   "--search=Mars",
                                   "--story-shop",
                                   "orion",
                                   "--seconds",
                                   "1"};
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(parseLaunchOptions(args, options, error)) << error;
  // The parser takes its options out of the caller's vector, whether written as two arguments or
  // joined by an equals sign. What it does not know stays behind in its old order.
  EXPECT_EQ(args, (std::vector<std::string>{"velmora", "--headless", "--seconds", "1"}));
  ASSERT_TRUE(options.date);
  ASSERT_TRUE(options.location);
  EXPECT_DOUBLE_EQ(options.location->latitude, 48.85);
  EXPECT_DOUBLE_EQ(options.location->longitude, 2.35);
  EXPECT_EQ(options.location->timeZoneName, "Europe/Paris");
  ASSERT_TRUE(options.lookAt);
  EXPECT_DOUBLE_EQ(options.lookAt->rightAscension, 83.7);
  EXPECT_DOUBLE_EQ(options.lookAt->declination, -0.4);
  EXPECT_EQ(options.animation.value_or(""), "/stories/orion/animation.plist");
  EXPECT_EQ(options.story.value_or(""), "/stories/orion");
  EXPECT_EQ(options.storyMode.value_or(""), "couch");
  EXPECT_EQ(options.search.value_or(""), "Mars");
  EXPECT_EQ(options.storyShop.value_or(""), "orion");

  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  // The year limits apply to the instant in UTC: 23:30 on the last day of 2650 at -01:00 is
  // already 00:30 on 1 January 2651 and is refused. A right ascension of 360 is refused too, so
  // the range stops short of the full circle.
  const Bad bad[] = {
      {{"velmora", "--date"}, "needs a value"},
      {{"velmora", "--date", "yesterday"}, "not an ISO-8601 date"},
      {{"velmora", "--date", "1249-12-31T23:59:59Z"}, "outside the years 1250 to 2650"},
      {{"velmora", "--date=2651-01-01"}, "outside the years 1250 to 2650"},
      {{"velmora", "--date", "2650-12-31T23:30:00-01:00"}, "outside the years"},
      {{"velmora", "--location", "95,0"}, "LAT,LON[,TZ]"},
      {{"velmora", "--location=abc"}, "LAT,LON[,TZ]"},
      {{"velmora", "--location", "48.85,2.35,Europe/Pari"}, "unknown time zone \"Europe/Pari\""},
      {{"velmora", "--location", "48.85,2.35,CEST"}, "unknown time zone"},
      {{"velmora", "--look-at", "360,0"}, "RA,DEC"},
      {{"velmora", "--look-at", "10,-91"}, "RA,DEC"},
      {{"velmora", "--look-at=10"}, "RA,DEC"},
      {{"velmora", "--animation"}, "needs a value"},
      {{"velmora", "--story"}, "needs a value"},
      {{"velmora", "--search"}, "needs a value"},
      {{"velmora", "--story-shop"}, "needs a value"},
  };
  // Each entry is copied because the parser changes the vector it is given, and the table is
  // const.
  for (Bad b : bad) {
    LaunchOptions o;
    error.clear();
    EXPECT_FALSE(parseLaunchOptions(b.args, o, error)) << b.args.back();
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
  // The first and last instants of the years accepted, and zones of the database.
  for (std::vector<std::string> good :
       {std::vector<std::string>{"velmora", "--date", "1250-01-01"},
        std::vector<std::string>{"velmora", "--date", "2650-12-31T23:59:59Z"},
        std::vector<std::string>{"velmora", "--location", "-33.45,-70.67,America/Santiago"},
        std::vector<std::string>{"velmora", "--location", "0,0,UTC"}}) {
    LaunchOptions o;
    error.clear();
    EXPECT_TRUE(parseLaunchOptions(good, o, error)) << error;
  }
}

// The J2000 place (radians) carried to the mean equator and equinox of a Julian date by
// the 1976 precession angles (nutation left out: at most some 20").
RaDec precessedFromJ2000(double ra, double de, double jd) {
  // Time runs in Julian centuries from J2000. For the launch date, t = (2461120.4 - 2451545) /
  // 36525, about 0.262, which makes zeta about 605 and theta about 525 arc seconds.
  const double t = (jd - 2451545.0) / 36525, arcsec = M_PI / 180 / 3600;
  const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * arcsec;
  const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * arcsec;
  const double theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * arcsec;
  // These three are the components of the rotated unit vector, with c the sine of the new
  // declination.
  const double a = std::cos(de) * std::sin(ra + zeta);
  const double b = std::cos(theta) * std::cos(de) * std::cos(ra + zeta) - std::sin(theta) * std::sin(de);
  const double c = std::sin(theta) * std::cos(de) * std::cos(ra + zeta) + std::cos(theta) * std::sin(de);
  // atan2 keeps the right quadrant. The right ascension is not brought back into one turn, which
  // does no harm in separation(), as that uses only the cosine of the difference. The clamp keeps
  // a rounding excess above 1 from making asin return NaN.
  return {float(std::atan2(a, b) + z), float(std::asin(std::clamp(c, -1.0, 1.0)))};
}

using LookAtTest = testing::AppFixture;

// --look-at takes catalogue (J2000) places: in 2026 the map centres on the object, not
// on the point a quarter of a century of precession away from it.
TEST_F(LookAtTest, TheMapCentresOnTheJ2000PlaceCarriedToTheMapDate) {
  const double arcmin = M_PI / 180 / 60;
  struct Case {
    const char* name;
    LaunchOptions::SkyPoint j2000;  // degrees
  };
  const Case cases[] = {
      {"M81", {148.888221, 69.065295}},
      {"Polaris", {37.954561, 89.264109}},
      {"M44", {130.1, 19.666667}},
      {"M3", {205.548417, 28.377278}},
  };
  MainViewController& c = launch();
  ASSERT_NE(c.skyview(), nullptr);
  // Read after the launch, so that the expected places are worked out for the same date as the
  // map's, which comes from the manual clock.
  const double jd = TimeManager::sharedManager().julianDate();
  ASSERT_NEAR(jd, 2461120.4, 0.1);  // 2026-03-20
  // A narrow field: the map centres on any object well above the horizon.
  ProjectionManager::sharedManager().setFov(float(10 * M_PI / 180));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double ra = k.j2000.rightAscension * M_PI / 180, de = k.j2000.declination * M_PI / 180;
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, lookAtMapSearch(k.j2000));
    // The centre is read straight after the post without turning the loop, so the search has to
    // move the map before post() returns.
    const RaDec centre = ProjectionManager::sharedManager().eyeViewEq();
    // Half an arc minute is 30 arc seconds, which leaves room for the nutation that the
    // calculation omits. The second limit shows that the map really moved away from the J2000
    // place: theta alone is nearly 9 arc minutes at this date, so even Polaris, close to the pole,
    // clears 5.
    EXPECT_LT(testing::separation(centre, precessedFromJ2000(ra, de, jd)), 0.5 * arcmin);
    EXPECT_GT(testing::separation(centre, {float(ra), float(de)}), 5 * arcmin) << "the place was taken as one of date";
  }
}

}  // namespace
}  // namespace velmora
