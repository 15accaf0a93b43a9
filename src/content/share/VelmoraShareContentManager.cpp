/*
 * Finds photos, descriptors, area lists, map extracts and the coverage trace for subscribers, on
 * disk first and otherwise from the sharing service. A photo or descriptor request goes through
 * processRequest, which settles the hash and tries answerFromCache; what the caches can't answer
 * joins pending_. processPendingRequests moves the front record into active_ and starts transfer_,
 * requestFinished takes both back and hands a good body to storeReply, and then the next record
 * starts. Area lists and traces skip the cache step and are queued directly. active_ is the lock
 * of this cycle: while it holds a record no other transfer starts, so whatever empties it must be
 * followed by processPendingRequests for the queue to move on.
 */
#include "content/share/VelmoraShareContentManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <numbers>

#include "content/ServiceRequest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// A photo whose subscriber went is still decoded to be kept; no view shows it larger.
int pictureSideFor(const VelmoraShareContentSubscriber* caller) {
  return caller ? caller->velmoraSharePictureSide() : graphics::Image::kMaxShownSide;
}

// These names are fixed and sit directly under the transient root, so each new list or extract
// replaces the one before it.
constexpr const char* kWebImageListFileName = "tempWebImageList.xml";
constexpr const char* kExtractionXmlFileName = "imageExtraction.xml";
constexpr const char* kExtractionJpegFileName = "imageExtraction.jpg";
// A status from here up is an error page, not the photo, list or trace asked for.
constexpr int kFirstErrorStatus = 400;

using Kind = VelmoraShareRequestKind;

// Wording for the log line in requestFinished. The switch has no default, which lets a compiler
// warn when an enumerator is added; the return after it serves values outside the enumeration.
const char* kindInWords(Kind k) {
  switch (k) {
    case Kind::Thumbnail: return "a thumbnail";
    case Kind::FullImage: return "a photo";
    case Kind::LargeImage: return "a large photo";
    case Kind::Descriptor: return "a photo's description";
    case Kind::AreaList: return "the photos of a sky area";
    case Kind::Trace: return "the sky it covers";
    case Kind::Extraction: return "a photo's part for the map";
  }
  return "a photo";
}

// Extraction is left out although it yields a JPEG: its reply is a property list and reaches the
// subscriber through the texture callback.
bool isPhotoKind(Kind k) { return k == Kind::Thumbnail || k == Kind::FullImage || k == Kind::LargeImage; }

// Everything but a descriptor gets ".jpg", Extraction included, which is how a map request finds a
// cached full-size photo. For "messier31" the names are "messier31.xml" and "messier31.jpg".
std::string fileName(Kind kind, const std::string& name) { return name + (kind == Kind::Descriptor ? ".xml" : ".jpg"); }

// The string_view on the left makes this a comparison of text, not of pointers.
bool isIdentifierKind(std::string_view kind) {
  return std::any_of(std::begin(kShareIdentifierKinds), std::end(kShareIdentifierKinds),
                     [&](const char* k) { return kind == k; });
}

// Gives nullopt alike for a missing file, a folder and a failed read, so callers treat all three
// as "no such cache file". The error_code overload keeps a file system error from throwing.
std::optional<std::string> readIfPresent(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

}  // namespace

VelmoraShareContentManager& VelmoraShareContentManager::sharedManager() {
  // Lives for the whole process: subscribers and transfers may outlive any scope.
  static std::atomic<VelmoraShareContentManager*> manager{nullptr};
  return SharedInstances::obtain(manager, [] { return new VelmoraShareContentManager(Paths::caches()); });
}

