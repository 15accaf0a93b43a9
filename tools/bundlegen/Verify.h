#pragma once
#include <string>

namespace velmora::bundlegen {

// Re-reads every record file of the bundle through the record layouts and checks
// sizes, ranges and cross references. Logs each fault; true when there is none.
bool verifyBundle(const std::string& bundleDir);

// Prints the records per file and per magnitude band; false when a file falls
// below its minimum.
bool printStats(const std::string& bundleDir);

}  // namespace velmora::bundlegen
