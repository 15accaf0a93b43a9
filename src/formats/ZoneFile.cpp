/*
 * Indexes a zone file, loads single faces from it and writes such files back. ZoneFile::open walks
 * the record prefixes once and keeps the position and length of each blob, which loadZone later
 * uses to read one face and pass the bytes to ZoneBlob::fromBytes. That copies them and runs
 * relocate, which finishes every check, driven by the ZoneLayout tables and BlobChecker, before it
 * replaces the first offset by an address. The order matters because an offset is gone once its
 * slot holds an address. writeZoneFile and emptyZoneBlob produce the unrelocated form that the
 * loading side accepts.
 */
#include "formats/ZoneFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/ZoneData.h"
#include "platform/foundation/Log.h"

namespace velmora {

// Multi-byte values are copied straight from the file's bytes with memcpy and no byte swap, which
// gives the right number only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "zone files are read in place");
static_assert(sizeof(uintptr_t) <= 8, "an address must fit an 8-byte slot");

namespace ZoneLayout {
namespace {

bool isDeepSky(int slot) { return slot >= kFirstDeepSky && slot <= kLastDeepSky; }

}  // namespace

// An unknown slot gives 0. All the sizes here are multiples of 8, so sub-headers laid end to end
// from an aligned start stay aligned.
size_t subHeaderSize(int slot) {
  if (slot == kStars) return 264;
  if (slot == kFaceTile) return 88;
  if (isDeepSky(slot)) return 144;
  if (slot == kNebulaTrace) return 16;
  if (slot == kGalaxiesClusters) return 80;
  return 0;
}

// Fields are listed from the sub-header start, so a block's own offset is already added: the star
// points at 48 keep their colours at 24, hence 72. Working-buffer slots such as 24 and 104 are
// left out on purpose, since they receive a fresh allocation instead of a converted offset.
const std::vector<uint32_t>& addressFields(int slot) {
  static const std::vector<uint32_t> stars = {16, 32, 40, 72, 80, 88, 96, 144, 152, 160, 168, 216, 224, 232, 240};
  static const std::vector<uint32_t> faceTile = {72, 80};
  static const std::vector<uint32_t> deepSky = {16, 32, 40, 64, 72, 96, 104, 112, 120, 128, 136};
  static const std::vector<uint32_t> nebula = {8};
  static const std::vector<uint32_t> clusters = {16, 32, 40, 56, 64, 72};
  static const std::vector<uint32_t> none;
  if (slot == kStars) return stars;
  if (slot == kFaceTile) return faceTile;
  if (isDeepSky(slot)) return deepSky;
  if (slot == kNebulaTrace) return nebula;
  if (slot == kGalaxiesClusters) return clusters;
  return none;
}

// The factor turns the stored count into bytes. A names buffer takes 12 bytes per label, while the
// colour size at 48 is already in bytes and so has factor 1; the point-size count at 52 has factor
// 4. With 10 labels, slot 24 gets a buffer of 120 bytes.
const std::vector<WorkingBuffer>& workingBuffers(int slot) {
  static const std::vector<WorkingBuffer> stars = {{24, 8, 12},   {104, 48, 1},  {112, 52, 4}, {176, 120, 1},
                                                   {184, 124, 4}, {248, 192, 1}, {256, 196, 4}};
  static const std::vector<WorkingBuffer> deepSky = {{24, 8, 12}, {80, 48, 4}};
  static const std::vector<WorkingBuffer> clusters = {{24, 8, 12}};
  static const std::vector<WorkingBuffer> none;
  if (slot == kStars) return stars;
  if (isDeepSky(slot)) return deepSky;
  if (slot == kGalaxiesClusters) return clusters;
  return none;
}

}  // namespace ZoneLayout

namespace {

uint32_t readU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void writeU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Writes all eight bytes, so the upper half of the slot is replaced along with the stored offset,
// and a 32-bit address is widened with zeros.
void writeAddress(uint8_t* slot, const void* address) {
  uint64_t v = reinterpret_cast<uintptr_t>(address);
  std::memcpy(slot, &v, 8);
}

// The arrays and records that the sky-map layers read through a blob's sub-headers,
// checked to lie inside the blob, aligned for their element type, with count tables
// that never ask for more items than a group holds and working buffers as large as
// the layers fill them. Offsets are read before relocation.
class BlobChecker {
 public:
  // Keeps only a pointer to the bytes, so the blob must outlive the checker. The face number
  // serves the log lines.
  BlobChecker(const uint8_t* base, size_t length, int face) : base_(base), length_(length), face_(face) {}

