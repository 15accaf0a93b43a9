#pragma once
// Shared by the bundle generator's tests: the generated bundle and whole-file reads.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::bundlegen {

inline const std::string kBundle = VELMORA_BUNDLE_DIR;

// The bytes of a file (none when it cannot be read).
inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace velmora::bundlegen
