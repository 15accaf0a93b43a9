/*
 * Finds the towns around a coordinate, first in property list files on disk and otherwise through
 * query_, whose replies arrive in answer. A request remembers the coordinate it asked for, and
 * answer checks the reply against it before caching it and passing it on. Both ways end in the
 * delegate's vicinityHasChanged. An empty repository path turns the disk cache off in both
 * directions while requests go on working.
 */
#include "services/VicinityManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {
constexpr const char* kRepositoryFolder = "vicinitiesRepository";

bool fileExists(const std::string& path) {
  struct stat info {};
  // A folder or other special entry of that name does not count as a cache file.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// round(degrees × 1000) as an int; NaN and out-of-range values give nullopt.
std::optional<int> milliDegrees(float degrees) {
  float scaled = std::round(degrees * 1000.0f);
  // The bound keeps the cast below defined: a float too large for an int, an infinity or a NaN has
  // no int value.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1.0e7f) return std::nullopt;
  return static_cast<int>(scaled);
}
}  // namespace

VicinityManager& VicinityManager::sharedManager() {
  static std::atomic<VicinityManager*> manager{nullptr};
  return SharedInstances::obtain(manager, [] { return new VicinityManager(); });
}

VicinityManager::VicinityManager()
    : query_("VicinityManager", [this](const Value* dictionary) { answer(dictionary); }) {
  initVicinityRepository();
  cachePath_ = Paths::caches();
}

std::string VicinityManager::pageURL() { return contentServerURL("cities.php"); }

void VicinityManager::initVicinityRepository() {
  std::string folder = Paths::caches() + "/" + kRepositoryFolder;
  // The user's own and private, never made through another user's link.
  if (Result<OwnFolder> made = OwnFolder::makePrivate(folder); !made) {
    logLine("VicinityManager: cannot create the folder %s; nearby towns are not cached (%s)", folder.c_str(),
            made.error().c_str());
    // cachedVicinity and answer test for this empty path; without that test they would build file
    // names directly under "/".
    vicinityRepositoryPath_.clear();
    return;
  }
  vicinityRepositoryPath_ = folder;
}

std::string VicinityManager::cacheFileName(float latitude, float longitude) {
  auto lat = milliDegrees(latitude), lon = milliDegrees(longitude);
  if (!lat || !lon) return {};
  char name[64];
  // 48.8566, 2.3522 gives "vicinity_0048857_002352.xml". The width includes a minus sign, so a
  // latitude of -33.5 is written "-033500".
  std::snprintf(name, sizeof name, "vicinity_%07d_%06d.xml", *lat, *lon);
  return name;
}

bool VicinityManager::isVicinity(const Value& vicinity, float latitude, float longitude) {
  const Value& lat = vicinity["Latitude"];
  const Value& lon = vicinity["Longitude"];
  if (!lat.isNumber() || !lon.isNumber()) return false;
  // The tolerance is ten times the 0.001° step of the file names, so two places sharing a file
  // name also match here. A NaN on either side fails the comparison and matches nothing.
  return std::fabs(latitude - static_cast<float>(lat.toDouble())) < 0.01f &&
         std::fabs(longitude - static_cast<float>(lon.toDouble())) < 0.01f;
}

std::optional<Value> VicinityManager::cachedVicinity(float latitude, float longitude) const {
  if (vicinityRepositoryPath_.empty()) return std::nullopt;
  std::string name = cacheFileName(latitude, longitude);
  if (name.empty()) return std::nullopt;
  std::string path = vicinityRepositoryPath_ + "/" + name;
  // An ordinary miss ends here, before the branch below that logs and removes a damaged file.
  if (!fileExists(path)) return std::nullopt;
  Result<Value> cached = readPropertyListFile(path);
  // A file is filed under the place it describes: one describing no place or another
  // place is damaged like one that does not read.
  if (cached && cached->isDictionary() && isVicinity(*cached, latitude, longitude)) return std::move(cached).value();
  // A damaged cache file is dropped and the place fetched again.
  logLine("VicinityManager: cached vicinity %s is not the towns of this place; removed", path.c_str());
  static_cast<void>(removeOwnTree(path));
  return std::nullopt;
}

void VicinityManager::requestVicinityAtLat(float latitude, float longitude) {
  if (auto cached = cachedVicinity(latitude, longitude)) {
    // A cached answer replaces whatever was still loading.
    query_.cancel();
    // The delegate is called before this method returns, and the pointer is to a local value: it
    // must copy what it wants to keep.
    if (delegate_) delegate_->vicinityHasChanged(&*cached);
    return;
  }
  // Stored before the query starts, because answer compares the reply with these two fields.
  requestedLatitude_ = latitude;
  requestedLongitude_ = longitude;
  query_.start(PlaceQuery::urlFor(pageURL(), latitude, longitude));
}

void VicinityManager::cancelLoading() { query_.cancel(); }

// Receives nullptr when the query has no result. A reply for another place is turned into nullptr
// too, which skips the cache and still tells the delegate that the request has ended.
void VicinityManager::answer(const Value* vicinity) {
  if (vicinity && !isVicinity(*vicinity, requestedLatitude_, requestedLongitude_)) {
    logLine("VicinityManager: answer for another place (asked %.6f %.6f, got %s %s); ignored", requestedLatitude_,
            requestedLongitude_, (*vicinity)["Latitude"].toString("?").c_str(),
            (*vicinity)["Longitude"].toString("?").c_str());
    vicinity = nullptr;
  }
  if (vicinity && !vicinityRepositoryPath_.empty()) {
    // Filed under the place the answer describes, which may round differently.
    std::string name = cacheFileName(static_cast<float>((*vicinity)["Latitude"].toDouble()),
                                     static_cast<float>((*vicinity)["Longitude"].toDouble()));
    // The name is empty when a coordinate cannot be put in thousandths of a degree; the answer
    // then goes to the delegate uncached.
    if (!name.empty()) {
      Status written = writePropertyListFile(vicinityRepositoryPath_ + "/" + name, *vicinity);
      static_cast<void>(written);  // logged by the writer; the answer is still good
    }
  }
  if (delegate_) delegate_->vicinityHasChanged(vicinity);
}

}  // namespace velmora
