#pragma once
// The observer's place (the present location), the recently used places, the
// compass heading and the link to the location services. Main thread only.
//
//   GeolocationManager::sharedManager()
//   presentLocation(), locations(), heading(), presentTimeZone(), presentTimeZoneName(),
//   presentLocationLatitude/Longitude() (degrees), numberOfLocations(), maximumLocations()
//   startGeolocation()                       one position fix
//   takeLocationFix(fix)                     a given place becomes the present one now
//   setLocationLatitude/Longitude(degrees), setLocationName, setLocationTimezoneName,
//   updatePresentLocationFromMap(lat, lon), setStoredLocationAsPresentLocation(i),
//   restorePresentLocation(L)                a place kept from presentLocation() is the present one again
//   addLocation(L), saveLocations()
//   cityFromCoordinates(lat, lon)            nearest place of the bundle's places index
//   coordinatesToDistanceFromLat(...)        great-circle distance, km
//   timeZoneDescription(name)                {FullName, TimeZoneRegion, TimeZoneLocation, DisplayedName}
//   storedPresentPlace(), storedPresentPlaceOrDefault()   the stored place, read by the computers
//   conditionsHaveChanged(conditions)        answer of the observing-conditions client
//   addObserver / removeObserver, GeolocationManagerObserver
//
// The present location is a dictionary (keys below) stored in the settings under
// kPresentLocationKey at each change; the stored places go under kLocationsKey.
//
// The device's time zone (TimeZone::device) is the present place's while the manager
// lives, set at each change of the place: on a desktop the computer's zone says nothing
// about the place looked from, so every clock shown reads the place's time and the
// map's "now" is the present instant there. A place whose zone the database does not
// know reads Greenwich's clock (presentTimeZone).
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"
#include "platform/sensors/LocationProvider.h"
#include "services/ObservationConditionsManager.h"
#include "services/ObserverList.h"

namespace velmora {

class GeolocationManager;

// A place as the computers read it: degrees, latitude north and longitude east,
// and the IANA name of its time zone ("" when none is stored).
struct StoredPlace {
  double latitude = 0;
  double longitude = 0;
  std::string timeZoneName;
};

inline constexpr const char* kPresentLocationKey = "GeolocationManager_presentLocation";
inline constexpr const char* kLocationsKey = "GeolocationManager_Locations";

class GeolocationManagerObserver {
 public:
  virtual ~GeolocationManagerObserver() = default;
  // The place changed; recompute what depends on it.
  virtual void geolocationManagerHasUpdatedPresentLocation(GeolocationManager&, const Value& presentLocation) {
    static_cast<void>(presentLocation);
  }
  virtual void geolocationManagerHasUpdatedLocationLists(GeolocationManager&) {}
  virtual void geolocationManagerIsGeolocating(GeolocationManager&) {}
  // 1: not authorised; 2: location services off or the request failed.
  virtual void geolocationManagerFailedGeolocating(GeolocationManager&, int code) { static_cast<void>(code); }
  virtual void geolocationManagerDidChangeAuthorizationStatus(GeolocationManager&, int status) {
    static_cast<void>(status);
  }
};

class GeolocationManager : private LocationProviderDelegate, private ObservationConditionsManagerDelegate {
 public:
  static GeolocationManager& sharedManager();

  void startGeolocation();
  // A place the user named (the command line's --location): the present place at
  // once, made as a location fix makes it, whatever place was stored before.
  void takeLocationFix(const LocationFix& fix);

  const Value& presentLocation() const { return presentLocation_; }
  const Value& locations() const { return locations_; }
  double heading() const { return heading_; }  // degrees, true north
  bool isGeolocating() const { return isGeolocating_; }
  // The zone named by the present location's TimeZone.FullName; UTC when the name
  // is unknown to the time-zone database ("unknown" included).
  TimeZone presentTimeZone() const;
  // The zone name of the present location (TimeZone.FullName; "unknown" when none).
  std::string presentTimeZoneName() const;
  float presentLocationLatitude() const;   // degrees, north positive
  float presentLocationLongitude() const;  // degrees, east positive
  int numberOfLocations() const { return static_cast<int>(locations_.size()); }
  int maximumLocations() const { return 30; }

