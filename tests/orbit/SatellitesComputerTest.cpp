// The satellites computer over element files written by the test. Look angles,
// ground points and passes are checked against an independent computation: the
// orbit library's verified propagation (inertial, true equator and mean equinox)
// turned into an Earth-fixed frame by ERFA's sidereal time and seen from an
// observer placed on ERFA's ellipsoid.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../ephemeris/SolarTestSupport.h"
#include "ephemeris/SolarSystemComputer.h"
#include "formats/SatelliteRecord.h"
#include "orbit/SatellitesComputer.h"
#include "orbit/cOrbit.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::testing;
using OrbitLib::cEci;
using OrbitLib::cElementSet;
using OrbitLib::cOrbit;
using OrbitLib::cVector;

namespace {

constexpr double kDeg = 180.0 / M_PI;
constexpr double kKmPerAU = 1.495978707e8;

// The space station, 2008 day 264 (a widely published element set).
const char* kIssName = "ISS (ZARYA)";
const char* kIss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const char* kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
// A geostationary satellite (one revolution a day, e = 0).
const char* kGeo1 = "1 28884U 05041A   08264.50000000 -.00000100  00000-0  00000-0 0  9990";
const char* kGeo2 = "2 28884   0.0200  90.0000 0001000 270.0000 100.0000  1.00270000 10000";

std::string fixed(const char* line) {
  std::string s(line);
  s.resize(68);
  int sum = 0;
  for (char c : s) sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
  return s + static_cast<char>('0' + sum % 10);
}

SatelliteRecord record(const std::string& name, const std::string& l1, const std::string& l2) {
  SatelliteRecord r;
  r.name = name;
  r.line1 = l1;
  r.line2 = l2;
  r.internationalDesignator = "1998-067A";
  r.noradCatalogNumber = l1.substr(2, 5);
  r.ownership = "ISS";
  r.launchDate = "1998-11-20";
  r.launchSite = "TYMSC";
  r.orbitalPeriod = 91.6f;
  r.inclination = 51.64f;
  r.apogeeAltitude = 360.f;
  r.perigeeAltitude = 350.f;
  r.radarCrossSection = 402.4f;
  return r;
}

// Records 0 ISS, 1 geostationary, 2 broken element lines (bad checksum), plus
// `trailing` extra bytes that make no record.
void writeElements(const std::string& folder, std::size_t trailing = 0) {
  std::vector<uint8_t> bytes;
  std::string broken = kIss2;
  broken[20] = '9';  // the checksum no longer matches
  for (const SatelliteRecord& r :
       {record(kIssName, kIss1, kIss2), record("GEO", fixed(kGeo1), fixed(kGeo2)), record("BROKEN", kIss1, broken)}) {
    std::vector<uint8_t> b = r.encode();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  bytes.resize(bytes.size() + trailing, 0xAB);
  writeBytes(folder + "/satellitesElements.bin", bytes);
}

void setPlace(double latitude, double longitude) {
  Value::Dictionary place{{"Latitude", latitude}, {"Longitude", longitude}};
  SettingsManager::sharedManager().setObject("GeolocationManager_presentLocation", Value(std::move(place)));
}

Date dateOf(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
  return static_cast<double>(timegm(&t)) - kUnixEpochOffset;
}

using velmora::testing::LogCapture;

// ---- the independent computation ------------------------------------------------

struct Look {
  double az, el, range;     // degrees, degrees, km
  double lat, lon, height;  // degrees (longitude 0..360), km
  cVector position;         // km, inertial
};

struct Reference {
  explicit Reference(std::string l1 = kIss1, std::string l2 = kIss2) : set(kIssName, l1, l2), orbit(set) {}
  cElementSet set;
  cOrbit orbit;

  double minutes(Date date) const { return (2451910.5 + date / 86400.0 - orbit.epoch().date()) * 1440.0; }

  Look look(Date date, double latitude, double longitude) {
    cEci eci;
    EXPECT_EQ(orbit.position(minutes(date), eci), OrbitLib::OrbitError::None);
    const cVector& p = eci.position();
    // Inertial (true equator, mean equinox) to Earth-fixed: a rotation by the
    // Greenwich mean sidereal time.
    double rot[3][3], fixedKm[3], inertial[3] = {p.m_x, p.m_y, p.m_z};
    eraIr(rot);
    eraRz(eraGmst82(2451910.5, date / 86400.0), rot);
    eraRxp(rot, inertial, fixedKm);
    double site[3];
    EXPECT_EQ(eraGd2gc(1, longitude / kDeg, latitude / kDeg, 0.0, site), 0);
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = fixedKm[i] - site[i] / 1000.0;
    const double sl = std::sin(latitude / kDeg), cl = std::cos(latitude / kDeg);
    const double so = std::sin(longitude / kDeg), co = std::cos(longitude / kDeg);
    const double east = -so * d[0] + co * d[1];
    const double north = -sl * co * d[0] - sl * so * d[1] + cl * d[2];
    const double up = cl * co * d[0] + cl * so * d[1] + sl * d[2];
    Look l;
    l.az = std::atan2(east, north) * kDeg;
    if (l.az < 0) l.az += 360.0;
    l.el = std::atan2(up, std::hypot(east, north)) * kDeg;
    l.range = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double metres[3] = {fixedKm[0] * 1000.0, fixedKm[1] * 1000.0, fixedKm[2] * 1000.0}, elong, phi, h;
    EXPECT_EQ(eraGc2gd(1, metres, &elong, &phi, &h), 0);
    l.lat = phi * kDeg;
    l.lon = std::fmod(elong * kDeg + 360.0, 360.0);
    l.height = h / 1000.0;
    l.position = p;
    return l;
  }
};

double azimuthDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

std::vector<float> floats(const Value& data) {
  std::vector<float> out(data.data().size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), data.data().data(), out.size() * sizeof(float));
  return out;
}

class SatellitesComputerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeElements(folders.bundle());
    setPlace(kLatitude, kLongitude);
    clock = std::make_shared<ManualClock>(kNow);
    Clock::setCurrent(clock);
  }
  void TearDown() override { Clock::setCurrent(nullptr); }

  static constexpr double kLatitude = 48.8566, kLongitude = 2.3522;  // Paris
  // 2008-09-20 18:00 UTC, half a day after the ISS epoch.
  const Date kNow = dateOf(2008, 9, 20, 18, 0, 0);
  IsolatedFolders folders;
  std::shared_ptr<ManualClock> clock;
};

