// The solar-system catalogue over a body list written by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "../ephemeris/SolarTestSupport.h"
#include "CatalogTestSupport.h"
#include "catalogues/SolarSystemCatalog.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The place in this array is the body index that the tests use as a literal: Sun 0, Earth 1, Moon
// 2, Mercury 3 to Neptune 9, then the moons in groups by planet. Changing the order breaks them,
// for example 10 for Phobos and 21 for Titan.
const char* const kNames[29] = {"Sun",     "Earth",     "Moon",    "Mercury", "Venus", "Mars",   "Jupiter",  "Saturn",
                                "Uranus",  "Neptune",   "Phobos",  "Deimos",  "Io",    "Europa", "Ganymede", "Callisto",
                                "Mimas",   "Enceladus", "Tethys",  "Dione",   "Rhea",  "Titan",  "Hyperion", "Iapetus",
                                "Miranda", "Ariel",     "Umbriel", "Titania", "Oberon"};

// The body list, optionally with sky positions (ra, de per body) already in it.
std::string writeBodies(const std::string& folder, const std::vector<std::pair<double, double>>& places = {}) {
  Value::Array bodies;
  for (int i = 0; i < 29; ++i) {
    Value::Dictionary d;
    d.set("index", i);
    d.set("locName", kNames[i]);
    // A list that isn't empty must have 29 entries, because places[i] is read for every body
    // without a bounds check.
    if (!places.empty()) {
      d.set("rightAscension", places[i].first);
      d.set("declination", places[i].second);
    }
    bodies.push_back(Value(std::move(d)));
  }
  std::string path = folder + "/planetsEmptyCatalog.xml";
  writeList(path, Value(std::move(bodies)));
  return path;
}

}  // namespace

TEST(SolarSystemCatalog, RefreshWritesEveryBody) {
  IsolatedFolders folders;
  FixedMapTime time(k2026Dec12);
  SolarSystemCatalog catalog(writeBodies(folders.bundle()));
  ASSERT_EQ(catalog.allBodies().size(), 29u);
  EXPECT_FALSE(catalog.sun().dictionary().contains("rightAscension"));  // nothing before the first refresh
  catalog.refreshEphemeris();
  SolarSystemComputer& c = catalog.attitudeSolarSystemComputer();
  for (int b = 0; b < 29; ++b) {
    const Value& body = catalog.planetForIndex(b);
    EXPECT_EQ(body["kind"].string(), "P");
    // The expected values come from the catalogue's own computer, so this loop proves that each
    // body is filled from its own slot, not that the astronomy is right.
    EXPECT_DOUBLE_EQ(body["rightAscension"].toDouble(), c.raOfBody(b)[0]);
    EXPECT_DOUBLE_EQ(body["azimuth"].toDouble(), c.azOfBody(b)[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(body["magnitude"].toDouble()), c.magnitudeOfBody(b)[0]);
    EXPECT_EQ(body["visibleToObserver"].toBool(), static_cast<float>(c.altOfBody(b)[0]) > 0) << b;
    EXPECT_EQ(catalog.planetNameForIndex(b), kNames[b]);  // no translation: the key stays
  }
  // At 03:00 UTC in Paris the Sun is down; the Moon (waning crescent) not yet up.
  EXPECT_FALSE(catalog.sun()["visibleToObserver"].toBool());
  EXPECT_LT(catalog.sun()["altitude"].toDouble(), 0);
  // Earth is not among the planets, so the list starts with Mercury at index 3. Sun, Earth and
  // Moon with the groups of 7, 2, 4, 8 and 5 make up the 29 bodies.
  EXPECT_EQ(catalog.planets().size(), 7u);
  EXPECT_EQ(catalog.planets()[0]["index"].toInteger(), 3);
  EXPECT_EQ(catalog.marsMoons().size(), 2u);
  EXPECT_EQ(catalog.jupiterMoons().size(), 4u);
  EXPECT_EQ(catalog.saturnMoons().size(), 8u);
  EXPECT_EQ(catalog.uranusMoons().size(), 5u);
  EXPECT_TRUE(catalog.planetForIndex(29).isNull());
}

TEST(SolarSystemCatalog, MissingOrMalformedListLeavesNoBodies) {
  IsolatedFolders folders;
  FixedMapTime time(k2026Dec12);
  for (const char* text : {"", "<plist><array><dict/></array></plist>", "garbage"}) {
    std::string path = folders.bundle() + "/planetsEmptyCatalog.xml";
    // The empty text stands for a list that isn't there: no file is written and the catalogue gets
    // an empty path.
    if (*text) writeBytes(path, std::vector<uint8_t>(text, text + std::strlen(text)));
    SolarSystemCatalog catalog(*text ? path : "");
    EXPECT_TRUE(catalog.allBodies().empty());
    catalog.refreshEphemeris();
    EXPECT_TRUE(catalog.planets().empty());
    float distance = 0;
    EXPECT_EQ(catalog.bodyForRightAscension(0, 0, &distance), nullptr);
    // 99 is the distance for nothing found. The variable starts at 0, so the check also shows that
    // the call writes it when it returns null.
    EXPECT_EQ(distance, 99);
    EXPECT_TRUE(catalog.sun().isNull());
  }
}

TEST(SolarSystemCatalog, NearestBody) {
  IsolatedFolders folders;
  FixedMapTime time(k2026Dec12);
  // No wrap of right ascension: a body at 6.25 rad is 6.23 away from a tap at 0.02.
  std::vector<std::pair<double, double>> places(29, {3.0, 1.5});
  // Mirrored declinations keep these bodies as far from the tap as the rest, hypot(2.98, 1.5) or
  // about 3.34. The Sun and the Moon are among them, so Mercury winning shows that ties go to the
  // planets before those two, not to the lowest index.
  for (int b : {3, 4, 6, 7, 8, 9, 0, 2}) places[b] = {3.0, -1.5};
  places[5] = {6.25, 0};
  SolarSystemCatalog catalog(writeBodies(folders.bundle(), places));
  float distance = 0;
  const Value* body = catalog.bodyForRightAscension(0.02f, 0, &distance);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["index"].toInteger(), 3);  // Mercury: first of the equally distant candidates
  EXPECT_NEAR(distance, std::hypot(2.98, 1.5), 1e-5);
  EXPECT_EQ((*catalog.bodyForRightAscension(6.24f, 0, nullptr))["index"].toInteger(), 5);

  // A tie between the Sun and the Moon goes to the Sun, listed first.
  std::vector<std::pair<double, double>> tie(29, {5.0, -1.5});
  tie[0] = tie[2] = {1.0, 1.0};
  SolarSystemCatalog tied(writeBodies(folders.bundle(), tie));
  EXPECT_EQ((*tied.bodyForRightAscension(1.0f, 1.0f, &distance))["index"].toInteger(), 0);
  EXPECT_EQ(distance, 0);
}

