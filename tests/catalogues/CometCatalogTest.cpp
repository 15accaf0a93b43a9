// The comet catalogue over element files written by the test; places checked
// against ERFA with the comet's orbit solved here independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../ephemeris/SolarTestSupport.h"
#include "CatalogTestSupport.h"
#include "ErfaSky.h"
#include "catalogues/CometCatalog.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// An Encke-like orbit with its perihelion two weeks after the map date, so that
// the comet moves fast and close to the Sun.
CometV2 ellipticComet() {
  CometV2 c;
  c.code = "2P";
  c.name = "Encke";
  c.elementsDate = 2461400.5;
  c.semiMajorAxis = 2.2091404;
  c.eccentricity = 0.8502196;
  // Perihelion distance follows from the two elements above as a(1 - e), here 2.2091404 *
  // 0.1497804, about 0.331 au, so the record stays consistent if either is edited.
  c.perihelionDistance = c.semiMajorAxis * (1 - c.eccentricity);
  c.inclination = 11.94524 * kDeg;
  c.ascendingNode = 334.75006 * kDeg;
  c.perihelionArgument = 186.23352 * kDeg;
  c.perihelionDate = 2461400.5;
  // Kepler's third law with the semi-major axis in au gives the period in days, about 1199 here.
  // ellipticPlace divides a difference of Julian dates by it, so the unit must stay days.
  c.period = std::pow(c.semiMajorAxis, 1.5) * 365.2568984;
  c.gamma = (1 - c.eccentricity) / (1 + c.eccentricity);
  c.absoluteMagnitude = 21.5;  // faint: outside the tested ranges
  c.heliocentricFactor = 15;
  c.distanceFactor = 5;
  return c;
}

CometV2 withMagnitude(const char* code, double magnitude) {
  CometV2 c = ellipticComet();
  c.code = code;
  c.name = std::string("Magnitude ") + code;
  c.absoluteMagnitude = magnitude;
  // With both factors at zero the distance terms vanish, so the computed magnitude equals the
  // absolute one at whatever date and place the test runs. The orbit stays that of ellipticComet.
  c.heliocentricFactor = c.distanceFactor = 0;
  return c;
}

// Heliocentric ecliptic J2000 place of an elliptic comet at tt, solved here.
std::array<double, 3> ellipticPlace(const CometV2& c, double tt) {
  // Mean anomaly in radians, negative before perihelion: at the map date, 13.875 days early, it is
  // about -0.073.
  const double M = 2 * M_PI * (tt - c.perihelionDate) / c.period;
  double E = M;
  // Newton's method on Kepler's equation E - e sin E = M, with a fixed count of steps instead of a
  // convergence test. The divisor is at least 1 - e, so it can't reach zero while the orbit is
  // elliptic.
  for (int i = 0; i < 50; ++i) E -= (E - c.eccentricity * std::sin(E) - M) / (1 - c.eccentricity * std::cos(E));
  const double x = c.semiMajorAxis * (std::cos(E) - c.eccentricity);
  const double y = c.semiMajorAxis * std::sqrt(1 - c.eccentricity * c.eccentricity) * std::sin(E);
  // atan2 gives the true anomaly in the right quadrant; adding the perihelion argument turns it
  // into the angle from the ascending node, which the rotation below expects.
  const double r = std::hypot(x, y), u = std::atan2(y, x) + c.perihelionArgument;
  const double O = c.ascendingNode, i = c.inclination;
  return {r * (std::cos(O) * std::cos(u) - std::sin(O) * std::sin(u) * std::cos(i)),
          r * (std::sin(O) * std::cos(u) + std::cos(O) * std::sin(u) * std::cos(i)), r * std::sin(u) * std::sin(i)};
}

// Writes five records before each test body builds its catalogue, and holds the map time and
// observer fixed meanwhile.
class CometCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    // The order here sets the indexes the tests use: 0 is 2P, 1 is M5, 2 is M0, 3 is M999 and 4 is
    // M10.
    writeComets(folders.bundle(), {ellipticComet(), withMagnitude("M5", 5.0), withMagnitude("M0", 0.0),
                                   withMagnitude("M999", 9.99), withMagnitude("M10", 10.0)});
  }
  IsolatedFolders folders;
  // Replaces the default observer; the reference place must be computed with the same kSantiago
  // coordinates.
  FixedMapTime time{k2026Dec12, kSantiago};
};

}  // namespace

