// The comet and asteroid of the solar-system computer: element files written by
// the test (whole, truncated and corrupt), selection, descriptions, positions.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "SolarTestSupport.h"
#include "content/ExtensionsProductManager.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "maths/JulianDay.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// 2P/Encke, elements of Meeus, Astronomical Algorithms, example 33.b (J2000).
CometV2 encke() {
  CometV2 c;
  c.code = "2P";
  c.name = "Encke";
  c.elementsDate = 2448193.04502;
  c.semiMajorAxis = 2.2091404;
  c.eccentricity = 0.8502196;
  c.perihelionDistance = c.semiMajorAxis * (1 - c.eccentricity);
  c.inclination = 11.94524 * kDegToRad;
  c.ascendingNode = 334.75006 * kDegToRad;
  c.perihelionArgument = 186.23352 * kDegToRad;
  c.perihelionDate = 2448193.04502;
  c.period = std::pow(c.semiMajorAxis, 1.5) * 365.2568984;
  c.gamma = (1 - c.eccentricity) / (1 + c.eccentricity);
  c.absoluteMagnitude = 11.5;
  c.heliocentricFactor = 15;
  c.distanceFactor = 5;
  return c;
}

CometV2 nearParabolic(double e, double period) {
  CometV2 c = encke();
  c.code = "C/2099 X1";
  c.name = "Test";
  c.eccentricity = e;
  c.perihelionDistance = 0.8;
  c.semiMajorAxis = 0;
  c.period = period;
  c.gamma = (1 - e) / (1 + e);
  return c;
}

using velmora::testing::LogCapture;

}  // namespace

// ------------------------------------------------------------------ formats

TEST(CometAsteroidRecords, RoundTripAndBounds) {
  CometV2 c = encke();
  c.period = NAN;
  std::vector<uint8_t> bytes = encodeCometV2(c);
  ASSERT_EQ(bytes.size(), 168u);
  // Little-endian: the first double's low byte comes first.
  double first;
  std::memcpy(&first, bytes.data(), 8);
  EXPECT_EQ(first, c.elementsDate);  // this host is little-endian too
  std::optional<CometV2> back = decodeCometV2(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Encke");
  EXPECT_EQ(back->code, "2P");
  EXPECT_TRUE(std::isnan(back->period));
  EXPECT_EQ(back->perihelionArgument, c.perihelionArgument);
  EXPECT_FALSE(decodeCometV2(std::span<const uint8_t>(bytes).first(167)));

  Asteroid a = ceres();
  a.name = std::string(40, 'x');  // too long: clipped, still terminated
  bytes = encodeAsteroid(a);
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes[71], 0);
  std::optional<Asteroid> b = decodeAsteroid(bytes);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, std::string(31, 'x'));
  EXPECT_EQ(b->taxonomy, 'C');
  EXPECT_EQ(b->meanAnomaly, a.meanAnomaly);
  EXPECT_FALSE(decodeAsteroid(std::span<const uint8_t>(bytes).first(79)));

  std::vector<std::string> names(2500, "Zz");
  names[0] = "Al-pha Cen tauri";
  names[1000] = "beta";
  std::vector<uint8_t> index = encodeAsteroidIndex(names);
  ASSERT_EQ(index.size(), 21u);
  EXPECT_EQ(decodeAsteroidIndexEntry(index, 0), "ALPHAC");
  EXPECT_EQ(decodeAsteroidIndexEntry(index, 1), "BETA");
  EXPECT_EQ(decodeAsteroidIndexEntry(index, 2), "ZZ");
  EXPECT_FALSE(decodeAsteroidIndexEntry(index, 3));
  EXPECT_FALSE(decodeAsteroidIndexEntry(std::span<const uint8_t>(index).first(20), 2));
}

// ------------------------------------------------------------------ comets

