/*
 * Exercises the keeper of the present place: its distance and zone-name helpers, the nearest-city
 * lookup, and the path from a new position to a named, stored place with its observing conditions.
 * For a new coordinate, name and zone come from the city list at once, while a geocoder's name and
 * the conditions arrive later through the run loop, so those checks wait on it. The present place
 * and the list of saved places live in the shared settings. The manager takes its start from them
 * when it is created, so a test stores its starting values before its first sharedManager() call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "PlaceTestSupport.h"
#include "formats/PlacesIndex.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "services/Formatters.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"

namespace velmora {
namespace {

using testing::ServerMode;

constexpr double kRadius = 6356.75;  // km, the radius the distances use
constexpr double kDegree = M_PI / 180.0;

TEST(GeolocationMathTest, GreatCircleDistancesDoNotFold) {
  struct Case {
    float lat1, lon1, lat2, lon2;
    double km;
    const char* what;
  } cases[] = {
      {0, 0, 0, 90, kRadius * M_PI / 2, "a quarter circle"},
      {0, 0, 0, 135.2f, kRadius * 135.2 * kDegree, "15,000 km stays 15,000 km"},
      {10, 20, -10, -160, kRadius * M_PI, "antipodes"},
      {0, 179.5f, 0, -179.5f, kRadius * 1.0 * kDegree, "across the antimeridian"},
      {48.8566f, 2.3522f, 48.8566f, 2.3522f, 0.0, "the same place"},
      {60, 0, 60, 1, kRadius * 2 * std::asin(std::cos(60 * kDegree) * std::sin(0.5 * kDegree)),
       "one degree of longitude at 60°"},
  };
  // The tolerance grows with the distance: about 0.2 km for the antipodes at 19,970 km, and 1 m
  // for the same place, where a purely relative one would demand an exact zero.
  for (const Case& c : cases)
    EXPECT_NEAR(GeolocationManager::coordinatesToDistanceFromLat(c.lat1, c.lon1, c.lat2, c.lon2), c.km,
                1e-5 * c.km + 1e-3)
        << c.what;
  EXPECT_NEAR(GeolocationManager::coordinatesToDistanceFromLat(0, 0, 0, 135.2f), 15000.0, 2.0);
}

// The region ends at the first slash. In the rest, further slashes become " - " and underscores
// become spaces, so America/Argentina/Buenos_Aires shows as "Argentina - Buenos Aires". FullName
// alone keeps the identifier untouched.
TEST(GeolocationMathTest, TimeZoneDescriptions) {
  struct Case {
    const char* name;
    const char* region;
    const char* location;
  } cases[] = {
      {"Europe/Paris", "Europe", "Paris"},
      {"Pacific/Port_Moresby", "Pacific", "Port Moresby"},
      {"America/Argentina/Buenos_Aires", "America", "Argentina - Buenos Aires"},
      {"America/North_Dakota/New_Salem", "America", "North Dakota - New Salem"},
  };
  for (const Case& c : cases) {
    Value d = GeolocationManager::timeZoneDescription(c.name);
    EXPECT_EQ(d["FullName"].string(), c.name);
    EXPECT_EQ(d["TimeZoneRegion"].string(), c.region);
    EXPECT_EQ(d["TimeZoneLocation"].string(), c.location);
    EXPECT_EQ(d["DisplayedName"].string(), c.location);
  }
  // A name without a slash has no region to split off, and all four fields become "unknown",
  // FullName included: the name UTC itself is not kept.
  for (const char* name : {"UTC", ""}) {
    Value d = GeolocationManager::timeZoneDescription(name);
    for (const char* key : {"FullName", "TimeZoneRegion", "TimeZoneLocation", "DisplayedName"})
      EXPECT_EQ(d[key].string(), "unknown") << name << " " << key;
  }
}

class GeolocationManagerTest : public testing::PlaceTest {
 protected:
  // Writes each callback down as a short string, so a test can check the kind, the order and the
  // number of notifications with one comparison.
  struct Observer : GeolocationManagerObserver {
    std::vector<std::string> events;
    void geolocationManagerHasUpdatedPresentLocation(GeolocationManager&, const Value& l) override {
      events.push_back("updated " + l["automaticName"].string());
    }
    void geolocationManagerIsGeolocating(GeolocationManager&) override { events.push_back("geolocating"); }
    void geolocationManagerFailedGeolocating(GeolocationManager&, int code) override {
      events.push_back("failed " + std::to_string(code));
    }
  };
  // The place as the settings hold it, to compare with what the manager holds in memory; the two
  // can differ, as with the default place, which is used but not stored.
  Value stored() { return SettingsManager::sharedManager().objectForKey(kPresentLocationKey); }
};

TEST_F(GeolocationManagerTest, NearestCityIsTheGreatCircleNearestAcrossTheAntimeridian) {
  // Plane distances in degrees would pick Apia (8° away) over Suva (358° away).
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(-18.0f, -179.9f)["city"].string(), "Suva");
  // At 69° north a degree of longitude is a third of a degree of latitude.
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(64.1466f, 5.0f)["city"].string(), "Tromso");
  // Equal distances: the earlier entry of the list wins.
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(0.0f, 0.0f)["city"].string(), "Northpoint");
  // The entry found carries its zone and country as well as its name, and a changed place takes
  // its zone from it.
  Value paris = GeolocationManager::cityFromCoordinates(48.5f, 2.0f);
  EXPECT_EQ(paris["tzID"].string(), "Europe/Paris");
  EXPECT_EQ(paris["crty"].string(), "France");
}

TEST_F(GeolocationManagerTest, MissingCityListGivesNoCity) {
  // The temporary home holds no city list, so pointing the bundle at it makes the lookup come back
  // null instead of naming a city.
  Paths::setBundle(home_.path());
  EXPECT_TRUE(GeolocationManager::cityFromCoordinates(48.5f, 2.0f).isNull());
}

TEST_F(GeolocationManagerTest, CityListIsReadOnceAndKeptForItsBundle) {
  // A bundle of its own holding a copy of the test list, so the copy can be rewritten.
  std::filesystem::copy_file(VELMORA_TEST_DATA_DIR "/place/latLon.xml", home_.file("latLon.xml"));
  // The bundle has to be switched before the first lookup, since that lookup reads the list and
  // keeps it.
  Paths::setBundle(home_.path());
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(48.5f, 2.0f)["city"].string(), "Paris");
  // The file changes under the running program: the list read first is what lookups use.
  Value other(Value::Dictionary{
      {"cities", Value(Value::Array{Value(Value::Dictionary{
                     {"city", "Elsewhere"}, {"crty", ""}, {"lat", 0.0}, {"lon", 0.0}, {"tzID", "UTC"}})})}});
  // The replacement list has a single city, so any lookup that read the file again would answer
  // Elsewhere whatever the coordinates.
  ASSERT_TRUE(writePropertyListFile(home_.file("latLon.xml"), other));
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(48.5f, 2.0f)["city"].string(), "Paris");
  // A second, distant coordinate shows that the whole list was kept, not just the last answer.
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(-18.0f, -179.9f)["city"].string(), "Suva");
  // Another bundle is another list.
  Paths::setBundle(VELMORA_TEST_DATA_DIR "/place");
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(64.1466f, 5.0f)["city"].string(), "Tromso");
}

TEST_F(GeolocationManagerTest, PlacesIndexAnswersAsTheListAndADamagedOneNamesNoPlace) {
  // The index of the test list's places, alone in a bundle: the answers of the list.
  std::vector<PlaceRecord> places;
  const Value list = readPropertyListFile(VELMORA_TEST_DATA_DIR "/place/latLon.xml").value();
  // The records are built in the order of the list. That order matters for ties: at 0, 0 the index
  // must still answer Northpoint, the earlier of two equally distant entries.
  for (const Value& c : list["cities"].array())
    places.push_back(
        {c["city"].string(), c["crty"].string(), c["tzID"].string(), c["lat"].toDouble(), c["lon"].toDouble()});
  std::vector<std::uint8_t> bytes = encodePlacesIndex(places);
  const std::string index(bytes.begin(), bytes.end());
  home_.write(kPlacesIndexName, index);
  // This bundle holds the index and no latLon.xml, so the answers below can come only from the
  // index.
  Paths::setBundle(home_.path());
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(-18.0f, -179.9f)["city"].string(), "Suva");
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(64.1466f, 5.0f)["city"].string(), "Tromso");
  EXPECT_EQ(GeolocationManager::cityFromCoordinates(0.0f, 0.0f)["city"].string(), "Northpoint");
  Value paris = GeolocationManager::cityFromCoordinates(48.5f, 2.0f);
  EXPECT_EQ(paris["city"].string(), "Paris");
  EXPECT_EQ(paris["tzID"].string(), "Europe/Paris");
  EXPECT_EQ(paris["crty"].string(), "France");

  // A bundle whose index was cut short, with a readable list beside it: no place is
  // named at all (not one read from bytes that are not the index's), said once.
  testing::TemporaryFolder damaged("damaged-places");
  // Drops the last 100 bytes. The index has to be longer than that: for a shorter one size() - 100
  // would wrap to a huge count and substr would keep it whole.
  damaged.write(kPlacesIndexName, index.substr(0, index.size() - 100));
  // With the readable list beside it, a silent fallback would name Paris for the first pair below,
  // so a null answer proves that the list is not consulted.
  std::filesystem::copy_file(VELMORA_TEST_DATA_DIR "/place/latLon.xml", damaged.file("latLon.xml"));
  Paths::setBundle(damaged.path());
  // Capturing starts before the first lookup in this bundle, as the message is given once: three
  // failed lookups must leave one mention of the index in the log.
  testing::LogCapture log;
  for (auto [lat, lon] : {std::pair{48.5f, 2.0f}, {-18.0f, -179.9f}, {0.0f, 0.0f}})
    EXPECT_TRUE(GeolocationManager::cityFromCoordinates(lat, lon).isNull()) << lat << "," << lon;
  EXPECT_EQ(log.count(kPlacesIndexName), 1u) << log.text();
}

TEST_F(GeolocationManagerTest, DefaultPlaceIsParisAndNotStored) {
  ::setenv("TZ", "America/New_York", 1);  // the computer's zone, which says nothing of the place
  // Nothing is stored at this point, so the manager starts at its built-in place. Its zone has to
  // come from that place and not from the TZ value set above.
  GeolocationManager& manager = GeolocationManager::sharedManager();
  // Paris itself, in decimal degrees: 48 deg 51' 24" N, 2 deg 21' 8" E (not 48 deg 31', 2 deg 12').
  EXPECT_FLOAT_EQ(manager.presentLocationLatitude(), 48.8566f);
  EXPECT_FLOAT_EQ(manager.presentLocationLongitude(), 2.3522f);
  EXPECT_EQ(LatitudeFormatter::stringForAngleInDegree(manager.presentLocationLatitude()), "48\u00b0 51' 24\" N ");
  EXPECT_EQ(LongitudeFormatter::stringForAngleInDegree(manager.presentLocationLongitude()), "2\u00b0 21' 8\" E ");
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Paris");
  EXPECT_EQ(manager.presentLocation()["TimeZone"]["FullName"].string(), "Europe/Paris");
  EXPECT_EQ(manager.presentTimeZone().name(), "Europe/Paris");
  // The device's clock is the place's from the start, and follows each change of zone.
  EXPECT_EQ(TimeZone::device().name(), "Europe/Paris");
  // Using the default does not write it. The settings stay empty until the first real change, so
  // an untouched default is not mistaken for the user's choice.
  EXPECT_TRUE(stored().isNull());
  manager.setLocationTimezoneName("UTC");  // no region: "unknown", which reads as UTC
  EXPECT_EQ(manager.presentLocation()["TimeZone"]["FullName"].string(), "unknown");
  EXPECT_EQ(manager.presentTimeZone().secondsFromGMT(0), 0);
  EXPECT_EQ(TimeZone::device().secondsFromGMT(0), 0);
  // Kolkata is 5 h 30 min ahead of Greenwich, 19800 s; a half-hour zone also catches offsets cut
  // to whole hours. The place, the device clock and the system offset must all agree, and the
  // change is stored.
  manager.setLocationTimezoneName("Asia/Kolkata");
  EXPECT_EQ(manager.presentTimeZone().secondsFromGMT(0), 19800);
  EXPECT_EQ(TimeZone::device().secondsFromGMT(0), 19800);
  EXPECT_EQ(TimeZone::systemSecondsFromGMT(0), 19800);
  EXPECT_EQ(stored()["TimeZone"]["DisplayedName"].string(), "Kolkata");
  EXPECT_EQ(manager.numberOfLocations(), 0);
  EXPECT_EQ(manager.maximumLocations(), 30);
}

TEST_F(GeolocationManagerTest, MapPickSnapsOntoANearCityOnly) {
  GeolocationManager& manager = GeolocationManager::sharedManager();
  Observer observer;
  manager.addObserver(&observer);
  const float reykjavikLat = 64.1466f, reykjavikLon = -21.9426f;
  // Turns 250 km along a meridian into degrees: 250 / 6356.75 rad is about 2.25°, so the pick lies
  // near 66.40° north, still close enough to be moved onto the city.
  float near = reykjavikLat + static_cast<float>(250.0 / kRadius / kDegree);
  manager.updatePresentLocationFromMap(near, reykjavikLon);
  const Value& l = manager.presentLocation();
  // The pick takes over the city's own coordinates, and so its distance is 0 and not 250.
  EXPECT_FLOAT_EQ(manager.presentLocationLatitude(), reykjavikLat);
  EXPECT_FLOAT_EQ(manager.presentLocationLongitude(), reykjavikLon);
  EXPECT_EQ(l["automaticNameDistance"].toInteger(), 0);
  EXPECT_EQ(l["automaticName"].string(), "Reykjavik");
  EXPECT_EQ(l["TimeZone"]["FullName"].string(), "Atlantic/Reykjavik");
  // A map pick settles its name from the city list alone and leaves nothing resolving, unlike the
  // separate coordinate setters, which go on to ask the geocoder.
  EXPECT_FALSE(l["localResolution"].toBool(true));
  EXPECT_FALSE(l["isResolving"].toBool(true));
  EXPECT_EQ(stored(), l);

  // 301.5 km is about 2.72°, too far to snap. The picked latitude stays, the nearest city still
  // lends its name, and the distance is cut to whole kilometres: 301, not 302.
  float far = reykjavikLat + static_cast<float>(301.5 / kRadius / kDegree);
  manager.updatePresentLocationFromMap(far, reykjavikLon);
  EXPECT_FLOAT_EQ(manager.presentLocationLatitude(), far);
  EXPECT_EQ(manager.presentLocation()["automaticNameDistance"].toInteger(), 301);
  // One notification for each pick. The second says Reykjavik again because only the coordinates
  // and the distance changed, not the name.
  EXPECT_EQ(observer.events, (std::vector<std::string>{"updated Reykjavik", "updated Reykjavik"}));
  // The observer is a local registered by its address, so it has to be taken off the shared
  // manager before it goes out of scope.
  manager.removeObserver(&observer);

  // The conditions of the new place arrive and are stored with it.
  ASSERT_TRUE(RunLoop::current().runUntil(
      [&] { return manager.presentLocation()["ObservationConditions"].isDictionary(); }, 20.0));
  EXPECT_EQ(stored()["ObservationConditions"]["lightPollution"]["bortleScale"].toDouble(), 4.5);
}

TEST_F(GeolocationManagerTest, ManualCoordinateChangeRenamesAndResolves) {
  GeolocationManager& manager = GeolocationManager::sharedManager();
  Observer observer;
  manager.addObserver(&observer);
  // The coordinates are set one at a time, so between the two calls the place is Sydney's latitude
  // on the default's longitude. Each setter names the place anew and notifies, hence two events;
  // only the second leaves it at Sydney.
  manager.setLocationLatitude(-33.9f);
  manager.setLocationLongitude(151.2f);
  const Value& l = manager.presentLocation();
  EXPECT_EQ(l["automaticName"].string(), "Sydney");
  EXPECT_EQ(l["TimeZone"]["DisplayedName"].string(), "Sydney");
  // The city-list name is already usable while the geocoder is being asked; isResolving marks that
  // a better one may still replace it.
  EXPECT_TRUE(l["isResolving"].toBool());
  EXPECT_EQ(observer.events.size(), 2u);
  // No geocoder on this machine: the city-list name stays, resolving ends.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !manager.presentLocation()["isResolving"].toBool(); }, 5.0));
  // localResolution records that the name came from the city list because no geocoder answered.
  EXPECT_TRUE(manager.presentLocation()["localResolution"].toBool());
  EXPECT_EQ(stored()["automaticName"].string(), "Sydney");
  manager.removeObserver(&observer);
}

TEST_F(GeolocationManagerTest, GeocoderNamesThePlace) {
  // The answer is put in place before the coordinates change, since each setter starts a geocoder
  // request.
  LocationProvider::shared().setGeocoderAnswer({Placemark{-33.87, 151.21, "", "Harbourside", "", ""}}, false);
  GeolocationManager& manager = GeolocationManager::sharedManager();
  manager.setLocationLatitude(-33.9f);
  manager.setLocationLongitude(151.2f);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !manager.presentLocation()["isResolving"].toBool(); }, 5.0));
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Harbourside");
  EXPECT_FALSE(manager.presentLocation()["localResolution"].toBool(true));
  // The distance runs from the place to the placemark: 0.03° of latitude is 3.33 km, 0.01° of
  // longitude there 0.92 km, together 3.45 km, cut to 3.
  EXPECT_EQ(manager.presentLocation()["automaticNameDistance"].toInteger(), 3);

  // Only a name for the water is given here, in a different field, and it is used when the field
  // that named Harbourside is empty. The mark lies 6.1° of latitude from the place, some 677 km,
  // yet the distance must read 0: a sea is not a point to be far from.
  LocationProvider::shared().setGeocoderAnswer({Placemark{-40, 160, "", "", "Tasman Sea", ""}}, false);
  manager.setLocationLongitude(160.0f);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !manager.presentLocation()["isResolving"].toBool(); }, 5.0));
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Tasman Sea");
  EXPECT_EQ(manager.presentLocation()["automaticNameDistance"].toInteger(), 0);
}

TEST_F(GeolocationManagerTest, GeolocationWithoutAndWithASource) {
  GeolocationManager& manager = GeolocationManager::sharedManager();
  Observer observer;
  manager.addObserver(&observer);
  // With no source of positions the failure, code 2, is reported within the call itself, and no
  // "geolocating" comes before it.
  manager.startGeolocation();
  EXPECT_EQ(observer.events, std::vector<std::string>{"failed 2"});

  LocationProvider::shared().setFixedLocation({-9.5, 147.2, ""});
  observer.events.clear();
  // With a source the start is announced at once and the fix arrives later through the run loop. A
  // second start in between must neither announce nor ask again, or the counts below would be off.
  manager.startGeolocation();
  manager.startGeolocation();  // already running: nothing more
  EXPECT_EQ(observer.events, std::vector<std::string>{"geolocating"});
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return observer.events.size() == 2; }, 5.0));
  // The fix carried no zone of its own, so name and zone both come from the nearest city.
  EXPECT_EQ(observer.events[1], "updated Port Moresby");
  EXPECT_FALSE(manager.isGeolocating());
  EXPECT_EQ(stored()["TimeZone"]["TimeZoneLocation"].string(), "Port Moresby");
  EXPECT_EQ(stored()["userName"].string(), "");

  // A fix that knows its zone keeps it.
  LocationProvider::shared().setFixedLocation({-9.5, 147.2, "Etc/GMT-10"});
  // Two more events are expected for this run, the start and the update, which makes four in all.
  // The zone given with the fix wins over that of Port Moresby.
  manager.startGeolocation();
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return observer.events.size() == 4; }, 5.0));
  EXPECT_EQ(manager.presentLocation()["TimeZone"]["FullName"].string(), "Etc/GMT-10");

  // A request that starts and then fails reports "geolocating" first and code 1 after it, where a
  // missing source gave code 2 alone. The place from the last good fix stays untouched.
  LocationProvider::shared().failNextRequest();
  manager.startGeolocation();
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return observer.events.size() == 6; }, 5.0));
  EXPECT_EQ(observer.events[5], "failed 1");
  EXPECT_EQ(manager.presentLocation()["TimeZone"]["FullName"].string(), "Etc/GMT-10");
  manager.removeObserver(&observer);
}

TEST_F(GeolocationManagerTest, StoredPlacesRotateThroughThePresentLocation) {
  GeolocationManager& manager = GeolocationManager::sharedManager();
  // Saving puts the present place at the head of the list, so after both saves the order is
  // Sydney, Paris, with the newest first.
  manager.updatePresentLocationFromMap(48.86f, 2.35f);  // Paris
  manager.saveLocations();
  manager.updatePresentLocationFromMap(-33.87f, 151.21f);  // Sydney
  manager.setLocationName("Observatory hill");
  manager.saveLocations();
  ASSERT_EQ(manager.numberOfLocations(), 2);
  EXPECT_EQ(manager.locations()[size_t{0}]["userName"].string(), "Observatory hill");

  // An index equal to the count changes nothing.
  Value before = manager.presentLocation();
  // Valid indexes here are 0 and 1. The count itself is one past the end and must be ignored,
  // leaving the present place as it was.
  manager.setStoredLocationAsPresentLocation(2);
  EXPECT_EQ(manager.presentLocation(), before);

  // Reykjavik would otherwise carry "Observatory hill" into the list, where an equal user name
  // makes two entries match, and Sydney's entry would be replaced.
  manager.setLocationName("");                            // the user name stays with the present place until cleared
  manager.updatePresentLocationFromMap(64.15f, -21.94f);  // Reykjavik, not saved yet
  manager.setStoredLocationAsPresentLocation(1);          // Paris comes back
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Paris");
  // A place coming back from the list starts without conditions, as weather saved with it would be
  // out of date. This is checked before the run loop can deliver new ones.
  EXPECT_FALSE(manager.presentLocation()["ObservationConditions"].isDictionary());
  // The two places swap: Paris leaves the list and the unsaved Reykjavik goes in at the head, so
  // [Sydney, Paris] becomes [Reykjavik, Sydney]. The count stays 2 and no place is lost.
  ASSERT_EQ(manager.numberOfLocations(), 2);
  EXPECT_EQ(manager.locations()[size_t{0}]["automaticName"].string(), "Reykjavik");
  EXPECT_EQ(manager.locations()[size_t{1}]["userName"].string(), "Observatory hill");
  EXPECT_EQ(stored()["automaticName"].string(), "Paris");

  // Matching rules of addLocation: same automatic name replaces, even with another user name.
  Value sameAuto = manager.locations()[size_t{0}];
  sameAuto.asDictionary()->set("userName", "Other name");
  manager.addLocation(sameAuto);
  ASSERT_EQ(manager.numberOfLocations(), 2);
  EXPECT_EQ(manager.locations()[size_t{0}]["userName"].string(), "Other name");
  // The other half of the rule: an equal user name matches even though the automatic name differs.
  // Sydney's entry stood at index 1, and its replacement is found at index 0, so a replaced entry
  // also moves to the head.
  Value sameUser = manager.locations()[size_t{1}];
  sameUser.asDictionary()->set("automaticName", "Elsewhere");
  manager.addLocation(sameUser);
  ASSERT_EQ(manager.numberOfLocations(), 2);
  EXPECT_EQ(manager.locations()[size_t{0}]["automaticName"].string(), "Elsewhere");
}

// A place kept from presentLocation() comes back as it was after the place was moved:
// named and zoned as before, stored, the observers told. What was on its way for the
// place left (its name, its conditions) never lands on it; what the kept place itself
// still waited for (its name, its conditions) is asked again.
TEST_F(GeolocationManagerTest, AKeptPlaceComesBackAsItWasAndNothingOfThePlaceLeftLandsOnIt) {
  // The second round reuses the manager of the first. Setting the same coordinates again starts
  // naming afresh, so the place can be caught while still resolving.
  for (const bool keptWhileResolving : {false, true}) {
    SCOPED_TRACE(keptWhileResolving ? "kept while still being named" : "kept named, with its conditions");
    GeolocationManager& manager = GeolocationManager::sharedManager();
    LocationProvider::shared().setGeocoderAnswer({Placemark{-33.87, 151.21, "", "Harbourside", "", ""}}, false);
    manager.setLocationLatitude(-33.9f);
    manager.setLocationLongitude(151.2f);
    // Both late answers have to be in, the name and the conditions, as either one can arrive
    // first.
    const auto settled = [&] {
      const Value& place = manager.presentLocation();
      return !place["isResolving"].toBool() && place["ObservationConditions"].isDictionary();
    };
    // Only the first round waits. In the second the place is kept straight away, before the run
    // loop can deliver anything.
    if (!keptWhileResolving) ASSERT_TRUE(RunLoop::current().runUntil(settled, 20.0));
    const Value kept = manager.presentLocation();
    ASSERT_EQ(kept["isResolving"].toBool(), keptWhileResolving);

    // The place to be left gets a name of its own, so an answer landing on the wrong place shows
    // up as "Far away".
    LocationProvider::shared().setGeocoderAnswer({Placemark{45, 151.2, "", "Far away", "", ""}}, false);
    manager.setLocationLatitude(45.0f);  // its name and its conditions are on their way
    // A place kept while resolving asks for its name again after the restore, so its own answer
    // must be ready. In the other round "Far away" stays in force, and a needless new request
    // would show at the end.
    if (keptWhileResolving)
      LocationProvider::shared().setGeocoderAnswer({Placemark{-33.87, 151.21, "", "Harbourside", "", ""}}, false);
    Observer observer;
    // Registered only now, so that the events of the moves above are not counted and the restore
    // must give exactly one.
    manager.addObserver(&observer);
    manager.restorePresentLocation(kept);
    EXPECT_EQ(observer.events, std::vector<std::string>{"updated " + kept["automaticName"].string()});
    EXPECT_EQ(manager.presentLocation()["TimeZone"]["FullName"].string(), "Australia/Sydney");
    // The zone must follow the restore at once, on the device clock too, without waiting for any
    // answer.
    EXPECT_EQ(TimeZone::device().name(), "Australia/Sydney");
    EXPECT_FLOAT_EQ(float(stored()["Latitude"].toDouble()), -33.9f);

    ASSERT_TRUE(RunLoop::current().runUntil(settled, 20.0));
    RunLoop::current().runFor(0.3);  // room for an answer about the place left
    const Value& place = manager.presentLocation();
    EXPECT_EQ(place["automaticName"].string(), "Harbourside");
    EXPECT_FLOAT_EQ(float(place["Latitude"].toDouble()), -33.9f);
    // Conditions carry the latitude they were asked for, so this tells those of the kept place,
    // -33.9, from those of the place left, 45.
    EXPECT_FLOAT_EQ(float(place["ObservationConditions"]["Latitude"].toDouble()), -33.9f);
    EXPECT_FLOAT_EQ(float(stored()["Latitude"].toDouble()), -33.9f);
    EXPECT_EQ(stored()["automaticName"].string(), "Harbourside");
    manager.removeObserver(&observer);
  }
}

TEST_F(GeolocationManagerTest, ConditionsFailureKeepsThePlaceWithoutConditions) {
  // Set before the place changes, because the change itself sends the request for conditions.
  mode = ServerMode::ServerError;
  GeolocationManager& manager = GeolocationManager::sharedManager();
  manager.updatePresentLocationFromMap(48.86f, 2.35f);
  // First makes sure that the request reached the server, then leaves time for the failure to be
  // handled. Without both steps missing conditions would prove nothing, as the answer might just
  // not have come yet.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return server_.requestCount.load() >= 1; }, 10.0));
  RunLoop::current().runFor(0.2);
  EXPECT_FALSE(manager.presentLocation()["ObservationConditions"].isDictionary());
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Paris");
}

TEST_F(GeolocationManagerTest, HostileConditionsAreStoredAsTheirKnownKeysAndSavesGoOn) {
  mode = ServerMode::Hostile;
  GeolocationManager& manager = GeolocationManager::sharedManager();
  manager.updatePresentLocationFromMap(48.86f, 2.35f);
  ASSERT_TRUE(RunLoop::current().runUntil(
      [&] { return manager.presentLocation()["ObservationConditions"].isDictionary(); }, 20.0));
  // Read from the settings, not from the manager, since what counts is the form that gets saved.
  const Value conditions = stored()["ObservationConditions"];
  // The exact list of keys is compared, so anything else the server sends must have been dropped.
  EXPECT_EQ(conditions.dictionary().keys(),
            (std::vector<std::string>{"Latitude", "Longitude", "weather", "lightPollution"}));
  EXPECT_EQ(conditions["lightPollution"],
            Value(Value::Dictionary{{"bortleScale", 4.5}, {"magarcsec", 21.1}, {"mcdm2", 0.6}}));
  ASSERT_EQ(conditions["weather"].size(), 5u);  // the menu shows exactly five days
  EXPECT_EQ(conditions["weather"][size_t{0}],
            Value(Value::Dictionary{{"timestamp", 1.7e9}, {"rain", 0}, {"snow", 0}, {"clouds", 1}}));
  // A day from which nothing usable remains is kept as an empty dictionary rather than removed, so
  // the days after it keep their index.
  EXPECT_EQ(conditions["weather"][size_t{1}], Value(Value::Dictionary{}));
  // The settings file takes the place, and the user's next change after it.
  EXPECT_TRUE(UserDefaults::standard().synchronize());
  // A value that could not be written would spoil each later save of the whole file, not only this
  // one, so an unrelated setting is changed and saved as well.
  SettingsManager::sharedManager().setBool("FlatMode", true);
  EXPECT_TRUE(UserDefaults::standard().synchronize());
  // A second object on the same path reads the file back, which shows what really reached the disk
  // and not what is held in memory.
  UserDefaults reread(UserDefaults::standard().filePath());
  EXPECT_EQ(reread.object(kPresentLocationKey)["ObservationConditions"], conditions);
  EXPECT_TRUE(reread.boolForKey("FlatMode"));
}

// A run starts at the place the last run left: the stored present place (every change
// stores it: --location, the location menu), else the head of the stored list.
TEST(GeolocationStartTest, ARunStartsAtThePlaceTheLastRunStored) {
  // Starts from the default so that the entry has all its usual fields, then replaces only what
  // the cases tell apart.
  auto place = [](const char* name, float lat, float lon) {
    Value p = GeolocationManager::defaultLocation();
    p.asDictionary()->set("automaticName", name);
    p.asDictionary()->set("Latitude", lat);
    p.asDictionary()->set("Longitude", lon);
    return p;
  };
  const Value tokyo = place("Tokyo", 35.68f, 139.69f), tromso = place("Tromso", 69.65f, 18.96f),
              paris = place("Paris", 48.85f, 2.35f);
  Value withConditions = tokyo;
  withConditions.asDictionary()->set("ObservationConditions", Value(Value::Dictionary{{"bortle", 4}}));
  // Latitudes end at 90, so 200 makes the stored place unusable and the start has to fall to the
  // list.
  Value outOfRange = tokyo;
  outOfRange.asDictionary()->set("Latitude", 200.0f);
  struct Case {
    const char* what;
    Value present, list;
    const char* starts;  // automaticName of the place started at; nullptr: none (the default)
    // The list is an outcome too: the place started at is taken off its head. With Tokyo present,
    // [Tokyo, Paris] leaves [Paris], while [Tromso, Paris] stays whole because its head is another
    // place.
    std::vector<std::string> listAfter;
  } cases[] = {
      {"a place set in the last run, no list saved", tokyo, Value(), "Tokyo", {}},
      {"the present place beats an older list",
       tokyo,
       Value(Value::Array{tromso, paris}),
       "Tokyo",
       {"Tromso", "Paris"}},
      {"the list saved with the present place at its head",
       tokyo,
       Value(Value::Array{tokyo, paris}),
       "Tokyo",
       {"Paris"}},
      {"conditions are asked again", withConditions, Value(Value::Array{}), "Tokyo", {}},
      {"no present place: the list's head", Value(), Value(Value::Array{tromso, paris}), "Tromso", {"Paris"}},
      {"a broken present place: the list's head", outOfRange, Value(Value::Array{paris}), "Paris", {}},
      {"nothing stored", Value(), Value(), nullptr, {}},
      {"not a list", Value(), Value("junk"), nullptr, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // placeAtStart changes the list it is given, so it works on a local one and the checks below
    // look at what is left.
    Value list = c.list;
    Value start = GeolocationManager::placeAtStart(c.present, list);
    if (!c.starts) {
      EXPECT_TRUE(start.isNull());
    } else {
      EXPECT_EQ(start["automaticName"].string(), c.starts);
      // Conditions stored by the last run are stripped, so that new ones are asked for.
      EXPECT_TRUE(start["ObservationConditions"].isNull());
    }
    // Whatever was stored, nothing at all or the text "junk", the list comes out as an array, so
    // later code can add to it without checking its type.
    ASSERT_TRUE(list.isArray());
    std::vector<std::string> names;
    for (const Value& entry : list.array()) names.push_back(entry["automaticName"].string());
    EXPECT_EQ(names, c.listAfter);
  }
}

TEST_F(GeolocationManagerTest, AStoredPlaceIsNeverRewritten) {
  // A place stored by an earlier run at the former default's coordinates stays where the
  // user had it; only a run with nothing stored starts at the default.
  Value former = GeolocationManager::defaultLocation();
  former.asDictionary()->set("Latitude", 48.52f);
  former.asDictionary()->set("Longitude", 2.2f);
  // Has to be stored before the manager is first asked for; once it exists, it has already chosen
  // its start.
  SettingsManager::sharedManager().setObject(kPresentLocationKey, former);
  GeolocationManager& manager = GeolocationManager::sharedManager();
  EXPECT_FLOAT_EQ(manager.presentLocationLatitude(), 48.52f);
  EXPECT_FLOAT_EQ(manager.presentLocationLongitude(), 2.2f);
  // The settings are checked as well as the manager: starting up must not write other coordinates
  // over the stored ones.
  EXPECT_FLOAT_EQ(float(stored()["Latitude"].toDouble()), 48.52f);
  EXPECT_FLOAT_EQ(float(stored()["Longitude"].toDouble()), 2.2f);
}

TEST_F(GeolocationManagerTest, TheHeadOfTheStoredListIsRestoredAtCreation) {
  // Two entries, so that taking the head off can be told from clearing the list. Only the first is
  // altered, which shows which of them was restored.
  Value list(Value::Array{GeolocationManager::defaultLocation(), GeolocationManager::defaultLocation()});
  list.asArray()->at(0).asDictionary()->set("automaticName", "Tromso");
  list.asArray()->at(0).asDictionary()->set("Latitude", 69.65f);
  SettingsManager::sharedManager().setObject(kLocationsKey, list);
  GeolocationManager& manager = GeolocationManager::sharedManager();
  EXPECT_EQ(manager.presentLocation()["automaticName"].string(), "Tromso");
  // The restored head leaves the list, so the present place is not listed a second time.
  EXPECT_EQ(manager.numberOfLocations(), 1);
  // It is the present place from now on, for the computers too, which read the stored one.
  EXPECT_FLOAT_EQ(float(GeolocationManager::storedPresentPlaceOrDefault().latitude), 69.65f);
  // The restored place asks for its conditions again.
  ASSERT_TRUE(RunLoop::current().runUntil(
      [&] { return manager.presentLocation()["ObservationConditions"].isDictionary(); }, 20.0));
}

}  // namespace
}  // namespace velmora