TEST_F(CometCatalogTest, CometAtMapTimeMatchesIndependentPlace) {
  CometCatalog catalog;
  Value comet = catalog.cometForIndex(0);
  ASSERT_TRUE(comet.isDictionary());
  // Compared as an ordered list, so reordering the keys fails the test just as a missing key does.
  EXPECT_EQ(comet.dictionary().keys(),
            (std::vector<std::string>{"index", "rightAscension", "declination", "azimuth", "altitude", "magnitude",
                                      "distance", "code", "name", "inclination", "eccentricity", "period",
                                      "elementsDate", "kind"}));
  EXPECT_EQ(comet["kind"].string(), "K");
  EXPECT_EQ(comet["code"].string(), "2P");
  // The dictionary's azimuth has the opposite sign to the one held by the catalogue's computer.
  EXPECT_FLOAT_EQ(static_cast<float>(comet["azimuth"].toDouble()), -catalog.cometsSystemComputer().cometAz()[0]);

  const CometV2 c = ellipticComet();
  // 818737200 s is 9476.125 days, which gives JD 2461386.625, or 03:00 UTC.
  const double jdUtc = 2451910.5 + k2026Dec12 / 86400.0;
  ErfaPlace ref = erfaPlace(fromHeliocentricEcliptic([&](double tt) { return ellipticPlace(c, tt); }), jdUtc,
                            kSantiago.longitude, kSantiago.latitude);
  const double arcsec = kDeg / 3600.0;
  // Scaling by the cosine of the declination turns a right ascension difference into an angle on
  // the sky, so the tolerance means the same at any declination.
  EXPECT_NEAR(wrapDifference(comet["rightAscension"].toDouble(), ref.ra) * std::cos(ref.de), 0, 20 * arcsec);
  EXPECT_NEAR(comet["declination"].toDouble(), ref.de, 20 * arcsec);
  EXPECT_NEAR(comet["altitude"].toDouble(), ref.alt, 30 * arcsec);
  EXPECT_NEAR(wrapDifference(comet["azimuth"].toDouble(), ref.az) * std::cos(ref.alt), 0, 30 * arcsec);
  EXPECT_NEAR(comet["distance"].toDouble(), ref.distance, 1e-4);
  const double r = std::hypot(ellipticPlace(c, ttFromUtc(jdUtc))[0], ellipticPlace(c, ttFromUtc(jdUtc))[1],
                              ellipticPlace(c, ttFromUtc(jdUtc))[2]);
  // Absolute magnitude plus one term for the distance to the Sun and one for the distance to the
  // observer. With r near 0.49 au the first term is about -4.6, which brightens 21.5 to about 16.9
  // before the second is added.
  EXPECT_NEAR(comet["magnitude"].toDouble(), 21.5 + 15 * std::log10(r) + 5 * std::log10(ref.distance), 0.01);
}