// The order matters: the folders are created before the purge lists them and before a reply is
// written into them, and the trace on disk is read before the service is asked for a newer one.
VelmoraShareContentManager::VelmoraShareContentManager(const std::string& cachesFolder)
    : remenant_(VelmoraShareFolders::under(cachesFolder + "/" + kVelmoraShareRemenantCacheFolder)),
      transient_(VelmoraShareFolders::under(cachesFolder + "/" + kVelmoraShareTransientCacheFolder)) {
  remenant_.create();
  transient_.create();
  purgeTransientCache();
  refreshTrace();
  SettingsManager::sharedManager().setObject(kUserHashSettingsKey, Value(""));
  // The callback uses this, so the token is held in a member. Being the last member declared, it
  // is destroyed first, before the trace_ that the callback rebuilds.
  traceObservation_ = NotificationCenter::defaultCenter().addObserver(kVelmoraShareCacheTraceHasChanged, nullptr,
                                                                      [this](const Notification&) { refreshTrace(); });
  // The service's trace of this run: the first transfer.
  queue(Request{nullptr, 0, Kind::Trace, {}, 0, {}, 0, 0, 0, {}});
  // The queue was empty until now, so the trace goes out ahead of any subscriber's request. Its
  // record has no caller; the outcome shows only in trace_.
  processPendingRequests();
}

// The running transfer's completion captures this, so it must be cancelled before the members go.
// Records still waiting are dropped without a report.
VelmoraShareContentManager::~VelmoraShareContentManager() { cancelActiveRequest(); }

// --- requests -----------------------------------------------------------------------

void VelmoraShareContentManager::requestThumbImage(const std::string& hash, Subscriber* caller, int tag) {
  // The two records are independent: the photo may come from disk while the descriptor is fetched,
  // and each reports its own failure. A refused hash therefore gives the caller two broken-link
  // reports, one for each.
  processRequest(caller, tag, Kind::Thumbnail, hash, 0, {});
  processRequest(caller, tag, Kind::Descriptor, hash, 0, {});
}

void VelmoraShareContentManager::requestFullImage(const std::string& hash, Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::FullImage, hash, 0, {});
  processRequest(caller, tag, Kind::Descriptor, hash, 0, {});
}

void VelmoraShareContentManager::requestLargeDisplayImage(const std::string& hash, Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::LargeImage, hash, 0, {});
  processRequest(caller, tag, Kind::Descriptor, hash, 0, {});
}

// The caller must be ready for two forms of answer. A cached full-size photo arrives through
// velmoraShareManagerProvidesImage with kind Extraction, and the view in degrees is then unused;
// otherwise the service cuts an extract for that view and it arrives through
// velmoraShareManagerProvidesTexture.
void VelmoraShareContentManager::requestTextureImage(const std::string& hash, Subscriber* caller, int tag,
                                                     double raDegrees, double deDegrees, double fovDegrees) {
  processRequest(caller, tag, Kind::Extraction, hash, 0, {}, raDegrees, deDegrees, fovDegrees);
  processRequest(caller, tag, Kind::Descriptor, hash, 0, {});
}

void VelmoraShareContentManager::requestImageDescriptor(const std::string& hash, Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::Descriptor, hash, 0, {});
}

// The empty hash makes processRequest look the number up in the permanent cache's index, once for
// the photo and once for the descriptor. If the index doesn't know it, number and kind go to the
// service instead.
void VelmoraShareContentManager::requestThumbImageByIdentifier(unsigned identifier, const std::string& kind,
                                                               Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::Thumbnail, {}, identifier, kind);
  processRequest(caller, tag, Kind::Descriptor, {}, identifier, kind);
}

void VelmoraShareContentManager::requestFullImageByIdentifier(unsigned identifier, const std::string& kind,
                                                              Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::FullImage, {}, identifier, kind);
  processRequest(caller, tag, Kind::Descriptor, {}, identifier, kind);
}

void VelmoraShareContentManager::requestLargeDisplayImageByIdentifier(unsigned identifier, const std::string& kind,
                                                                      Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::LargeImage, {}, identifier, kind);
  processRequest(caller, tag, Kind::Descriptor, {}, identifier, kind);
}

void VelmoraShareContentManager::requestImageDescriptorByIdentifier(unsigned identifier, const std::string& kind,
                                                                    Subscriber* caller, int tag) {
  processRequest(caller, tag, Kind::Descriptor, {}, identifier, kind);
}