TEST(Comets, SelectionAndOrbitTypes) {
  IsolatedFolders folders;
  writeComets(folders.bundle(), {encke(), nearParabolic(0.99, 30000), nearParabolic(0.6, NAN)});
  SolarSystemComputer c(1);
  EXPECT_EQ(c.nbComets(), 3u);
  c.setCometActive(3);
  EXPECT_EQ(c.cometIndex(), -1);
  c.setCometActive(1);
  EXPECT_EQ(c.cometIndex(), 1);
  ASSERT_TRUE(c.cometParameters());
  EXPECT_EQ(c.cometParameters()->code, "C/2099 X1");

  EXPECT_FALSE(SolarSystemComputer::cometFollowsEllipticSolution(nearParabolic(0.99, 30000)));
  EXPECT_TRUE(SolarSystemComputer::cometFollowsEllipticSolution(nearParabolic(0.6, 1200)));
  EXPECT_FALSE(SolarSystemComputer::cometFollowsEllipticSolution(nearParabolic(0.6, NAN)));
  EXPECT_FALSE(SolarSystemComputer::cometFollowsEllipticSolution(nearParabolic(0.6, 0)));

  // At perihelion a near-parabolic comet stands at q, along its perihelion direction.
  CometV2 np = nearParabolic(0.99, 30000);
  double size = 0;
  vecteur3d<double> p = SolarSystemComputer::cometHeliocentricPosition(np, np.perihelionDate, &size);
  EXPECT_NEAR(norm(p), 0.8, 1e-12);
  // The orbit's size is its semi-major axis q/(1-e), not the solution's W (0 here).
  EXPECT_NEAR(size, 80.0, 1e-9);

  // The near-parabolic solution agrees with Kepler's equation solved for the
  // same ellipse (e = 0.99) over the months around perihelion.
  for (double days : {-120.0, -30.0, 5.0, 60.0, 200.0}) {
    // Kepler's equation for a = q/(1-e) = 80 AU, solved here directly.
    double M = days * 2 * M_PI / (std::pow(80.0, 1.5) * 365.2568984);
    double E = M;
    for (int i = 0; i < 100; ++i) E -= (E - 0.99 * std::sin(E) - M) / (1 - 0.99 * std::cos(E));
    double x = 80 * (std::cos(E) - 0.99), y = 80 * std::sqrt(1 - 0.99 * 0.99) * std::sin(E);
    double r = std::hypot(x, y);
    vecteur3d<double> q = SolarSystemComputer::cometHeliocentricPosition(np, np.perihelionDate + days);
    EXPECT_NEAR(norm(q), r, 1e-4 * r) << days;
  }

  // cometData: the description, with the orbit's size for both kinds.
  Value d = c.cometData(0);
  ASSERT_TRUE(d.isDictionary());
  EXPECT_EQ(d.dictionary().keys(), (std::vector<std::string>{"code", "name", "inclination", "eccentricity", "period",
                                                             "elementsDate", "semiMajorAxis"}));
  EXPECT_DOUBLE_EQ(d["semiMajorAxis"].toDouble(), 2.2091404);
  EXPECT_NEAR(c.cometData(1)["semiMajorAxis"].toDouble(), 80.0, 1e-9);
  EXPECT_TRUE(c.cometData(3).isNull());
  EXPECT_TRUE(c.cometData(-1).isNull());
}

// Encke on 1990 Oct 6.0 TD (Meeus example 33.b): astrometric J2000
// α = 10h34m14.2s, δ = +19°09'31"; ERFA turns it into the apparent place.
TEST(Comets, EnckeGeocentricPlace) {
  IsolatedFolders folders;
  writeComets(folders.bundle(), {encke()});
  SolarSystemComputer c(1);
  c.setObserverPlace(ObserverPlace{0, 0});
  c.setGeocentric(true);
  c.computesAll();
  c.setCometActive(0);
  const double jde = 2448170.5;
  double jd = jde - SolarSystemComputer::deltaT(jde) / 86400.0;
  c.computeFromJDStart(jd, jd, false);
  ASSERT_NE(c.cometRa(), nullptr);
  double ri, di, eo;
  eraAtci13((10 + 34 / 60.0 + 14.2 / 3600) * 15 * kDegToRad, (19 + 9 / 60.0 + 31 / 3600.0) * kDegToRad, 0, 0, 0, 0, jde,
            0, &ri, &di, &eo);
  double ra = eraAnp(ri - eo);
  EXPECT_NEAR(wrapDifference(c.cometRa()[0], ra) * std::cos(di) / kDegToRad * 3600, 0, 3.0);
  EXPECT_NEAR((c.cometDe()[0] - di) / kDegToRad * 3600, 0, 3.0);
  // Δ = 0.824 AU (Meeus).
  EXPECT_NEAR(c.cometDistance()[0], 0.8242, 0.001);
  double r = norm(convertVecteur3d<double>(c.cometHeliocentricPositionInFloat()[0]));
  EXPECT_NEAR(c.cometMagnitude()[0], 11.5 + 15 * std::log10(r) + 5 * std::log10(c.cometDistance()[0]), 1e-4);
  EXPECT_FLOAT_EQ(c.loadedCometSemiMajorAxis(), 2.2091404f);
  // The azimuth runs from north through west: the opposite of the bodies'.
  SolarSystemComputer sky(1);
  sky.setObserverPlace(ObserverPlace{5, 45});
  sky.computesAll();
  sky.setCometActive(0);
  sky.computeFromJDStart(jd, jd, false);
  double cometRa = sky.cometRa()[0];
  EXPECT_TRUE(std::isfinite(cometRa));
  EXPECT_TRUE(std::isfinite(sky.cometAz()[0]));
}

