#pragma once
// The requests to the photo-sharing service: their paths and queries, the service's
// base address, and the request that carries them.
//
// Contents
//   VelmoraShareRequestKind          the content manager's kinds 1 to 7
//   VelmoraShareCredentials          user, password, key, code; current() from a crypto object
//   VelmoraSharePhoto                a photo by hash, or by catalogue identifier
//   cache... / photoRequestPath / areaListPath / tracePath / extractionPath
//                                    path and query of each of the twelve requests
//   velmoraShareBaseURL              VELMORA_SHARE_SERVER ("" when unset)
//   velmoraShareServiceState         none set, not asked yet, answered, or not reached:
//                                    what the pages say when they have no photo
//   velmoraShareRequest              the GET of a path: 60 s time-out; nullopt when no base
//                                    address is set (one log line for the whole run)
//
// Values enter the queries as they are, unescaped (hashes, device keys, numbers and
// identifier kinds need none); numbers are written with a '.' whatever the locale.
#include <optional>
#include <string>
#include <string_view>

#include "content/share/VelmoraShareCrypto.h"
#include "platform/net/URLConnection.h"

namespace velmora {

enum class VelmoraShareRequestKind {
  Thumbnail = 1,
  FullImage = 2,
  LargeImage = 3,
  Descriptor = 4,
  AreaList = 5,
  Trace = 6,
  Extraction = 7,
};

struct VelmoraShareCredentials {
  std::string user, password, key, code;
  // The "UserHash" setting, the hashed "Password" setting, and the object's two keys.
  static VelmoraShareCredentials current(const VelmoraShareCrypto& crypto);
};

// A photo named by its hash (identifier kind empty, identifier 0) or, when the device
// does not know the hash, by a catalogue: an empty hash, "messier", "ngc" or "ic" and
// the catalogue number.
struct VelmoraSharePhoto {
  std::string hash;
  std::string identifierKind;
  unsigned identifier = 0;
};

// Requests of the cache synchroniser.
std::string cacheImageListPath(const VelmoraShareCredentials& c);
std::string cacheThumbnailPath(std::string_view photoHash, const VelmoraShareCredentials& c);
std::string cacheFullImagePath(std::string_view photoHash, const VelmoraShareCredentials& c);
std::string cacheLargeImagePath(std::string_view photoHash, const VelmoraShareCredentials& c);
std::string cacheDescriptorPath(std::string_view photoHash, const VelmoraShareCredentials& c);

// Requests of the content manager. Kinds 1 to 4 (others give "").
std::string photoRequestPath(VelmoraShareRequestKind kind, const VelmoraSharePhoto& photo,
                             const VelmoraShareCredentials& c);
// Kind 5: right ascension, declination and field of view in radians.
std::string areaListPath(double ra, double de, double fov, const VelmoraShareCredentials& c);
// Kind 6.
std::string tracePath(const VelmoraShareCredentials& c);
// Kind 7: right ascension, declination and field of view in degrees.
std::string extractionPath(std::string_view photoHash, double raDegrees, double deDegrees, double fovDegrees,
                           const VelmoraShareCredentials& c);

// The service's web root from VELMORA_SHARE_SERVER, normalised to end with '/'
// ("http://" added to a bare host); "" when unset or empty.
std::string velmoraShareBaseURL();
// A GET of base + path with the service time-out; nullopt without base (the first such
// call of the process logs one line saying no service is set).
std::optional<URLRequest> velmoraShareRequest(std::string_view pathAndQuery);
// The next request without base logs its line again, and the service counts as not
// asked yet (a fresh process's state, for tests).
void resetVelmoraShareServerNotice();

// What the program knows of the service, for the pages that have no photo to show.
enum class VelmoraShareServiceState {
  NotSet,       // no VELMORA_SHARE_SERVER
  NotAskedYet,  // set, and no request has come back yet
  Answered,     // its last request came back with what was asked for
  Failed,       // its last request could not reach it, or it answered with an error
};
VelmoraShareServiceState velmoraShareServiceState();
// How a request to the service ended (the content manager calls it for each).
void noteVelmoraShareServiceReply(bool answered);

}  // namespace velmora
