#pragma once
// The time zones the user chooses from: ten regions, and the zones of a region described
// as the present location keeps its zone.
//
//   timeZoneRegions()           "Africa", "America", "Antarctica", "Arctic", "Asia",
//                               "Atlantic", "Australia", "Europe", "Indian", "Pacific"
//   timeZonesOfRegion(region)   the descriptions (GeolocationManager::timeZoneDescription)
//                               of the database's own zones whose name begins with the
//                               region's, case aside, in the database's order; aliases
//                               (America/Buenos_Aires) and names of no region (GMT) are
//                               in no list
//   timeZonesOfRegion(region, names)   the same over a given list of names
//   isTimeZoneRegion(name)
// Any thread.
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

const std::vector<std::string>& timeZoneRegions();
bool isTimeZoneRegion(std::string_view name);
std::vector<Value> timeZonesOfRegion(std::string_view region);
std::vector<Value> timeZonesOfRegion(std::string_view region, const std::vector<std::string>& names);

}  // namespace velmora