  // The sub-header itself must already be known to lie inside the blob, because u32 and i32 read
  // its fields without a bounds check. The offset and slot are stored first since the helpers
  // below work from them.
  bool checkSubHeader(int slot, uint32_t sub) {
    using namespace ZoneLayout;
    sub_ = sub;
    slot_ = slot;
    if (slot == kStars) {
      // The arguments are colours, magnitudes, count table and directions. Double stars store
      // these four in the reverse order, hence 48, 40, 32, 24 for the middle group.
      return labels(8) && starGroup(48, 24, 32, 40, 48) && starGroup(120, 48, 40, 32, 24) &&
             starGroup(192, 24, 32, 40, 48);
    }
    if (slot == kFaceTile) {
      int32_t v = i32(68);
      // A vertex has three floats and a texture coordinate two. Widening the count before
      // multiplying keeps a huge value from wrapping round to a small, acceptable size.
      return expect(v >= 0, "negative vertex count") && array(72, uint64_t(v) * 12, 4) && array(80, uint64_t(v) * 8, 4);
    }
    if (slot >= kFirstDeepSky && slot <= kLastDeepSky) {
      uint32_t n = u32(48);
      if (!labels(8) || !countTable(64, n) || !array(72, uint64_t(n) * 12, 4)) return false;
      // The halo arrays have no count field of their own, so the largest entry of their count
      // table stands for the number of items that can be read. The limit UINT16_MAX lets every
      // entry pass; a largest entry of 7 then requires 28 bytes in each of the five arrays.
      uint32_t halos = 0;
      if (!countTable(96, UINT16_MAX, &halos)) return false;
      for (uint32_t field : {104u, 112u, 120u, 128u, 136u})
        if (!array(field, uint64_t(halos) * 4, 4)) return false;
      return true;
    }
    if (slot == kNebulaTrace) {
      int32_t n = i32(4);
      if (!expect(n >= 0, "negative trace count")) return false;
      // Records follow one another without an index, so they have to be walked in order. Each
      // takes 4 + 12 v bytes, for example 40 bytes for v = 3, so one alignment check at the start
      // holds for all of them.
      uint64_t at = target(8);
      if (!expect(at % 4 == 0, "misaligned traces")) return false;
      for (int32_t i = 0; i < n; ++i) {
        if (!expect(at + 4 <= length_, "trace beyond the blob")) return false;
        int16_t v;
        std::memcpy(&v, base_ + at, 2);
        // The sign is tested first because a negative v converted to uint64_t would become an
        // enormous number and spoil the sum.
        if (!expect(v >= 0 && at + 4 + 12 * uint64_t(v) <= length_, "trace beyond the blob")) return false;
        at += 4 + 12 * uint64_t(v);
      }
      return true;
    }
    if (slot == kGalaxiesClusters) {
      uint32_t n = u32(48);
      return labels(8) && array(56, uint64_t(n) * 4, 4) && array(64, uint64_t(n) * 4, 4) &&
             array(72, uint64_t(n) * 4, 4);
    }
    return true;
  }

 private:
  uint32_t u32(uint32_t field) const { return readU32(base_ + sub_ + field); }
  int32_t i32(uint32_t field) const { return static_cast<int32_t>(u32(field)); }
  // Added in 64 bits, since the sum of two 32-bit offsets can exceed 32 bits and would otherwise
  // wrap back into the blob.
  uint64_t target(uint32_t field) const { return uint64_t(sub_) + u32(field); }

  // Returns the condition unchanged so that checks can be chained with &&; the chain stops at the
  // first failure, which is the one logged.
  bool expect(bool condition, const char* what) {
    if (!condition) logLine("Zone of face %d: sub-header %d: %s", face_, slot_, what);
    return condition;
  }

