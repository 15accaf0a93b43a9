/*
 * Converts comet and asteroid element records to fixed-offset byte blocks and back, and builds and
 * reads the name index of the asteroid list. A decoder first refuses a span shorter than its
 * record, which also covers the unchecked double reads, then takes the other fields through a
 * ByteReader. An encoder fills a zeroed ByteWriter, takes its buffer and patches the doubles in
 * last. Offsets are written out separately in each direction, so a layout change must be made in
 * both the decoder and the encoder.
 */
#include "formats/CometAsteroidRecords.h"

#include <bit>

#include "formats/ByteIO.h"

namespace velmora {

namespace {

// Doubles are not among the shared byte helpers: encoded here, explicitly
// little-endian whatever the host.
double readF64(std::span<const uint8_t> b, std::size_t at) {
  // No range check here, unlike ByteReader: the caller must ensure that at + 8 bytes exist.
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[at + i];
  return std::bit_cast<double>(u);
}

// The buffer must already hold at + 8 bytes; it is not grown.
void writeF64(std::vector<uint8_t>& b, std::size_t at, double v) {
  uint64_t u = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace

std::optional<CometV2> decodeCometV2(std::span<const uint8_t> bytes) {
  if (bytes.size() < CometV2::kSize) return std::nullopt;
  // Longer input is accepted, but nothing past the first record is read.
  ByteReader r(bytes.first(CometV2::kSize));
  CometV2 c;
  // The position in this list sets the file offset: entry i sits at byte 8 * i, so semiMajorAxis,
  // entry 11, is at 88. The list in encodeCometV2 must keep the same order.
  double* fields[] = {&c.elementsDate,
                      &c.distanceFactor,
                      &c.absoluteMagnitude,
                      &c.heliocentricFactor,
                      &c.unused32,
                      &c.perihelionDate,
                      &c.eccentricity,
                      &c.inclination,
                      &c.ascendingNode,
                      &c.perihelionArgument,
                      &c.perihelionDistance,
                      &c.semiMajorAxis,
                      &c.period,
                      &c.gamma};
  for (std::size_t i = 0; i < 14; ++i) *fields[i] = readF64(bytes, 8 * i);
  c.code = r.text(112, 16);
  c.name = r.text(128, 32);
  // Unused bytes are carried through so that decoding and encoding again preserves them.
  for (int i = 0; i < 4; ++i) c.unused160[i] = r.u8(160 + i);
  c.unused164 = r.f32(164);
  if (!r.ok()) return std::nullopt;
  return c;
}

std::vector<uint8_t> encodeCometV2(const CometV2& c) {
  ByteWriter w(CometV2::kSize);
  w.text(112, 16, c.code);
  w.text(128, 32, c.name);
  for (int i = 0; i < 4; ++i) w.u8(160 + i, c.unused160[i]);
  w.f32(164, c.unused164);
  // This moves the buffer out of w, so every write through w has to come before it.
  std::vector<uint8_t> out = w.take();
  const double fields[] = {c.elementsDate,
                           c.distanceFactor,
                           c.absoluteMagnitude,
                           c.heliocentricFactor,
                           c.unused32,
                           c.perihelionDate,
                           c.eccentricity,
                           c.inclination,
                           c.ascendingNode,
                           c.perihelionArgument,
                           c.perihelionDistance,
                           c.semiMajorAxis,
                           c.period,
                           c.gamma};
  // The 14 doubles fill bytes 0 to 111, right up to the code text at 112.
  for (std::size_t i = 0; i < 14; ++i) writeF64(out, 8 * i, fields[i]);
  return out;
}

std::optional<Asteroid> decodeAsteroid(std::span<const uint8_t> bytes) {
  if (bytes.size() < Asteroid::kSize) return std::nullopt;
  ByteReader r(bytes.first(Asteroid::kSize));
  Asteroid a;
  a.epoch = readF64(bytes, 0);
  a.albedo = r.f32(8);
  a.diameter = r.f32(12);
  a.eccentricity = r.f32(16);
  a.inclination = r.f32(20);
  a.ascendingNode = r.f32(24);
  a.perihelionArgument = r.f32(28);
  a.semiMajorAxis = r.f32(32);
  a.meanAnomaly = r.f32(36);
  a.name = r.text(40, 32);
  a.taxonomy = static_cast<char>(r.u8(72));
  for (int i = 0; i < 3; ++i) a.unused73[i] = r.u8(73 + i);
  a.unused76 = r.f32(76);
  if (!r.ok()) return std::nullopt;
  return a;
}

std::vector<uint8_t> encodeAsteroid(const Asteroid& a) {
  ByteWriter w(Asteroid::kSize);
  w.f32(8, a.albedo);
  w.f32(12, a.diameter);
  w.f32(16, a.eccentricity);
  w.f32(20, a.inclination);
  w.f32(24, a.ascendingNode);
  w.f32(28, a.perihelionArgument);
  w.f32(32, a.semiMajorAxis);
  w.f32(36, a.meanAnomaly);
  w.text(40, 32, a.name);
  w.u8(72, static_cast<uint8_t>(a.taxonomy));
  for (int i = 0; i < 3; ++i) w.u8(73 + i, a.unused73[i]);
  w.f32(76, a.unused76);
  std::vector<uint8_t> out = w.take();
  // Bytes 0 to 7 stayed zero until here, since ByteWriter has no 64-bit setter.
  writeF64(out, 0, a.epoch);
  return out;
}

std::optional<std::string> decodeAsteroidIndexEntry(std::span<const uint8_t> bytes, std::size_t k) {
  // Dividing first keeps the product k * kAsteroidIndexEntrySize below from overflowing for a huge
  // k.
  if (k > bytes.size() / kAsteroidIndexEntrySize) return std::nullopt;
  ByteReader r(bytes);
  // Catches k equal to the entry count and a partial last entry: with 14 bytes, k = 2 passes the
  // test above but has(14, 7) fails.
  if (!r.has(k * kAsteroidIndexEntrySize, kAsteroidIndexEntrySize)) return std::nullopt;
  return r.text(k * kAsteroidIndexEntrySize, kAsteroidIndexEntrySize);
}

std::vector<uint8_t> encodeAsteroidIndex(const std::vector<std::string>& sortedNames) {
  std::vector<uint8_t> out;
  // 2500 names give entries for records 0, 1000 and 2000, 21 bytes in all; an empty list gives no
  // bytes. The order of the names is taken as given, not checked.
  for (std::size_t i = 0; i < sortedNames.size(); i += kAsteroidsPerIndexEntry) {
    ByteWriter w(kAsteroidIndexEntrySize);
    // Folding comes before the cut, so "de Sitter" gives "DESITT"; six bytes leave the seventh for
    // the terminating zero.
    w.text(0, kAsteroidIndexEntrySize, foldedAsteroidName(sortedNames[i]).substr(0, 6));
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
  }
  return out;
}

std::string foldedAsteroidName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    if (ch == ' ' || ch == '-') continue;
    // Bytes outside a to z pass unchanged, so accented UTF-8 letters keep their case.
    out.push_back((ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch);
  }
  return out;
}

}  // namespace velmora
