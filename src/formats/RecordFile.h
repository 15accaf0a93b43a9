#pragma once
// Positioned access to the bundle's record files: each call opens the file, reads
// and closes it again, as the catalogues do. Files are untrusted: a short file, a
// record past its end or an oversized block gives an empty result, never a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Size of a regular file in bytes, or nullopt when it can't be opened.
std::optional<uint64_t> fileSize(const std::string& path);

// Bytes [offset, offset + size) of the file; nullopt when the file can't be opened
// or does not hold that whole range.
std::optional<std::vector<uint8_t>> readFileRange(const std::string& path, uint64_t offset, std::size_t size);

// Record `index` of a file of fixed records of `recordSize` bytes.
std::optional<std::vector<uint8_t>> readRecord(const std::string& path, uint64_t index, std::size_t recordSize);

// The whole file, refused (nullopt) above maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes = 256u << 20);

// Writes the bytes to path through a new temporary file and a rename (writeOutputFile),
// so a reader never sees a half-written file. Returns false (and logs) on failure.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora
