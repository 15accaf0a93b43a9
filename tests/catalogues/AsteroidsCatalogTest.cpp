// The asteroid catalogue over element files written by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../ephemeris/SolarTestSupport.h"
#include "catalogues/AsteroidCatalog.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Checks an asteroid catalogue against a small fixture: five records and a dictionary of index
// lists, written into isolated folders. Each test that needs positions first installs a fixed
// date, observer place and zero zone offset in SolarSystemComputer's shared environment, which the
// guard's destructor resets so that later tests don't inherit it. The fixture is written before
// the catalogue is created. The tests then cover the object dictionaries and lists, the displayed
// asteroid with its trajectory, a record cut short on disk, and folders with no files.
struct AtacamaMapTime {
  explicit AtacamaMapTime(Date date) {
    SolarSystemEnvironment e;
    e.mapDate = [date] { return date; };
    e.presentPlace = [] { return ObserverPlace{-70.4, -24.6}; };
    e.presentZoneSecondsFromGMT = [](Date) { return 0; };
    SolarSystemComputer::setEnvironment(e);
  }
  ~AtacamaMapTime() { SolarSystemComputer::setEnvironment({}); }
};

// The records are copies of one asteroid that differ in name and mean anomaly, so a record's
// number is its place in the names array: 0 is Ceres, 4 is Apophis. The tests rely on these
// numbers.
void writeAsteroidsFixture(const IsolatedFolders& folders) {
  std::vector<Asteroid> list;
  const char* names[] = {"Ceres", "Eris", "Haumea", "Vesta", "Apophis"};
  for (int i = 0; i < 5; ++i) {
    Asteroid a = ceres();
    a.name = names[i];
    a.meanAnomaly += 1.2f * i;  // spread them over the sky
    list.push_back(a);
  }
  Value::Dictionary info;
  Value::Dictionary more;
  more.set("Ceres", "The largest body of the main belt");
  info.set("additionalInformation", Value(std::move(more)));
  info.set("dwarves", indexesSet({0, 1}));
  info.set("dwarvesCandidate", indexesSet({2}));
  // Deliberately out of record order, so a test can tell whether the catalogue keeps the list's
  // order or sorts it.
  info.set("mainAsteroids", indexesSet({3, 0, 2}));
  // Records run from 0 to 4, so 17 has nothing behind it and must be dropped from the result.
  info.set("neoAsteroidsInfo", indexesSet({4, 17}));
  writeAsteroids(folders.bundle(), list, std::move(info));
}

}  // namespace

TEST(AsteroidCatalog, ObjectsAndLists) {
  IsolatedFolders folders;
  AtacamaMapTime time(818737200.0);
  writeAsteroidsFixture(folders);
  AsteroidCatalog catalog;
  Value ceresObject = catalog.asteroidForIndex(0);
  ASSERT_TRUE(ceresObject.isDictionary());
  // The keys are compared as a vector, so their order counts as well as their presence. The last
  // one appears because the fixture holds a text for Ceres; Vesta has none and lacks the key.
  EXPECT_EQ(
      ceresObject.dictionary().keys(),
      (std::vector<std::string>{"index", "rightAscension", "declination", "azimuth", "altitude", "magnitude",
                                "distance", "name", "locName", "inclination", "eccentricity", "period", "composition",
                                "meteorit", "diameter", "visibleToObserver", "kind", "additionalInformation"}));
  EXPECT_EQ(ceresObject["name"], ceresObject["locName"]);
  EXPECT_EQ(ceresObject["kind"].string(), "A");
  SolarSystemComputer& c = catalog.asteroidsSystemComputer();
  // The object's azimuth has the opposite sign to the computer's.
  EXPECT_FLOAT_EQ(static_cast<float>(ceresObject["azimuth"].toDouble()), -c.asteroidAz()[0]);
  EXPECT_EQ(ceresObject["visibleToObserver"].toBool(), c.asteroidAlt()[0] >= 0);
  EXPECT_FALSE(catalog.asteroidForIndex(3).dictionary().contains("additionalInformation"));

  Value dwarves = catalog.dwarfPlanets();
  EXPECT_EQ(dwarves["dwarves"].size(), 2u);
  EXPECT_EQ(dwarves["dwarves"][1]["name"].string(), "Eris");
  for (const Value& v : dwarves["visibleDwarves"].array()) EXPECT_TRUE(v["visibleToObserver"].toBool());
  Value main = catalog.mainAsteroids();
  ASSERT_EQ(main["mainAsteroids"].size(), 3u);
  EXPECT_EQ(main["mainAsteroids"][0]["name"].string(), "Vesta");  // the list's order
  EXPECT_EQ(catalog.dwarfCandidatesPlanets()["dwarvesCandidates"].size(), 1u);
  Value::Array neo = catalog.neoAsteroids();
  ASSERT_EQ(neo.size(), 1u);  // record 17 does not exist
  EXPECT_EQ(neo[0]["name"].string(), "Apophis");
  EXPECT_EQ(neo[0]["index"].toInteger(), 4);

  // Dwarves {0, 1} and candidates {2} both count; Vesta, 3, is only in the main list.
  EXPECT_TRUE(catalog.isMinorPlanet(1));
  EXPECT_TRUE(catalog.isMinorPlanet(2));  // a candidate only
  EXPECT_FALSE(catalog.isMinorPlanet(3));
  EXPECT_FALSE(catalog.isMinorPlanet(-1));

  EXPECT_EQ(AsteroidCatalog::catalogContentForKey("DwarfPlanets")["id"].string(), "DwarfPlanets");
  EXPECT_EQ(AsteroidCatalog::catalogContentForKey("Asteroids")["entryName"].string(), "Main Asteroids");
  // An unknown key still yields an entry, named after the key.
  EXPECT_EQ(AsteroidCatalog::catalogContentForKey("X")["entryName"].string(), "Missing X");
}

