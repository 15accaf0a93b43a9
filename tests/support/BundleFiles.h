#pragma once
// Paths into the generated bundle the tests read. The bundle is a build product, so
// a missing file fails the test that reads it rather than skipping it.
#include <string>

namespace velmora::testing {

inline std::string bundleFile(const std::string& name) { return std::string(VELMORA_BUNDLE_DIR) + "/" + name; }

}  // namespace velmora::testing
