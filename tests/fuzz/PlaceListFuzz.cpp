// The list of places with their time zones (the bundle's latLon.xml, read by
// services/GeolocationManager.h) from untrusted bytes: the nearest city of a few
// places, and its time-zone description. The program keeps the list it read for each
// bundle folder, so each input is the list of a bundle folder of its own.
#include <cmath>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/foundation/Paths.h"
#include "services/GeolocationManager.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool folders = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return true;
  }();
  (void)folders;
  static unsigned long long inputs = 0;
  const std::string previous = "bundle" + std::to_string(inputs);
  const std::string bundle = "bundle" + std::to_string(++inputs);
  std::error_code ec;
  std::filesystem::remove_all(fuzz::scratchFolder() + "/" + previous, ec);
  std::filesystem::create_directories(fuzz::scratchFolder() + "/" + bundle);
  Paths::setBundle(fuzz::scratchFolder() + "/" + bundle);
  fuzz::writeInput(data, size, bundle + "/latLon.xml");
  for (auto [lat, lon] : {std::pair{48.85f, 2.35f}, {-33.9f, 151.2f}, {90.0f, 180.0f}}) {
    Value city = GeolocationManager::cityFromCoordinates(lat, lon);
    if (city.isNull()) continue;
    fuzz::require(city.isDictionary(), "a city is a dictionary");
    const double cityLatitude = city["lat"].toDouble(), cityLongitude = city["lon"].toDouble();
    fuzz::require(std::fabs(cityLatitude) <= 90 && std::fabs(cityLongitude) <= 180,
                  "a city lies within the latitudes and longitudes");
    (void)GeolocationManager::timeZoneDescription(city["tzID"].string());
  }
  return 0;
}
