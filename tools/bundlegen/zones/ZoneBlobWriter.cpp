/*
 * Serialises the contents of one sky face into a single relocatable block of bytes. encodeZoneBlob
 * first reserves all the sub-headers, then appends each array or record list and stores its place
 * in the sub-header that owns it. BlobBuilder holds the growing buffer, and every position is
 * passed around as an offset into it, because growth can move the storage. Multi-byte values are
 * copied in the host's byte order.
 */
#include "zones/ZoneBlobWriter.h"

#include <cstring>

namespace velmora::bundlegen {

namespace {

// Appending grows the buffer, while the put functions and slot overwrite bytes that must already
// have been reserved.
class BlobBuilder {
 public:
  BlobBuilder() : bytes_(ZoneDataLayout::kBlobHeaderSize, 0) {}

  // Reserves a zeroed sub-header for a slot and records its offset in the header.
  std::size_t subHeader(int slot) {
    std::size_t at = append(nullptr, ZoneDataLayout::subHeaderSize(slot), 8);
    // The header gives each slot eight bytes; the offset fills the first four and the others stay
    // zero.
    put32(8 * static_cast<std::size_t>(slot), static_cast<uint32_t>(at));
    return at;
  }

  // Appends bytes (zeros when data is null) aligned to `alignment`; their offset.
  std::size_t append(const void* data, std::size_t size, std::size_t alignment = 8) {
    // Rounds the end up to the alignment: with 85 bytes and an alignment of 8 the new data starts
    // at 88. The gap is zero-filled by the resize.
    std::size_t at = (bytes_.size() + alignment - 1) / alignment * alignment;
    bytes_.resize(at + size, 0);
    if (data && size) std::memcpy(bytes_.data() + at, data, size);
    return at;
  }

  // Points the slot at `field` of the sub-header at `sub` to the blob offset `target`.
  void slot(std::size_t sub, std::size_t field, std::size_t target) {
    // Stored relative to the sub-header: a sub-header at 80 and a target at 400 give 320. The
    // target must lie behind the sub-header, since the value is unsigned.
    put32(sub + field, static_cast<uint32_t>(target - sub));
  }
  // Copies the elements as raw memory, so T must be a plain type without pointers. An empty vector
  // adds no elements, yet its slot still gets a valid offset.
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
    // The padded length is a multiple of 8, so blobs laid end to end with the 8-byte prefixes of
    // writeZones keep their arrays aligned.
    bytes_.resize((bytes_.size() + 7) / 8 * 8, 0);
    // Moves the buffer out; the builder is not to be used afterwards.
    return std::move(bytes_);
  }

