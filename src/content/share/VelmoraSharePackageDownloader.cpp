/*
 * Runs a synchronisation as a chain of single transfers, in which each reply is handled according
 * to state_ and starts the next request. A merge of the service's list with the local photo names
 * yields what to fetch and what to delete; downloadedImageIndex_ then walks the fetch list, moving
 * on once a photo's last file is stored. When it runs past the end, the obsolete files go and the
 * indexes are rebuilt. A failed transfer or write ends the chain in fail. Callbacks may destroy
 * the downloader, so alive_ is checked wherever more work follows one.
 */
#include "content/share/VelmoraSharePackageDownloader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "content/ServiceRequest.h"
#include "content/share/VelmoraShareContentManager.h"
#include "content/share/VelmoraShareRequests.h"
#include "content/share/VelmoraShareTrace.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr int kFirstPackageErrorStatus = 400;
// Adding one to this 32-bit value wraps to 0, so the first nextImageDownload lands on the first
// candidate.
constexpr std::uint32_t kBeforeFirst = 0xFFFFFFFFu;

// Hashes are ASCII letters and digits: case-insensitive order is that of their lower case.
int compareIgnoringCase(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The names (without extension) of the photos of the full-size folder, in
// case-insensitive order.
std::vector<std::string> localPhotoNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& relative : listOwnFilesBelow(folder)) {
    const std::filesystem::path path(relative);
    if (path.extension() != ".jpg") continue;
    std::string name = path.stem().string();
    if (isValidShareHash(name)) names.push_back(std::move(name));
  }
  // The merge in processRemoteImageList steps through this list and the remote one together, so
  // both must be sorted by the same comparison.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return compareIgnoringCase(a, b) < 0; });
  return names;
}

