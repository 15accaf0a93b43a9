#pragma once
// The one client of the photo-sharing service: thumbnails, full-size and large-display
// photos, descriptors, the photo lists of sky areas, extracts for the sky map and the
// coverage trace, each answered from the permanent cache (filled by the synchroniser),
// the transient cache (filled here) or the service, one service request at a time.
//
// Contents
//   VelmoraShareContentSubscriber      the reports, each optional (empty by default)
//   VelmoraShareContentManager
//     sharedManager                    the process's manager, caches under Paths::caches()
//     request...Image / ...Descriptor  by hash; ...ByIdentifier by catalogue number
//     requestTextureImage              the full-size photo when cached, else the service's extract
//     requestImageListForRa            the area's photos: the position index at once, then the service's
//     cancelRequestFor                 withdraws a subscriber's requests
//     imageHashForIdentifier           the permanent cache's photo of a catalogue object
//     velmoraShareImageIsAvailableFor  the coverage trace's answer for an area
//     refreshTrace                     rebuilds the trace from its two files
//     requestServiceTrace              asks the service for its trace once more (a try-again
//                                      after it could not be reached); the caller hears when
//                                      the request has ended, whichever way
//
// Answers from the caches come inside the request call, before it returns. Service
// requests queue first in, first out; a subscriber hears only about its own requests.
// A reply with an HTTP error status is a failure (reported as a broken link) and writes
// nothing; hashes from the network are taken only when they are 1 to 40 letters and
// digits. Files of the transient cache are replaced atomically. A subscriber must call
// cancelRequestFor(this, true) before it goes: its pending records are dropped and the
// reply of a running one is still cached but reported to nobody.
//
// Main thread only; transfers report on the main run loop.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareCrypto.h"
#include "content/share/VelmoraShareRequests.h"
#include "content/share/VelmoraShareTrace.h"
#include "maths/SkyTypes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ApplicationSwitches.h"

namespace velmora {

class ServiceRequest;

inline constexpr const char* kVelmoraShareImageCacheIsCoherentKey = "VelmoraShareImageCacheIsCoherent";
inline constexpr const char* kVelmoraShareCacheTraceHasChanged = "VELMORASHARE_CACHE_TRACE_HAS_CHANGED";
inline constexpr const char* kVelmoraShareRemenantCacheFolder = "VelmoraShareRemenantCache";
inline constexpr const char* kVelmoraShareTransientCacheFolder = "VelmoraShareTransientCache";
// At most this many photos of the position index make an area's local list.
inline constexpr std::size_t kVelmoraShareLocalListLimit = 50;

class VelmoraShareContentSubscriber {
 public:
  using Kind = VelmoraShareRequestKind;
  virtual ~VelmoraShareContentSubscriber() = default;
  // A photo of kind 1 to 3; for kind 7 the full-size photo found on the device.
  virtual void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& /*image*/, int /*tag*/, Kind) {}
  virtual void velmoraShareManagerProvidesImageDescriptor(const Value& /*descriptor*/, int /*tag*/) {}
  virtual void velmoraShareManagerCancelsImage(int /*tag*/, Kind) {}
  virtual void velmoraShareManagerCancelsImageDescriptor(int /*tag*/) {}
  virtual void velmoraShareManagerStartsLoadingImage(int /*tag*/, Kind) {}
  virtual void velmoraShareManagerStartsLoadingDescriptor(int /*tag*/) {}
  virtual void velmoraShareManagerHasBrokenLinkImage(int /*tag*/, Kind) {}
  virtual void velmoraShareManagerHasBrokenLinkDescriptor(int /*tag*/) {}
  // An area's list: the local one inside the request call, then the merged one.
  virtual void velmoraShareUpdatesImageList(const std::vector<std::string>& /*hashes*/) {}
  virtual void velmoraShareManagerStartsLoadingImageList() {}
  virtual void velmoraShareManagerHasBrokenImageList() {}
  // The service's extract: the path of its JPEG file and its placement ("ra", "de",
  // "fovRa", "fovDe", "angle" in degrees, "flipVertical", "flipHorizontal", "credit").
  virtual void velmoraShareManagerProvidesTexture(const std::string& /*jpegPath*/, const Value& /*placement*/,
                                                  int /*tag*/) {}
  // The trace asked for with requestServiceTrace came back or failed: what the service
  // did is in velmoraShareServiceState().
  virtual void velmoraShareManagerEndsTraceRequest() {}
  // The largest side, in pixels, the subscriber shows a photo at: a photo is decoded no
  // larger (graphics::Image::decode).
  virtual int velmoraSharePictureSide() const { return graphics::Image::kMaxShownSide; }
};

