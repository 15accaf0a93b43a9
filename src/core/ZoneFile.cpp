/*
 * Indexes a file of per-face records, loads one record at a time and patches its stored offsets
 * into real addresses so that it can be used in place. ZoneFile::open walks the record prefixes
 * once and keeps each face's position and length; loadZone reads one face and hands the bytes to
 * ZoneBlob::fromBytes, which copies them and runs relocate. Relocation happens once per blob,
 * checks first and changes afterwards, and the accessors rely on it. The blob owns its memory and
 * its working buffers, so it does not depend on the file staying open. The writing functions at
 * the end produce the same layout.
 */
#include "core/ZoneFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/stat.h>

#include "platform/foundation/Log.h"

namespace velmora {

// Numbers are copied without byte swapping, and an offset is read from the first four bytes of an
// 8-byte slot, which are its low half only in this byte order.
static_assert(std::endian::native == std::endian::little, "zone files are read in place");
static_assert(sizeof(uintptr_t) <= 8, "an address must fit an 8-byte slot");

namespace ZoneLayout {
namespace {

bool isDeepSky(int slot) { return slot >= kFirstDeepSky && slot <= kLastDeepSky; }

}  // namespace

// Bytes that relocate requires to lie inside the blob for a slot. A slot with size 0 has its
// offset checked but no fields to patch.
size_t subHeaderSize(int slot) {
    if (slot == kStars) return 264;
    if (slot == kFaceTile) return 88;
    if (isDeepSky(slot)) return 144;
    if (slot == kNebulaTrace) return 16;
    if (slot == kGalaxiesClusters) return 80;
    return 0;
}

// Positions, from the start of the sub-header, of 8-byte slots that hold an offset in the file and
// an address after relocation. Each position plus 8 stays within subHeaderSize, so relocate can
// patch them without a further bounds check; a new entry must keep to that.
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

// Each entry gives the slot that receives the address, the position of the item count, and the
// bytes per item. With {112, 52, 4}, a count of 10 at 52 leads to a 40-byte buffer whose address
// is stored at 112.
const std::vector<WorkingBuffer>& workingBuffers(int slot) {
    static const std::vector<WorkingBuffer> stars = {{24, 8, 12},   {104, 48, 1}, {112, 52, 4}, {176, 120, 1},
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

// Copying bytes lets p have any alignment.
uint32_t readU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void writeU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Writes all 8 bytes, replacing the offset in the low half and whatever the high half held; a null
// address becomes 0.
void writeAddress(uint8_t* slot, const void* address) {
    uint64_t v = reinterpret_cast<uintptr_t>(address);
    std::memcpy(slot, &v, 8);
}

}  // namespace

// ------------------------------------------------------------------ ZoneBlob

uint8_t* ZoneBlob::subHeader(int slot) {
    // A slot holds an address only once relocate has succeeded, which fromBytes ensures before it
    // returns a blob.
    if (slot < 0 || slot >= ZoneLayout::kSlotCount) return nullptr;
    uint64_t v;
    std::memcpy(&v, data() + 8 * slot, 8);
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(v));
}

int32_t ZoneBlob::faceTileTextureName() const {
    uint64_t v;
    std::memcpy(&v, data() + 8 * ZoneLayout::kFaceTile, 8);
    const uint8_t* tile = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(v));
    int32_t name;
    std::memcpy(&name, tile + ZoneLayout::kFaceTileTextureName, 4);
    return name;
}

// Changes the blob's own copy in memory; nothing is written back to the file.
void ZoneBlob::setFaceTileTextureName(int32_t name) {
    uint8_t* tile = subHeader(ZoneLayout::kFaceTile);
    std::memcpy(tile + ZoneLayout::kFaceTileTextureName, &name, 4);
}

std::unique_ptr<ZoneBlob> ZoneBlob::fromBytes(const uint8_t* bytes, size_t length, int face) {
    // Offsets in the blob are 32-bit, so a longer one could not be addressed in full.
    if (length < ZoneLayout::kBlobHeaderSize || length > UINT32_MAX) {
        logLine("Zone of face %d: blob of %zu bytes is too short for its header", face, length);
        return nullptr;
    }
    std::unique_ptr<ZoneBlob> blob(new ZoneBlob);
    // Storage is made of 8-byte words so that the address slots are aligned; 89 bytes take 12
    // words, with the spare tail zeroed.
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
        // The test off > length must come before the subtraction, which would otherwise wrap
        // round.
        if (off % 8 != 0 || off < kBlobHeaderSize || off > length || size > length - off) {
            logLine("Zone of face %d: sub-header %d at %u (%zu bytes) lies outside the %zu-byte blob", face_, s, off,
                    size, length);
            return false;
        }
        subOffset[s] = off;
    }
    // Sub-headers are changed in place: two that overlap would be relocated twice.
    for (int s = 0; s < kSlotCount; ++s) {
        for (int t = s + 1; t < kSlotCount; ++t) {
            // Ranges exclude their end, so 264 bytes at 88 and a sub-header at 352 count as apart.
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
            // Field offsets count from their sub-header, not from the blob's start. The sum is
            // made in 64 bits so it cannot wrap, and a target exactly at the blob's end passes.
            uint64_t target = uint64_t(subOffset[s]) + readU32(sub + field);
            if (target > length) {
                logLine("Zone of face %d: field %u of sub-header %d points outside the blob", face_, field, s);
                return false;
            }
        }
        for (const WorkingBuffer& w : workingBuffers(s)) {
            // The limit on the count also bounds the allocation below: with factors up to 12, one
            // buffer is at most 12 times the blob's length.
            uint32_t raw = readU32(sub + w.countField);
            // A 12-byte label buffer is counted by a signed integer.
            bool negative = w.factor == 12 && static_cast<int32_t>(raw) < 0;
            // Every counted item has at least one byte of its own in the blob.
            if (negative || raw > length) {
                logLine("Zone of face %d: count %u at %u of sub-header %d does not fit the blob", face_, raw,
                        w.countField, s);
                return false;
            }
        }
    }

