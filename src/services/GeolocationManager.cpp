#include "services/GeolocationManager.h"

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "formats/PlacesIndex.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kEarthRadiusKm = 6356.75;

float floatOf(const Value& v) { return static_cast<float>(v.toDouble()); }

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// --- place maths ------------------------------------------------------------

float GeolocationManager::coordinatesToDistanceFromLat(float fromLat, float fromLon, float toLat, float toLon) {
  // Haversine form: exact for antipodes and well conditioned for short distances.
  double phi1 = fromLat * kDegToRad, phi2 = toLat * kDegToRad;
  double dPhi = phi2 - phi1;
  double dLambda = (static_cast<double>(toLon) - fromLon) * kDegToRad;
  double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
             std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
  a = std::clamp(a, 0.0, 1.0);
  double angle = 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
  return static_cast<float>(kEarthRadiusKm * angle);
}

namespace {

// The place list read from latLon.xml when the bundle has no index: the usable
// entries, kept in the index's compact form (the property-list tree is let go).
std::shared_ptr<const PlacesIndex> placesOfList(const std::string& path) {
  std::vector<PlaceRecord> places;
  if (Result<Value> list = readPropertyListFile(path)) {
    for (const Value& city : (*list)["cities"].array()) {
      const Value& lat = city["lat"];
      const Value& lon = city["lon"];
      if (!city.isDictionary() || !lat.isNumber() || !lon.isNumber()) continue;
      if (!(std::fabs(lat.toDouble()) <= 90) || !(std::fabs(lon.toDouble()) <= 180)) continue;
      places.push_back(
          {city["city"].toString(), city["crty"].toString(), city["tzID"].toString(), lat.toDouble(), lon.toDouble()});
    }
  }
  return PlacesIndex::fromBytes(encodePlacesIndex(places));
}

// The world places, found on first use and kept: the world map asks for the nearest
// place at every touch. The bundle's index is mapped (read in place, its pages given
// back after each search); a bundle without one has its latLon.xml read. Kept per path, so that a
// program that switches bundles reads the new list. A damaged index gives no place at
// all (logged once), never one made of damaged bytes, and a missing or empty list is
// likewise remembered rather than looked for at each touch.
std::shared_ptr<const PlacesIndex> knownPlaces() {
  static std::mutex mutex;
  static std::string& loadedPath = *new std::string;
  static std::shared_ptr<const PlacesIndex>& loaded = *new std::shared_ptr<const PlacesIndex>;
  std::string path = Paths::bundleResource(kPlacesIndexName);
  const bool isIndex = !path.empty();
  if (!isIndex) path = Paths::bundleResource("latLon.xml");
  std::lock_guard<std::mutex> lock(mutex);
  if (loaded && path == loadedPath) return loaded;
  std::shared_ptr<const PlacesIndex> places;
  if (path.empty()) {
    logLine("GeolocationManager: latLon.xml is missing from the bundle");
    places = PlacesIndex::fromBytes({});
  } else if (isIndex) {
    places = PlacesIndex::open(path);
    if (!places->problem().empty())
      logLine("GeolocationManager: %s %s; places are not named", path.c_str(), places->problem().c_str());
  } else {
    places = placesOfList(path);
  }
  if (places->problem().empty() && places->size() == 0)
    logLine("GeolocationManager: %s lists no usable city", path.c_str());
  loadedPath = path;
  loaded = std::move(places);
  return loaded;
}

}  // namespace

Value GeolocationManager::cityFromCoordinates(float latitude, float longitude) {
  std::shared_ptr<const PlacesIndex> places = knownPlaces();
  std::size_t best = places->size();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < places->size(); ++i) {
    PlaceCoordinates place = places->coordinates(i);
    double d = coordinatesToDistanceFromLat(latitude, longitude, static_cast<float>(place.latitude),
                                            static_cast<float>(place.longitude));
    if (d < bestDistance) {  // strictly: on a tie the earlier city stays
      bestDistance = d;
      best = i;
    }
  }
  if (best == places->size()) return Value();
  PlaceView place = places->place(best);
  Value city(Value::Dictionary{{"city", std::string(place.city)},
                               {"crty", std::string(place.country)},
                               {"lat", place.latitude},
                               {"lon", place.longitude},
                               {"tzID", std::string(place.zone)}});
  // The search read every place; the next one (a touch of the world map) reads them
  // again from the file cache rather than keeping them in the process.
  places->releasePages();
  return city;
}