  bool array(uint32_t field, uint64_t bytes, uint32_t alignment) {
    uint64_t t = target(field);
    // Alignment relative to the blob start equals alignment in memory because the storage is an
    // array of uint64_t. Testing t <= length_ first keeps length_ - t from wrapping. With length
    // 100 and t 96, 8 bytes fail as only 4 remain, while an empty array may start exactly at the
    // end.
    return expect(t % alignment == 0, "misaligned array") &&
           expect(t <= length_ && bytes <= length_ - t, "array beyond the blob");
  }

  // Sixteen counts (one per magnitude limit), none above `items`; the largest in *largest.
  bool countTable(uint32_t field, uint32_t items, uint32_t* largest = nullptr) {
    // The extent has to be proven before the loop reads the sixteen entries directly.
    if (!array(field, 32, 2)) return false;
    uint32_t most = 0;
    for (int k = 0; k < 16; ++k) {
      uint16_t c;
      std::memcpy(&c, base_ + target(field) + 2 * k, 2);
      if (!expect(c <= items, "count table beyond its group")) return false;
      most = std::max<uint32_t>(most, c);
    }
    if (largest) *largest = most;
    return true;
  }

  // The names block at `text`: anchors, label records and their count table.
  bool labels(uint32_t text) {
    int32_t n = i32(text);
    if (!expect(n >= 0, "negative label count")) return false;
    if (!array(text + 8, uint64_t(n) * 12, 4) || !countTable(text + 32, uint32_t(n))) return false;
    uint64_t at = target(text + 24);
    if (!expect(at % 4 == 0, "misaligned labels")) return false;
    for (int32_t i = 0; i < n; ++i) {
      // The fixed part of a record is 9 bytes: glyph count, width and flags. Once it is known to
      // fit, the subtraction in the glyph check cannot go below zero.
      if (!expect(at + 9 <= length_, "label beyond the blob")) return false;
      uint64_t glyphs = readU32(base_ + at);
      if (!expect(glyphs <= length_ - at - 9, "label beyond the blob")) return false;
      // Skips the glyphs and rounds up to the next multiple of 4. A record at 100 with 5 glyphs
      // ends at 114, so the next one starts at 116.
      at = (at + 9 + glyphs + 3) / 4 * 4;
    }
    return true;
  }

  // A group of star points or markers at `group`: its count n at +8, its arrays at
  // the given offsets, and working buffers of 4 n bytes (size at +0) and n sizes (+4).
  bool starGroup(uint32_t group, uint32_t colours, uint32_t magnitudes, uint32_t table, uint32_t directions) {
    uint32_t n = u32(group + 8);
    // The last two conditions compare the stored buffer sizes with the group's count, because
    // relocate allocates from those sizes and not from n. For 10 stars the colour buffer needs at
    // least 40 bytes and 10 point sizes.
    return array(group + colours, uint64_t(n) * 4, 1) && array(group + magnitudes, n, 1) &&
           countTable(group + table, n) && array(group + directions, uint64_t(n) * 12, 4) &&
           expect(u32(group) >= uint64_t(n) * 4, "colour buffer smaller than its stars") &&
           expect(u32(group + 4) >= n, "fewer point sizes than stars");
  }

  const uint8_t* base_;
  size_t length_;
  int face_;
  uint32_t sub_ = 0;
  int slot_ = 0;
};

}  // namespace

// ------------------------------------------------------------------ ZoneBlob

uint8_t* ZoneBlob::subHeader(int slot) {
  // The slot holds a real address only after relocate has succeeded, which is the case for every
  // blob that fromBytes returns. An index outside 0..9 gives nullptr.
  if (slot < 0 || slot >= ZoneLayout::kSlotCount) return nullptr;
  uint64_t v;
  std::memcpy(&v, data() + 8 * slot, 8);
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(v));
}

int32_t ZoneBlob::faceTileTextureName() const {
  uint64_t v;
  // Reads the slot directly because subHeader is not const and cannot be called from here.
  std::memcpy(&v, data() + 8 * ZoneLayout::kFaceTile, 8);
  const uint8_t* tile = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(v));
  int32_t name;
  std::memcpy(&name, tile + ZoneLayout::kFaceTileTextureName, 4);
  return name;
}

void ZoneBlob::setFaceTileTextureName(int32_t name) {
  uint8_t* tile = subHeader(ZoneLayout::kFaceTile);
  std::memcpy(tile + ZoneLayout::kFaceTileTextureName, &name, 4);
}

