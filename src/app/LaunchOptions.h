#pragma once
// The program's own command-line options, besides those of the hosts and of the
// folders (--home, --bundle):
//
//   --date ISO-8601          the map stands at this instant (fixed-date mode); a date
//                            without a zone is UTC: 2026-03-20T21:30:00Z,
//                            2026-03-20T22:30:00+01:00, 2026-03-20 21:30, 2026-03-20;
//                            from kFirstYear to kLastYear
//   --location LAT,LON[,TZ]  the place (degrees, north and east positive; TZ a zone of
//                            the time-zone database)
//   --look-at RA,DEC         the map turns to this point of the sky once started (degrees,
//                            J2000 as catalogues give them), as a story's map search turns it
//   --animation FILE         the sky map plays this animation descriptor once started (its
//                            folder stands for the story's book folder): a story animation
//                            can be tried without its story
//   --story FOLDER[,MODE]    the map overlay opens this story folder once started; MODE
//                            "couch" or "live" answers the start panel and plays
//   --share-photo HASH       the sky map shows this shared photo once started, as a pick in
//                            the photo slider does (from the photo cache, else the service)
//   --search NAME            the catalogue menu opens once started and searches the name
//                            (a phone's menu: with --device iphone)
//   --story-shop REFERENCE   the stories menu opens once started on the story of this
//                            reference ("orion"), as a story thumbnail of the reader asks
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/sensors/LocationProvider.h"

namespace velmora {

// The years --date accepts: those where every theory of the sky holds. The narrowest
// is the Galilean moons' series, whose long-period terms stop 705 years either side
// of 1950; the planets' series hold 1000 to 3000 for Jupiter and Saturn, wider for the rest.
inline constexpr int kFirstYear = 1250, kLastYear = 2650;

struct LaunchOptions {
  std::optional<Date> date;
  std::optional<LocationFix> location;
  struct SkyPoint {
    double rightAscension, declination;  // degrees
  };
  std::optional<SkyPoint> lookAt;
  std::optional<std::string> animation;
  std::optional<std::string> story;      // a story folder
  std::optional<std::string> storyMode;  // "couch" or "live"
  std::optional<std::string> sharePhoto;
  std::optional<std::string> search;
  std::optional<std::string> storyShop;
};

// "RA,DEC" in degrees (0 <= RA < 360, |DEC| <= 90); nullopt when malformed.
std::optional<LaunchOptions::SkyPoint> parseSkyPoint(std::string_view text);

// The map search --look-at asks for: the J2000 point carried to the equator and equinox
// of the map's date, where the map measures its places ({rightAscension, declination}
// in radians).
Value lookAtMapSearch(const LaunchOptions::SkyPoint& j2000);

// Seconds since 2001-01-01 UTC of an ISO-8601 date; nullopt when malformed or out of range.
std::optional<Date> parseISODate(std::string_view text);

// Takes --date, --location, --look-at, --animation and --share-photo out of `args` (args[0] is the
// program); false with a message in `error` on a missing or bad value, a date outside
// kFirstYear..kLastYear or a time zone the database does not know.
bool parseLaunchOptions(std::vector<std::string>& args, LaunchOptions& options, std::string& error);

}  // namespace velmora