Value GeolocationManager::timeZoneDescription(std::string_view zoneName) {
  size_t slash = zoneName.find('/');
  if (slash == std::string_view::npos) {
    return Value(Value::Dictionary{{"FullName", "unknown"},
                                   {"TimeZoneRegion", "unknown"},
                                   {"TimeZoneLocation", "unknown"},
                                   {"DisplayedName", "unknown"}});
  }
  std::string location(zoneName.substr(slash + 1));
  replaceAll(location, "/", " - ");
  replaceAll(location, "_", " ");
  return Value(Value::Dictionary{{"FullName", std::string(zoneName)},
                                 {"TimeZoneRegion", std::string(zoneName.substr(0, slash))},
                                 {"TimeZoneLocation", location},
                                 {"DisplayedName", location}});
}

Value GeolocationManager::defaultLocation() {
  // Paris in decimal degrees (48 deg 51' 24" N, 2 deg 21' 8" E).
  constexpr float kLatitude = 48.8566f, kLongitude = 2.3522f;
  return Value(Value::Dictionary{
      {"Latitude", kLatitude},
      {"Longitude", kLongitude},
      {"TimeZone", timeZoneDescription("Europe/Paris")},
      {"closestCity",
       Value(Value::Dictionary{
           {"city", ""}, {"crty", ""}, {"lat", kLatitude}, {"lon", kLongitude}, {"tzID", "Europe/Paris"}})},
      {"automaticName", "Paris"},
      {"automaticNameDistance", 0},
      {"userName", ""},
      {"isResolving", false},
      {"localResolution", true},
  });
}

namespace {

std::optional<StoredPlace> placeOfLocation(const Value& location) {
  if (!location.isDictionary()) return std::nullopt;
  const Value& lat = location["Latitude"];
  const Value& lon = location["Longitude"];
  if (!lat.isNumber() || !lon.isNumber()) return std::nullopt;
  const double latitude = lat.toDouble(), longitude = lon.toDouble();
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0 ||
      std::fabs(longitude) > 360.0)
    return std::nullopt;
  return StoredPlace{latitude, longitude, location["TimeZone"]["FullName"].toString()};
}

}  // namespace

std::optional<StoredPlace> GeolocationManager::storedPresentPlace() {
  return placeOfLocation(SettingsManager::sharedManager().objectForKey(kPresentLocationKey));
}

StoredPlace GeolocationManager::storedPresentPlaceOrDefault() {
  if (std::optional<StoredPlace> stored = storedPresentPlace()) return *stored;
  return *placeOfLocation(defaultLocation());
}

int32_t GeolocationManager::storedPresentZoneSecondsFromGMT(Date date) {
  const std::string zone = storedPresentPlaceOrDefault().timeZoneName;
  if (!zone.empty())
    if (std::optional<TimeZone> tz = TimeZone::named(zone)) return tz->secondsFromGMT(date);
  return TimeZone::systemSecondsFromGMT(date);
}

// --- creation ---------------------------------------------------------------

GeolocationManager& GeolocationManager::sharedManager() {
  static std::atomic<GeolocationManager*> manager{nullptr};
  return SharedInstances::obtain(manager, [] { return new GeolocationManager(); });
}

Value GeolocationManager::placeAtStart(const Value& storedPresent, Value& locations) {
  if (!locations.isArray()) locations = Value(Value::Array{});
  Value::Array& list = *locations.asArray();
  auto samePlace = [](const Value& a, const Value& b) {
    return a.isDictionary() && b.isDictionary() && a["Latitude"] == b["Latitude"] && a["Longitude"] == b["Longitude"];
  };
  if (placeOfLocation(storedPresent)) {
    Value present = storedPresent;
    if (!list.empty() && samePlace(list.front(), present)) list.erase(list.begin());
    present.asDictionary()->remove("ObservationConditions");  // asked again for the new run
    return present;
  }
  // The head of the stored list is the place that was present when it was saved.
  if (list.empty() || !placeOfLocation(list.front())) return Value();
  Value head = list.front();
  list.erase(list.begin());
  head.asDictionary()->remove("ObservationConditions");
  return head;
}

