/*
 * Builds the path and query of each request to the photo-sharing service and joins it to the base
 * address read from the environment. A path function returns plain text with the credentials it
 * was given; velmoraShareRequest then makes it a request, or gives nothing when no base is set.
 * Two process-wide atomics hold the rest: whether the missing base has been logged, and how the
 * last request ended. The second is written by noteVelmoraShareServiceReply, read by
 * velmoraShareServiceState, and both are cleared together by resetVelmoraShareServerNotice.
 */
#include "content/share/VelmoraShareRequests.h"

#include <atomic>
#include <charconv>
#include <cstdlib>

#include "content/TransferTimeouts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {

constexpr const char* kScripts = "velmoraScripts/";

std::atomic<bool> unsetShareServerNoticeLogged{false};
// 0 not asked yet, 1 answered, 2 failed.
std::atomic<int> lastShareServiceReply{0};

// A number with a fixed count of decimals and a '.' as printf's "%.Nf" writes it in
// the C locale.
std::string fixed(double value, int decimals) {
  // Ample for angles and magnitudes, but a value of more than 64 characters, such as 1e100, makes
  // to_chars fail and comes out as "nan".
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating zero, so the text is cut at end: 99.0 with 6 decimals gives
  // "99.000000".
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string credentialsQuery(const VelmoraShareCredentials& c) {
  return "user=" + c.user + "&password=" + c.password + "&key=" + c.key + "&code=" + c.code;
}

// Names no kind, which is how the full image is asked for; the thumbnail and large image append
// theirs.
std::string imageForCache(std::string_view photoHash, const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_getImageForCache.php?photoHash=" + std::string(photoHash) + "&" +
         credentialsQuery(c);
}

}  // namespace

VelmoraShareCredentials VelmoraShareCredentials::current(const VelmoraShareCrypto& crypto) {
  return {velmoraShareSettingText(kUserHashSettingsKey), crypto.encryptedPassword(), crypto.securityKey(),
          crypto.UIIDKey()};
}

std::string cacheImageListPath(const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_getImagesListForCache.php?" + credentialsQuery(c) + "&myImage=1" +
         "&maxMagnitude=" + fixed(99.0, 6) +
         "&north=1&south=1&galaxies=1&openClusters=1&globularClusters=1&nebula=1&planetaryNebula=1&other=1";
}

std::string cacheThumbnailPath(std::string_view photoHash, const VelmoraShareCredentials& c) {
  return imageForCache(photoHash, c) + "&kind=thumb";
}

std::string cacheFullImagePath(std::string_view photoHash, const VelmoraShareCredentials& c) {
  return imageForCache(photoHash, c);
}

std::string cacheLargeImagePath(std::string_view photoHash, const VelmoraShareCredentials& c) {
  return imageForCache(photoHash, c) + "&kind=displayLarge";
}

std::string cacheDescriptorPath(std::string_view photoHash, const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_getImageDescriptorForCache.php?photoHash=" + std::string(photoHash) + "&" +
         credentialsQuery(c);
}

// A photo known by hash sends an empty identifierKind and identifier=0. One known by catalogue
// sends an empty photoHash and, for example, identifierKind=messier&identifier=31.
std::string photoRequestPath(VelmoraShareRequestKind kind, const VelmoraSharePhoto& photo,
                             const VelmoraShareCredentials& c) {
  std::string path;
  switch (kind) {
    case VelmoraShareRequestKind::Thumbnail: path = cacheThumbnailPath(photo.hash, c); break;
    case VelmoraShareRequestKind::FullImage: path = cacheFullImagePath(photo.hash, c); break;
    case VelmoraShareRequestKind::LargeImage: path = cacheLargeImagePath(photo.hash, c); break;
    case VelmoraShareRequestKind::Descriptor: path = cacheDescriptorPath(photo.hash, c); break;
    // Returns before the identifier is appended, so a kind without a photo path yields an empty
    // string, not a stray query.
    default: return {};
  }
  return path + "&identifierKind=" + photo.identifierKind + "&identifier=" + std::to_string(photo.identifier);
}

std::string areaListPath(double ra, double de, double fov, const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_getImageListForRaDecFov.php?" + credentialsQuery(c) + "&ra=" + fixed(ra, 6) +
         "&de=" + fixed(de, 6) + "&fov=" + fixed(fov, 6);
}

std::string tracePath(const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_getTraceForCache.php?" + credentialsQuery(c);
}

// Takes degrees where areaListPath takes radians; neither converts, so the caller must pass the
// right unit.
std::string extractionPath(std::string_view photoHash, double raDegrees, double deDegrees, double fovDegrees,
                           const VelmoraShareCredentials& c) {
  return std::string(kScripts) + "velmora_imageExtraction.php?photoHash=" + std::string(photoHash) + "&" +
         credentialsQuery(c) + "&ra=" + fixed(raDegrees, 8) + "&de=" + fixed(deDegrees, 8) +
         "&fov=" + fixed(fovDegrees, 8);
}

std::string velmoraShareBaseURL() {
  const char* env = std::getenv("VELMORA_SHARE_SERVER");
  // getenv gives null for an unset variable, which must not reach a std::string. It is read at
  // each call, so a change takes effect with the next request.
  return env ? normalizedContentServer(env) : std::string();
}

std::optional<URLRequest> velmoraShareRequest(std::string_view pathAndQuery) {
  std::string base = velmoraShareBaseURL();
  if (base.empty()) {
    // Every photo, list and trace asked for would say the same: said once.
    if (!unsetShareServerNoticeLogged.exchange(true)) {
      // Only the caller whose exchange returned false gets here, so concurrent requests still
      // register and log once.
      SharedInstances::onReset(resetVelmoraShareServerNotice);
      logLine("No photo-sharing service is set (VELMORA_SHARE_SERVER): shared photos can't be fetched");
    }
    return std::nullopt;
  }
  while (!pathAndQuery.empty() && pathAndQuery.front() == '/') pathAndQuery.remove_prefix(1);
  // The base already ends with '/', so leading slashes were dropped to avoid a doubled one.
  return URLRequest(base + std::string(pathAndQuery), transferTimeout(kServiceRequestTimeout));
}

void resetVelmoraShareServerNotice() {
  unsetShareServerNoticeLogged = false;
  lastShareServiceReply = 0;
}

// An unset base wins over any recorded reply.
VelmoraShareServiceState velmoraShareServiceState() {
  if (velmoraShareBaseURL().empty()) return VelmoraShareServiceState::NotSet;
  switch (lastShareServiceReply.load()) {
    case 1: return VelmoraShareServiceState::Answered;
    case 2: return VelmoraShareServiceState::Failed;
    default: return VelmoraShareServiceState::NotAskedYet;
  }
}

// Each reply replaces the one before, so a success after a failure reads as Answered. The old
// value is 0 only for the first reply since the start or a reset, which keeps the reset hook from
// being registered at every reply.
void noteVelmoraShareServiceReply(bool answered) {
  // A test harness starting afresh forgets it, as a new process would.
  if (lastShareServiceReply.exchange(answered ? 1 : 2) == 0) SharedInstances::onReset(resetVelmoraShareServerNotice);
}

}  // namespace velmora
