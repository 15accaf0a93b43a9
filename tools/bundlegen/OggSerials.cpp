/*
 * Gives the streams of an Ogg file predictable serial numbers so that equal media yield equal
 * bytes. The buffer version walks page by page, verifies each checksum, replaces the serial and
 * computes the checksum again, all on a copy that is swapped in at the end. The file version wraps
 * it and replaces the file through a temporary one.
 */
#include "OggSerials.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace velmora::bundlegen {

namespace {

constexpr std::size_t kHeaderSize = 27;  // up to the segment count
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kChecksumAt = 22;

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, unreflected, from 0.
std::uint32_t pageChecksum(const unsigned char* page, std::size_t size) {
  // Each entry is the result of pushing one byte value through eight shifts, which lets the loop
  // below take a whole byte per step.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xFF];
  return crc;
}

void putLE32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t getLE32(const unsigned char* at) {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

}  // namespace

bool normalizeOggSerials(std::string& bytes, std::string& error) {
  std::string out = bytes;
  auto* data = reinterpret_cast<unsigned char*>(out.data());
  std::map<std::uint32_t, std::uint32_t> renumbered;
  std::size_t at = 0;
  while (at < out.size()) {
    // The length test comes first so that the signature, version and segment count are read within
    // the buffer.
    if (out.size() - at < kHeaderSize || out.compare(at, 4, "OggS") != 0 || data[at + 4] != 0) {
      error = "no Ogg page at byte " + std::to_string(at);
      return false;
    }
    const std::size_t segments = data[at + 26];
    if (out.size() - at < kHeaderSize + segments) {
      error = "page at byte " + std::to_string(at) + " is cut short";
      return false;
    }
    std::size_t size = kHeaderSize + segments;
    // The size is known only after adding up the segment table: two segments of 255 and 10 bytes
    // make 27 + 2 + 265 = 294.
    for (std::size_t s = 0; s < segments; ++s) size += data[at + kHeaderSize + s];
    if (out.size() - at < size) {
      error = "page at byte " + std::to_string(at) + " is cut short";
      return false;
    }
    unsigned char* page = data + at;
    const std::uint32_t stored = getLE32(page + kChecksumAt);
    // The checksum is defined over the page with this field zeroed. It stays zero until the new
    // serial is in place, as the second computation needs that too.
    putLE32(page + kChecksumAt, 0);
    if (pageChecksum(page, size) != stored) {
      error = "page at byte " + std::to_string(at) + " fails its checksum";
      return false;
    }
    const std::uint32_t serial = getLE32(page + kSerialAt);
    // A known serial keeps its number: 900, 17, 900 become 1, 2, 1.
    auto [it, fresh] = renumbered.try_emplace(serial, std::uint32_t(renumbered.size() + 1));
    (void)fresh;
    putLE32(page + kSerialAt, it->second);
    putLE32(page + kChecksumAt, pageChecksum(page, size));
    at += size;
  }
  if (renumbered.empty()) {
    error = "no Ogg page";
    return false;
  }
  bytes.swap(out);
  return true;
}

bool normalizeOggSerialsInFile(const std::string& path, std::string& error) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": cannot be read";
      return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!normalizeOggSerials(bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write also shows up here, because the stream keeps its error state.
    if (!out.flush()) {
      error = temp + ": cannot be written";
      std::remove(temp.c_str());
      return false;
    }
  }
  // Both streams are closed by now, and the original stays in place until the rename.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot be replaced";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace velmora::bundlegen