TEST(SolarSystemCatalog, SaturnPictures) {
  struct {
    // The picture number falls as the tilt rises: 28 at -27, 14 at 0 and 0 at 27. Larger tilts
    // stop at the ends, 0 and 29, and not-a-number gets the same picture as a tilt of 0.
    float tilt;
    const char* name;
  } rows[] = {{-27, "saturnOppositions_0028.png"}, {27, "saturnOppositions_0000.png"},
              {0, "saturnOppositions_0014.png"},   {80, "saturnOppositions_0000.png"},
              {-80, "saturnOppositions_0029.png"}, {NAN, "saturnOppositions_0014.png"}};
  for (auto& r : rows) EXPECT_EQ(SolarSystemCatalog::saturnImageForTilt(r.tilt), r.name) << r.tilt;
}

TEST(SolarSystemCatalog, TrajectoriesAndDirectory) {
  IsolatedFolders folders;
  FixedMapTime time(k2026Dec12);
  SolarSystemCatalog catalog(writeBodies(folders.bundle()));
  Value::Array moon = catalog.trajectoryOfPlanet(2);
  ASSERT_EQ(moon.size(), 50u);
  // Four days of the Moon's motion: about 13° a day along the ecliptic.
  double first = moon.front()["ra"].toDouble(), last = moon.back()["ra"].toDouble();
  // The remainder brings the difference into -pi..pi, so a path that crosses 0 h isn't read as a
  // turn the other way. Four days at 13° make the expected 52°.
  EXPECT_NEAR(std::remainder(last - first, 2 * M_PI) * 180 / M_PI, 52, 10);
  Value::Array phobos = catalog.trajectoryOfPlanet(10);
  EXPECT_EQ(phobos.size(), 50u);
  EXPECT_EQ(catalog.numberOfPointsInPlanetTrajectory(), 50);

  EXPECT_EQ(SolarSystemCatalog::catalogContentForKey("Planets")["id"].string(), "Planets");
  Value missing = SolarSystemCatalog::catalogContentForKey("Comets");
  EXPECT_EQ(missing["entryName"].string(), "Missing Comets");
  EXPECT_EQ(missing["id"].string(), "");
}

// Background readers take snapshots while the main thread refreshes.
TEST(SolarSystemCatalog, SnapshotsWhileRefreshing) {
  IsolatedFolders folders;
  FixedMapTime time(k2026Dec12);
  SolarSystemCatalog catalog(writeBodies(folders.bundle()));
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      // The reader takes its own values from the snapshot calls, since a reference into the
      // catalogue could change under it during a refresh.
      auto names = catalog.namesSnapshot();
      EXPECT_EQ(names.size(), 29u);
      EXPECT_EQ(names[21].locName, "Titan");
      Value sun = catalog.bodySnapshot(0);
      EXPECT_EQ(sun["index"].toInteger(), 0);
      ++reads;
    }
  });
  for (int i = 0; i < 20; ++i) {
    catalog.updateSolarSystem(i % 2 == 0);
    catalog.refreshEphemeris();
  }
  while (reads.load() < 5) std::this_thread::yield();
  // The wait above makes sure the reader has finished five rounds, as the 20 updates could be over
  // before the thread starts. It must be joined before the catalogue and the counters it uses by
  // reference go out of scope.
  stop = true;
  reader.join();
  EXPECT_EQ(catalog.bodiesSnapshot().size(), 29u);
}
