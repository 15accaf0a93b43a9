#pragma once
// satellitesElements.bin and satellitesIndex.xml from a folder of satellite element
// sets ("satellites.dat": blocks "[number]" with NAME=, TLE1=, TLE2=) and group lists
// ("*.cat": the group's name on the first line, then one catalogue number a line).
#include <map>
#include <string>
#include <vector>

#include "formats/SatelliteRecord.h"

namespace velmora::bundlegen {

struct SatelliteGroup {
  std::string name;
  std::vector<long> numbers;
};

// A record from a name and two element lines; false when the lines are not a
// well-formed element set. Period, inclination and the heights of apogee and perigee
// follow from the elements (WGS-72 constants of the orbit model).
bool satelliteFromElements(const std::string& name, const std::string& line1, const std::string& line2,
                           SatelliteRecord& out);

// Records in catalogue-number order.
bool readSatellites(const std::string& folder, std::vector<SatelliteRecord>& out, std::vector<SatelliteGroup>& groups);
bool writeSatellites(const std::vector<SatelliteRecord>& satellites, const std::vector<SatelliteGroup>& groups,
                     const std::string& dir);

}  // namespace velmora::bundlegen
