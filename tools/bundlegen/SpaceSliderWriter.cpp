/*
 * Converts the tab-separated table of scale stops into a property list, keeping the table's order.
 * Every line is checked before anything is written, so one bad stop abandons the whole output.
 */
#include "SpaceSliderWriter.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

bool writeSpaceSliderStops(const std::string& table, const std::string& bundle) {
  std::ifstream in(table);
  if (!in) {
    logLine("bundlegen: cannot read the scale stops %s", table.c_str());
    return false;
  }
  Value::Array stops;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Comments and blank lines count too, so the logged number matches a text editor's.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    char* end = nullptr;
    const double distance = std::strtod(line.c_str(), &end);
    const std::string name =
        tab1 == std::string::npos ? "" : line.substr(tab1 + 1, tab2 == std::string::npos ? tab2 : tab2 - tab1 - 1);
    // The number must end exactly at the first tab, which rejects "4.2 ly". In "4.2", tab,
    // "proxima", tab, source, the tabs are at 3 and 11 and the name takes 7 characters.
    if (tab1 == std::string::npos || end != line.c_str() + tab1 || !std::isfinite(distance) || distance <= 0 ||
        name.empty()) {
      logLine("bundlegen: %s line %d is not a stop (distance in light years, name, source)", table.c_str(), number);
      return false;
    }
    stops.push_back(Value(Value::Dictionary{{"distance", distance}, {"name", name}}));
  }
  if (stops.empty()) {
    logLine("bundlegen: %s holds no scale stop", table.c_str());
    return false;
  }
  return bool(writePropertyListFile(bundle + "/spaceSliderDistancesDescriptors.xml", Value(std::move(stops))));
}

}  // namespace velmora::bundlegen