  // Take data() afresh after each append, which may reallocate.
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

void writeLabels(BlobBuilder& b, std::size_t sub, const ZoneLabels& names) {
  const std::size_t n = names.labels.size();
  b.put32(sub + ZoneDataLayout::kNames + ZoneDataLayout::kNamesCount, static_cast<uint32_t>(n));
  b.array(sub, ZoneDataLayout::kNames + ZoneDataLayout::kNamesAnchors, names.anchors);
  // Appending nothing only aligns the end and yields the offset of the first record. Nothing else
  // may be appended before the loop, or the offset would point at that instead.
  std::size_t first = b.append(nullptr, 0, 4);
  for (const ZoneLabel& l : names.labels) {
    // Header and glyphs are padded to four bytes, so 14 bytes take 16 and the next record follows
    // without a gap.
    std::size_t at = b.append(nullptr, (ZoneDataLayout::kLabelHeaderSize + l.glyphs.size() + 3) / 4 * 4, 4);
    b.put32(at, static_cast<uint32_t>(l.glyphs.size()));
    b.putF(at + 4, l.width);
    b.put8(at + 8, l.flags);
    if (!l.glyphs.empty()) std::memcpy(b.bytes().data() + at + 9, l.glyphs.data(), l.glyphs.size());
  }
  b.slot(sub, ZoneDataLayout::kNames + ZoneDataLayout::kNamesRecords, first);
  b.table(sub, ZoneDataLayout::kNames + ZoneDataLayout::kNamesTable, names.counts);
}

// The three groups share this code: f says where each group keeps its offsets, while the counts
// sit at common places. The lists must be parallel, one entry per star.
void writeStarGroup(BlobBuilder& b, std::size_t sub, std::size_t group, const ZoneDataLayout::StarGroupFields& f,
                    const ZoneStarGroup& g) {
  const uint32_t n = static_cast<uint32_t>(g.size());
  // This field counts bytes, not stars: 100 stars with four colour bytes each give 400.
  b.put32(sub + group + ZoneDataLayout::kGroupColourBytes, 4 * n);
  b.put32(sub + group + ZoneDataLayout::kGroupSizeCount, n);
  b.put32(sub + group + ZoneDataLayout::kGroupCount, n);
  b.array(sub, group + f.colours, g.colours);
  b.array(sub, group + f.magnitudes, g.magnitudes);
  b.table(sub, group + f.table, g.counts);
  b.array(sub, group + f.directions, g.directions);
}

}  // namespace

std::vector<uint8_t> encodeZoneBlob(const ZoneContents& z) {
  BlobBuilder b;
  std::size_t subs[ZoneDataLayout::kSlotCount];
  // Reserving all sub-headers before any array puts them at the same offsets in every blob and
  // keeps each target behind its sub-header.
  for (int s = 0; s < ZoneDataLayout::kSlotCount; ++s) subs[s] = b.subHeader(s);
  // Four-byte tags make a hex dump readable; nothing reads them.
  const char* tags[ZoneDataLayout::kSlotCount] = {"STAR", "TILE", "GALX", "OPCL", "GLCL",
                                                  "NEBU", "PLNB", "ODSO", "TRCE", "GCLU"};
  for (int s = 0; s < ZoneDataLayout::kSlotCount; ++s) std::memcpy(b.bytes().data() + subs[s], tags[s], 4);

  std::size_t s = subs[ZoneDataLayout::kStars];
  writeLabels(b, s, z.starNames);
  writeStarGroup(b, s, ZoneDataLayout::kStarPoints, ZoneDataLayout::kPointsFields, z.stars);
  writeStarGroup(b, s, ZoneDataLayout::kStarDoubles, ZoneDataLayout::kDoublesFields, z.doubles);
  writeStarGroup(b, s, ZoneDataLayout::kStarVariables, ZoneDataLayout::kVariablesFields, z.variables);

  s = subs[ZoneDataLayout::kFaceTile];
  b.put32(s + ZoneDataLayout::kTilePicture, static_cast<uint32_t>(z.tile.picture));
  b.put32(s + ZoneDataLayout::kTileTexture, 0xFFFFFFFFu);
  b.put32(s + ZoneDataLayout::kTileVertexCount, static_cast<uint32_t>(z.tile.vertices.size() / 3));
  b.array(s, ZoneDataLayout::kTileVertices, z.tile.vertices);
  b.array(s, ZoneDataLayout::kTileUv, z.tile.uv);

  for (int k = 0; k < ZoneDataLayout::kDeepSkyKinds; ++k) {
    const ZoneDeepSkyGroup& g = z.deepSky[k];
    // The deep-sky slots follow one another from kGalaxies; buildLevel relies on the same
    // numbering when it turns a slot into k.
    s = subs[ZoneDataLayout::kGalaxies + k];
    writeLabels(b, s, g.names);
    b.put32(s + ZoneDataLayout::kDeepSkyCount, static_cast<uint32_t>(g.size()));
    b.table(s, ZoneDataLayout::kDeepSkyTable, g.counts);
    b.array(s, ZoneDataLayout::kDeepSkyDirections, g.directions);
    // Halos have their own count table because objects without a known size have none, which makes
    // this list shorter than the object list.
    b.table(s, ZoneDataLayout::kHaloTable, g.halos.counts);
    b.array(s, ZoneDataLayout::kHaloMajor, g.halos.major);
    b.array(s, ZoneDataLayout::kHaloMinor, g.halos.minor);
    b.array(s, ZoneDataLayout::kHaloAngle, g.halos.positionAngle);
    b.array(s, ZoneDataLayout::kHaloRa, g.halos.ra);
    b.array(s, ZoneDataLayout::kHaloDec, g.halos.dec);
  }

  s = subs[ZoneDataLayout::kNebulaTraces];
  b.put32(s + ZoneDataLayout::kTraceCount, static_cast<uint32_t>(z.traces.size()));
  std::size_t first = b.append(nullptr, 0, 4);
  for (const ZoneTrace& t : z.traces) {
    const std::size_t v = t.vertices.size() / 3;
    std::size_t at = b.append(nullptr, ZoneDataLayout::kTraceRecordHeader, 4);
    // The vertex count is stored in 16 bits, so a run may hold at most 65535 vertices. The kind
    // goes into byte 3, and byte 2 stays zero.
    uint16_t count = static_cast<uint16_t>(v);
    std::memcpy(b.bytes().data() + at, &count, 2);
    b.put8(at + 3, t.kind);
    b.append(t.vertices.data(), v * 12, 4);
  }
  b.slot(s, ZoneDataLayout::kTraceFirst, first);

  s = subs[ZoneDataLayout::kGalaxiesClusters];
  writeLabels(b, s, z.clusters.names);
  // One count serves all three arrays, so diameter, ra and dec must have equal lengths.
  b.put32(s + ZoneDataLayout::kClusterCount, static_cast<uint32_t>(z.clusters.diameter.size()));
  b.array(s, ZoneDataLayout::kClusterDiameter, z.clusters.diameter);
  b.array(s, ZoneDataLayout::kClusterRa, z.clusters.ra);
  b.array(s, ZoneDataLayout::kClusterDec, z.clusters.dec);
  return b.take();
}

}  // namespace velmora::bundlegen