void VelmoraShareContentManager::processRequest(Subscriber* caller, int tag, Kind kind, const std::string& givenHash,
                                                unsigned identifier, const std::string& identifierKind, double ra,
                                                double de, double fov) {
  std::string hash = givenHash;
  // A given hash wins: the identifier is looked at only when there is none.
  if (hash.empty() && !identifierKind.empty()) {
    // The kind becomes part of the index's file name and, with the number, of the cached copy's
    // name, so only the listed kinds pass. Number 0 is refused as no catalogue entry.
    if (!isIdentifierKind(identifierKind) || identifier == 0) {
      logLine("VelmoraShare: request for %s %u refused: not a catalogue identifier", identifierKind.c_str(),
              identifier);
      // A bare record is enough here, since reportFailure reads only caller, tag and kind.
      reportFailure(Request{caller, tag, kind, {}, 0, {}, 0, 0, 0, {}});
      return;
    }
    hash = imageHashForIdentifier(identifier, identifierKind);
  }
  // This also covers a hash that came out of the index file. The hash becomes a file name and part
  // of the service request, so something like "../x" must stop here.
  if (!hash.empty() && !isValidShareHash(hash)) {
    logLine("VelmoraShare: request refused: the photo hash is not 1 to 40 letters and digits");
    reportFailure(Request{caller, tag, kind, {}, 0, {}, 0, 0, 0, {}});
    return;
  }
  Request r{caller, tag, kind, hash, 0, {}, ra, de, fov, hash};
  if (hash.empty()) {
    // Asked by catalogue identifier and unknown to the permanent cache: the transient
    // copy goes under the identifier's own name ("messier31"), so that it is found
    // again instead of every such reply sharing one bare ".jpg".
    r.identifier = identifier;
    r.identifierKind = identifierKind;
    r.cacheName = identifierKind + std::to_string(identifier);
  }
  // On a cache hit the subscriber's callback has already run when this returns, and nothing is
  // queued.
  if (!r.cacheName.empty() && answerFromCache(r, fileName(kind, r.cacheName))) return;
  queue(std::move(r));
  processPendingRequests();
}

bool VelmoraShareContentManager::answerFromCache(const Request& r, const std::string& name) {
  std::vector<std::string> candidates;
  // The permanent cache is tried first, and only with a known hash: a name made from an
  // identifier, such as "messier31", is used for transient copies alone.
  if (!r.hash.empty()) candidates.push_back(remenantFolderOf(r.kind) + "/" + name);
  candidates.push_back(transientFolderOf(r.kind) + "/" + name);
  for (const auto& path : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    if (r.kind == Kind::Descriptor) {
      auto descriptor = readShareDescriptor(path);
      if (!descriptor) continue;  // a damaged copy is fetched again
      if (r.caller) r.caller->velmoraShareManagerProvidesImageDescriptor(*descriptor, r.tag);
    } else {
      auto image = graphics::Image::load(path, 1, pictureSideFor(r.caller));
      // A photo that can't be decoded is passed over like a damaged descriptor, so the next
      // candidate or the service can still answer.
      if (!image) continue;
      if (r.caller) r.caller->velmoraShareManagerProvidesImage(image, r.tag, r.kind);
    }
    // True means that a usable copy was found, even when there is no caller to receive it.
    return true;
  }
  return false;
}

// Only appends; each caller follows it with processPendingRequests, without which an idle manager
// would not start. Equal requests are not merged, so a photo asked for twice before its first
// reply is fetched twice.
void VelmoraShareContentManager::queue(Request r) { pending_.push_back(std::move(r)); }

