#pragma once
// The photo-sharing package's downloader: mirrors the service's collection of shared
// photos into the permanent cache, then rebuilds the cache's coverage trace, position
// index and identifier indexes.
//
// Contents
//   VelmoraSharePackageDownloader
//     setPackageDescriptor   keeps the descriptor, creates its destination folder
//     packageIsComplete      a synchronisation completed: the cache is marked coherent
//                            and its trace, position index and identifier indexes are there
//     startDownload          the list, then each new or changed photo's thumbnail, full-size
//                            and large-display photos and descriptor, one file at a time
//     downloadProgress       photos fetched / photos to fetch (0 before the list)
//     cancelLoading          drops the running transfer; nothing more is reported
//     downloadState          0 idle, 1 list, 2 full size, 3 thumbnail, 4 large display, 5 descriptor
//
// Sound against a cut-off or a misbehaving service:
//   - a reply with an HTTP error status, a list that is not whole 52-byte records, or a
//     descriptor that is no dictionary stops the synchronisation before anything is
//     written or deleted for it;
//   - every file and index is replaced atomically;
//   - photos no longer listed are deleted only once every fetch succeeded, just before
//     the indexes are rebuilt, so a synchronisation cut off half-way leaves the earlier
//     indexes naming files that still exist;
//   - a cached photo whose name differs from the listed hash only in letter case is
//     fetched under the listed name and its old files go, so that no photo is indexed
//     twice on a case-sensitive file system.
// The idle timer stays off while a synchronisation runs and comes back at its end.
//
// Reports to the delegate: statusUpdate before each photo's thumbnail and full-size
// photo, didDownload at the end, didFailed on any failure. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/PackageDownloader.h"
#include "content/share/VelmoraShareCacheFiles.h"
#include "platform/ui/ApplicationSwitches.h"

namespace velmora {

class ServiceRequest;

class VelmoraSharePackageDownloader : public PackageDownloader {
 public:
  enum State : std::uint32_t { Idle = 0, List = 1, FullSize = 2, Thumbnail = 3, LargeDisplay = 4, Descriptor = 5 };

  // The permanent cache of the shared content manager.
  VelmoraSharePackageDownloader();
  explicit VelmoraSharePackageDownloader(VelmoraShareFolders permanentCache);
  ~VelmoraSharePackageDownloader() override;

  using PackageDownloader::setPackageDescriptor;
  void setPackageDescriptor(const Value& descriptor, bool updateMode) override;
  // The package is the mirrored cache: whole once a synchronisation built its indexes.
  bool packageIsComplete() const override;
  void startDownload() override;
  float downloadProgress() const override;
  void cancelLoading() override;

  State downloadState() const { return state_; }
  const std::vector<std::string>& downloadCandidates() const { return downloadCandidate_; }
  const std::vector<std::string>& deletionCandidates() const { return deletionCandidate_; }

 private:
  void startRequest(const std::string& path);
  void transferEnded(const std::string* body, int statusCode);
  void processRemoteImageList(const std::string& body);
  bool imageFilesAreCoherent(const std::string& hash) const;
  void nextImageDownload();
  void nextFullSizeDownload();
  void nextLargeDisplayDownload();
  void nextImageDescriptorDownload();
  bool storeCandidateFile(const std::string& folder, const std::string& extension, const std::string& body);
  void deleteObsoleteImages();
  void postProcessImages();
  bool createSkyTrace(const std::vector<std::pair<std::string, Value>>& descriptors);
  bool createImageSearchIndex(const std::vector<std::pair<std::string, Value>>& descriptors);
  bool createIDsIndexes(const std::vector<std::pair<std::string, Value>>& descriptors, const char* kind);
  void resetDownloadStates();
  void fail(const char* why);
  const std::string& currentCandidate() const { return downloadCandidate_[downloadedImageIndex_]; }

  VelmoraShareFolders cache_;
  State state_ = Idle;
  std::vector<std::string> downloadCandidate_;
  std::vector<std::string> deletionCandidate_;
  std::uint32_t downloadedImageIndex_ = 0xFFFFFFFFu;
  std::unique_ptr<ServiceRequest> transfer_;
  ui::SwitchHold networkActivity_;
  ui::SwitchHold idleTimerOff_;
};

}  // namespace velmora
