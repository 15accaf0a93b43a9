#pragma once
// Nearby towns of a place, fetched from the content server's "cities.php" and kept
// per place in the Caches folder "vicinitiesRepository". Main thread only.
//
//   VicinityManager::sharedManager()
//   requestVicinityAtLat(lat, lon)   from the cache at once, else from the server;
//                                    the answer always goes to the delegate
//   isVicinity(v, lat, lon)          does a vicinity describe this place (0.01°)?
//   cacheFileName(lat, lon)          "vicinity_%07d_%06d.xml" of round(1000 × degrees)
//   cancelLoading()                  the running request is dropped, no answer follows
//   VicinityManagerDelegate          vicinityHasChanged(vicinity or nullptr)
//
// A vicinity is a dictionary with "Latitude", "Longitude" (degrees, the place it
// describes) and "Cities" (towns: "Name", "Distance" km, "Azimuth" degrees,
// "Luminosity"). An answer that describes another place than the one asked for is
// refused like a malformed one: nothing is cached and the delegate hears nullptr.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "services/PlaceQuery.h"

namespace velmora {

class VicinityManagerDelegate {
 public:
  virtual ~VicinityManagerDelegate() = default;
  // The vicinity of the requested place, or nullptr when none could be had.
  virtual void vicinityHasChanged(const Value* vicinity) = 0;
};

class VicinityManager {
 public:
  static VicinityManager& sharedManager();

  // Degrees, north and east positive.
  void requestVicinityAtLat(float latitude, float longitude);
  static bool isVicinity(const Value& vicinity, float latitude, float longitude);
  void cancelLoading();

  VicinityManagerDelegate* delegate() const { return delegate_; }
  void setDelegate(VicinityManagerDelegate* delegate) { delegate_ = delegate; }  // not owned

  static std::string cacheFileName(float latitude, float longitude);
  const std::string& cachePath() const { return cachePath_; }
  // The cache folder, or "" when it could not be created (then nothing is cached).
  const std::string& vicinityRepositoryPath() const { return vicinityRepositoryPath_; }

  // The nearby-towns page of the content server.
  static std::string pageURL();

 private:
  VicinityManager();
  void initVicinityRepository();
  void answer(const Value* vicinity);
  std::optional<Value> cachedVicinity(float latitude, float longitude) const;

  std::string cachePath_;
  std::string vicinityRepositoryPath_;
  VicinityManagerDelegate* delegate_ = nullptr;
  PlaceQuery query_;
  float requestedLatitude_ = 0, requestedLongitude_ = 0;
};

}  // namespace velmora
