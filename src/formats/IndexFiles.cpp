/*
 * Reads and writes the headerless list files, whose entry count follows from the byte length
 * alone, and splits cluster names into a prefix and a number.
 */
#include "formats/IndexFiles.h"

#include <cctype>

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> encodeIndexList(const std::vector<int16_t>& entries) {
  ByteWriter w(entries.size() * 2);
  for (std::size_t i = 0; i < entries.size(); ++i) w.i16(2 * i, entries[i]);
  return w.take();
}

std::vector<int16_t> decodeIndexList(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  // Integer division leaves out an incomplete last entry: 7 bytes give 3 entries.
  std::vector<int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = r.i16(2 * i);
  return out;
}

std::vector<uint8_t> encodeClusterNames(const std::vector<std::string>& names) {
  ByteWriter w(names.size() * kClusterNameSize);
  for (std::size_t i = 0; i < names.size(); ++i) w.text(i * kClusterNameSize, kClusterNameSize, names[i]);
  return w.take();
}

std::vector<std::string> decodeClusterNames(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  std::vector<std::string> out(bytes.size() / kClusterNameSize);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = r.text(i * kClusterNameSize, kClusterNameSize);
  return out;
}

// Prefix and number come from two independent scans of the full name. "A426" loses its trailing
// digits to give "A", then its leading A to give 426.
std::pair<std::string, int> splitClusterName(const std::string& name) {
  // The cast matters because std::isdigit is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::size_t b = 0, e = name.size();
  while (b < e && isDigit(name[b])) ++b;
  while (e > b && isDigit(name[e - 1])) --e;
  std::string prefix = name.substr(b, e - b);
  b = 0;
  e = name.size();
  auto isAS = [](char c) { return c == 'A' || c == 'S'; };
  while (b < e && isAS(name[b])) ++b;
  while (e > b && isAS(name[e - 1])) --e;
  long number = 0;
  // Digits are no longer taken once the value reaches 100000000, so the result is at most
  // 999999999 and fits an int.
  for (std::size_t i = b; i < e && isDigit(name[i]) && number < 100000000; ++i) number = number * 10 + (name[i] - '0');
  return {prefix, static_cast<int>(number)};
}

}  // namespace velmora