// ---- dates ---------------------------------------------------------------------

TEST(SatellitesDates, EpochNumbersAndMinutes) {
  struct Case {
    double epoch;
    Date date;
  } cases[] = {
      {24001.5, dateOf(2024, 1, 1, 12, 0, 0)},
      {24060.0, dateOf(2024, 2, 29, 0, 0, 0)},
      {98365.25, dateOf(1998, 12, 31, 6, 0, 0)},
      {56001.0, dateOf(2056, 1, 1, 0, 0, 0)},  // the last year of the 21st century's two digits
      {57001.0, dateOf(1957, 1, 1, 0, 0, 0)},
      {8264.51782528, dateOf(2008, 9, 20, 12, 25, 40)},  // 0.5042 s dropped
      {23366.0, dateOf(2024, 1, 1, 0, 0, 0)},            // day numbers run on past the year's end
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SatellitesComputer::dateForEpoch(c.epoch), c.date) << c.epoch;
  EXPECT_TRUE(std::isnan(SatellitesComputer::dateForEpoch(std::nan(""))));
  EXPECT_TRUE(std::isnan(SatellitesComputer::dateForEpoch(-1.0)));

  // Minutes count from the epoch with its fraction of a second.
  const Date d = dateOf(2008, 9, 20, 12, 25, 40);
  EXPECT_NEAR(SatellitesComputer::minutesOfDate(d, 8264.51782528), -(0.51782528 * 86400.0 - 44740.0) / 60.0, 1e-7);
  EXPECT_NEAR(SatellitesComputer::minutesOfDate(dateOf(2024, 1, 2, 12, 0, 0), 24001.5), 1440.0, 1e-9);
}

// ---- present position ----------------------------------------------------------

