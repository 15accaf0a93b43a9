/*
 * Joins the fixed constellation table with names read from a text file and writes the result as an
 * XML property list. Names are first collected by abbreviation, then the table is walked in index
 * order, so the ids follow the table and not the text file. One missing name stops the work before
 * anything is written.
 */
#include "ConstellationWriter.h"

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>

#include "Bundle.h"
#include "Constellations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {

bool writeConstellations(const std::string& cultureDir, const std::string& dir) {
  // Lines: Abb "Latin name" _("Latin name")
  std::map<std::string, std::string> names;
  std::ifstream in(cultureDir + "/constellation_names.eng.fab");
  std::string line;
  while (std::getline(in, line)) {
    auto open = line.find('"');
    // Without an opening quote, close becomes npos too, so the single test below skips lines
    // lacking either quote.
    auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if (line.empty() || line[0] == '#' || close == std::string::npos) continue;
    std::string abbreviation = line.substr(0, line.find_first_of(" \t"));
    // If an abbreviation occurs twice, emplace keeps the first name.
    names.emplace(abbreviation, line.substr(open + 1, close - open - 1));
  }
  Value::Array list;
  const auto& table = constellationTable();
  for (int i = 0; i < 88; ++i) {
    const ConstellationEntry& e = table[i];
    auto name = names.find(e.abbreviation);
    // An unreadable names file also ends here, at the first constellation, because the map is then
    // empty.
    if (name == names.end()) {
      logLine("bundlegen: no name for constellation %s", e.abbreviation);
      return false;
    }
    // Scaling to unit length keeps the argument of asin within range and makes cx, cy and cz a
    // true direction.
    double n = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    double x = e.x / n, y = e.y / n, z = e.z / n;
    double ra = std::atan2(y, x);
    // atan2 gives -pi to pi; adding a full turn moves negative angles into 0 to 2 pi, so -pi/2
    // becomes 3 pi/2.
    if (ra < 0) ra += 2 * std::numbers::pi;
    double dec = std::asin(z);
    list.push_back(Value(Value::Dictionary{
        {"id", Value(i)},
        {"name", Value(name->second)},
        {"abreviation", Value(std::string(e.abbreviation))},
        {"usualName", Value(name->second)},
        {"rightAscension", Value(ra)},
        {"declination", Value(dec)},
        {"cx", Value(x)},
        {"cy", Value(y)},
        {"cz", Value(z)},
    }));
  }
  Value root(Value::Dictionary{{"constellations", Value(std::move(list))}});
  auto xml = writeXmlPropertyList(root);
  if (!xml) {
    logLine("bundlegen: constellation list: %s", xml.error().c_str());
    return false;
  }
  return writeBundleFile(dir, "constellation_search.xml", std::vector<uint8_t>(xml->begin(), xml->end()));
}

}  // namespace velmora::bundlegen
