/*
 * Packs three tables of points (stars with names, galaxies, and points in groups) into flat byte
 * blocks and reads them back. Each block is a header of counts followed by whole arrays, one after
 * another. Every decoder works in the same order: bound the counts, compare the exact length they
 * imply with the bytes given, and only then allocate, read and check the values. An encoder and
 * its decoder must walk the arrays in the same order.
 */
#include "formats/SpaceTables.h"

#include <cmath>

#include "formats/ByteIO.h"

namespace velmora {

namespace {

// Always returns false; the decoders drop that value with the comma operator and return nullopt. A
// caller that wants no reason passes null.
bool refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

bool allFinite(const std::vector<float>& values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> NeighborhoodStarTable::encode() const {
  const std::size_t n = count(), k = names.size();
  // A star takes 20 bytes: three position floats (12), one size float (4) and four colour bytes
  // (4). A name takes a 4-byte star number and a text field of fixed width.
  ByteWriter w(kHeaderSize + n * 20 + k * (4 + kNameSize));
  w.u32(0, uint32_t(n));
  w.u32(4, uint32_t(k));
  std::size_t at = kHeaderSize;
  // The count n sets how much is read from every array, so positions must hold 3n floats, sizes n
  // and colors 4n bytes.
  for (std::size_t i = 0; i < 3 * n; ++i, at += 4) w.f32(at, positions[i]);
  for (std::size_t i = 0; i < n; ++i, at += 4) w.f32(at, sizes[i]);
  for (std::size_t i = 0; i < 4 * n; ++i, ++at) w.u8(at, colors[i]);
  for (const Name& name : names) {
    w.u32(at, name.star);
    w.text(at + 4, kNameSize, name.name);
    at += 4 + kNameSize;
  }
  return w.take();
}

std::optional<NeighborhoodStarTable> NeighborhoodStarTable::decode(std::span<const uint8_t> bytes, std::string* why) {
  ByteReader r(bytes);
  if (!r.has(0, kHeaderSize)) return refuse(why, "shorter than its header"), std::nullopt;
  const uint32_t n = r.u32(0), k = r.u32(4);
  // n is bounded first, so the sizes worked out from it stay bounded too. With n = 0 a single name
  // passes here, but the star check below then refuses it.
  if (n > kMaxStars || k > n + 1) return refuse(why, "counts out of range"), std::nullopt;
  const std::size_t expected = kHeaderSize + std::size_t(n) * 20 + std::size_t(k) * (4 + kNameSize);
  // An exact match is required before anything is allocated, so a header with large counts can't
  // ask for more memory than the data justify, and the reads below stay inside the bytes.
  if (bytes.size() != expected)
    return refuse(why, (bytes.size() < expected ? "shorter" : "longer") + std::string(" than its header says")),
           std::nullopt;
  NeighborhoodStarTable t;
  t.positions.resize(3 * std::size_t(n));
  t.sizes.resize(n);
  t.colors.resize(4 * std::size_t(n));
  std::size_t at = kHeaderSize;
  // The comma makes one statement of two steps: read at the current offset, then advance by 4.
  for (float& v : t.positions) v = r.f32(at), at += 4;
  for (float& v : t.sizes) v = r.f32(at), at += 4;
  for (uint8_t& v : t.colors) v = r.u8(at++);
  if (!allFinite(t.positions) || !allFinite(t.sizes)) return refuse(why, "a value is not a number"), std::nullopt;
  // Comes after the finite check because a NaN compares false with 0 and would slip through here.
  for (float s : t.sizes)
    if (s < 0) return refuse(why, "a negative point size"), std::nullopt;
  t.names.resize(k);
  for (Name& name : t.names) {
    name.star = r.u32(at);
    name.name = r.text(at + 4, kNameSize);
    at += 4 + kNameSize;
    // Star numbers count from 0, so with n stars the last valid one is n - 1.
    if (name.star >= n) return refuse(why, "a name of no star"), std::nullopt;
  }
  return t;
}

std::vector<uint8_t> GalaxyTable::encode() const {
  const std::size_t n = count();
  // A galaxy takes 16 bytes, four of colour and twelve of position, with no point size. Here the
  // colours come before the positions, the reverse of the other two tables.
  ByteWriter w(kHeaderSize + n * 16);
  w.u32(0, uint32_t(n));
  std::size_t at = kHeaderSize;
  for (std::size_t i = 0; i < 4 * n; ++i, ++at) w.u8(at, colors[i]);
  for (std::size_t i = 0; i < 3 * n; ++i, at += 4) w.f32(at, positions[i]);
  return w.take();
}

std::optional<GalaxyTable> GalaxyTable::decode(std::span<const uint8_t> bytes, std::string* why) {
  ByteReader r(bytes);
  if (!r.has(0, kHeaderSize)) return refuse(why, "shorter than its header"), std::nullopt;
  const uint32_t n = r.u32(0);
  if (n > kMaxGalaxies) return refuse(why, "count out of range"), std::nullopt;
  const std::size_t expected = kHeaderSize + std::size_t(n) * 16;
  if (bytes.size() != expected)
    return refuse(why, (bytes.size() < expected ? "shorter" : "longer") + std::string(" than its header says")),
           std::nullopt;
  GalaxyTable t;
  t.colors.resize(4 * std::size_t(n));
  t.positions.resize(3 * std::size_t(n));
  std::size_t at = kHeaderSize;
  for (uint8_t& v : t.colors) v = r.u8(at++);
  for (float& v : t.positions) v = r.f32(at), at += 4;
  if (!allFinite(t.positions)) return refuse(why, "a value is not a number"), std::nullopt;
  return t;
}

// Adds up the sizes of the groups before g to find where its points begin. For groups of 3, 5 and
// 2 points, first(2) is 8; any g past the last group gives the total, 10.
std::size_t PointGroupTable::first(std::size_t g) const {
  std::size_t at = 0;
  for (std::size_t i = 0; i < g && i < groups.size(); ++i) at += groups[i];
  return at;
}

void PointGroupTable::appendGroup(const std::vector<float>& groupPositions, const std::vector<float>& groupSizes,
                                  const std::vector<uint8_t>& groupColors) {
  // The group's count comes from groupSizes alone, so the caller must pass three position floats
  // and four colour bytes for each size. Any other length would shift the points of later groups
  // against their sizes and colours.
  groups.push_back(uint32_t(groupSizes.size()));
  positions.insert(positions.end(), groupPositions.begin(), groupPositions.end());
  sizes.insert(sizes.end(), groupSizes.begin(), groupSizes.end());
  colors.insert(colors.end(), groupColors.begin(), groupColors.end());
}

std::vector<uint8_t> PointGroupTable::encode() const {
  // The header grows with the table: one count of groups plus one count for each, so three groups
  // take 16 bytes before the first position.
  const std::size_t n = count(), header = 4 + 4 * groups.size();
  ByteWriter w(header + n * 20);
  w.u32(0, uint32_t(groups.size()));
  for (std::size_t g = 0; g < groups.size(); ++g) w.u32(4 + 4 * g, groups[g]);
  std::size_t at = header;
  for (std::size_t i = 0; i < 3 * n; ++i, at += 4) w.f32(at, positions[i]);
  for (std::size_t i = 0; i < n; ++i, at += 4) w.f32(at, sizes[i]);
  for (std::size_t i = 0; i < 4 * n; ++i, ++at) w.u8(at, colors[i]);
  return w.take();
}

std::optional<PointGroupTable> PointGroupTable::decode(std::span<const uint8_t> bytes, std::string* why) {
  ByteReader r(bytes);
  if (!r.has(0, 4)) return refuse(why, "shorter than its header"), std::nullopt;
  const uint32_t g = r.u32(0);
  if (g == 0 || g > kMaxGroups) return refuse(why, "group count out of range"), std::nullopt;
  const std::size_t header = 4 + 4 * std::size_t(g);
  // The second length check covers the list of group counts, whose size is known only once g has
  // been read and bounded.
  if (!r.has(0, header)) return refuse(why, "shorter than its header"), std::nullopt;
  PointGroupTable t;
  std::size_t n = 0;
  for (uint32_t i = 0; i < g; ++i) {
    t.groups.push_back(r.u32(4 + 4 * i));
    n += t.groups.back();
    // Checked after every addition, so the sum stops growing at the first group that takes it past
    // the limit. A group of 0 points is accepted.
    if (n > kMaxPoints) return refuse(why, "counts out of range"), std::nullopt;
  }
  const std::size_t expected = header + n * 20;
  if (bytes.size() != expected)
    return refuse(why, (bytes.size() < expected ? "shorter" : "longer") + std::string(" than its header says")),
           std::nullopt;
  t.positions.resize(3 * n);
  t.sizes.resize(n);
  t.colors.resize(4 * n);
  std::size_t at = header;
  for (float& v : t.positions) v = r.f32(at), at += 4;
  for (float& v : t.sizes) v = r.f32(at), at += 4;
  for (uint8_t& v : t.colors) v = r.u8(at++);
  if (!allFinite(t.positions) || !allFinite(t.sizes)) return refuse(why, "a value is not a number"), std::nullopt;
  for (float s : t.sizes)
    if (s < 0) return refuse(why, "a negative point size"), std::nullopt;
  return t;
}

}  // namespace velmora