TEST_F(SatellitesComputerTest, DescriptionAndLookAnglesAgreeWithTheIndependentFrames) {
  SatellitesComputer computer;
  Reference reference;
  // Over a day, every 37 minutes, at the moments when the satellite stands at
  // least 1 degree from the zenith (where the azimuth is undefined).
  int checked = 0;
  for (double minutes = 0; minutes < 1440; minutes += 37) {
    const Date date = kNow + minutes * 60.0;
    clock->setNow(date);
    Value s = computer.satellitesElementsForIndex(0);
    ASSERT_TRUE(s.isDictionary());
    Look l = reference.look(date, kLatitude, kLongitude);
    if (l.el > 89) continue;
    ++checked;
    EXPECT_NEAR(s["alt"].toDouble(), l.el, 0.01) << minutes;
    EXPECT_LT(azimuthDifference(s["az"].toDouble(), l.az), 0.01 / std::max(std::cos(l.el / kDeg), 0.05)) << minutes;
    EXPECT_NEAR(s["range"].toDouble(), l.range, 0.05) << minutes;
    EXPECT_NEAR(s["lat"].toDouble(), l.lat, 0.01) << minutes;
    EXPECT_LT(azimuthDifference(s["lon"].toDouble(), l.lon), 0.01) << minutes;
    EXPECT_NEAR(s["height"].toDouble(), l.height, 0.05) << minutes;
    EXPECT_NEAR(s["speed"].toDouble(), 7.7, 0.1);
    EXPECT_NEAR(s["visibilityAngle"].toDouble(), std::acos(6400.0 / (6400.0 + s["height"].toDouble())) * kDeg, 1e-3);
    EXPECT_GE(s["lon"].toDouble(), 0.0);
    EXPECT_LT(s["lon"].toDouble(), 360.0);
  }
  EXPECT_GT(checked, 30);

  clock->setNow(kNow);
  Value s = computer.satellitesElementsForIndex(0);
  EXPECT_EQ(s.dictionary().keys(), (std::vector<std::string>{"name",
                                                             "line1",
                                                             "line2",
                                                             "internationalDesignator",
                                                             "noradCatalogNumber",
                                                             "ownership",
                                                             "launchDate",
                                                             "launchSite",
                                                             "decayDate",
                                                             "orbitalPeriod",
                                                             "inclination",
                                                             "apogeeAltitude",
                                                             "perigeeAltitude",
                                                             "radarCrossSection",
                                                             "kind",
                                                             "index",
                                                             "epoch",
                                                             "lat",
                                                             "lon",
                                                             "height",
                                                             "az",
                                                             "alt",
                                                             "range",
                                                             "rangeRate",
                                                             "speed",
                                                             "visibilityAngle"}));
  EXPECT_EQ(s["name"].string(), kIssName);
  EXPECT_EQ(s["line2"].string(), kIss2);
  EXPECT_EQ(s["noradCatalogNumber"].string(), "25544");
  EXPECT_EQ(s["decayDate"].string(), "");
  EXPECT_FLOAT_EQ(static_cast<float>(s["radarCrossSection"].toDouble()), 402.4f);
  EXPECT_EQ(s["kind"].string(), "Sat");
  EXPECT_EQ(s["index"].toInteger(), 0);
  EXPECT_TRUE(s["epoch"].isDate());
  EXPECT_DOUBLE_EQ(s["epoch"].dateValue(), dateOf(2008, 9, 20, 12, 25, 40));
  // The range rate is the derivative of the range.
  clock->setNow(kNow + 1.0);
  const double later = computer.satellitesElementsForIndex(0)["range"].toDouble();
  clock->setNow(kNow - 1.0);
  const double earlier = computer.satellitesElementsForIndex(0)["range"].toDouble();
  EXPECT_NEAR(s["rangeRate"].toDouble(), (later - earlier) / 2.0, 0.02);
}

TEST_F(SatellitesComputerTest, FollowsThePresentLocationWhenItChanges) {
  SatellitesComputer computer;
  Reference reference;
  EXPECT_NEAR(computer.satellitesElementsForIndex(0)["alt"].toDouble(), reference.look(kNow, kLatitude, kLongitude).el,
              0.01);
  setPlace(-33.87, 151.21);  // Sydney, the same computer
  Value s = computer.satellitesElementsForIndex(0);
  Look sydney = reference.look(kNow, -33.87, 151.21);
  EXPECT_NEAR(s["alt"].toDouble(), sydney.el, 0.01);
  EXPECT_LT(azimuthDifference(s["az"].toDouble(), sydney.az), 0.02);
  EXPECT_FLOAT_EQ(computer.observerLatitude(), -33.87f);
  EXPECT_FLOAT_EQ(computer.observerLongitude(), 151.21f);
}

