#pragma once
// What the writers of the bundle generator share: where the inputs are, the tables
// that are generated into program source, and the counts that --stats prints.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/DeepSkyIndex.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {

struct Inputs {
  std::string starDir;     // Hipparcos/Tycho zone files and star text files
  std::string cultureDir;  // proper star names and constellation names
  std::string dataDir;     // constellation boundaries
  std::string nebulaDir;   // deep-sky catalogue and its names
  std::string openNgc;     // OpenNGC SQLite database
};

struct GeneratedTables {
  std::vector<uint16_t> mainStars;
  std::vector<float> brightRa, brightDec;  // radians
  DeepSkyIndexTable deepSkyIndex;
  std::vector<int32_t> touchedFirst, touchedCount;  // 36 x 18 zones, a major
};

// Deep-sky record numbers of catalogue numbers, shared by the nebula and best-object writers.
struct DeepSkyLookup {
  std::map<int, uint16_t> messier, ngc, ic, caldwell;
};

// Writes bytes to dir/name unless the file already holds exactly these bytes.
bool writeBundleFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
// Writes a value as an XML property list to dir/name, the same way.
bool writeBundleList(const std::string& dir, const std::string& name, const Value& value);

// Where the second family of sources lies (places, lunar names, comets, asteroids,
// satellites, and the tables kept in the repository).
struct MoreInputs {
  std::string placesDir;      // world cities with their time zones and the country list
  std::string nomenclature;   // planetary nomenclature (gzip text)
  std::string kstarsDir;      // comet and asteroid element lists
  std::string satellitesDir;  // satellite element sets and their groups
  std::string tablesDir;      // reviewed tables of the repository (meteor showers, strings)
};

}  // namespace velmora::bundlegen
