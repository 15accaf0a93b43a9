// A file of the system's zone folder from untrusted bytes: read and checked as the program
// reads one, then, when accepted, handed to the zone library (loaded afresh each time, not
// kept as the program keeps its zones) and asked for wall clocks, instants and transitions.
// The checks must leave the library nothing it sizes beyond the file (a huge allocation is
// a finding), and nothing it throws on.
#include <absl/time/internal/cctz/src/time_zone_if.h>

#include "FuzzSupport.h"
#include "platform/foundation/internal/SystemZoneRules.h"

using namespace velmora;
namespace cctz = absl::time_internal::cctz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = fuzz::writeInput(data, size, "Paris");
  system_zones::ZoneFile file = system_zones::readZoneFile(path);
  if (file.state != system_zones::ZoneFile::State::read) {
    fuzz::require(file.state == system_zones::ZoneFile::State::refused && !file.reason.empty(),
                  "a file that is there is read or refused with a reason");
    return 0;
  }
  fuzz::require(file.bytes.size() == size && system_zones::zoneDataFault(file.bytes).empty(),
                "an accepted file is read whole and passes the checks");
  std::unique_ptr<cctz::TimeZoneIf> zone;
  {
    system_zones::ZoneBytesForLibrary bytes(path, std::move(file.bytes));
    zone = cctz::TimeZoneIf::Load(path);
  }
  if (!zone) return 0;
  // 1900, 1970, 2026 and 2100, and the extremes the program's clamp allows.
  for (int64_t seconds : {int64_t{-2208988800}, int64_t{0}, int64_t{1782864000}, int64_t{4102444800},
                          int64_t{-1000000000000000}, int64_t{1000000000000000}}) {
    const cctz::time_point<cctz::seconds> t = cctz::FromUnixSeconds(seconds);
    const cctz::time_zone::absolute_lookup local = zone->BreakTime(t);
    fuzz::require(local.abbr != nullptr, "a wall clock has an abbreviation");
    (void)zone->MakeTime(local.cs);
    cctz::time_zone::civil_transition transition;
    cctz::time_point<cctz::seconds> probe = t;
    for (int i = 0; i < 4 && zone->NextTransition(probe, &transition); ++i) {
      const cctz::time_point<cctz::seconds> at = zone->MakeTime(transition.to).trans;
      if (at <= probe) break;
      probe = at;
    }
    probe = t;
    for (int i = 0; i < 4 && zone->PrevTransition(probe, &transition); ++i) {
      const cctz::time_point<cctz::seconds> at = zone->MakeTime(transition.to).trans;
      if (at >= probe) break;
      probe = at;
    }
  }
  return 0;
}