TEST_F(SatellitesComputerTest, UnreadableSatellitesGiveALogLineAndNothing) {
  SatellitesComputer computer;
  {
    LogCapture log;
    EXPECT_TRUE(computer.satellitesElementsForIndex(2).isNull());  // broken element lines
    EXPECT_TRUE(log.contains("BROKEN"));
  }
  {
    LogCapture log;
    EXPECT_TRUE(computer.satellitesElementsForIndex(3).isNull());  // past the three records
    EXPECT_TRUE(computer.geographicTrajectory(7, kNow, 1).isNull());
    EXPECT_TRUE(computer.computeNextPasses(0xFFFFFFFFu).isNull());
    EXPECT_TRUE(log.contains("past the 3 records"));
  }
  // Trailing bytes that make no whole record hold no satellite.
  writeElements(folders.bundle(), 255);
  EXPECT_TRUE(computer.satellitesElementsForIndex(3).isNull());
  EXPECT_TRUE(computer.satellitesElementsForIndex(0).isDictionary());

  std::filesystem::remove(folders.bundle() + "/satellitesElements.bin");
  LogCapture log;
  EXPECT_TRUE(computer.satellitesElementsForIndex(0).isNull());
  EXPECT_TRUE(computer.altitudeTrajectory(0, kNow, 1).isNull());
  EXPECT_TRUE(log.contains("Warning, the satellitesElements.bin file has not been found"));
  EXPECT_TRUE(computer.visibleSatellites({Value(0)}).isNull());
}

TEST_F(SatellitesComputerTest, VisibleSatellitesOnePerIndex) {
  SatellitesComputer computer;
  Reference reference;
  // A moment when the station is up over Paris, found by the independent computation.
  Date up = kNow;
  while (reference.look(up, kLatitude, kLongitude).el < 5) up += 30;
  clock->setNow(up);
  Value v = computer.visibleSatellites({Value(0), Value(1), Value(2), Value(3), Value(-1), Value(0)});
  ASSERT_TRUE(v.isArray());
  ASSERT_EQ(v.size(), 6u);
  EXPECT_TRUE(v[0].toBool());
  EXPECT_EQ(v[1].toBool(), Reference(fixed(kGeo1), fixed(kGeo2)).look(up, kLatitude, kLongitude).el > 0);
  EXPECT_FALSE(v[2].toBool());  // broken lines
  EXPECT_FALSE(v[3].toBool());  // past the records
  EXPECT_FALSE(v[4].toBool());
  EXPECT_TRUE(v[5].toBool());
  clock->setNow(up + 1800);  // half an hour later the station is gone
  EXPECT_FALSE(computer.visibleSatellites({Value(0)})[0].toBool());
  Value none = computer.visibleSatellites({});
  EXPECT_TRUE(none.isArray());
  EXPECT_EQ(none.size(), 0u);
}

// ---- tracks ----------------------------------------------------------------------

TEST_F(SatellitesComputerTest, TrackOfTwoRevolutions) {
  SatellitesComputer computer;
  Reference reference;
  const double step = 1440.0 / 15.72125391 / 360.0;  // minutes
  Value ground = computer.geographicTrajectory(0, kNow, 2);
  ASSERT_TRUE(ground.isDictionary());
  EXPECT_EQ(ground["nbPoints"].toInteger(), 720);
  std::vector<float> lat = floats(ground["latitudes"]), lon = floats(ground["longitudes"]),
                     height = floats(ground["altitudes"]);
  ASSERT_EQ(lat.size(), 720u);
  ASSERT_EQ(lon.size(), 720u);
  ASSERT_EQ(height.size(), 720u);
  Value sky = computer.altitudeTrajectory(0, kNow, 2);
  std::vector<float> el = floats(sky["altitudes"]), az = floats(sky["azimuths"]);
  ASSERT_EQ(sky["nbPoints"].toInteger(), 720);
  ASSERT_EQ(el.size(), 720u);
  for (int k : {0, 1, 90, 359, 360, 500, 719}) {
    Look l = reference.look(kNow + k * step * 60.0, kLatitude, kLongitude);
    EXPECT_NEAR(lat[k], l.lat, 0.01) << k;
    EXPECT_LT(azimuthDifference(lon[k], l.lon), 0.01) << k;
    EXPECT_NEAR(height[k], l.height, 0.05) << k;
    EXPECT_NEAR(el[k], l.el, 0.01) << k;
    EXPECT_LT(azimuthDifference(az[k], l.az), 0.05) << k;
  }
  // One revolution later the station is back at nearly the same latitude,
  // 22 to 24 degrees further west as the Earth turned beneath it.
  EXPECT_NEAR(lat[360], lat[0], 0.5);
  double shift = std::fmod(lon[0] - lon[360] + 360.0, 360.0);
  EXPECT_GT(shift, 22.0);
  EXPECT_LT(shift, 24.0);
  for (float l : lat) EXPECT_LE(std::fabs(l), 52.0f);

  Value empty = computer.geographicTrajectory(0, kNow, 0);
  EXPECT_EQ(empty["nbPoints"].toInteger(), 0);
  EXPECT_EQ(empty["latitudes"].data().size(), 0u);
  EXPECT_EQ(computer.altitudeTrajectory(0, kNow, -3)["nbPoints"].toInteger(), 0);
}