// May be called at any time: with an empty queue or a running request it does nothing.
void VelmoraShareContentManager::processPendingRequests() {
  if (pending_.empty() || active_) return;
  active_ = std::move(pending_.front());
  pending_.pop_front();
  const Request& r = *active_;
  // Credentials are made when the record is sent, not when it was queued, so a long wait doesn't
  // leave it with old ones.
  auto credentials = VelmoraShareCredentials::current(crypto_);
  std::string path;
  switch (r.kind) {
    case Kind::Thumbnail:
    case Kind::FullImage:
    case Kind::LargeImage:
    case Kind::Descriptor:
      // Hash and identifier are both passed; an empty hash goes with a filled-in kind and number
      // when the index did not know the object.
      path = photoRequestPath(r.kind, {r.hash, r.identifierKind, r.identifier}, credentials);
      break;
    case Kind::AreaList: path = areaListPath(r.ra, r.de, r.fov, credentials); break;
    case Kind::Trace: path = tracePath(credentials); break;
    case Kind::Extraction: path = extractionPath(r.hash, r.ra, r.de, r.fov, credentials); break;
  }
  networkActivity_ = ui::SwitchHold(ui::ApplicationSwitch::NetworkActivityIndicator);
  // Taken at sending time, so that the reply is judged by the address in force then. With no
  // address set, the outcome is not noted as the service's state.
  const bool serviceSet = !velmoraShareBaseURL().empty();
  // This relies on the completion running after send has returned: requestFinished moves transfer_
  // out, and it is assigned only by this statement.
  transfer_ = ServiceRequest::send(velmoraShareRequest(path), [this, serviceSet](const ServiceRequest::Reply& reply) {
    // The outcome is noted before requestFinished runs the callbacks, so a subscriber told that
    // its request has ended finds it recorded. Status 200 counts as an answer, 404 as a failure.
    if (serviceSet) noteVelmoraShareServiceReply(reply.ok() && reply.statusCode < kFirstErrorStatus);
    if (!reply.ok())
      requestFinished(nullptr, 0);
    else
      requestFinished(&reply.body, reply.statusCode);
  });
}

// Reports to nobody and leaves pending_ alone. It starts nothing either, so a caller that wants
// the queue to go on must call processPendingRequests, as cancelRequestFor does.
void VelmoraShareContentManager::cancelActiveRequest() {
  if (transfer_) transfer_->cancel();
  transfer_.reset();
  active_.reset();
  networkActivity_.release();
}

void VelmoraShareContentManager::cancelRequestFor(Subscriber* caller, bool fromDealloc) {
  // A null caller marks the manager's own trace request and records whose subscriber has gone;
  // without this check a null argument would withdraw those.
  if (!caller) return;
  std::erase_if(pending_, [caller](const Request& r) { return r.caller == caller; });
  if (!active_ || active_->caller != caller) return;
  if (fromDealloc) {
    // The subscriber is going: its reply is still cached, but nobody hears of it.
    active_->caller = nullptr;
    return;
  }
  // A subscriber that stays but has lost interest has its transfer aborted, so that reply is not
  // cached, and the next record gets its turn.
  cancelActiveRequest();
  processPendingRequests();
}

// --- replies ------------------------------------------------------------------------

void VelmoraShareContentManager::reportFailure(const Request& r) {
  if (!r.caller) return;
  // Only the photo and descriptor reports carry a tag; a subscriber can't tell two failed area
  // lists apart by the callback.
  if (isPhotoKind(r.kind))
    r.caller->velmoraShareManagerHasBrokenLinkImage(r.tag, r.kind);
  else if (r.kind == Kind::Descriptor)
    r.caller->velmoraShareManagerHasBrokenLinkDescriptor(r.tag);
  else if (r.kind == Kind::AreaList)
    r.caller->velmoraShareManagerHasBrokenImageList();
  else if (r.kind == Kind::Trace)
    r.caller->velmoraShareManagerEndsTraceRequest();
}

void VelmoraShareContentManager::requestFinished(const std::string* body, int statusCode) {
  // The transfer is over: the record leaves before anyone hears of it, so that a
  // subscriber asking anew from its callback starts the next transfer at once.
  Request r = std::move(*active_);
  // Moving from an optional leaves it engaged, so without this reset the manager would still count
  // as busy.
  active_.reset();
  // The move also leaves transfer_ empty, so a new transfer started from a callback below doesn't
  // destroy the one whose completion is still running.
  auto finished = std::move(transfer_);  // destroyed when this completion returns
  networkActivity_.release();

  // An error page has a body too; dropping it here sends it down the same path as a transfer that
  // failed outright.
  if (body && statusCode >= kFirstErrorStatus) {
    logLine("Photo sharing: the service answered the request for %s with status %d; nothing stored",
            kindInWords(r.kind), statusCode);
    body = nullptr;
  }
  if (!body) {
    reportFailure(r);
  } else {
    // The "starts loading" reports come when the whole body is already here; the result or the
    // cancellation follows from storeReply within the same call.
    if (r.caller) {
      if (isPhotoKind(r.kind))
        r.caller->velmoraShareManagerStartsLoadingImage(r.tag, r.kind);
      else if (r.kind == Kind::Descriptor)
        r.caller->velmoraShareManagerStartsLoadingDescriptor(r.tag);
      else if (r.kind == Kind::AreaList)
        r.caller->velmoraShareManagerStartsLoadingImageList();
    }
    storeReply(r, *body);
  }
  // Does nothing if a callback above has already started the next transfer.
  processPendingRequests();
}

