#pragma once
// The program's own command-line options, besides those of the hosts and of the
// folders (--home, --bundle):
//
//   --date ISO-8601          the map stands at this date (fixed-date mode); a date
//                            without a zone is UTC: 2026-03-20T21:30:00Z,
//                            2026-03-20T22:30:00+01:00, 2026-03-20 21:30, 2026-03-20
//   --location LAT,LON[,TZ]  what a location fix reports (degrees, north and east positive)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/sensors/LocationProvider.h"

namespace velmora {

struct LaunchOptions {
  std::optional<Date> date;
  std::optional<LocationFix> location;
};

// Seconds since 2001-01-01 UTC of an ISO-8601 date; nullopt when malformed or out of range.
std::optional<Date> parseISODate(std::string_view text);

// Takes --date and --location out of `args` (args[0] is the program); false with a
// message in `error` on a missing or bad value.
bool parseLaunchOptions(std::vector<std::string>& args, LaunchOptions& options, std::string& error);

}  // namespace velmora
