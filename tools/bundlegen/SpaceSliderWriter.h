#pragma once
// The scale stops of the space view's slider: the repository table spaceSliderStops.tsv
// (distance in light years, name key, source) written as the bundle's property list
// "spaceSliderDistancesDescriptors.xml", an array of {distance, name}.
#include <string>

namespace velmora::bundlegen {

// False (and a log line naming the line) when the table cannot be read or a stop has
// no positive distance or no name; nothing is written then.
bool writeSpaceSliderStops(const std::string& table, const std::string& bundle);

}  // namespace velmora::bundlegen