TEST(AsteroidCatalog, DisplayedAsteroidAndTrajectory) {
  IsolatedFolders folders;
  AtacamaMapTime time(818737200.0);
  writeAsteroidsFixture(folders);
  AsteroidCatalog catalog;
  EXPECT_FALSE(catalog.hasDisplayedAsteroid());
  // With nothing displayed, the distance is the fixed value 99.
  EXPECT_EQ(catalog.distanceToAsteroidRa(0, 0), 99);
  catalog.setDisplayedAsteroidIndex(3);
  EXPECT_EQ(catalog.displayedAsteroidIndex(), 3);
  // An index outside 0 to 4 is ignored and leaves the earlier selection in place.
  catalog.setDisplayedAsteroidIndex(-1);
  EXPECT_EQ(catalog.displayedAsteroidIndex(), 3);
  catalog.setDisplayedAsteroidIndex(5);  // past the last record
  EXPECT_EQ(catalog.displayedAsteroidIndex(), 3);
  Value vesta = catalog.asteroidForIndex(3);
  float ra = static_cast<float>(vesta["rightAscension"].toDouble()),
        de = static_cast<float>(vesta["declination"].toDouble());
  EXPECT_NEAR(catalog.distanceToAsteroidRa(ra, de + 0.01f), 0.01f, 1e-5);
  catalog.deselectDisplayedAsteroid();
  EXPECT_FALSE(catalog.hasDisplayedAsteroid());

  // Nothing is displayed at this point, so the trajectory depends on the index passed in, not on
  // the selection.
  catalog.computeAsteroidTrajectory(3);
  ASSERT_NE(catalog.asteroidTrajectoryRa(), nullptr);
  EXPECT_EQ(catalog.nbPointsInTrajectory(), 15);
  // The middle point is the map date's place.
  EXPECT_NEAR(catalog.asteroidTrajectoryRa()[7], ra, 2e-5);
  EXPECT_NEAR(catalog.asteroidTrajectoryDe()[7], de, 2e-5);
  // The end points must differ, which rules out one position repeated 15 times.
  EXPECT_GT(std::fabs(catalog.asteroidTrajectoryRa()[14] - catalog.asteroidTrajectoryRa()[0]), 1e-3);
}

TEST(AsteroidCatalog, UnreadableRecordGivesNoObject) {
  IsolatedFolders folders;
  AtacamaMapTime time(818737200.0);
  writeAsteroidsFixture(folders);
  LogCapture log;
  AsteroidCatalog catalog;
  ASSERT_TRUE(catalog.asteroidForIndex(4).isDictionary());
  // At 80 bytes a record, 330 bytes keep records 0 to 3 whole (320 bytes) and leave 10 bytes of
  // record 4. That record was readable just before, so the null that follows shows the catalogue
  // goes back to the file.
  std::filesystem::resize_file(folders.bundle() + "/asteroids.bin", 4 * 80 + 10);
  EXPECT_TRUE(catalog.asteroidForIndex(4).isNull());
  EXPECT_TRUE(catalog.asteroidForIndex(3).isDictionary());
  EXPECT_EQ(catalog.mainAsteroids()["mainAsteroids"].size(), 3u);
  EXPECT_TRUE(log.contains("asteroid 4"));
}

TEST(AsteroidCatalog, NoFiles) {
  IsolatedFolders folders;
  AsteroidCatalog catalog;
  // With no records even index 0 is out of range, so nothing gets selected.
  catalog.setDisplayedAsteroidIndex(0);
  EXPECT_FALSE(catalog.hasDisplayedAsteroid());
  EXPECT_TRUE(catalog.asteroidForIndex(0).isNull());
  EXPECT_EQ(catalog.dwarfPlanets()["dwarves"].size(), 0u);
  EXPECT_TRUE(catalog.neoAsteroids().empty());
  EXPECT_FALSE(catalog.isMinorPlanet(0));
}
