#pragma once
#include <map>
#include <string>
#include <vector>

#include "Bundle.h"
#include "DeepSkySource.h"
#include "Sky.h"

namespace velmora::bundlegen {

// deepsky_search.bin (every NGC and IC number, the Messier and Caldwell objects),
// the deep-sky index table, galaxiesClustersCatalogue.bin and galaxiesClustersList.bin.
bool writeDeepSky(const std::vector<DsoObject>& dso, const std::map<std::string, std::vector<std::string>>& names,
                  const std::vector<OpenNgcObject>& openNgc, const ConstellationBoundaries& boundaries,
                  const std::string& bundleDir, GeneratedTables& tables, DeepSkyLookup& lookup);

}  // namespace velmora::bundlegen
