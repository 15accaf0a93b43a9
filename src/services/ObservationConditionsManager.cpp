#include "services/ObservationConditionsManager.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "services/ContentServer.h"

namespace velmora {

ObservationConditionsManager::ObservationConditionsManager()
    : cachePath_(Paths::caches()),
      query_("ObservationConditionsManager", [this](const Value* conditions) { answer(conditions); }) {}

std::string ObservationConditionsManager::pageURL() { return contentServerURL("velmoraObservationConditions.php"); }

void ObservationConditionsManager::requestConditionsAtLat(float latitude, float longitude) {
  requestedLatitude_ = latitude;
  requestedLongitude_ = longitude;
  query_.start(PlaceQuery::urlFor(pageURL(), latitude, longitude));
}

void ObservationConditionsManager::cancelLoading() { query_.cancel(); }

void ObservationConditionsManager::answer(const Value* conditions) {
  if (conditions) {
    const Value& lat = (*conditions)["Latitude"];
    const Value& lon = (*conditions)["Longitude"];
    if (lat.isNumber() && lon.isNumber() &&
        (std::fabs(static_cast<float>(lat.toDouble()) - requestedLatitude_) >= 0.01f ||
         std::fabs(static_cast<float>(lon.toDouble()) - requestedLongitude_) >= 0.01f)) {
      logLine("ObservationConditionsManager: answer for another place (asked %.6f %.6f, got %.6f %.6f); ignored",
              requestedLatitude_, requestedLongitude_, lat.toDouble(), lon.toDouble());
      conditions = nullptr;
    }
  }
  if (delegate_) delegate_->conditionsHaveChanged(conditions);
}

}  // namespace velmora