std::unique_ptr<ZoneBlob> ZoneBlob::fromBytes(const uint8_t* bytes, size_t length, int face) {
  // relocate reads all ten header slots without asking for the length, so at least 80 bytes must
  // be present. The upper limit keeps the length within the range of the 32-bit stored offsets.
  if (length < ZoneLayout::kBlobHeaderSize || length > UINT32_MAX) {
    logLine("Zone of face %d: blob of %zu bytes is too short for its header", face, length);
    return nullptr;
  }
  std::unique_ptr<ZoneBlob> blob(new ZoneBlob);
  // Allocating whole uint64_t words gives the 8-byte alignment the slots need; 81 bytes take 11
  // words, and the unused tail stays zero.
  blob->storage_ = std::make_unique<uint64_t[]>((length + 7) / 8);
  std::memcpy(blob->storage_.get(), bytes, length);
  blob->length_ = length;
  blob->face_ = face;
  if (!blob->relocate()) return nullptr;
  return blob;
}

// Every offset and count is checked first; only a blob that passes all checks is
// changed, so a corrupt blob never holds half-relocated addresses.
bool ZoneBlob::relocate() {
  using namespace ZoneLayout;
  uint8_t* base = data();
  const size_t length = length_;
  uint32_t subOffset[kSlotCount];
  for (int s = 0; s < kSlotCount; ++s) {
    uint32_t off = readU32(base + 8 * s);
    size_t size = subHeaderSize(s);
    // The comparison with length comes before the subtraction, which would wrap for an offset past
    // the end. Requiring at least kBlobHeaderSize keeps sub-headers off the ten slots.
    if (off % 8 != 0 || off < kBlobHeaderSize || off > length || size > length - off) {
      logLine("Zone of face %d: sub-header %d at %u (%zu bytes) is misaligned or outside the %zu-byte blob", face_, s,
              off, size, length);
      return false;
    }
    // Kept in a local array because the header slots are overwritten with addresses below, while
    // the later loops still need the offsets.
    subOffset[s] = off;
  }
  // Sub-headers are changed in place: two that overlap would be relocated twice.
  for (int s = 0; s < kSlotCount; ++s) {
    for (int t = s + 1; t < kSlotCount; ++t) {
      // Ranges are half open, so neighbours may touch: stars at 80 end at 344, and a face tile may
      // start at 344.
      bool apart = subOffset[s] + subHeaderSize(s) <= subOffset[t] || subOffset[t] + subHeaderSize(t) <= subOffset[s];
      if (!apart) {
        logLine("Zone of face %d: sub-headers %d and %d overlap", face_, s, t);
        return false;
      }
    }
  }
  for (int s = 0; s < kSlotCount; ++s) {
    const uint8_t* sub = base + subOffset[s];
    for (uint32_t field : addressFields(s)) {
      uint64_t target = uint64_t(subOffset[s]) + readU32(sub + field);
      // A target equal to the length passes, as an empty array may sit at the very end. The extent
      // behind each target is left to the checker.
      if (target > length) {
        logLine("Zone of face %d: field %u of sub-header %d points outside the blob", face_, field, s);
        return false;
      }
    }
    // These counts decide how much memory is allocated further down. Limiting them to the blob's
    // length keeps one buffer to at most 12 times that length.
    for (const WorkingBuffer& w : workingBuffers(s)) {
      uint32_t raw = readU32(sub + w.countField);
      // A 12-byte label buffer is counted by a signed integer.
      bool negative = w.factor == 12 && static_cast<int32_t>(raw) < 0;
      // Every counted item has at least one byte of its own in the blob.
      if (negative || raw > length) {
        logLine("Zone of face %d: count %u at %u of sub-header %d does not fit the blob", face_, raw, w.countField, s);
        return false;
      }
    }
  }

  BlobChecker checker(base, length, face_);
  for (int s = 0; s < kSlotCount; ++s)
    if (!checker.checkSubHeader(s, subOffset[s])) return false;
  // What the layers walk besides: glyph indices inside the font, count tables that
  // never decrease, finite directions.
  std::string error;
  // Has to run while the fields still hold offsets, since it interprets the blob in its stored
  // form.
  if (!validateZoneBlob(std::span<const uint8_t>(base, length), &error)) {
    logLine("Zone of face %d: %s", face_, error.c_str());
    return false;
  }

  // Relocation proper, in the loader's fixed order.
  for (int s = 0; s < kSlotCount; ++s) writeAddress(base + 8 * s, base + subOffset[s]);
  for (int s = 0; s < kSlotCount; ++s) {
    uint8_t* sub = base + subOffset[s];
    for (const WorkingBuffer& w : workingBuffers(s)) {
      size_t bytes = size_t(readU32(sub + w.countField)) * w.factor;
      uint64_t* buffer = nullptr;
      if (bytes > 0) {
        // make_unique zeroes the buffer. The vector owns it through a pointer, so the address
        // written into the slot stays valid when buffers_ grows.
        buffers_.push_back(std::make_unique<uint64_t[]>((bytes + 7) / 8));
        buffer = buffers_.back().get();
      }
      // A count of 0 leaves a null address in the slot.
      writeAddress(sub + w.field, buffer);
    }
  }
  for (int s = 0; s < kSlotCount; ++s) {
    uint8_t* sub = base + subOffset[s];
    // The offset is read before the slot is overwritten, and each field is converted exactly once;
    // a second pass would take the low half of an address for an offset.
    for (uint32_t field : addressFields(s)) writeAddress(sub + field, sub + readU32(sub + field));
  }
  // Overrides whatever number the file stored there, so a loaded tile starts without a texture.
  int32_t none = -1;
  std::memcpy(base + subOffset[kFaceTile] + kFaceTileTextureName, &none, 4);
  return true;
}

