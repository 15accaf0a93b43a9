#include "zones/ZoneBlobWriter.h"

#include <cstring>

namespace velmora::bundlegen {

namespace {

using namespace ZoneDataLayout;

class BlobBuilder {
 public:
  BlobBuilder() : bytes_(kBlobHeaderSize, 0) {}

  // Reserves a zeroed sub-header for a slot and records its offset in the header.
  std::size_t subHeader(int slot) {
    std::size_t at = append(nullptr, subHeaderSize(slot), 8);
    put32(8 * static_cast<std::size_t>(slot), static_cast<uint32_t>(at));
    return at;
  }

  // Appends bytes (zeros when data is null) aligned to `alignment`; their offset.
  std::size_t append(const void* data, std::size_t size, std::size_t alignment = 8) {
    std::size_t at = (bytes_.size() + alignment - 1) / alignment * alignment;
    bytes_.resize(at + size, 0);
    if (data && size) std::memcpy(bytes_.data() + at, data, size);
    return at;
  }

  // Points the slot at `field` of the sub-header at `sub` to the blob offset `target`.
  void slot(std::size_t sub, std::size_t field, std::size_t target) {
    put32(sub + field, static_cast<uint32_t>(target - sub));
  }
  template <class T>
  void array(std::size_t sub, std::size_t field, const std::vector<T>& values) {
    slot(sub, field, append(values.data(), values.size() * sizeof(T)));
  }
  void table(std::size_t sub, std::size_t field, const ZoneCountTable& t) {
    slot(sub, field, append(t.data(), sizeof t));
  }

  void put32(std::size_t at, uint32_t v) { std::memcpy(bytes_.data() + at, &v, 4); }
  void putF(std::size_t at, float v) { std::memcpy(bytes_.data() + at, &v, 4); }
  void put8(std::size_t at, uint8_t v) { bytes_[at] = v; }

  std::vector<uint8_t> take() {
    bytes_.resize((bytes_.size() + 7) / 8 * 8, 0);
    return std::move(bytes_);
  }

  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

void writeLabels(BlobBuilder& b, std::size_t sub, const ZoneLabels& names) {
  const std::size_t n = names.labels.size();
  b.put32(sub + kNames + kNamesCount, static_cast<uint32_t>(n));
  b.array(sub, kNames + kNamesAnchors, names.anchors);
  std::size_t first = b.append(nullptr, 0, 4);
  for (const ZoneLabel& l : names.labels) {
    std::size_t at = b.append(nullptr, (kLabelHeaderSize + l.glyphs.size() + 3) / 4 * 4, 4);
    b.put32(at, static_cast<uint32_t>(l.glyphs.size()));
    b.putF(at + 4, l.width);
    b.put8(at + 8, l.flags);
    if (!l.glyphs.empty()) std::memcpy(b.bytes().data() + at + 9, l.glyphs.data(), l.glyphs.size());
  }
  b.slot(sub, kNames + kNamesRecords, first);
  b.table(sub, kNames + kNamesTable, names.counts);
}

void writeStarGroup(BlobBuilder& b, std::size_t sub, std::size_t group, const StarGroupFields& f,
                    const ZoneStarGroup& g) {
  const uint32_t n = static_cast<uint32_t>(g.size());
  b.put32(sub + group + kGroupColourBytes, 4 * n);
  b.put32(sub + group + kGroupSizeCount, n);
  b.put32(sub + group + kGroupCount, n);
  b.array(sub, group + f.colours, g.colours);
  b.array(sub, group + f.magnitudes, g.magnitudes);
  b.table(sub, group + f.table, g.counts);
  b.array(sub, group + f.directions, g.directions);
}

}  // namespace

std::vector<uint8_t> encodeZoneBlob(const ZoneContents& z) {
  BlobBuilder b;
  std::size_t subs[kSlotCount];
  for (int s = 0; s < kSlotCount; ++s) subs[s] = b.subHeader(s);
  // Four-byte tags make a hex dump readable; nothing reads them.
  const char* tags[kSlotCount] = {"STAR", "TILE", "GALX", "OPCL", "GLCL", "NEBU", "PLNB", "ODSO", "TRCE", "GCLU"};
  for (int s = 0; s < kSlotCount; ++s) std::memcpy(b.bytes().data() + subs[s], tags[s], 4);

  std::size_t s = subs[kStars];
  writeLabels(b, s, z.starNames);
  writeStarGroup(b, s, kStarPoints, kPointsFields, z.stars);
  writeStarGroup(b, s, kStarDoubles, kDoublesFields, z.doubles);
  writeStarGroup(b, s, kStarVariables, kVariablesFields, z.variables);

  s = subs[kFaceTile];
  b.put32(s + kTilePicture, static_cast<uint32_t>(z.tile.picture));
  b.put32(s + kTileTexture, 0xFFFFFFFFu);
  b.put32(s + kTileVertexCount, static_cast<uint32_t>(z.tile.vertices.size() / 3));
  b.array(s, kTileVertices, z.tile.vertices);
  b.array(s, kTileUv, z.tile.uv);

  for (int k = 0; k < kDeepSkyKinds; ++k) {
    const ZoneDeepSkyGroup& g = z.deepSky[k];
    s = subs[kGalaxies + k];
    writeLabels(b, s, g.names);
    b.put32(s + kDeepSkyCount, static_cast<uint32_t>(g.size()));
    b.table(s, kDeepSkyTable, g.counts);
    b.array(s, kDeepSkyDirections, g.directions);
    b.table(s, kHaloTable, g.halos.counts);
    b.array(s, kHaloMajor, g.halos.major);
    b.array(s, kHaloMinor, g.halos.minor);
    b.array(s, kHaloAngle, g.halos.positionAngle);
    b.array(s, kHaloRa, g.halos.ra);
    b.array(s, kHaloDec, g.halos.dec);
  }

  s = subs[kNebulaTraces];
  b.put32(s + kTraceCount, static_cast<uint32_t>(z.traces.size()));
  std::size_t first = b.append(nullptr, 0, 4);
  for (const ZoneTrace& t : z.traces) {
    const std::size_t v = t.vertices.size() / 3;
    std::size_t at = b.append(nullptr, kTraceRecordHeader, 4);
    uint16_t count = static_cast<uint16_t>(v);
    std::memcpy(b.bytes().data() + at, &count, 2);
    b.put8(at + 3, t.kind);
    b.append(t.vertices.data(), v * 12, 4);
  }
  b.slot(s, kTraceFirst, first);

  s = subs[kGalaxiesClusters];
  writeLabels(b, s, z.clusters.names);
  b.put32(s + kClusterCount, static_cast<uint32_t>(z.clusters.diameter.size()));
  b.array(s, kClusterDiameter, z.clusters.diameter);
  b.array(s, kClusterRa, z.clusters.ra);
  b.array(s, kClusterDec, z.clusters.dec);
  return b.take();
}

}  // namespace velmora::bundlegen
