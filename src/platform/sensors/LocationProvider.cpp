/*
 * Answers location and geocoding requests from values fed in beforehand. Location, authorisation
 * and geocoder answers are posted to the main run loop, and the delegate is looked up when the
 * task runs, so one replaced or cleared in between is respected. A heading is the exception: it
 * reaches the delegate inside the feeding call. The parsers at the end turn option text into a fix
 * without touching the provider.
 */
#include "platform/sensors/LocationProvider.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

LocationProvider& LocationProvider::shared() {
  static std::atomic<LocationProvider*> provider{nullptr};
  return SharedInstances::obtain(provider, [] { return new LocationProvider(); });
}

void LocationProvider::requestAlwaysAuthorization() {
  // A fed source answers as the user would: granted, once.
  if (fix_ && status_ == kLocationAuthorizationNotDetermined) setAuthorizationStatus(kLocationAuthorizationAlways);
}

void LocationProvider::requestWhenInUseAuthorization() {
  if (fix_ && status_ == kLocationAuthorizationNotDetermined) setAuthorizationStatus(kLocationAuthorizationWhenInUse);
}

void LocationProvider::startUpdatingLocation() {
  updatingLocation_ = true;
  // Each start or stop takes a new number, which voids an answer still pending: two starts in one
  // turn yield one answer, the second's.
  unsigned generation = ++requestGeneration_;
  bool fail = failNext_ || !fix_ || !servicesEnabled_;
  failNext_ = false;
  RunLoop::main().post([this, generation, fail] {
    if (!updatingLocation_ || generation != requestGeneration_ || !delegate_) return;
    if (fail) {
      delegate_->locationProviderDidFail();
    } else {
      // The fix is read here, not at the request, so one fed in between is the one reported.
      delegate_->locationProviderDidUpdateLocations({*fix_});
    }
  });
}

void LocationProvider::stopUpdatingLocation() {
  updatingLocation_ = false;
  ++requestGeneration_;
}

void LocationProvider::reverseGeocode(double, double, GeocodeCompletion completion) {
  bool error = !geocoderFed_ || geocoderError_;
  // The answer is copied at the call: feeding the geocoder later does not change a pending reply.
  std::vector<Placemark> placemarks = error ? std::vector<Placemark>{} : placemarks_;
  RunLoop::main().post([completion = std::move(completion), placemarks = std::move(placemarks), error] {
    if (completion) completion(placemarks, error);
  });
}

void LocationProvider::setFixedLocation(const LocationFix& fix) {
  fix_ = fix;
  servicesEnabled_ = true;
  // Only an undecided status moves, and without telling the delegate; a denial fed earlier stays.
  if (status_ == kLocationAuthorizationNotDetermined) status_ = kLocationAuthorizationWhenInUse;
}

void LocationProvider::setAuthorizationStatus(int status) {
  status_ = status;
  RunLoop::main().post([this, status] {
    if (delegate_) delegate_->locationProviderDidChangeAuthorization(status);
  });
}

void LocationProvider::updateHeading(double trueHeading) {
  if (updatingHeading_ && delegate_) delegate_->locationProviderDidUpdateHeading(trueHeading);
}

void LocationProvider::setGeocoderAnswer(std::vector<Placemark> placemarks, bool error) {
  geocoderFed_ = true;
  geocoderError_ = error;
  placemarks_ = std::move(placemarks);
}

bool parseOptionNumber(std::string_view s, double& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // Parsing stops at the first foreign character, so "12x" fails on the end check, though out
  // already holds 12. The finite check refuses "inf" and "nan", which from_chars accepts.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::optional<LocationFix> parseLocationOption(std::string_view text) {
  const auto number = parseOptionNumber;
  size_t first = text.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = text.find(',', first + 1);
  LocationFix fix;
  if (!number(text.substr(0, first), fix.latitude)) return std::nullopt;
  // For "48.5,2.25,Europe/Paris" the commas are at 4 and 9, so the longitude is the 4 characters
  // from 5.
  std::string_view lon =
      text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (!number(lon, fix.longitude)) return std::nullopt;
  if (std::fabs(fix.latitude) > 90 || std::fabs(fix.longitude) > 180) return std::nullopt;
  if (second != std::string_view::npos) {
    fix.timeZoneName = std::string(text.substr(second + 1));
    if (fix.timeZoneName.empty() || fix.timeZoneName.find(' ') != std::string::npos) return std::nullopt;
  }
  return fix;
}

}  // namespace velmora