// ------------------------------------------------------------------ ZoneFile

ZoneFile::~ZoneFile() { close(); }

// Any file opened earlier is closed first. The index is sized before the file is opened, so after
// a missing file facesCount() still gives the requested number and each face reads as 0, 0.
bool ZoneFile::open(const std::string& path, int facesCount) {
  close();
  path_ = path;
  // A negative face count is treated as zero faces.
  pointers_.assign(static_cast<size_t>(std::max(facesCount, 0)), 0);
  lengths_.assign(pointers_.size(), 0);
  if (path.empty()) {
    logLine("Zone file for %d faces: no such resource", facesCount);
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    logLine("Zone file %s cannot be opened", path.c_str());
    return false;
  }
  struct stat st;
  if (fstat(fileno(file_), &st) != 0) {
    logLine("Zone file %s: size unknown", path.c_str());
    close();
    return false;
  }
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  uint64_t at = 0;
  for (int f = 0; f < facesCount; ++f) {
    uint8_t prefix[8];
    if (at + 8 > fileSize || std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(prefix, 1, 8, file_) != 8) {
      logLine("Zone file %s ends before face %d of %d", path.c_str(), f, facesCount);
      break;
    }
    uint32_t length = readU32(prefix);
    uint32_t face = readU32(prefix + 4);
    // The stored face number must match the position in the sequence, which catches a walk that
    // has lost its place. The blob must end within the file, and its start must fit the 32-bit
    // index entry.
    if (face != static_cast<uint32_t>(f) || at + 8 + length > fileSize || at + 8 > UINT32_MAX) {
      logLine("Zone file %s: record of face %d is corrupt (face %u, %u bytes)", path.c_str(), f, face, length);
      // Later records can only be found through this one's length, so the walk ends here and the
      // remaining faces keep length 0.
      break;
    }
    pointers_[f] = static_cast<uint32_t>(at + 8);
    lengths_[f] = length;
    // With a first blob of 100 bytes, its data starts at 8, the next prefix at 108 and the next
    // blob at 116.
    at += 8 + uint64_t(length);
  }
  return true;
}

// May be called repeatedly, as open and the destructor both do; the null check and reset prevent a
// second fclose.
void ZoneFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pointers_.clear();
  lengths_.clear();
}

uint32_t ZoneFile::catalogueDataPointer(int face) const {
  return face >= 0 && face < facesCount() ? pointers_[face] : 0;
}

uint32_t ZoneFile::catalogueDataLength(int face) const { return face >= 0 && face < facesCount() ? lengths_[face] : 0; }

