#pragma once
// The small list files of the bundle:
//   encodeIndexList / decodeIndexList   headerless signed 16-bit record indexes (lbnIndex.bin ...)
//   encodeClusterNames / decodeClusterNames   fixed 8-byte NUL-terminated names (galaxiesClustersList.bin)
//   splitClusterName   letter prefix and number of a cluster name
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

std::vector<uint8_t> encodeIndexList(const std::vector<int16_t>& entries);
// An odd trailing byte is ignored.
std::vector<int16_t> decodeIndexList(std::span<const uint8_t> bytes);

inline constexpr std::size_t kClusterNameSize = 8;
std::vector<uint8_t> encodeClusterNames(const std::vector<std::string>& names);
// A trailing partial record is ignored; a record without a NUL keeps its 8 bytes.
std::vector<std::string> decodeClusterNames(std::span<const uint8_t> bytes);

// Prefix: the name without leading and trailing digits. Number: the name without
// leading and trailing 'A' and 'S' characters read as a decimal integer (0 when it
// starts with no digit).
std::pair<std::string, int> splitClusterName(const std::string& name);

}  // namespace velmora
