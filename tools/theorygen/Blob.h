// Output helpers of the theory generator: little-endian binary blobs and the
// small text readers shared by the theory readers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace theorygen {

static_assert(std::endian::native == std::endian::little, "the tables are written and read as little-endian");

// A growing byte buffer of doubles and 32-bit integers, written as is.
struct Blob {
  std::vector<uint8_t> bytes;

  void putDouble(double v) { put(&v, sizeof v); }
  void putInt32(int32_t v) { put(&v, sizeof v); }
  void put(const void* v, size_t size) {
    const size_t at = bytes.size();
    bytes.resize(at + size);
    std::memcpy(bytes.data() + at, v, size);
  }
  void putBytes(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
  void putDoubles(const std::vector<double>& v) {
    for (double d : v) putDouble(d);
  }
};

// Reads a whole text file; false when it can't be opened.
bool readTextFile(const std::string& path, std::string& text);

// Splits into lines (LF, a trailing CR removed).
std::vector<std::string> splitLines(const std::string& text);

// Whitespace-separated tokens of a line.
std::vector<std::string> tokens(const std::string& line);

// Parses a Fortran number ("0.12D+03", "-5", "1.5E-3"); false when malformed.
bool parseNumber(const std::string& token, double& value);

// Parses columns [first, first + width) (0-based) of a fixed-width record as an
// integer or a number; blanks give 0 for integers.
bool fieldInt(const std::string& line, size_t first, size_t width, int& value);
bool fieldNumber(const std::string& line, size_t first, size_t width, double& value);

// Writes a blob file; false with errno text in `error` on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace theorygen
