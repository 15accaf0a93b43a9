#pragma once
#include <string>

#include "Bundle.h"
#include "StarSource.h"

namespace velmora::bundlegen {

// stars_search.bin, doubleStarsAdditions.bin and the main- and bright-star tables.
bool writeStars(const StarSource& source, const std::string& bundleDir, GeneratedTables& tables);

}  // namespace velmora::bundlegen