// ---- passes ----------------------------------------------------------------------

TEST_F(SatellitesComputerTest, NextPassesAgreeWithTheIndependentRiseAndSet) {
  SatellitesComputer computer;
  Reference reference;
  Value passes = computer.computeNextPasses(0);
  ASSERT_TRUE(passes.isArray());
  const double step = 1440.0 / 15.72125391 / 360.0 * 60.0;  // seconds
  const Date end = kNow + 3599 * step;

  // The independent passes: the rise and set instants refined by bisection on
  // ERFA-frame elevations, for the rises inside the searched ten revolutions.
  auto elevation = [&](Date d) { return reference.look(d, kLatitude, kLongitude).el; };
  auto crossing = [&](Date a, Date b) {
    for (int i = 0; i < 40; ++i) {
      Date m = (a + b) / 2;
      ((elevation(m) > 0) == (elevation(a) > 0) ? a : b) = m;
    }
    return (a + b) / 2;
  };
  struct Pass {
    Date rise, set;
  };
  std::vector<Pass> expected;
  bool startsUp = elevation(kNow) > 0;
  for (Date d = kNow; d + 10 < end; d += 10) {
    if (elevation(d) <= 0 && elevation(d + 10) > 0) expected.push_back({crossing(d, d + 10), 0});
    if (elevation(d) > 0 && elevation(d + 10) <= 0 && !expected.empty() && expected.back().set == 0)
      expected.back().set = crossing(d, d + 10);
  }
  if (!expected.empty() && expected.back().set == 0) expected.pop_back();  // still up at the end
  ASSERT_FALSE(startsUp);
  ASSERT_GE(expected.size(), 3u);
  ASSERT_EQ(passes.size(), expected.size());

  Date previousRise = kNow;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Value& p = passes[i];
    SCOPED_TRACE(i);
    // Times are quantised to the step: the first step above the horizon and the first below.
    const Date rise = p["risingDate"].dateValue();
    EXPECT_GE(rise, expected[i].rise - 0.5);
    EXPECT_LE(rise, expected[i].rise + step + 0.5);
    const Date set = rise + p["visibilityTime"].toDouble();
    EXPECT_GE(set, expected[i].set - 0.5);
    EXPECT_LE(set, expected[i].set + step + 0.5);
    EXPECT_GT(rise, previousRise);
    previousRise = rise;

    std::vector<float> alt = floats(p["altitudes"]), az = floats(p["azimuths"]);
    ASSERT_EQ(alt.size(), az.size());
    ASSERT_EQ(alt.size(), static_cast<std::size_t>(std::lround(p["visibilityTime"].toDouble() / step)));
    EXPECT_LT(alt.back(), 0.0f);  // the first step below the horizon closes the pass
    float highest = -99;
    for (std::size_t k = 0; k < alt.size(); ++k) {
      Look l = reference.look(rise + (k + 1) * step, kLatitude, kLongitude);
      EXPECT_NEAR(alt[k], l.el, 0.01) << k;
      highest = std::max(highest, alt[k]);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(p["maxAltitude"].toDouble()), highest);
    EXPECT_GE(p["azimuthForMaxAltitude"].toDouble(), 0.0);
    EXPECT_LT(p["azimuthForMaxAltitude"].toDouble(), 360.0);
    EXPECT_GT(p["sunAzimuth"].toDouble(), -180.0);
    EXPECT_LE(p["sunAzimuth"].toDouble(), 180.0);
    EXPECT_EQ(p["sunlit"].data().size(), alt.size());
  }
}