bool isFile(const std::string& path) {
  // The error_code overload makes a path that cannot be examined count as no file instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

VelmoraSharePackageDownloader::VelmoraSharePackageDownloader()
    : VelmoraSharePackageDownloader(VelmoraShareContentManager::sharedManager().remenant()) {}

VelmoraSharePackageDownloader::VelmoraSharePackageDownloader(VelmoraShareFolders permanentCache)
    : cache_(std::move(permanentCache)) {}

VelmoraSharePackageDownloader::~VelmoraSharePackageDownloader() { cancelLoading(); }

void VelmoraSharePackageDownloader::setPackageDescriptor(const Value& descriptor, bool updateMode) {
  updateMode_ = updateMode;
  packageDescription_ = descriptor;
  destinationFolderPath_ = descriptor[kPackageDestinationFolderKey].string();
  if (!destinationFolderPath_.empty()) makeDirectories(destinationFolderPath_);
}

bool VelmoraSharePackageDownloader::packageIsComplete() const {
  // startDownload does not clear this setting, so after one completed run the package still counts
  // as complete while a later run is under way.
  if (!SettingsManager::sharedManager().boolForKey(kVelmoraShareImageCacheIsCoherentKey)) return false;
  if (!isFile(cache_.root + "/" + kCacheTraceFileName) || !isFile(cache_.root + "/" + kPositionIndexFileName))
    return false;
  for (const char* kind : kShareIdentifierKinds)
    if (!isFile(cache_.root + "/" + identifierIndexFileName(kind))) return false;
  return true;
}

float VelmoraSharePackageDownloader::downloadProgress() const {
  // The start marker needs its own test, since 0xFFFFFFFF divided by the list's size would be a
  // huge fraction. With 8 candidates and index 2, two photos are done and the result is 0.25.
  if (downloadCandidate_.empty() || downloadedImageIndex_ == kBeforeFirst) return 0.0f;
  return static_cast<float>(downloadedImageIndex_) / static_cast<float>(downloadCandidate_.size());
}

void VelmoraSharePackageDownloader::cancelLoading() {
  // The candidate lists and the index are left as they are, so downloadProgress keeps its value
  // after a cancel; resetDownloadStates is what clears them.
  state_ = Idle;
  transfer_.reset();
  networkActivity_.release();
}

void VelmoraSharePackageDownloader::resetDownloadStates() {
  downloadCandidate_.clear();
  deletionCandidate_.clear();
  downloadedImageIndex_ = kBeforeFirst;
  state_ = Idle;
}

void VelmoraSharePackageDownloader::fail(const char* why) {
  logLine("VelmoraShare: photo cache synchronisation stopped: %s", why);
  cancelLoading();
  idleTimerOff_.release();
  packageDownloadHasFailed_ = true;
  // The delegate is told last, when the state is idle and the transfer gone, so a new run started
  // from its callback is not undone by the steps above.
  if (delegate_) delegate_->packageDownloaderDidFailed(*this);
}

void VelmoraSharePackageDownloader::startDownload() {
  // A transfer still running from an earlier start is dropped first, so that two chains never work
  // on the same lists and index.
  cancelLoading();
  packageDownloadHasFailed_ = false;
  cache_.create();
  idleTimerOff_ = ui::SwitchHold(ui::ApplicationSwitch::IdleTimerDisabled);
  state_ = List;
  startRequest(cacheImageListPath(VelmoraShareCredentials::current(VelmoraShareCrypto())));
}

void VelmoraSharePackageDownloader::startRequest(const std::string& path) {
  networkActivity_ = ui::SwitchHold(ui::ApplicationSwitch::NetworkActivityIndicator);
  transfer_ = ServiceRequest::send(velmoraShareRequest(path), [this](const ServiceRequest::Reply& reply) {
    // Moved out first because transferEnded usually starts the next request, which assigns
    // transfer_. Without the move, that assignment would destroy the request whose completion is
    // still running.
    auto finished = std::move(transfer_);  // destroyed when this completion returns
    networkActivity_.release();
    transferEnded(reply.ok() ? &reply.body : nullptr, reply.statusCode);
  });
}

void VelmoraSharePackageDownloader::transferEnded(const std::string* body, int statusCode) {
  if (!body) return fail("the transfer failed");
  // An HTTP error can still arrive as a complete reply with a body, so the status is tested before
  // the body is taken for a photo or a list.
  if (statusCode >= kFirstPackageErrorStatus) {
    logLine("VelmoraShare: the service answered with status %d", statusCode);
    return fail("an error page is no photo, descriptor or list");
  }
  // Here state_ names the file that has just arrived, not the one to ask for next. When storing
  // fails the chain simply ends, as storeCandidateFile has already called fail.
  switch (state_) {
    case Idle: return;
    case List: return processRemoteImageList(*body);
    case Thumbnail:
      if (storeCandidateFile(cache_.thumbs, ".jpg", *body)) nextFullSizeDownload();
      return;
    case FullSize:
      if (storeCandidateFile(cache_.images, ".jpg", *body)) nextLargeDisplayDownload();
      return;
    case LargeDisplay:
      if (storeCandidateFile(cache_.largeDisplay, ".jpg", *body)) nextImageDescriptorDownload();
      return;
    case Descriptor: {
      // Parsed only as a check; what is stored below is the body as received.
      auto descriptor = parsePropertyList(*body);
      if (!descriptor || !descriptor->isDictionary()) return fail("a photo descriptor is not a dictionary");
      if (storeCandidateFile(cache_.descriptors, ".xml", *body)) nextImageDownload();
      return;
    }
  }
}

bool VelmoraSharePackageDownloader::storeCandidateFile(const std::string& folder, const std::string& extension,
                                                       const std::string& body) {
  state_ = Idle;
  if (writeFileAtomically(folder + "/" + currentCandidate() + extension, body)) return true;
  fail("a file of the cache cannot be written");
  return false;
}

void VelmoraSharePackageDownloader::processRemoteImageList(const std::string& body) {
  std::vector<std::string> local = localPhotoNames(cache_.images);
  downloadCandidate_.clear();
  deletionCandidate_.clear();
  auto records = parseCacheList(body);
  if (!records) return fail("the photo list is not a whole number of records");
  // The service sorts its list; sorting again keeps the walk right if it does not.
  std::stable_sort(records->begin(), records->end(), [](const CacheListRecord& a, const CacheListRecord& b) {
    return compareIgnoringCase(a.hash, b.hash) < 0;
  });

  // Both lists are walked together: a hash only in the remote list is fetched, one only in the
  // local list is deleted, and one in both is checked. With remote a, c and local a, b, the two
  // a's are compared, b sorts before c and is deleted, and c is left to the loop after the merge,
  // which fetches it.
  std::size_t r = 0, l = 0;
  while (r < records->size() && l < local.size()) {
    const CacheListRecord& record = (*records)[r];
    int order = compareIgnoringCase(record.hash, local[l]);
    if (order == 0) {
      if (record.hash != local[l]) {
        // Renamed in letter case only: fetched under the listed name, the old files go.
        downloadCandidate_.push_back(record.hash);
        deletionCandidate_.push_back(local[l]);
      } else {
        // A photo is left alone only when its four files exist and its descriptor carries the
        // listed time stamp. The stamps are compared as text for equality, so any difference
        // causes a fetch, whichever is newer.
        auto descriptor = imageFilesAreCoherent(record.hash)
                              ? readShareDescriptor(cache_.descriptors + "/" + record.hash + ".xml")
                              : std::nullopt;
        if (!descriptor || (*descriptor)["updateTimeStamp"].toString() != record.timeStamp)
          downloadCandidate_.push_back(record.hash);
      }
      ++r, ++l;
    } else if (order < 0) {
      downloadCandidate_.push_back(record.hash);
      ++r;
    } else {
      deletionCandidate_.push_back(local[l]);
      ++l;
    }
  }
  // At most one of these two loops has work, since the merge ends when either list is used up.
  for (; r < records->size(); ++r) downloadCandidate_.push_back((*records)[r].hash);
  for (; l < local.size(); ++l) deletionCandidate_.push_back(local[l]);

  state_ = Idle;
  downloadedImageIndex_ = kBeforeFirst;
  nextImageDownload();
}

bool VelmoraSharePackageDownloader::imageFilesAreCoherent(const std::string& hash) const {
  return isFile(cache_.descriptors + "/" + hash + ".xml") && isFile(cache_.images + "/" + hash + ".jpg") &&
         isFile(cache_.thumbs + "/" + hash + ".jpg") && isFile(cache_.largeDisplay + "/" + hash + ".jpg");
}

void VelmoraSharePackageDownloader::nextImageDownload() {
  ++downloadedImageIndex_;
  // With nothing to fetch, the first call already ends here, so an unchanged collection still gets
  // its obsolete files removed and its indexes rebuilt.
  if (downloadedImageIndex_ >= downloadCandidate_.size()) return postProcessImages();
  // Taken before the callback: if the delegate destroys the downloader, lock() returns null and no
  // member is touched afterwards.
  std::weak_ptr<bool> alive = alive_;
  if (delegate_) delegate_->packageDownloaderStatusUpdate(*this);
  if (!alive.lock()) return;
  state_ = Thumbnail;
  // The default-made VelmoraShareCrypto draws a new random device key, so each request of the
  // chain carries its own.
  startRequest(cacheThumbnailPath(currentCandidate(), VelmoraShareCredentials::current(VelmoraShareCrypto())));
}

void VelmoraSharePackageDownloader::nextFullSizeDownload() {
  if (downloadedImageIndex_ >= downloadCandidate_.size()) return postProcessImages();
  std::weak_ptr<bool> alive = alive_;
  if (delegate_) delegate_->packageDownloaderStatusUpdate(*this);
  if (!alive.lock()) return;
  state_ = FullSize;
  startRequest(cacheFullImagePath(currentCandidate(), VelmoraShareCredentials::current(VelmoraShareCrypto())));
}

void VelmoraSharePackageDownloader::nextLargeDisplayDownload() {
  if (downloadedImageIndex_ >= downloadCandidate_.size()) return postProcessImages();
  state_ = LargeDisplay;
  startRequest(cacheLargeImagePath(currentCandidate(), VelmoraShareCredentials::current(VelmoraShareCrypto())));
}

// The descriptor comes last because its time stamp is what the next list is compared with. A photo
// cut off earlier has no descriptor or still the old stamp, and is therefore fetched again.
void VelmoraSharePackageDownloader::nextImageDescriptorDownload() {
  if (downloadedImageIndex_ >= downloadCandidate_.size()) return;
  state_ = Descriptor;
  startRequest(cacheDescriptorPath(currentCandidate(), VelmoraShareCredentials::current(VelmoraShareCrypto())));
}

void VelmoraSharePackageDownloader::deleteObsoleteImages() {
  // Only from the user's own folders, a link removed rather than followed; failures
  // are ignored, as a photo the next list names no more is tried again.
  for (const std::string& hash : deletionCandidate_) {
    for (const std::string* folder : {&cache_.images, &cache_.thumbs, &cache_.largeDisplay})
      static_cast<void>(removeOwnTree(*folder + "/" + hash + ".jpg"));
    static_cast<void>(removeOwnTree(cache_.descriptors + "/" + hash + ".xml"));
  }
}

void VelmoraSharePackageDownloader::postProcessImages() {
  // Deletion comes before the descriptors are read, so that removed photos do not enter the new
  // indexes.
  deleteObsoleteImages();
  auto descriptors = cachedDescriptors(cache_.descriptors);
  // The && chain stops at the first file that cannot be written; the remaining indexes then keep
  // their earlier contents.
  bool built = createSkyTrace(descriptors) && createImageSearchIndex(descriptors);
  for (const char* kind : kShareIdentifierKinds) built = built && createIDsIndexes(descriptors, kind);
  if (!built) return fail("an index of the cache cannot be written");

  // Set only after the trace and the indexes are on disk, and before the notification, so that an
  // observer asking packageIsComplete finds the finished cache.
  SettingsManager::sharedManager().setBool(kVelmoraShareImageCacheIsCoherentKey, true);
  std::weak_ptr<bool> alive = alive_;
  NotificationCenter::defaultCenter().post(kVelmoraShareCacheTraceHasChanged, this);
  if (!alive.lock()) return;
  cancelLoading();
  // The lists are emptied before the delegate is told, so downloadProgress answers 0 inside that
  // callback, not 1.
  resetDownloadStates();
  idleTimerOff_.release();
  if (delegate_) delegate_->packageDownloaderDidDownload(*this);
}

bool VelmoraSharePackageDownloader::createSkyTrace(const std::vector<std::pair<std::string, Value>>& descriptors) {
  return static_cast<bool>(writeFileAtomically(cache_.root + "/" + kCacheTraceFileName,
                                               VelmoraShareTrace::fromDescriptors(descriptors).bytes()));
}

bool VelmoraSharePackageDownloader::createImageSearchIndex(
    const std::vector<std::pair<std::string, Value>>& descriptors) {
  return static_cast<bool>(writeFileAtomically(cache_.root + "/" + kPositionIndexFileName,
                                               encodePositionIndex(positionIndexFor(descriptors))));
}

bool VelmoraSharePackageDownloader::createIDsIndexes(const std::vector<std::pair<std::string, Value>>& descriptors,
                                                     const char* kind) {
  return static_cast<bool>(writeFileAtomically(cache_.root + "/" + identifierIndexFileName(kind),
                                               encodeIdentifierIndex(identifierIndexFor(descriptors, kind))));
}

}  // namespace velmora