class VelmoraShareContentManager {
 public:
  using Kind = VelmoraShareRequestKind;
  using Subscriber = VelmoraShareContentSubscriber;

  static VelmoraShareContentManager& sharedManager();
  // Caches under the given folder: creates both caches' folders, purges the transient
  // photos and descriptors, reads the trace, empties "UserHash" and asks for the
  // service's trace (the first transfer).
  explicit VelmoraShareContentManager(const std::string& cachesFolder);
  ~VelmoraShareContentManager();
  VelmoraShareContentManager(const VelmoraShareContentManager&) = delete;
  VelmoraShareContentManager& operator=(const VelmoraShareContentManager&) = delete;

  // By photo hash. Kinds 1 to 3 and 7 ask for the descriptor too, after the photo.
  void requestThumbImage(const std::string& hash, Subscriber* caller, int tag);
  void requestFullImage(const std::string& hash, Subscriber* caller, int tag);
  void requestLargeDisplayImage(const std::string& hash, Subscriber* caller, int tag);
  // The map's view in degrees.
  void requestTextureImage(const std::string& hash, Subscriber* caller, int tag, double raDegrees, double deDegrees,
                           double fovDegrees);
  void requestImageDescriptor(const std::string& hash, Subscriber* caller, int tag);
  // By catalogue number and kind ("messier", "ngc", "ic").
  void requestThumbImageByIdentifier(unsigned identifier, const std::string& kind, Subscriber* caller, int tag);
  void requestFullImageByIdentifier(unsigned identifier, const std::string& kind, Subscriber* caller, int tag);
  void requestLargeDisplayImageByIdentifier(unsigned identifier, const std::string& kind, Subscriber* caller, int tag);
  void requestImageDescriptorByIdentifier(unsigned identifier, const std::string& kind, Subscriber* caller, int tag);

  // The photos of the area around a point (radians) within a field of view (radians).
  void requestImageListForRa(double ra, double de, double fov, Subscriber* caller);
  void cancelRequestFor(Subscriber* caller, bool fromDealloc);

  std::string imageHashForIdentifier(unsigned identifier, std::string_view kind) const;
  // Whether the permanent cache under the shared caches folder holds an identifier index.
  static bool cachesContainsImages();
  bool cacheContainsImages() const;
  // alt holds a declination and az a right ascension, radians; field of view in radians.
  bool velmoraShareImageIsAvailableFor(AltAz point, double fov) const;
  void refreshTrace();
  void requestServiceTrace(Subscriber* caller);
  const VelmoraShareTrace& trace() const { return trace_; }

  const std::vector<std::string>& imageList() const { return imageList_; }
  const VelmoraShareFolders& remenant() const { return remenant_; }
  const VelmoraShareFolders& transient() const { return transient_; }
  const VelmoraShareCrypto& crypto() const { return crypto_; }

  // For tests and the slider's status: queued records and whether one runs.
  std::size_t pendingRequestCount() const { return pending_.size(); }
  bool hasActiveRequest() const { return active_.has_value(); }

 private:
  struct Request {
    Subscriber* caller = nullptr;  // none for the trace, or once its subscriber went
    int tag = 0;
    Kind kind = Kind::Thumbnail;
    std::string hash;  // empty when asked by identifier
    unsigned identifier = 0;
    std::string identifierKind;
    double ra = 0, de = 0, fov = 0;
    std::string cacheName;  // file name in the transient cache, without extension
  };

  void processRequest(Subscriber* caller, int tag, Kind kind, const std::string& hash, unsigned identifier,
                      const std::string& identifierKind, double ra = 0, double de = 0, double fov = 0);
  bool answerFromCache(const Request& r, const std::string& name);
  void queue(Request r);
  void processPendingRequests();
  void cancelActiveRequest();
  void requestFinished(const std::string* body, int statusCode);
  void storeReply(const Request& r, const std::string& body);
  void addWebImageList(const Request& r, const Value& list);
  std::vector<std::string> localImageList(double ra, double de, double fov) const;
  const std::string& transientFolderOf(Kind kind) const;
  const std::string& remenantFolderOf(Kind kind) const;
  void purgeTransientCache();
  static void reportFailure(const Request& r);

  VelmoraShareCrypto crypto_;
  VelmoraShareFolders remenant_, transient_;
  VelmoraShareTrace trace_;
  std::vector<std::string> imageList_;
  std::deque<Request> pending_;
  std::optional<Request> active_;
  std::unique_ptr<ServiceRequest> transfer_;
  ui::SwitchHold networkActivity_;
  ObserverToken traceObservation_;
};

}  // namespace velmora