TEST_F(SatellitesComputerTest, SunAtTheRiseAndTheSatellitesSunlight) {
  SatellitesComputer computer;
  Reference reference;
  Value passes = computer.computeNextPasses(0);
  ASSERT_GE(passes.size(), 3u);
  const double step = 1440.0 / 15.72125391 / 360.0 * 60.0;
  int dark = 0, lit = 0;
  for (const Value& p : passes.array()) {
    const Date rise = p["risingDate"].dateValue();
    // The Sun's altitude and azimuth at the rise, from ERFA: the geocentric
    // apparent Sun (aberration, light time) on the true equator, at the
    // apparent sidereal time (parallax and refraction below 0.01 degrees).
    double jd = 2451910.5 + rise / 86400.0;
    double tt = jd + SolarSystemComputer::deltaT(jd) / 86400.0;
    double pvh[2][3], pvb[2][3];
    eraEpv00(tt, 0, pvh, pvb);
    double sunGcrs[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
    double rnpb[3][3];
    eraPnm80(tt, 0, rnpb);
    double sun[3];
    eraRxp(rnpb, sunGcrs, sun);
    double ra, dec;
    eraC2s(sun, &ra, &dec);
    double ha = eraGst94(jd, 0) + kLongitude / kDeg - ra, az, alt;
    eraHd2ae(ha, dec, kLatitude / kDeg, &az, &alt);
    EXPECT_NEAR(p["sunAltitude"].toDouble(), alt * kDeg, 0.02);
    double expectedAz = az * kDeg > 180 ? az * kDeg - 360 : az * kDeg;
    EXPECT_LT(azimuthDifference(p["sunAzimuth"].toDouble(), expectedAz), 0.05 / std::cos(alt));

    // The satellite's sunlight at each step against the Earth's shadow
    // computed with the same Sun, as a cylinder-free angle test.
    const Value& sunlit = p["sunlit"];
    for (std::size_t k = 0; k < sunlit.data().size(); ++k) {
      Look l = reference.look(rise + (k + 1) * step, kLatitude, kLongitude);
      cVector s(sun[0] * kKmPerAU, sun[1] * kKmPerAU, sun[2] * kKmPerAU);
      EXPECT_EQ(sunlit.data()[k] != 0, SatellitesComputer::isSunlit(l.position, s)) << k;
      (sunlit.data()[k] ? lit : dark)++;
    }
    bool anyLit = false;
    std::vector<float> alt2 = floats(p["altitudes"]);
    for (std::size_t k = 0; k < alt2.size(); ++k) anyLit = anyLit || (sunlit.data()[k] && alt2[k] > 0);
    EXPECT_EQ(p["visible"].toBool(), anyLit && p["sunAltitude"].toDouble() < -6.0);
  }
  // Passes of a September evening over Paris: the station is seen both in
  // sunlight and entering the Earth's shadow.
  EXPECT_GT(lit, 0);
  EXPECT_GT(dark, 0);
}

// The Sun of each pass is the one the solar-system computer gives for the same instant
// at the place the sky shows: the stored present place, or, before any place is stored,
// the default one (Paris), never latitude 0. On a December afternoon at Paris the Sun
// stays below 19 degrees and has set (15:55 UTC) before the evening passes.
TEST_F(SatellitesComputerTest, PassSunIsTheObserversOwn) {
  clock->setNow(dateOf(2008, 12, 13, 12, 0, 0));
  const Date sunset = dateOf(2008, 12, 13, 15, 56, 0);
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored place" : "no place stored yet");
    if (!stored) SettingsManager::sharedManager().removeObjectForKey("GeolocationManager_presentLocation");
    SatellitesComputer computer;
    Value passes = computer.computeNextPasses(0);
    ASSERT_GE(passes.size(), 3u);
    // The solar-system computer at the place the sky is computed for.
    const StoredPlace place = GeolocationManager::storedPresentPlaceOrDefault();
    SolarSystemComputer sun(1);
    sun.setObserverPlace(ObserverPlace{place.longitude, place.latitude});
    sun.computesAll();
    sun.setAllBodiesActive(false);
    sun.setSolarSystemBody(0, true);
    int evening = 0;
    for (const Value& p : passes.array()) {
      const Date rise = p["risingDate"].dateValue();
      const double jd = 2451910.5 + rise / 86400.0;  // the instant itself (UT)
      sun.computeFromJDStart(jd, jd, false);
      EXPECT_NEAR(p["sunAltitude"].toDouble(), sun.altOfBody(0)[0] * kDeg, 0.1) << rise;
      EXPECT_LT(p["sunAltitude"].toDouble(), 19.0) << rise;
      if (rise > sunset && rise < sunset + 6 * 3600) {
        ++evening;
        EXPECT_LT(p["sunAltitude"].toDouble(), 0.0) << rise;
      }
    }
    EXPECT_GT(evening, 0) << "no evening pass to check";
  }
}