TEST_F(CometCatalogTest, TitlesAndMagnitudeRanges) {
  CometCatalog catalog;
  // Mixes valid and invalid indexes out of order: the answer keeps one entry per request, in
  // request order, with an empty dictionary for a refused index.
  Value::Array titles = catalog.cometsTitlesForIndexes({3, 0, 42, -1});
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[0]["name"].string(), "M999");  // the designation
  EXPECT_EQ(titles[0]["explainText"].string(), "Magnitude M999");
  EXPECT_EQ(titles[0]["index"].toInteger(), 3);
  EXPECT_NEAR(titles[0]["magnitude"].toDouble(), 9.99, 1e-5);
  Value comet = catalog.cometForIndex(0);
  EXPECT_EQ(titles[1]["visibleToObserver"].toBool(), comet["altitude"].toDouble() >= 0);
  EXPECT_TRUE(titles[2].dictionary().empty());  // no such record
  EXPECT_TRUE(titles[3].dictionary().empty());

  struct Case {
    double lower, upper;
    std::vector<uint32_t> expected;
  } cases[] = {
      {5, 10, {1, 3}},  // lower bound inclusive, upper exclusive
      {-5, 5, {}},      // magnitude exactly 0 is never listed
      {-5, 5.0001, {1}},
      {9.98, 10.01, {3, 4}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(catalog.cometsIndexesForMagnitude(k.lower, k.upper), k.expected) << k.lower << ".." << k.upper;
  // Ranges apply to the computed magnitude, not the stored 21.5: a narrow window around the value
  // from cometForIndex must find 2P alone.
  const double m0 = catalog.cometForIndex(0)["magnitude"].toDouble();
  EXPECT_EQ(catalog.cometsIndexesForMagnitude(m0 - 0.01, m0 + 0.01), std::vector<uint32_t>{0});
}

TEST_F(CometCatalogTest, DisplayedCometAndTrajectory) {
  CometCatalog catalog;
  EXPECT_FALSE(catalog.hasDisplayedComet());
  // With no comet displayed, the distance is the fixed value 99.
  EXPECT_EQ(catalog.distanceToCometRa(0, 0), 99);
  // 5 is the first index past the five records.
  for (int32_t refused : {-1, 5, INT32_MIN}) catalog.setDisplayedCometIndex(refused);
  EXPECT_FALSE(catalog.hasDisplayedComet());
  catalog.setDisplayedCometIndex(0);
  catalog.setDisplayedCometIndex(-1);  // keeps the comet shown
  EXPECT_EQ(catalog.displayedCometIndex(), 0);

  Value comet = catalog.cometForIndex(0);
  const float ra = static_cast<float>(comet["rightAscension"].toDouble());
  const float de = static_cast<float>(comet["declination"].toDouble());
  // Offsets of 0.03 and 0.04 give 0.05, so the distance is the plain root of squares in radians,
  // without scaling right ascension by the declination.
  EXPECT_NEAR(catalog.distanceToCometRa(ra + 0.03f, de - 0.04f), 0.05f, 1e-5);

  catalog.computeCometTrajectory(0);
  ASSERT_NE(catalog.cometTrajectoryRa(), nullptr);
  // Steps are 10 days, so index 17 lies 170 days from either end. Perihelion falls between points
  // 18 and 19.
  EXPECT_EQ(catalog.nbPointsInTrajectory(), 35);
  // 35 points over 340 days: the middle one is the map date's place.
  EXPECT_NEAR(catalog.cometTrajectoryRa()[17], ra, 2e-5);
  EXPECT_NEAR(catalog.cometTrajectoryDe()[17], de, 2e-5);
  for (int k = 0; k < 35; ++k) EXPECT_TRUE(std::isfinite(catalog.cometTrajectoryRa()[k])) << k;
}

TEST_F(CometCatalogTest, UnreadableRecordAndContentPaths) {
  CometCatalog catalog;
  ASSERT_TRUE(catalog.cometForIndex(4).isDictionary());
  // Leaves four whole records and 20 bytes of the fifth, so index 4 can no longer be read while
  // index 3 still can. The catalogue has already answered for index 4, which would expose a stale
  // result.
  std::filesystem::resize_file(folders.bundle() + "/cometsDataV2.bin", 4 * CometV2::kSize + 20);
  LogCapture log;
  EXPECT_TRUE(catalog.cometForIndex(4).isNull());  // never the place of an earlier computation
  EXPECT_TRUE(log.contains("comet 4"));
  EXPECT_TRUE(catalog.cometForIndex(3).isDictionary());
  EXPECT_TRUE(catalog.cometsTitlesForIndexes({4})[0].dictionary().empty());

  EXPECT_EQ(CometCatalog::cometsElementsPath(), folders.bundle() + "/cometsDataV2.bin");
  EXPECT_EQ(CometCatalog::cometsReportPath(), folders.bundle() + "/cometsUpdateReport.xml");
  EXPECT_EQ(CometCatalog::cometsIndexesPath(), "");  // neither downloaded nor bundled
  // A single byte is enough: the path is chosen without needing a well-formed document.
  writeBytes(folders.repository() + "/cometsIndexes.xml", {'<'});
  EXPECT_EQ(CometCatalog::cometsIndexesPath(), folders.repository() + "/cometsIndexes.xml");

  EXPECT_EQ(CometCatalog::catalogContentForKey("Comets")["id"].string(), "Comets");
  // A key without content still gets an entry, whose name carries the key.
  EXPECT_EQ(CometCatalog::catalogContentForKey("Stars")["entryName"].string(), "Missing Stars");
}

TEST(CometCatalogNoFiles, RefusesEverything) {
  // Declared before the catalogue so that its constructor already meets folders without element
  // files.
  IsolatedFolders folders;
  CometCatalog catalog;
  catalog.setDisplayedCometIndex(0);
  EXPECT_FALSE(catalog.hasDisplayedComet());
  EXPECT_TRUE(catalog.cometForIndex(0).isNull());
  EXPECT_TRUE(catalog.cometsIndexesForMagnitude(-100, 100).empty());
}