    // Relocation proper, in the loader's fixed order.
    for (int s = 0; s < kSlotCount; ++s) writeAddress(base + 8 * s, base + subOffset[s]);
    for (int s = 0; s < kSlotCount; ++s) {
        uint8_t* sub = base + subOffset[s];
        for (const WorkingBuffer& w : workingBuffers(s)) {
            // buffers_ owns the zeroed memory and the blob stores only its address, so the address
            // lasts as long as the blob. A count of 0 stores null.
            size_t bytes = size_t(readU32(sub + w.countField)) * w.factor;
            uint64_t* buffer = nullptr;
            if (bytes > 0) {
                buffers_.push_back(std::make_unique<uint64_t[]>((bytes + 7) / 8));
                buffer = buffers_.back().get();
            }
            writeAddress(sub + w.field, buffer);
        }
    }
    for (int s = 0; s < kSlotCount; ++s) {
        uint8_t* sub = base + subOffset[s];
        // The offset is read before its slot is overwritten. A second pass would take half an
        // address for an offset.
        for (uint32_t field : addressFields(s)) writeAddress(sub + field, sub + readU32(sub + field));
    }
    // Replaces whatever the file held, so a freshly loaded zone reports -1 until a name is set.
    int32_t none = -1;
    std::memcpy(base + subOffset[kFaceTile] + kFaceTileTextureName, &none, 4);
    return true;
}

// ------------------------------------------------------------------ ZoneFile

ZoneFile::~ZoneFile() { close(); }

// Returns true once the file is open and its size known, even if the walk stops early: faces from
// the bad record onwards keep length 0, and loadZone returns null for them.
bool ZoneFile::open(const std::string& path, int facesCount) {
    close();
    path_ = path;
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
        // Records must appear in face order. Positions are kept in 32 bits, hence the last test.
        if (face != static_cast<uint32_t>(f) || at + 8 + length > fileSize || at + 8 > UINT32_MAX) {
            logLine("Zone file %s: record of face %d is corrupt (face %u, %u bytes)", path.c_str(), f, face, length);
            // The next record is found through this one's length, so nothing after a bad record
            // can be located.
            break;
        }
        // Records follow one another without padding: if the first blob has 100 bytes, it starts
        // at 8 and the next prefix at 108.
        pointers_[f] = static_cast<uint32_t>(at + 8);
        lengths_[f] = length;
        at += 8 + uint64_t(length);
    }
    return true;
}

void ZoneFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pointers_.clear();
    lengths_.clear();
}

// Position of the blob itself, past its 8-byte prefix. 0 means no record, since the first blob
// starts at 8.
uint32_t ZoneFile::catalogueDataPointer(int face) const {
    return face >= 0 && face < facesCount() ? pointers_[face] : 0;
}

uint32_t ZoneFile::catalogueDataLength(int face) const {
    return face >= 0 && face < facesCount() ? lengths_[face] : 0;
}

std::unique_ptr<ZoneBlob> ZoneFile::loadZone(int face) {
    // Length 0 covers both an empty record and a face that open did not reach.
    if (!file_ || face < 0 || face >= facesCount() || lengths_[face] == 0) return nullptr;
    size_t length = lengths_[face];
    std::vector<uint8_t> bytes(length);
    // Seek and read share the file's single position, so two loads on one ZoneFile must not
    // overlap.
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
        // The place in the list becomes the face number that open checks.
        writeU32(prefix + 4, static_cast<uint32_t>(i));
        ok = std::fwrite(prefix, 1, 8, f) == 8 &&
             (blobs[i].empty() || std::fwrite(blobs[i].data(), 1, blobs[i].size(), f) == blobs[i].size());
    }
    // The close comes first so that it runs even after a failed write; its result counts because
    // buffered bytes may only be written then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) logLine("Zone file %s: write failed", path.c_str());
    return ok;
}

// Builds sub-headers laid end to end and filled with zeros. After relocation, zero counts give
// null buffers and zero field offsets give the address of the sub-header itself.
std::vector<uint8_t> emptyZoneBlob() {
    using namespace ZoneLayout;
    size_t at = kBlobHeaderSize;
    uint32_t offsets[kSlotCount];
    for (int s = 0; s < kSlotCount; ++s) {
        offsets[s] = static_cast<uint32_t>(at);
        // Keeps the next offset a multiple of 8, as relocate demands; the present sizes already
        // are.
        at += (subHeaderSize(s) + 7) / 8 * 8;
    }
    std::vector<uint8_t> blob(at, 0);
    for (int s = 0; s < kSlotCount; ++s) writeU32(blob.data() + 8 * s, offsets[s]);
    return blob;
}

}  // namespace velmora