TEST(SatellitesShadow, EarthShadowGeometry) {
  const double au = 1.495978707e8;
  const cVector sun(au, 0, 0);
  struct Case {
    cVector satellite;
    bool sunlit;
    const char* what;
  } cases[] = {
      {cVector(6778, 0, 0), true, "between the Earth and the Sun"},
      {cVector(0, 6778, 0), true, "over the terminator"},
      {cVector(-6778, 0, 0), false, "low, opposite the Sun"},
      {cVector(-6778, 6000, 0), false, "low, inside the shadow's edge"},
      {cVector(-6778, 6500, 0), true, "low, just outside the shadow"},
      {cVector(-42164, 0, 0), false, "geostationary, in the shadow at an equinox"},
      {cVector(-42164, 0, 7000), true, "geostationary, above the shadow"},
      {cVector(-6000, 0, 0), false, "below the surface"},
  };
  for (const Case& c : cases) EXPECT_EQ(SatellitesComputer::isSunlit(c.satellite, sun), c.sunlit) << c.what;
}

TEST_F(SatellitesComputerTest, PassesAtTheStartAndOfAGeostationarySatellite) {
  SatellitesComputer computer;
  Reference reference;
  Date up = kNow;
  while (reference.look(up, kLatitude, kLongitude).el < 5) up += 30;
  clock->setNow(up);
  Value passes = computer.computeNextPasses(0);
  ASSERT_GE(passes.size(), 1u);
  // The visibility under way at the start gives no pass: the first rises after it set.
  Date set = up;
  while (reference.look(set, kLatitude, kLongitude).el > 0) set += 10;
  EXPECT_GT(passes[0]["risingDate"].dateValue(), set);

  Value geo = computer.computeNextPasses(1);
  ASSERT_TRUE(geo.isArray());
  EXPECT_EQ(geo.size(), 0u);
}

// ---- refresh ---------------------------------------------------------------------

struct CountingDelegate : SatellitesComputerDelegate {
  void satellitesComputer(SatellitesComputer&, const Value& satellite) override {
    ++calls;
    last = satellite;
  }
  int calls = 0;
  Value last;
};

TEST_F(SatellitesComputerTest, RefreshEverySecondUntilStopped) {
  SatellitesComputer computer;
  CountingDelegate delegate;
  RunLoop& loop = RunLoop::main();
  EXPECT_EQ(computer.updateSatelliteIndex(), SatellitesComputer::kNoSatellite);
  computer.sendUpdateForSatelliteIndex(1, &delegate);
  computer.sendUpdateForSatelliteIndex(0, &delegate);  // replaces the first: one timer
  loop.runFor(0);
  EXPECT_EQ(delegate.calls, 0);
  clock->advance(1.0);
  loop.runFor(0);
  EXPECT_EQ(delegate.calls, 1);
  EXPECT_EQ(delegate.last["index"].toInteger(), 0);
  EXPECT_DOUBLE_EQ(delegate.last["alt"].toDouble(),
                   computer.satellitesElementsForIndex(0)["alt"].toDouble());  // at the clock's present
  clock->advance(1.0);
  loop.runFor(0);
  EXPECT_EQ(delegate.calls, 2);
  computer.stopUpdates();
  EXPECT_FALSE(computer.isUpdating());
  EXPECT_EQ(computer.updateSatelliteIndex(), 0u);  // index and delegate stay
  EXPECT_EQ(computer.delegate(), &delegate);
  clock->advance(5.0);
  loop.runFor(0);
  EXPECT_EQ(delegate.calls, 2);

  // A computer that goes away takes its timer with it.
  {
    SatellitesComputer other;
    other.sendUpdateForSatelliteIndex(0, &delegate);
  }
  clock->advance(1.0);
  loop.runFor(0);
  EXPECT_EQ(delegate.calls, 2);
}

}  // namespace
