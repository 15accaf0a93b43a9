/*
 * Turns the bytes of a zone blob into a ZoneContents, or gives nothing and a reason at the first
 * failed check. decodeZoneBlob first visits every slot to check the sub-headers' places, then
 * enters the slots again and reads their arrays. enter sets the base to which later field reads
 * are relative, so it must come before them. Arrays and records are noted as they are read, and
 * apart finally checks that they share no bytes. The last two functions compute a magnitude byte
 * and a table of running counts.
 */
#include "formats/ZoneData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/GlyphTable.h"

namespace velmora {

namespace ZoneDataLayout {

// The deep-sky slots share one layout. An unknown slot gets size 0, so a new slot needs its size
// here for enter and the overlap checks to cover its bytes.
std::size_t subHeaderSize(int slot) {
  switch (slot) {
    case kStars: return kStarsHeaderSize;
    case kFaceTile: return kFaceTileSize;
    case kNebulaTraces: return kTraceHeaderSize;
    case kGalaxiesClusters: return kClustersHeaderSize;
    default: return slot >= kGalaxies && slot <= kOtherDeepSky ? kDeepSkyHeaderSize : 0;
  }
}

}  // namespace ZoneDataLayout

namespace ZoneDataLayout {
namespace {

// Reads one sub-header of a stored blob; the first failed check ends decoding.
class Decoder {
 public:
  Decoder(std::span<const uint8_t> blob, std::string* error) : blob_(blob), error_(error) {}

  bool fail(const std::string& what) {
    // Only the first failure is written, so a later one can't replace the original reason. The
    // result is false so that callers can return it directly.
    if (error_ && ok_) *error_ = "sub-header " + std::to_string(slot_) + ": " + what;
    ok_ = false;
    return false;
  }
  bool ok() const { return ok_; }

  bool enter(int slot) {
    slot_ = slot;
    uint32_t off = u32raw(8 * static_cast<std::size_t>(slot));
    sub_ = off;
    // The order matters: off is known to be within the blob before it is subtracted, so the
    // unsigned difference can't wrap.
    if (off % 8 != 0 || off < kBlobHeaderSize || off > blob_.size() || subHeaderSize(slot) > blob_.size() - off)
      return fail("offset " + std::to_string(off) + " misaligned or outside the blob");
    return true;
  }

  // There is no bounds check here: enter has verified the whole sub-header, and field must lie
  // inside it.
  uint32_t u32(std::size_t field) const { return u32raw(sub_ + field); }
  int32_t i32(std::size_t field) const { return static_cast<int32_t>(u32(field)); }

  // Start (from the blob start) of the array an offset slot points at, checked to
  // hold `bytes` bytes aligned to `alignment`.
  std::optional<std::size_t> array(std::size_t field, uint64_t bytes, std::size_t alignment, const char* what) {
    // Stored offsets count from the sub-header, not from the blob. The sum is made in 64 bits so
    // that it can't wrap.
    uint64_t at = uint64_t(sub_) + u32(field);
    if (at % alignment != 0) {
      fail(std::string(what) + " misaligned");
      return std::nullopt;
    }
    if (at > blob_.size() || bytes > blob_.size() - at) {
      fail(std::string(what) + " outside the blob");
      return std::nullopt;
    }
    claim(static_cast<std::size_t>(at), static_cast<std::size_t>(at + bytes), what);
    return static_cast<std::size_t>(at);
  }

  // Bytes [begin, end) are read through a field of the current sub-header.
  void claim(std::size_t begin, std::size_t end, std::string what) {
    // Empty ranges share no bytes with anything, so an empty array may point anywhere inside the
    // blob without counting as an overlap.
    if (end > begin) extents_.push_back({begin, end, slot_, std::move(what)});
  }

