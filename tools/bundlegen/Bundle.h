#pragma once
// What the writers of the bundle generator share: where the inputs are, the tables
// that are generated into program source, and the counts that --stats prints.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/DeepSkyIndex.h"

namespace velmora::bundlegen {

struct Inputs {
    std::string starDir;        // Hipparcos/Tycho zone files and star text files
    std::string cultureDir;     // proper star names and constellation names
    std::string dataDir;        // constellation boundaries
    std::string nebulaDir;      // deep-sky catalogue and its names
    std::string openNgc;        // OpenNGC SQLite database
};

struct GeneratedTables {
    std::vector<uint16_t> mainStars;
    std::vector<float> brightRa, brightDec;  // radians
    DeepSkyIndexTable deepSkyIndex;
};

// Deep-sky record numbers of catalogue numbers, shared by the nebula and best-object writers.
struct DeepSkyLookup {
    std::map<int, uint16_t> messier, ngc, ic, caldwell;
};

// Writes bytes to dir/name unless the file already holds exactly these bytes.
bool writeBundleFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace velmora::bundlegen
