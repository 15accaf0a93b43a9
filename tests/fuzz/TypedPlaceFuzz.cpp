// Angles and place names typed on a keyboard (settingsmenus/CoordinateInputPages.h,
// services/GeolocationManager.h) from untrusted bytes: the input is what was typed. A
// typed angle that is taken is finite and within its limit, and the place takes it
// exactly; a name that a keyboard can type is saved with the settings and reads back
// from the settings file as it was typed.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "formats/ByteIO.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/CoordinateInputPages.h"

using namespace velmora;

namespace {

// What a keyboard can type: UTF-8 text without control characters.
bool typeable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  return validUtf8(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static GeolocationManager& place = []() -> GeolocationManager& {
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);  // a new place asks nobody else for its towns
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return GeolocationManager::sharedManager();
  }();
  static LatitudeInputModalViewContent latitudePage;
  static LongitudeInputModalViewContent longitudePage;
  const std::string typed(reinterpret_cast<const char*>(data), size);

  if (std::optional<float> latitude = latitudePage.readTypedAngle(typed)) {
    fuzz::require(std::isfinite(*latitude) && std::fabs(*latitude) <= 90, "a typed latitude is within 90 degrees");
    place.setLocationLatitude(*latitude);
    fuzz::require(place.presentLocationLatitude() == *latitude, "the place takes the typed latitude");
  }
  if (std::optional<float> longitude = longitudePage.readTypedAngle(typed)) {
    fuzz::require(std::isfinite(*longitude) && std::fabs(*longitude) <= 180, "a typed longitude is within 180 degrees");
    place.setLocationLongitude(*longitude);
    fuzz::require(place.presentLocationLongitude() == *longitude, "the place takes the typed longitude");
  }

  if (!typeable(typed)) return 0;
  place.setLocationName(typed);
  UserDefaults& settings = UserDefaults::standard();
  fuzz::require(settings.synchronize().ok(), "a typed name is saved with the settings");
  Result<Value> file = readPropertyListFile(settings.filePath());
  fuzz::require(file && (*file)[kPresentLocationKey]["userName"].toString() == typed,
                "a typed name reads back from the settings file as it was typed");
  return 0;
}