void VelmoraShareContentManager::storeReply(const Request& r, const std::string& body) {
  switch (r.kind) {
    case Kind::Thumbnail:
    case Kind::FullImage:
    case Kind::LargeImage: {
      std::string path = transientFolderOf(r.kind) + "/" + fileName(r.kind, r.cacheName);
      // Decoding is limited to this caller's size, but the file gets the service's bytes
      // unchanged, so a later subscriber with a larger view can decode the same copy at its own
      // size.
      std::shared_ptr<graphics::Image> image = graphics::Image::decode(
          reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), 1, pictureSideFor(r.caller));
      // Only a photo is kept: anything else would be served from the cache next time.
      if (image && writeFileAtomically(path, body)) {
        // Both steps must succeed: a photo that decodes but can't be written is reported as
        // cancelled too.
        if (r.caller) r.caller->velmoraShareManagerProvidesImage(image, r.tag, r.kind);
      } else {
        if (!image) logLine("VelmoraShare: reply for photo %s is not an image", r.cacheName.c_str());
        if (r.caller) r.caller->velmoraShareManagerCancelsImage(r.tag, r.kind);
      }
      return;
    }
    case Kind::Descriptor: {
      std::string path = transientFolderOf(r.kind) + "/" + fileName(r.kind, r.cacheName);
      auto list = parsePropertyList(body);
      if (list && list->isDictionary() && writeFileAtomically(path, body)) {
        if (r.caller) r.caller->velmoraShareManagerProvidesImageDescriptor(*list, r.tag);
      } else {
        logLine("VelmoraShare: reply for descriptor %s is not a dictionary", r.cacheName.c_str());
        if (r.caller) r.caller->velmoraShareManagerCancelsImageDescriptor(r.tag);
      }
      return;
    }
    case Kind::AreaList: {
      auto list = parsePropertyList(body);
      if (!list || !list->isArray()) {
        logLine("Photo sharing: the service's photo list of the area is not a list; dropped");
        // Its subscriber would otherwise wait for the list for ever.
        if (r.caller) r.caller->velmoraShareManagerHasBrokenImageList();
        return;
      }
      // The result is ignored on purpose of order: the list below is taken from memory and doesn't
      // need the file.
      writeFileAtomically(transient_.root + "/" + kWebImageListFileName, body);
      addWebImageList(r, *list);
      return;
    }
    case Kind::Trace: {
      // The earlier file stays when the reply is no trace.
      if (VelmoraShareTrace::fromBytes(body, "from the service") &&
          writeFileAtomically(transient_.root + "/" + kWebTraceFileName, body))
        refreshTrace();
      // Sent after refreshTrace, so the subscriber already sees the new coverage, and sent as well
      // when the reply was no trace.
      if (r.caller) r.caller->velmoraShareManagerEndsTraceRequest();
      return;
    }
    case Kind::Extraction: {
      auto list = parsePropertyList(body);
      if (!list || !list->isDictionary() || !list->dictionary().get("jpegData").isData()) {
        logLine("VelmoraShare: extract of photo %s is not a dictionary with its JPEG data; dropped", r.hash.c_str());
        return;
      }
      Value placement = std::move(list).value();
      const auto& jpeg = placement["jpegData"].data();
      std::string jpegPath = transient_.root + "/" + kExtractionJpegFileName;
      // Both files must be in place before the subscriber is given the path.
      if (!writeFileAtomically(transient_.root + "/" + kExtractionXmlFileName, body) ||
          !writeFileAtomically(jpegPath, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())))
        return;
      // The jpeg reference points into placement, so the entry may go only after the file is
      // written. The subscriber then gets the placement without the picture's bytes.
      placement.asDictionary()->remove("jpegData");
      // The path is the same for every extract, so the file's content lasts only until the next
      // one is stored.
      if (r.caller) r.caller->velmoraShareManagerProvidesTexture(jpegPath, placement, r.tag);
      return;
    }
  }
}