TEST(Comets, CorruptReportAndReload) {
  IsolatedFolders folders;
  LogCapture log;
  writeBytes(folders.bundle() + "/cometsDataV2.bin", encodeCometV2(encke()));
  writeBytes(folders.bundle() + "/cometsUpdateReport.xml", {'<', 'p', 'l', 'i'});
  {
    SolarSystemComputer c(1);
    EXPECT_EQ(c.nbComets(), 0u);
    c.setCometActive(0);
    EXPECT_EQ(c.cometIndex(), -1);
  }
  // A report announcing more records than the file holds is corrected.
  writeComets(folders.bundle(), {encke()}, 5);
  SolarSystemComputer c(1);
  EXPECT_EQ(c.nbComets(), 1u);
  EXPECT_TRUE(log.contains("holds 1 records"));

  // A downloaded copy replaces the bundle's once the content says so.
  writeComets(folders.repository(), {encke(), encke(), nearParabolic(0.99, NAN)});
  EXPECT_EQ(c.nbComets(), 1u);
  NotificationCenter::defaultCenter().post(COMETS_ELEMENTS_HAVE_UPDATED);
  c.setCometActive(2);  // the reload happens before the next use
  EXPECT_EQ(c.nbComets(), 3u);
  EXPECT_EQ(c.cometIndex(), 2);
  EXPECT_EQ(c.cometsFilePath(), folders.repository() + "/cometsDataV2.bin");
}

// ------------------------------------------------------------------ asteroids

TEST(Asteroids, DescriptionsAndGroups) {
  IsolatedFolders folders;
  Asteroid noDiameter = ceres();
  noDiameter.name = "Small";
  noDiameter.diameter = 0;
  noDiameter.taxonomy = 'X';
  Asteroid twoPointFour = noDiameter;
  twoPointFour.name = "Twin";
  twoPointFour.diameter = 2.4f;
  Value::Dictionary info;
  Value::Dictionary more;
  more.set("Ceres", "The largest body of the main belt");
  info.set("additionalInformation", Value(std::move(more)));
  info.set("dwarves", indexesSet({0}));
  info.set("dwarvesCandidate", indexesSet({2}));
  writeAsteroids(folders.bundle(), {ceres(), noDiameter, twoPointFour}, std::move(info));

  SolarSystemComputer c(1);
  EXPECT_EQ(c.nbAsteroids(), 3u);
  EXPECT_EQ(c.nbAsteroidsIndexes(), 1u);
  EXPECT_EQ(c.asteroidsFilePath(), folders.bundle() + "/asteroids.bin");
  Value d = c.asteroidData(0);
  EXPECT_EQ(d.dictionary().keys(),
            (std::vector<std::string>{"name", "inclination", "eccentricity", "period", "diameter", "composition",
                                      "meteorit", "semiMajorAxis", "additionalInformation"}));
  EXPECT_EQ(d["composition"].string(), "Silicates OH, carbon, organic materials");
  EXPECT_NEAR(d["period"].toDouble(), 1680.0, 2.0);  // 4.60 years
  Value small = c.asteroidData(1);
  EXPECT_FALSE(small.dictionary().contains("additionalInformation"));
  EXPECT_EQ(small["composition"].string(), "Unknown");
  EXPECT_EQ(small["meteorit"].string(), "Unknown");
  EXPECT_TRUE(c.asteroidData(3).isNull());

  EXPECT_TRUE(c.isMinorPlanet(0));
  EXPECT_FALSE(c.isMinorPlanet(1));
  EXPECT_TRUE(c.isMinorPlanet(2));  // a candidate

  // An asteroid without a diameter is taken as 2.4 km across.
  auto magnitudeOf = [&](int index) {
    SolarSystemComputer m(1);
    m.computesAll();
    m.setAsteroidActive(index);
    m.computeFromJDStart(2460800.5, 2460800.5, false);
    return m.asteroidMagnitude()[0];
  };
  EXPECT_FLOAT_EQ(magnitudeOf(1), magnitudeOf(2));
  // Mars given as an asteroid with its mean elements of J2000 (Standish,
  // JPL approximate elements: good to an arcminute or two) lands where the
  // planetary theory puts Mars.
  Asteroid mars;
  mars.epoch = 2451545.0;
  mars.semiMajorAxis = 1.52371034f;
  mars.eccentricity = 0.09339410f;
  mars.inclination = static_cast<float>(1.84969142 * kDegToRad);
  mars.ascendingNode = static_cast<float>(49.55953891 * kDegToRad);
  mars.perihelionArgument = static_cast<float>((-23.94362959 - 49.55953891) * kDegToRad);
  mars.meanAnomaly = static_cast<float>((-4.55343205 + 23.94362959) * kDegToRad);
  for (double days : {0.0, 40.0, 300.0}) {
    vecteur3d<double> asteroid = SolarSystemComputer::asteroidHeliocentricPosition(mars, 2451545.0 + days);
    vecteur3d<double> planet;
    vecteur3d<float> unused;
    SolarSystemComputer probe(1);
    double jd = 2451545.0 + days;
    probe.computePositionToParentOfBody(5, jd - SolarSystemComputer::deltaT(jd) / 86400, planet, unused);
    EXPECT_LT(norm(asteroid - planet), 0.0015) << days;
  }
}

