#pragma once
// The machine's location services: position fixes, compass heading, authorisation and
// reverse geocoding. A desktop has none of them, so the provider reports location
// services as disabled and the geocoder as failing, until a test or the command line
// (--location LAT,LON[,TZ]) feeds it. Main thread only; every answer comes through
// the main run loop, never inside the call that asked for it.
//
//   LocationFix, Placemark              what fixes and the geocoder report
//   LocationAuthorizationStatus         0 not determined .. 4 authorised when in use
//   LocationProviderDelegate            fixes, failures, heading, authorisation changes
//   LocationProvider::shared()          the one provider
//   parseLocationOption()               "LAT,LON[,TZ]" of --location
//   parseOptionNumber()                 one finite decimal number of a command-line option
//   feeding: setFixedLocation, setServicesEnabled, setAuthorizationStatus,
//            updateHeading, failNextRequest, setGeocoderAnswer
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct LocationFix {
  double latitude = 0;       // degrees, north positive
  double longitude = 0;      // degrees, east positive
  std::string timeZoneName;  // the zone of the place when the source knows it, else empty
};

struct Placemark {
  double latitude = 0, longitude = 0;                     // degrees
  std::string subLocality, locality, ocean, inlandWater;  // empty when unknown
};

enum LocationAuthorizationStatus : int {
  kLocationAuthorizationNotDetermined = 0,
  kLocationAuthorizationRestricted = 1,
  kLocationAuthorizationDenied = 2,
  kLocationAuthorizationAlways = 3,
  kLocationAuthorizationWhenInUse = 4,
};

class LocationProviderDelegate {
 public:
  virtual ~LocationProviderDelegate() = default;
  virtual void locationProviderDidUpdateLocations(const std::vector<LocationFix>& fixes) = 0;
  virtual void locationProviderDidFail() = 0;
  // True heading, degrees from north through east.
  virtual void locationProviderDidUpdateHeading(double trueHeading) = 0;
  virtual void locationProviderDidChangeAuthorization(int status) = 0;
};

class LocationProvider {
 public:
  static LocationProvider& shared();

  void setDelegate(LocationProviderDelegate* delegate) { delegate_ = delegate; }  // not owned
  LocationProviderDelegate* delegate() const { return delegate_; }

  bool locationServicesEnabled() const { return servicesEnabled_; }
  int authorizationStatus() const { return status_; }
  // Without a source there is nobody to ask: the status stays as it is.
  void requestAlwaysAuthorization();
  void requestWhenInUseAuthorization();

  // While updating, the fed fix (if any) is reported once; a fed failure fails the request.
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const { return updatingLocation_; }
  void startUpdatingHeading() { updatingHeading_ = true; }
  void stopUpdatingHeading() { updatingHeading_ = false; }

  // Answers placemarks, or an error (empty list, error = true) when no geocoder is fed.
  using GeocodeCompletion = std::function<void(const std::vector<Placemark>& placemarks, bool error)>;
  void reverseGeocode(double latitude, double longitude, GeocodeCompletion completion);

  // --- feeding (tests, command line) ---------------------------------------
  // A source that knows where we are: services on, authorised when in use, and every
  // location request answered with this fix.
  void setFixedLocation(const LocationFix& fix);
  void setServicesEnabled(bool enabled) { servicesEnabled_ = enabled; }
  // Changes the status and tells the delegate (on the main loop).
  void setAuthorizationStatus(int status);
  // Reports a heading to the delegate now when heading updates run.
  void updateHeading(double trueHeading);
  // The next location request fails instead of answering.
  void failNextRequest() { failNext_ = true; }
  // Geocoder answers from now on (error = true: every request fails).
  void setGeocoderAnswer(std::vector<Placemark> placemarks, bool error);

 private:
  LocationProvider() = default;
  LocationProviderDelegate* delegate_ = nullptr;
  bool servicesEnabled_ = false;
  int status_ = kLocationAuthorizationNotDetermined;
  bool updatingLocation_ = false;
  bool updatingHeading_ = false;
  bool failNext_ = false;
  std::optional<LocationFix> fix_;
  bool geocoderFed_ = false;
  bool geocoderError_ = true;
  std::vector<Placemark> placemarks_;
  unsigned requestGeneration_ = 0;
};

// "LAT,LON" or "LAT,LON,TZ" (degrees, north and east positive; TZ a zone name such
// as Europe/Paris). nullopt when malformed or out of range.
std::optional<LocationFix> parseLocationOption(std::string_view text);

// The whole text as one finite decimal number (spaces around it and a leading "+"
// allowed); false when it is anything else.
bool parseOptionNumber(std::string_view text, double& out);

}  // namespace velmora
