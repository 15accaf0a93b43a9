#pragma once
#include <string>
#include <vector>

#include "Bundle.h"
#include "DeepSkySource.h"

namespace velmora::bundlegen {

// brightNebula.bin, darkNebula.bin and their six identifier index files.
bool writeNebulae(const std::vector<DsoObject>& dso, const std::string& bundleDir);

}  // namespace velmora::bundlegen
