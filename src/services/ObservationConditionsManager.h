#pragma once
// Observing conditions of a place (weather of the coming days, light pollution),
// fetched from the content server's "velmoraObservationConditions.php"; never
// cached. The geolocation manager owns one and stores each answer in the present
// location. Main thread only.
//
//   requestConditionsAtLat(lat, lon)   cancels a running request, starts a new one
//   cancelLoading()                    no answer follows
//   ObservationConditionsManagerDelegate  conditionsHaveChanged(conditions or nullptr)
//
// An answer that names its place ("Latitude", "Longitude") must name the place asked
// for (within 0.01°); one for another place is refused as a failure. The answer comes
// from the network and is stored in the settings with the place: only the keys the
// program reads reach the delegate (conditionsFromAnswer), so no stray value of the
// answer can keep the settings from being saved.
//
//   conditionsFromAnswer(answer)       "Latitude", "Longitude", "weather" (up to 16 days
//                                      of "timestamp", "rain", "snow", "clouds") and
//                                      "lightPollution" ("bortleScale", "magarcsec",
//                                      "mcdm2"), finite numbers only; the rest dropped
#include <string>

#include "platform/foundation/Value.h"
#include "services/PlaceQuery.h"

namespace velmora {

class ObservationConditionsManagerDelegate {
 public:
  virtual ~ObservationConditionsManagerDelegate() = default;
  virtual void conditionsHaveChanged(const Value* conditions) = 0;
};

class ObservationConditionsManager {
 public:
  ObservationConditionsManager();

  // Degrees, north and east positive.
  void requestConditionsAtLat(float latitude, float longitude);
  void cancelLoading();
  bool isLoading() const { return query_.isLoading(); }

  ObservationConditionsManagerDelegate* delegate() const { return delegate_; }
  void setDelegate(ObservationConditionsManagerDelegate* delegate) { delegate_ = delegate; }  // not owned
  const std::string& cachePath() const { return cachePath_; }

  static std::string pageURL();
  static Value conditionsFromAnswer(const Value& answer);

 private:
  void answer(const Value* conditions);

  std::string cachePath_;
  ObservationConditionsManagerDelegate* delegate_ = nullptr;
  PlaceQuery query_;
  float requestedLatitude_ = 0, requestedLongitude_ = 0;
};

}  // namespace velmora