// A record that can no longer be read leaves non-numbers and a log line, never
// the position of the previous computation.
TEST(Asteroids, FailedReadIsNotAStalePosition) {
  IsolatedFolders folders;
  LogCapture log;
  writeAsteroids(folders.bundle(), {ceres(), ceres()}, {});
  SolarSystemComputer c(2);
  c.computesAll();
  c.setAsteroidActive(1);
  c.computeFromJDStart(2460800.5, 2460801.5, false);
  ASSERT_TRUE(c.asteroidComputed());
  EXPECT_TRUE(std::isfinite(c.asteroidRa()[0]));

  std::filesystem::resize_file(folders.bundle() + "/asteroids.bin", 80 + 40);  // truncated second record
  c.computeFromJDStart(2460802.5, 2460803.5, false);
  EXPECT_FALSE(c.asteroidComputed());
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(std::isnan(c.asteroidRa()[k]));
    EXPECT_TRUE(std::isnan(c.asteroidAlt()[k]));
    EXPECT_TRUE(std::isnan(c.asteroidMagnitude()[k]));
    EXPECT_TRUE(std::isnan(c.asteroidHeliocentricPositionInFloat()[k][0]));
  }
  EXPECT_TRUE(log.contains("could not be read"));
  EXPECT_TRUE(c.asteroidData(1).isNull());
  EXPECT_TRUE(log.contains("no asteroid loaded"));

  // After a reload the list's count is corrected to the records present.
  NotificationCenter::defaultCenter().post(ASTEROIDS_ELEMENTS_HAVE_UPDATED);
  c.setAsteroidActive(1);
  EXPECT_EQ(c.nbAsteroids(), 1u);
  EXPECT_EQ(c.asteroidIndex(), -1);
}

TEST(Asteroids, NoFilesMeansNoRecords) {
  IsolatedFolders folders;
  SolarSystemComputer c(1);
  EXPECT_EQ(c.nbAsteroids(), 0u);
  EXPECT_EQ(c.nbComets(), 0u);
  c.setAsteroidActive(0);
  EXPECT_EQ(c.asteroidIndex(), -1);
  EXPECT_TRUE(c.asteroidData(0).isNull());
  EXPECT_FALSE(c.isMinorPlanet(0));
  c.computesAll();
  c.computeFromJDStart(2460000, 2460000, false);
  EXPECT_EQ(c.asteroidRa(), nullptr);
}