  void setLocationLatitude(float latitude);
  void setLocationLongitude(float longitude);
  void setLocationName(const std::string& name);
  void setLocationTimezoneName(const std::string& zoneName);
  void updatePresentLocationFromMap(float latitude, float longitude);
  void setStoredLocationAsPresentLocation(int index);
  // A place kept earlier from presentLocation() becomes the present one again exactly as
  // it was: its coordinates, names, zone and observing conditions (asked again when it
  // had none). What was still to come for the place left (a geocoder's or the conditions'
  // answer) is dropped. Stored, and the observers told. Not a valid place: the default one.
  void restorePresentLocation(const Value& location);
  void saveLocations();
  void addLocation(const Value& location);

  // The nearest city of the bundle's placesIndex.bin (else of its latLon.xml) by
  // great-circle distance (on a tie the earlier entry): {city, crty, lat, lon, tzID};
  // a null value when the list is missing, empty or damaged.
  static Value cityFromCoordinates(float latitude, float longitude);
  // Great-circle distance in km (Earth radius 6356.75 km) between two places in degrees.
  static float coordinatesToDistanceFromLat(float fromLat, float fromLon, float toLat, float toLon);
  static Value timeZoneDescription(std::string_view zoneName);
  // The place used when nothing is stored: Paris.
  static Value defaultLocation();
  // The present place as stored in the settings (kPresentLocationKey); nullopt when
  // no dictionary with finite coordinates in range (|lat| <= 90, |lon| <= 360) is
  // stored. Any thread: it reads the settings store only.
  static std::optional<StoredPlace> storedPresentPlace();
  // The present place a new run starts with, from what the last run stored: the present
  // place (written at each change, by --location or the location menu alike), else the
  // head of the list of places (written when the location menu closes), which then
  // leaves the list; a null value when neither holds a valid place. A list head that
  // is the restored present place leaves the list too: it would be shown twice.
  static Value placeAtStart(const Value& storedPresent, Value& locations);
  // The stored place, else the default place (the one the user sees named before
  // any place was stored).
  static StoredPlace storedPresentPlaceOrDefault();
  // Seconds east of GMT at date of the stored present place's time zone; the
  // system zone's when no place or no known zone is stored.
  static int32_t storedPresentZoneSecondsFromGMT(Date date);

  void conditionsHaveChanged(const Value* conditions) override;
  ~GeolocationManager() override;

  void addObserver(GeolocationManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(GeolocationManagerObserver* observer) { observers_.removeObserver(observer); }

  ObservationConditionsManager& observationConditionsManager() { return observationConditionsManager_; }

 private:
  GeolocationManager();

  // LocationProviderDelegate
  void locationProviderDidUpdateLocations(const std::vector<LocationFix>& fixes) override;
  void locationProviderDidFail() override;
  void locationProviderDidUpdateHeading(double trueHeading) override;
  void locationProviderDidChangeAuthorization(int status) override;

  Value createLocationFrom(float latitude, float longitude, const std::string& zoneName);
  void updatePresentLocation(bool resolving);
  void applyCity(Value::Dictionary& location, const Value& city, float latitude, float longitude);
  void reverseGeocode();
  void requestConditions(float latitude, float longitude);
  void storePresentLocation();
  // The device's time zone becomes the present place's (TimeZone::setDeviceZone).
  void followPlaceZone();
  void notifyPresentLocation();
  Value::Dictionary& present();

  ObserverList<GeolocationManagerObserver> observers_;
  Value locations_;        // array, most recent first
  Value presentLocation_;  // dictionary
  ObservationConditionsManager observationConditionsManager_;
  double heading_ = 0;
  bool isGeolocating_ = false;
  // Bumped whenever the present place changes, so that a late geocoder answer for
  // a former place is dropped.
  unsigned placeGeneration_ = 0;
};

}  // namespace velmora
