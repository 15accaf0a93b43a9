#pragma once
#include <string>

#include "Bundle.h"

namespace velmora::bundlegen {

// Writes generated/BundleTables.cpp below the bundle: the definitions of the tables
// declared in formats/BundleTables.h.
bool writeGeneratedSource(const std::string& bundleDir, const GeneratedTables& tables);

}  // namespace velmora::bundlegen