void VelmoraShareContentManager::addWebImageList(const Request& r, const Value& list) {
  // At this point imageList_ holds what requestImageListForRa found locally. The reply is added to
  // it: local a, b and a reply of b, c give a, b, c.
  const std::size_t before = imageList_.size();
  for (const Value& item : list.array()) {
    if (!item.isString() || !isValidShareHash(item.string())) {
      logLine("VelmoraShare: an entry of the area's photo list is not a photo hash; skipped");
      continue;
    }
    // The iterators are taken anew for each entry because push_back may reallocate the vector.
    auto first = imageList_.begin(), last = imageList_.begin() + std::ptrdiff_t(before);
    if (std::find(first, last, item.string()) == last) imageList_.push_back(item.string());
  }
  // The subscriber gets the whole merged list, not just the additions, and can replace what it
  // showed before.
  if (r.caller) r.caller->velmoraShareUpdatesImageList(imageList_);
}

// --- area lists ---------------------------------------------------------------------

void VelmoraShareContentManager::requestImageListForRa(double ra, double de, double fov, Subscriber* caller) {
  constexpr double pi = std::numbers::pi;
  // A view dragged past a pole comes down on the other side of the sky. A declination of -100
  // degrees becomes -80 with the right ascension turned by 180; below, 100 becomes 80 in the same
  // way.
  if (de < -pi / 2) {
    ra += pi;
    de = -pi - de;
  }
  if (de > pi / 2) {
    ra += pi;
    de = pi - de;
  }
  // Brings the right ascension back to one turn: 300 degrees turned by 180 is 480, which becomes
  // 120. Only one turn is added or removed, so the input should not be further off than that.
  if (ra > 2 * pi) ra -= 2 * pi;
  if (ra < 0) ra += 2 * pi;
  // The local list must be set before the request is queued, since addWebImageList merges the
  // service's reply into it.
  imageList_ = localImageList(ra, de, fov);
  if (caller) caller->velmoraShareUpdatesImageList(imageList_);
  queue(Request{caller, 0, Kind::AreaList, {}, 0, {}, ra, de, fov, {}});
  processPendingRequests();
}

