/*
 * Fetches the observing conditions of one place and hands a filtered copy to the delegate. A
 * request notes its coordinates and starts the query, whose callback leads to answer(); that
 * filters the dictionary, then compares its place with the noted one. A failed query and an answer
 * for another place both reach the delegate as nullptr.
 */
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
  // One pair of coordinates is enough, since start() cancels the older query before it can answer.
  requestedLatitude_ = latitude;
  requestedLongitude_ = longitude;
  query_.start(PlaceQuery::urlFor(pageURL(), latitude, longitude));
}

void ObservationConditionsManager::cancelLoading() { query_.cancel(); }

namespace {

constexpr std::size_t kMaximumWeatherDays = 16;

// The finite numbers of `from` under the given keys, copied into a fresh dictionary.
Value::Dictionary numbersOf(const Value& from, std::initializer_list<const char*> keys) {
  Value::Dictionary out;
  for (const char* key : keys) {
    const Value& v = from[key];
    if (v.isNumber() && std::isfinite(v.toDouble())) out.set(key, v);
  }
  return out;
}

}  // namespace

Value ObservationConditionsManager::conditionsFromAnswer(const Value& answer) {
  Value::Dictionary kept = numbersOf(answer, {"Latitude", "Longitude"});
  if (const Value& weather = answer["weather"]; weather.isArray()) {
    Value::Array days;
    for (const Value& day : weather.array()) {
      if (days.size() == kMaximumWeatherDays) break;
      // A dictionary without usable numbers still takes a slot, so the days after it keep their
      // positions.
      days.push_back(Value(numbersOf(day, {"timestamp", "rain", "snow", "clouds"})));
    }
    kept.set("weather", Value(std::move(days)));
  }
  if (const Value& light = answer["lightPollution"]; light.isDictionary())
    kept.set("lightPollution", Value(numbersOf(light, {"bortleScale", "magarcsec", "mcdm2"})));
  return Value(std::move(kept));
}

void ObservationConditionsManager::answer(const Value* answered) {
  // Declared outside the if because conditions points to it until the delegate returns.
  Value sanitized;
  const Value* conditions = nullptr;
  if (answered) {
    sanitized = conditionsFromAnswer(*answered);
    conditions = &sanitized;
  }
  if (conditions) {
    const Value& lat = (*conditions)["Latitude"];
    const Value& lon = (*conditions)["Longitude"];
    // An answer lacking either coordinate is accepted unchecked. With 48.85 asked, 48.856 differs
    // by 0.006 and passes, while 48.87 differs by 0.02 and is refused.
    if (lat.isNumber() && lon.isNumber() &&
        (std::fabs(static_cast<float>(lat.toDouble()) - requestedLatitude_) >= 0.01f ||
         std::fabs(static_cast<float>(lon.toDouble()) - requestedLongitude_) >= 0.01f)) {
      logLine("ObservationConditionsManager: answer for another place (asked %.6f %.6f, got %.6f %.6f); ignored",
              requestedLatitude_, requestedLongitude_, lat.toDouble(), lon.toDouble());
      conditions = nullptr;
    }
  }
  // The pointer is to a local value, so a delegate must copy what it keeps.
  if (delegate_) delegate_->conditionsHaveChanged(conditions);
}

}  // namespace velmora
