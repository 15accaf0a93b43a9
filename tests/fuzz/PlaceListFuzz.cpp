// The list of places with their time zones (the bundle's latLon.xml, read by
// services/GeolocationManager.h) from untrusted bytes: the nearest city of a few
// places, and its time-zone description.
#include "FuzzSupport.h"
#include "platform/foundation/Paths.h"
#include "services/GeolocationManager.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool folders = [] {
    Paths::setBundle(fuzz::scratchFolder());
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return true;
  }();
  (void)folders;
  fuzz::writeInput(data, size, "latLon.xml");
  for (auto [lat, lon] : {std::pair{48.85f, 2.35f}, {-33.9f, 151.2f}, {90.0f, 180.0f}}) {
    Value city = GeolocationManager::cityFromCoordinates(lat, lon);
    if (city.isNull()) continue;
    fuzz::require(city.isDictionary(), "a city is a dictionary");
    (void)GeolocationManager::timeZoneDescription(city["tzID"].string());
  }
  return 0;
}
