/*
 * Reads whole files, byte ranges and numbered records, and writes whole files. The record and
 * whole-file reads both end in readFileRange, which yields either the full range asked for or
 * nothing, so a caller never has to handle a partial result.
 */
#include "formats/RecordFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace velmora {

std::optional<uint64_t> fileSize(const std::string& path) {
  struct stat st {};
  // stat also succeeds on directories and devices, whose size says nothing about readable bytes.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<std::vector<uint8_t>> readFileRange(const std::string& path, uint64_t offset, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::optional<std::vector<uint8_t>> result;
  // An offset above INT64_MAX could turn negative in the cast to off_t.
  if (offset <= static_cast<uint64_t>(INT64_MAX) && ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0) {
    std::vector<uint8_t> bytes(size);
    // A range of 0 bytes succeeds with an empty vector, which differs from nullopt.
    if (size == 0 || std::fread(bytes.data(), 1, size, f) == size) result = std::move(bytes);
  }
  std::fclose(f);
  return result;
}

std::optional<std::vector<uint8_t>> readRecord(const std::string& path, uint64_t index, std::size_t recordSize) {
  // Dividing first shows that index * recordSize fits in 64 bits; a recordSize of 0 must be
  // refused before the division.
  if (recordSize == 0 || index > UINT64_MAX / recordSize) return std::nullopt;
  return readFileRange(path, index * recordSize, recordSize);
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes) {
  auto size = fileSize(path);
  if (!size || *size > maxBytes) return std::nullopt;
  // If the file shrinks after its size was taken, the read comes up short and gives nullopt.
  return readFileRange(path, 0, static_cast<std::size_t>(*size));
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Through a new file of a name nobody else chose: never through what stands at a
  // guessable temporary name.
  Status written = writeOutputFile(path, [&bytes](std::FILE* f) {
    if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) return Status::success();
    return Status::failure(std::strerror(errno));
  });
  if (!written) logLine("could not write %s: %s", path.c_str(), written.error().c_str());
  return written.ok();
}

}  // namespace velmora