GeolocationManager::GeolocationManager() {
  SettingsManager& settings = SettingsManager::sharedManager();
  locations_ = settings.objectForKey(kLocationsKey);
  // The place of the last run comes back: every change of the place stored it.
  const bool presentWasStored = storedPresentPlace().has_value();
  presentLocation_ = placeAtStart(settings.objectForKey(kPresentLocationKey), locations_);
  bool restored = !presentLocation_.isNull();
  if (!restored) presentLocation_ = defaultLocation();
  // A place taken from the head of the list is the present one from now on: stored, so
  // that the computers, which read the stored place, see the one the user sees.
  if (restored && !presentWasStored) storePresentLocation();
  followPlaceZone();
  LocationProvider& provider = LocationProvider::shared();
  provider.setDelegate(this);
  isGeolocating_ = false;
  provider.requestAlwaysAuthorization();
  provider.startUpdatingHeading();
  observationConditionsManager_.setDelegate(this);
  // A restored place lost its conditions on the way; ask for them again now that
  // the requester exists.
  if (restored) requestConditions(presentLocationLatitude(), presentLocationLongitude());
}

GeolocationManager::~GeolocationManager() {
  // The computer's zone again: no place is looked from any more.
  TimeZone::setDeviceZone(std::nullopt);
}

void GeolocationManager::followPlaceZone() {
  // A zone the database does not know is Greenwich's, as the location menu shows it.
  TimeZone::setDeviceZone(presentTimeZone());
}

Value::Dictionary& GeolocationManager::present() {
  if (!presentLocation_.isDictionary()) presentLocation_ = defaultLocation();
  return *presentLocation_.asDictionary();
}

float GeolocationManager::presentLocationLatitude() const { return floatOf(presentLocation_["Latitude"]); }

float GeolocationManager::presentLocationLongitude() const { return floatOf(presentLocation_["Longitude"]); }

TimeZone GeolocationManager::presentTimeZone() const {
  std::string name = presentTimeZoneName();
  if (std::optional<TimeZone> zone = TimeZone::named(name)) return *zone;
  return TimeZone::utc();
}

std::string GeolocationManager::presentTimeZoneName() const {
  const std::string& name = presentLocation_["TimeZone"]["FullName"].string();
  return name.empty() ? "unknown" : name;
}

// --- location services ------------------------------------------------------

void GeolocationManager::startGeolocation() {
  LocationProvider& provider = LocationProvider::shared();
  if (provider.authorizationStatus() == kLocationAuthorizationNotDetermined) provider.requestWhenInUseAuthorization();
  if (isGeolocating_) return;
  if (!provider.locationServicesEnabled()) {
    observers_.dispatch([this](GeolocationManagerObserver* o) { o->geolocationManagerFailedGeolocating(*this, 2); });
    return;
  }
  isGeolocating_ = true;
  observers_.dispatch([this](GeolocationManagerObserver* o) { o->geolocationManagerIsGeolocating(*this); });
  provider.startUpdatingLocation();
}

void GeolocationManager::locationProviderDidUpdateLocations(const std::vector<LocationFix>& fixes) {
  isGeolocating_ = false;
  LocationProvider::shared().stopUpdatingLocation();
  if (fixes.empty()) return;
  takeLocationFix(fixes.back());
}

void GeolocationManager::takeLocationFix(const LocationFix& fix) {
  presentLocation_ =
      createLocationFrom(static_cast<float>(fix.latitude), static_cast<float>(fix.longitude), fix.timeZoneName);
  ++placeGeneration_;
  observationConditionsManager_.cancelLoading();  // asked again once the place has its name
  notifyPresentLocation();
  storePresentLocation();
  reverseGeocode();
}

void GeolocationManager::locationProviderDidFail() {
  isGeolocating_ = false;
  LocationProvider& provider = LocationProvider::shared();
  provider.stopUpdatingLocation();
  int code =
      (!provider.locationServicesEnabled() || provider.authorizationStatus() == kLocationAuthorizationAlways) ? 2 : 1;
  observers_.dispatch(
      [this, code](GeolocationManagerObserver* o) { o->geolocationManagerFailedGeolocating(*this, code); });
}

void GeolocationManager::locationProviderDidUpdateHeading(double trueHeading) { heading_ = trueHeading; }

void GeolocationManager::locationProviderDidChangeAuthorization(int status) {
  observers_.dispatch([this, status](GeolocationManagerObserver* o) {
    o->geolocationManagerDidChangeAuthorizationStatus(*this, status);
  });
}