  // The loader turns the offsets inside every sub-header into 8-byte addresses after
  // these checks ran: an array or record lying over a sub-header would then read
  // addresses as counts and lengths. Nor may two of them share bytes.
  bool apart(const std::array<std::pair<std::size_t, std::size_t>, kSlotCount>& subHeaders) {
    std::vector<Extent> all = extents_;
    for (int s = 0; s < kSlotCount; ++s)
      all.push_back({subHeaders[s].first, subHeaders[s].second, s, "the sub-header"});
    // Once sorted by start, an extent needs comparing only with the one reaching furthest before
    // it. Ends are exclusive, so [0, 8) and [8, 16) may touch.
    std::sort(all.begin(), all.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
    std::size_t widest = 0;  // the extent reaching furthest so far
    for (std::size_t i = 1; i < all.size(); ++i) {
      const Extent& a = all[widest];
      const Extent& b = all[i];
      if (b.begin < a.end) {
        // fail names slot_, which would otherwise still be the last slot entered.
        slot_ = b.slot;
        return fail(b.what + " overlaps " + a.what + " of sub-header " + std::to_string(a.slot));
      }
      if (b.end > a.end) widest = i;
    }
    return true;
  }

  bool floats(std::size_t field, uint64_t count, std::vector<float>& out, const char* what) {
    // Checked before the resize, so the blob's size limits what a count can allocate.
    auto at = array(field, count * 4, 4, what);
    if (!at) return false;
    out.resize(count);
    // Skipped for an empty list, whose data() may be null, which memcpy doesn't allow.
    if (count) std::memcpy(out.data(), blob_.data() + *at, count * 4);
    for (float v : out)
      if (!std::isfinite(v)) return fail(std::string(what) + " not finite");
    return true;
  }

  bool bytes(std::size_t field, uint64_t count, std::vector<uint8_t>& out, const char* what) {
    auto at = array(field, count, 1, what);
    if (!at) return false;
    out.assign(blob_.begin() + *at, blob_.begin() + *at + count);
    return true;
  }

  // Reads 16 two-byte running counts. None may exceed the list or fall below the one before: 3, 5,
  // 4 is refused. The last entry is therefore the largest.
  bool countTable(std::size_t field, uint64_t items, ZoneCountTable& out, const char* what) {
    auto at = array(field, 32, 2, what);
    if (!at) return false;
    std::memcpy(out.data(), blob_.data() + *at, 32);
    for (int k = 0; k < 16; ++k) {
      if (out[k] > items) return fail(std::string(what) + " counts more items than its list holds");
      if (k > 0 && out[k] < out[k - 1]) return fail(std::string(what) + " decreases");
    }
    return true;
  }

  bool labels(ZoneLabels& out) {
    // The names part lies at the same offset in the star, deep-sky and cluster sub-headers, so one
    // reader serves them all.
    const std::size_t b = kNames;
    int32_t n = i32(b + kNamesCount);
    if (n < 0 || n > 65535) return fail("label count " + std::to_string(n) + " out of range");
    if (!floats(b + kNamesAnchors, uint64_t(n) * 3, out.anchors, "label anchors") ||
        !countTable(b + kNamesTable, uint64_t(n), out.counts, "label count table"))
      return false;
    // Records vary in length, so only their start can be checked here; the bytes they cover are
    // claimed after the walk.
    auto start = array(b + kNamesRecords, 0, 4, "label records");
    if (!start) return false;
    std::size_t at = *start;
    // Every record needs at least its header, so an impossible count is refused before the resize.
    if (uint64_t(n) * kLabelHeaderSize > blob_.size() - at) return fail("label records outside the blob");
    out.labels.resize(static_cast<std::size_t>(n));
    for (ZoneLabel& label : out.labels) {
      if (blob_.size() - at < kLabelHeaderSize) return fail("label record outside the blob");
      uint32_t glyphs = u32raw(at);
      if (glyphs > blob_.size() - at - kLabelHeaderSize) return fail("label text outside the blob");
      std::memcpy(&label.width, blob_.data() + at + 4, 4);
      if (!std::isfinite(label.width)) return fail("label width not finite");
      label.flags = blob_[at + 8];
      label.glyphs.assign(blob_.begin() + at + 9, blob_.begin() + at + 9 + glyphs);
      for (uint8_t g : label.glyphs)
        if (g >= kGlyphCount) return fail("glyph index " + std::to_string(g) + " outside the font");
      // Records are padded to a multiple of 4: one of 14 bytes advances by 16.
      at += (kLabelHeaderSize + glyphs + 3) / 4 * 4;
      // Without this cap, the next blob_.size() - at would wrap.
      if (at > blob_.size()) at = blob_.size();  // padding of the last record may be cut
    }
    claim(*start, at, "label records");
    return true;
  }

  // The three star groups differ only in where some fields lie, which f supplies. Just 4 bytes per
  // item are read from a larger colour buffer, and the point sizes are counted but not read.
  bool starGroup(std::size_t group, const StarGroupFields& f, ZoneStarGroup& out, const char* what) {
    uint32_t n = u32(group + kGroupCount);
    if (uint64_t(u32(group + kGroupColourBytes)) < uint64_t(n) * 4)
      return fail(std::string(what) + ": colour buffer smaller than 4 bytes per item");
    if (u32(group + kGroupSizeCount) < n) return fail(std::string(what) + ": fewer point sizes than items");
    return bytes(group + f.colours, uint64_t(n) * 4, out.colours, what) &&
           bytes(group + f.magnitudes, n, out.magnitudes, what) && countTable(group + f.table, n, out.counts, what) &&
           floats(group + f.directions, uint64_t(n) * 3, out.directions, what);
  }

  bool deepSky(ZoneDeepSkyGroup& out) {
    uint32_t n = u32(kDeepSkyCount);
    if (!labels(out.names) || !countTable(kDeepSkyTable, n, out.counts, "object count table") ||
        !floats(kDeepSkyDirections, uint64_t(n) * 3, out.directions, "object directions"))
      return false;
    ZoneHalos& h = out.halos;
    if (!countTable(kHaloTable, 65535, h.counts, "halo count table")) return false;
    // Halos have no count field of their own: the last running count is the length of all five
    // arrays.
    uint64_t halos = h.counts[15];
    return floats(kHaloMajor, halos, h.major, "halo major axes") &&
           floats(kHaloMinor, halos, h.minor, "halo minor axes") &&
           floats(kHaloAngle, halos, h.positionAngle, "halo position angles") &&
           floats(kHaloRa, halos, h.ra, "halo right ascensions") && floats(kHaloDec, halos, h.dec, "halo declinations");
  }

  bool traces(std::vector<ZoneTrace>& out) {
    int32_t n = i32(kTraceCount);
    if (n < 0) return fail("negative outline count");
    auto start = array(kTraceFirst, 0, 4, "outline records");
    if (!start) return false;
    std::size_t at = *start;
    // Counted against the bytes before anything is allocated for it.
    if (uint64_t(n) * kTraceRecordHeader > blob_.size() - at) return fail("outline records outside the blob");
    out.resize(static_cast<std::size_t>(n));
    for (ZoneTrace& t : out) {
      if (blob_.size() - at < kTraceRecordHeader) return fail("outline record outside the blob");
      int16_t v;
      std::memcpy(&v, blob_.data() + at, 2);
      // The sign is tested before the cast to unsigned. A vertex is three floats, so 10 vertices
      // need 120 bytes after the record header.
      if (v < 0 || uint64_t(v) * 12 > blob_.size() - at - kTraceRecordHeader)
        return fail("outline vertices outside the blob");
      t.kind = blob_[at + 3];
      t.vertices.resize(static_cast<std::size_t>(v) * 3);
      if (v) std::memcpy(t.vertices.data(), blob_.data() + at + 4, std::size_t(v) * 12);
      for (float x : t.vertices)
        if (!std::isfinite(x)) return fail("outline vertex not finite");
      // Outlines are packed without padding, so a wrong vertex count would shift every record
      // after it.
      at += kTraceRecordHeader + std::size_t(v) * 12;
    }
    claim(*start, at, "outline records");
    return true;
  }

  bool clusters(ZoneClusters& out) {
    uint32_t n = u32(kClusterCount);
    return labels(out.names) && floats(kClusterDiameter, n, out.diameter, "cluster diameters") &&
           floats(kClusterRa, n, out.ra, "cluster right ascensions") &&
           floats(kClusterDec, n, out.dec, "cluster declinations");
  }

  bool tile(ZoneFaceTile& out) {
    out.picture = i32(kTilePicture);
    int32_t v = i32(kTileVertexCount);
    // Cast to uint64_t, a negative count would turn into a huge one.
    if (v < 0) return fail("negative tile vertex count");
    return floats(kTileVertices, uint64_t(v) * 3, out.vertices, "tile vertices") &&
           floats(kTileUv, uint64_t(v) * 2, out.uv, "tile texture coordinates");
  }

 private:
  // Copies with memcpy because the address may be unaligned, and takes the bytes in the host's
  // order. The caller must have checked that four bytes are there.
  uint32_t u32raw(std::size_t at) const {
    uint32_t v;
    std::memcpy(&v, blob_.data() + at, 4);
    return v;
  }

  // One claimed byte range, end exclusive; slot and what serve only the error message.
  struct Extent {
    std::size_t begin, end;
    int slot;
    std::string what;
  };

  // Not owned: the bytes must outlive the decoder.
  std::span<const uint8_t> blob_;
  std::string* error_;
  std::size_t sub_ = 0;
  int slot_ = -1;
  bool ok_ = true;
  // Collected across all slots and not cleared by enter, so apart can compare arrays of different
  // sub-headers.
  std::vector<Extent> extents_;
};

}  // namespace
}  // namespace ZoneDataLayout

std::optional<ZoneContents> decodeZoneBlob(std::span<const uint8_t> blob, std::string* error) {
  using namespace ZoneDataLayout;
  // Must come first, since enter reads the offset table without a bounds check.
  if (blob.size() < kBlobHeaderSize) {
    if (error) *error = "blob of " + std::to_string(blob.size()) + " bytes is shorter than its header";
    return std::nullopt;
  }
  ZoneContents z;
  Decoder d(blob, error);
  // Sub-headers are relocated in place by the loader: they must not overlap.
  std::array<std::pair<std::size_t, std::size_t>, kSlotCount> subHeaders;
  for (int s = 0; s < kSlotCount; ++s) {
    if (!d.enter(s)) return std::nullopt;
    uint32_t off;
    std::memcpy(&off, blob.data() + 8 * s, 4);
    subHeaders[s] = {off, off + subHeaderSize(s)};
  }
  // A copy is sorted because apart needs subHeaders still indexed by slot.
  auto sorted = subHeaders;
  std::sort(sorted.begin(), sorted.end());
  for (int s = 1; s < kSlotCount; ++s) {
    if (sorted[s].first < sorted[s - 1].second) {
      if (error) *error = "sub-headers overlap";
      return std::nullopt;
    }
  }
  // The chain stops at the first failure, so no slot is read unless its enter succeeded.
  bool ok = d.enter(kStars) && d.labels(z.starNames) && d.starGroup(kStarPoints, kPointsFields, z.stars, "stars") &&
            d.starGroup(kStarDoubles, kDoublesFields, z.doubles, "double-star markers") &&
            d.starGroup(kStarVariables, kVariablesFields, z.variables, "variable-star markers") && d.enter(kFaceTile) &&
            d.tile(z.tile);
  for (int k = 0; ok && k < kDeepSkyKinds; ++k) ok = d.enter(kGalaxies + k) && d.deepSky(z.deepSky[k]);
  ok = ok && d.enter(kNebulaTraces) && d.traces(z.traces) && d.enter(kGalaxiesClusters) && d.clusters(z.clusters);
  // apart runs last because the claims are complete only after every slot has been read.
  if (!ok || !d.apart(subHeaders)) return std::nullopt;
  return z;
}

bool validateZoneBlob(std::span<const uint8_t> blob, std::string* error) {
  // Runs the full decode and drops the result, so both functions accept exactly the same blobs.
  return decodeZoneBlob(blob, error).has_value();
}

uint8_t magnitudeIndex(float magnitude) {
  // Written as a negation so that NaN also gives 0.
  if (!(magnitude > 0)) return 0;
  // Maps 0 to 16 onto 0 to 255: magnitude 8 gives 127.5, rounded to 128. Brighter than 0 stays 0,
  // and values beyond 16 are capped before the cast, which is undefined out of range.
  double k = std::round(255.0 * magnitude / 16.0);
  return static_cast<uint8_t>(std::min(k, 255.0));
}

// Entry k counts the magnitudes up to k + 1. The input must be ascending, because i only moves
// forward. Magnitudes 0.5, 1.0 and 3.2 give 2, 2, 2, then 3 in all later entries.
ZoneCountTable zoneCountTable(std::span<const float> sortedMagnitudes) {
  ZoneCountTable t{};
  std::size_t i = 0;
  for (int k = 0; k < 16; ++k) {
    while (i < sortedMagnitudes.size() && sortedMagnitudes[i] <= float(k + 1)) ++i;
    // Capped to fit 16 bits; the cap keeps the entries from decreasing, as countTable demands.
    t[k] = static_cast<uint16_t>(std::min<std::size_t>(i, 65535));
  }
  return t;
}

}  // namespace velmora