std::vector<std::string> VelmoraShareContentManager::localImageList(double ra, double de, double fov) const {
  std::vector<std::string> out;
  // The position index is used only while the setting says that the permanent cache is coherent;
  // otherwise the area's list comes from the service alone.
  if (!SettingsManager::sharedManager().boolForKey(kVelmoraShareImageCacheIsCoherentKey)) return out;
  auto bytes = readIfPresent(remenant_.root + "/" + kPositionIndexFileName);
  if (!bytes || bytes->size() < kPositionRecordSize) return out;
  // The centre as a point on the unit sphere: ra 0, de 0 gives (1, 0, 0), and ra 90 degrees gives
  // (0, 1, 0). Working in x, y, z avoids special cases at the poles and where the right ascension
  // wraps.
  const double c[3] = {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
  // Half the side of the search box around that point; a field of 60 degrees gives 0.5.
  const double h = std::sin(fov / 2);
  // Two ranges meet when an end of the record lies inside the box or the record spans it. With
  // centre 0.5 and h 0.1 the box is 0.4 to 0.6: 0.55 to 0.8 and 0.2 to 0.9 meet it, 0.7 to 0.8
  // doesn't.
  auto meets = [h](double centre, float lo, float hi) {
    double a = centre - h, b = centre + h;
    return (lo > a && lo < b) || (hi > a && hi < b) || (lo < a && hi > b);
  };
  for (const auto& record : decodePositionIndex(*bytes)) {
    // The limit keeps the first matches in index order, not the nearest ones.
    if (out.size() >= kVelmoraShareLocalListLimit) break;
    // All three axes must overlap. This compares boxes, so a photo just outside the round field
    // can be listed too.
    if (meets(c[0], record.xMin, record.xMax) && meets(c[1], record.yMin, record.yMax) &&
        meets(c[2], record.zMin, record.zMax))
      out.push_back(record.hash);
  }
  return out;
}

// --- indexes and trace --------------------------------------------------------------

std::string VelmoraShareContentManager::imageHashForIdentifier(unsigned identifier, std::string_view kind) const {
  if (!isIdentifierKind(kind)) return {};
  auto bytes = readIfPresent(remenant_.root + "/" + identifierIndexFileName(kind));
  if (!bytes) return {};
  for (const auto& record : decodeIdentifierIndex(*bytes)) {
    if (record.number == identifier) return record.hash;
    // The early stop needs the index sorted by rising number: a search for 31 ends at 33. An
    // unsorted index would hide entries.
    if (record.number > identifier) break;
  }
  return {};
}

// Static so that it can be asked without creating the manager, whose constructor purges files and
// starts a transfer. It looks for an index file and does not count photos; a file system error
// counts as absent.
bool VelmoraShareContentManager::cachesContainsImages() {
  auto folders = VelmoraShareFolders::under(Paths::caches() + "/" + kVelmoraShareRemenantCacheFolder);
  std::error_code ec;
  for (const char* kind : kShareIdentifierKinds)
    if (std::filesystem::exists(folders.root + "/" + identifierIndexFileName(kind), ec)) return true;
  return false;
}

// Looks in this instance's own folder, which differs from the shared one when the manager was
// constructed with another caches folder.
bool VelmoraShareContentManager::cacheContainsImages() const {
  std::error_code ec;
  for (const char* kind : kShareIdentifierKinds)
    if (std::filesystem::exists(remenant_.root + "/" + identifierIndexFileName(kind), ec)) return true;
  return false;
}

bool VelmoraShareContentManager::velmoraShareImageIsAvailableFor(AltAz point, double fov) const {
  return trace_.imageIsAvailable(point.alt, point.az, fov);
}

void VelmoraShareContentManager::requestServiceTrace(Subscriber* caller) {
  queue(Request{caller, 0, Kind::Trace, {}, 0, {}, 0, 0, 0, {}});
  processPendingRequests();
}

void VelmoraShareContentManager::refreshTrace() {
  auto read = [](const std::string& path) -> std::optional<VelmoraShareTrace> {
    auto bytes = readIfPresent(path);
    if (!bytes) return std::nullopt;
    return VelmoraShareTrace::fromBytes(*bytes, path);
  };
  auto web = read(transient_.root + "/" + kWebTraceFileName);
  auto cache = read(remenant_.root + "/" + kCacheTraceFileName);
  // Starts over from the service's trace or an empty one; merging into the old trace_ would keep
  // coverage that has left the files. A file that can't be parsed counts as missing.
  trace_ = web ? *web : VelmoraShareTrace();
  if (cache) trace_.merge(*cache);
}

// --- folders ------------------------------------------------------------------------

const std::string& VelmoraShareContentManager::transientFolderOf(Kind kind) const {
  switch (kind) {
    case Kind::Thumbnail: return transient_.thumbs;
    case Kind::LargeImage: return transient_.largeDisplay;
    case Kind::Descriptor: return transient_.descriptors;
    // FullImage and Extraction share this folder, which lets answerFromCache serve a map request
    // with the full-size photo.
    default: return transient_.images;
  }
}

// Must map kinds just as transientFolderOf does, since answerFromCache looks for the same file
// name in both caches.
const std::string& VelmoraShareContentManager::remenantFolderOf(Kind kind) const {
  switch (kind) {
    case Kind::Thumbnail: return remenant_.thumbs;
    case Kind::LargeImage: return remenant_.largeDisplay;
    case Kind::Descriptor: return remenant_.descriptors;
    default: return remenant_.images;
  }
}

void VelmoraShareContentManager::purgeTransientCache() {
  for (const std::string* folder :
       {&transient_.thumbs, &transient_.largeDisplay, &transient_.descriptors, &transient_.images}) {
    // The user's own files in the user's own folders, no link followed.
    for (const std::string& relative : listOwnFilesBelow(*folder)) {
      // These are the two extensions fileName gives out; other files are left alone.
      const auto ext = std::filesystem::path(relative).extension();
      // A failed removal is ignored, so that file stays and can still answer a request.
      if (ext == ".jpg" || ext == ".xml") static_cast<void>(removeOwnTree(*folder + "/" + relative));
    }
  }
}

}  // namespace velmora