// --- deriving a place from the city list -------------------------------------

void GeolocationManager::applyCity(Value::Dictionary& location, const Value& city, float latitude, float longitude) {
  if (city.isNull()) {
    // Without a city list the place keeps its name and zone; it is simply unnamed anew.
    location.set("automaticNameDistance", 0);
    return;
  }
  location.set("closestCity", city);
  location.set("automaticName", city["city"].string());
  location.set("automaticNameDistance", static_cast<int>(coordinatesToDistanceFromLat(
                                            latitude, longitude, floatOf(city["lat"]), floatOf(city["lon"]))));
  location.set("TimeZone", timeZoneDescription(city["tzID"].string()));
}

Value GeolocationManager::createLocationFrom(float latitude, float longitude, const std::string& zoneName) {
  Value::Dictionary location{{"Latitude", latitude}, {"Longitude", longitude}};
  const Value& former = presentLocation_;
  location.set("TimeZone", former["TimeZone"].isNull() ? timeZoneDescription("") : former["TimeZone"]);
  location.set("closestCity", former["closestCity"]);
  location.set("automaticName", former["automaticName"].string());
  applyCity(location, cityFromCoordinates(latitude, longitude), latitude, longitude);
  // A fix that knows its zone (the command line's LAT,LON,TZ) beats the city's.
  if (!zoneName.empty()) location.set("TimeZone", timeZoneDescription(zoneName));
  location.set("userName", "");
  location.set("isResolving", true);
  location.set("localResolution", true);
  return Value(std::move(location));
}

void GeolocationManager::updatePresentLocation(bool resolving) {
  Value::Dictionary& location = present();
  float latitude = presentLocationLatitude(), longitude = presentLocationLongitude();
  applyCity(location, cityFromCoordinates(latitude, longitude), latitude, longitude);
  location.set("localResolution", true);
  location.set("isResolving", resolving);
  location.remove("ObservationConditions");
  ++placeGeneration_;
  requestConditions(latitude, longitude);
  storePresentLocation();
  if (resolving) reverseGeocode();
}

void GeolocationManager::setLocationLatitude(float latitude) {
  present().set("Latitude", latitude);
  updatePresentLocation(true);
  storePresentLocation();
  notifyPresentLocation();
}

void GeolocationManager::setLocationLongitude(float longitude) {
  present().set("Longitude", longitude);
  updatePresentLocation(true);
  storePresentLocation();
  notifyPresentLocation();
}

void GeolocationManager::updatePresentLocationFromMap(float latitude, float longitude) {
  Value::Dictionary& location = present();
  Value city = cityFromCoordinates(latitude, longitude);
  location.set("localResolution", false);
  location.set("isResolving", false);
  int distance = 0;
  if (!city.isNull()) {
    location.set("closestCity", city);
    location.set("automaticName", city["city"].string());
    location.set("TimeZone", timeZoneDescription(city["tzID"].string()));
    distance =
        static_cast<int>(coordinatesToDistanceFromLat(latitude, longitude, floatOf(city["lat"]), floatOf(city["lon"])));
  }
  if (!city.isNull() && distance <= 300) {
    // Close enough: the place snaps onto the city.
    location.set("automaticNameDistance", 0);
    location.set("Latitude", floatOf(city["lat"]));
    location.set("Longitude", floatOf(city["lon"]));
  } else {
    location.set("automaticNameDistance", distance);
    location.set("Latitude", latitude);
    location.set("Longitude", longitude);
  }
  location.remove("ObservationConditions");
  ++placeGeneration_;
  requestConditions(presentLocationLatitude(), presentLocationLongitude());
  storePresentLocation();
  notifyPresentLocation();
}

// --- reverse geocoding --------------------------------------------------------