std::unique_ptr<ZoneBlob> ZoneFile::loadZone(int face) {
  // A length of 0 covers both a face stored without data and one that open could not index, and
  // returns quietly.
  if (!file_ || face < 0 || face >= facesCount() || lengths_[face] == 0) return nullptr;
  size_t length = lengths_[face];
  std::vector<uint8_t> bytes(length);
  if (std::fseek(file_, static_cast<long>(pointers_[face]), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, length, file_) != length) {
    logLine("Zone file %s: face %d cannot be read", path_.c_str(), face);
    return nullptr;
  }
  return ZoneBlob::fromBytes(bytes.data(), length, face);
}

// ------------------------------------------------------------------ writing

bool writeZoneFile(const std::string& path, const std::vector<std::vector<uint8_t>>& blobs) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    logLine("Zone file %s cannot be written", path.c_str());
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < blobs.size() && ok; ++i) {
    uint8_t prefix[8];
    writeU32(prefix, static_cast<uint32_t>(blobs[i].size()));
    // The index in the vector becomes the face number, which open compares with its own count.
    writeU32(prefix + 4, static_cast<uint32_t>(i));
    ok = std::fwrite(prefix, 1, 8, f) == 8 &&
         (blobs[i].empty() || std::fwrite(blobs[i].data(), 1, blobs[i].size(), f) == blobs[i].size());
  }
  // The file is closed even after a failed write. fclose flushes buffered data, so its failure
  // also counts as a failed write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) logLine("Zone file %s: write failed", path.c_str());
  return ok;
}

namespace {

// The fields of a slot's sub-header that hold a count table (16 uint16).
std::vector<uint32_t> countTableFields(int slot) {
  using namespace ZoneDataLayout;
  // The names block starts at 8 and its table slot lies 32 further on, which gives field 40.
  const uint32_t names = kNames + kNamesTable;
  if (slot == kStars)
    return {names, kStarPoints + kPointsFields.table, kStarDoubles + kDoublesFields.table,
            kStarVariables + kVariablesFields.table};
  if (slot >= kGalaxies && slot <= kOtherDeepSky) return {names, kDeepSkyTable, kHaloTable};
  if (slot == kGalaxiesClusters) return {names};
  return {};
}

}  // namespace

// The result still holds offsets, so it can go to writeZoneFile or ZoneBlob::fromBytes. The
// sub-headers fill bytes 80 to 1392, 23 count tables of 32 bytes follow up to 2128, and the shared
// block of 64 bytes ends the blob at 2192.
std::vector<uint8_t> emptyZoneBlob() {
  using namespace ZoneLayout;
  size_t at = kBlobHeaderSize;
  uint32_t offsets[kSlotCount];
  for (int s = 0; s < kSlotCount; ++s) {
    offsets[s] = static_cast<uint32_t>(at);
    at += (subHeaderSize(s) + 7) / 8 * 8;
  }
  // Every count table has 32 zero bytes of its own (no two arrays may share bytes);
  // every other address field points at the block after them, read as empty.
  std::vector<uint8_t> blob(at, 0);
  for (int s = 0; s < kSlotCount; ++s) {
    writeU32(blob.data() + 8 * s, offsets[s]);
    for (uint32_t field : countTableFields(s)) {
      // The current end of the blob is where the next table will go, so the offset is written
      // before the resize. The first one, for the star names, is 1392 - 80 = 1312. data() is
      // fetched anew each time because resize may move the bytes.
      writeU32(blob.data() + offsets[s] + field, static_cast<uint32_t>(blob.size() - offsets[s]));
      blob.resize(blob.size() + 32, 0);
    }
  }
  const size_t zeros = blob.size();
  blob.resize(zeros + 64, 0);
  for (int s = 0; s < kSlotCount; ++s)
    for (uint32_t field : addressFields(s)) {
      const std::vector<uint32_t> tables = countTableFields(s);
      // Fields of count tables already point at their own bytes and must not be redirected to the
      // shared block.
      if (std::find(tables.begin(), tables.end(), field) == tables.end())
        writeU32(blob.data() + offsets[s] + field, static_cast<uint32_t>(zeros - offsets[s]));
    }
  return blob;
}

}  // namespace velmora
