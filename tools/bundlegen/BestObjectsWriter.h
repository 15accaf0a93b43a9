#pragma once
#include <string>

#include "Bundle.h"

namespace velmora::bundlegen {

// bestObjects_search.bin: the Messier and Caldwell objects, the brightest named
// stars and the best double stars, read back from the record files already written.
bool writeBestObjects(const std::string& bundleDir, const DeepSkyLookup& lookup);

}  // namespace velmora::bundlegen