void GeolocationManager::reverseGeocode() {
  unsigned generation = placeGeneration_;
  float latitude = presentLocationLatitude(), longitude = presentLocationLongitude();
  LocationProvider::shared().reverseGeocode(
      latitude, longitude,
      [this, generation, latitude, longitude](const std::vector<Placemark>& placemarks, bool error) {
        if (generation != placeGeneration_) return;  // the place changed meanwhile
        Value::Dictionary& location = present();
        if (error) {
          location.set("isResolving", false);
          location.set("localResolution", true);
          storePresentLocation();
          requestConditions(latitude, longitude);
          return;
        }
        for (const Placemark& placemark : placemarks) {
          int d = static_cast<int>(coordinatesToDistanceFromLat(
              latitude, longitude, static_cast<float>(placemark.latitude), static_cast<float>(placemark.longitude)));
          std::string name;
          int distance = d;
          bool local = false;
          if (!placemark.subLocality.empty()) {
            name = placemark.subLocality;
          } else if (!placemark.locality.empty()) {
            name = placemark.locality;
          } else if (!placemark.ocean.empty()) {
            name = placemark.ocean, distance = 0;
          } else if (!placemark.inlandWater.empty()) {
            name = placemark.inlandWater, distance = 0;
          } else {
            name = location.get("automaticName").string();
            local = true;
          }
          location.set("automaticName", name);
          location.set("automaticNameDistance", distance);
          location.set("isResolving", false);
          location.set("localResolution", local);
        }
        storePresentLocation();
        requestConditions(latitude, longitude);
      });
}

// --- other changes ------------------------------------------------------------

void GeolocationManager::setLocationName(const std::string& name) {
  present().set("userName", name);
  storePresentLocation();
}

void GeolocationManager::setLocationTimezoneName(const std::string& zoneName) {
  present().set("TimeZone", timeZoneDescription(zoneName));
  storePresentLocation();
  notifyPresentLocation();
}

void GeolocationManager::conditionsHaveChanged(const Value* conditions) {
  if (!conditions) return;
  present().set("ObservationConditions", *conditions);
  storePresentLocation();
}

void GeolocationManager::setStoredLocationAsPresentLocation(int index) {
  if (index < 0 || static_cast<size_t>(index) >= locations_.array().size()) return;
  Value copy = locations_[static_cast<size_t>(index)];  // a deep copy
  Value::Array& list = *locations_.asArray();
  list.erase(list.begin() + index);
  if (presentLocation_.isDictionary()) addLocation(presentLocation_);
  presentLocation_ = copy.isDictionary() ? std::move(copy) : defaultLocation();
  present().remove("ObservationConditions");
  ++placeGeneration_;
  requestConditions(presentLocationLatitude(), presentLocationLongitude());
  storePresentLocation();
  notifyPresentLocation();
}

void GeolocationManager::restorePresentLocation(const Value& location) {
  presentLocation_ = placeOfLocation(location) ? location : defaultLocation();
  ++placeGeneration_;  // a late geocoder answer for the place left is dropped
  if (present().get("ObservationConditions").isDictionary())
    observationConditionsManager_.cancelLoading();  // those of the place left would land on this one
  else
    requestConditions(presentLocationLatitude(), presentLocationLongitude());
  storePresentLocation();
  notifyPresentLocation();
  // Its own name was still being looked for when it was kept: that answer was dropped.
  if (presentLocation_["isResolving"].toBool()) reverseGeocode();
}

void GeolocationManager::addLocation(const Value& location) {
  Value::Array& list = *locations_.asArray();
  const std::string& userName = location["userName"].string();
  const std::string& automaticName = location["automaticName"].string();
  for (auto it = list.begin(); it != list.end(); ++it) {
    bool sameUserName = !userName.empty() && (*it)["userName"].string() == userName;
    if (sameUserName || (*it)["automaticName"].string() == automaticName) {
      list.erase(it);
      break;
    }
  }
  list.insert(list.begin(), location);
}

void GeolocationManager::saveLocations() {
  addLocation(presentLocation_);
  SettingsManager::sharedManager().setObject(kLocationsKey, locations_);
}

void GeolocationManager::requestConditions(float latitude, float longitude) {
  // Not while the manager is being built: the restored place asks once at the end.
  if (observationConditionsManager_.delegate() != this) return;
  observationConditionsManager_.requestConditionsAtLat(latitude, longitude);
}

void GeolocationManager::storePresentLocation() {
  // Every change of the place is stored: the device's zone follows it here, before the
  // observers recompute.
  followPlaceZone();
  SettingsManager::sharedManager().setObject(kPresentLocationKey, presentLocation_);
}

void GeolocationManager::notifyPresentLocation() {
  followPlaceZone();  // the observers read the place's clock
  Value snapshot = presentLocation_;
  observers_.dispatch([this, &snapshot](GeolocationManagerObserver* o) {
    o->geolocationManagerHasUpdatedPresentLocation(*this, snapshot);
  });
}

}  // namespace velmora
