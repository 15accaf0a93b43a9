// The zone files zoneData%d.bin: one blob per sky face (SkyZones.h) with all that
// the sky-map layers draw inside it, read with one seek and one read and made
// usable in place by turning stored offsets into addresses.
//
// Contents
//   file layout                  8-byte record prefix {length, face} before each blob
//   ZoneLayout                   sub-header slots, sizes, relocated fields, working buffers
//   ZoneBlob                     one loaded, relocated blob with its working buffers
//   ZoneFile::open / close       opens a level's file and indexes its blobs
//   ZoneFile::loadZone           reads, checks and relocates the blob of a face
//   ZoneFile::catalogueDataPointer / catalogueDataLength   the per-face index
//   writeZoneFile, emptyZoneBlob helpers for the bundle generator and tests
//
// File layout (little-endian). For each face f = 0 .. facesCount - 1 in order:
//   uint32 length of the blob in bytes, uint32 face number f, then the blob.
// The first blob starts at offset 8 and every further blob 8 bytes after the end
// of the previous one. A length of 0 means the face has no data.
//
// Blob layout: ten 8-byte slots at offsets 0, 8, ..., 72 whose low four bytes hold
// the offset of a sub-header from the blob's start (0 stars, 1 face tile, 2..7 the
// six deep-sky kinds, 8 nebula traces, 9 galaxy clusters). Inside a sub-header,
// address fields are 8-byte slots whose low four bytes hold an offset from the
// sub-header's start. Loading replaces every such slot by the full address, and
// fills the working-buffer slots with zeroed buffers sized from counts of the same
// sub-header.
//
// The file is untrusted: the index is checked against the file size, and every
// sub-header offset, address field and buffer count is checked against the blob
// before anything is relocated, as are the arrays and records the sky-map layers
// read through the fields (their extent from the counts, their alignment, count
// tables no larger than their group, working buffers as large as the layers fill,
// and, through formats/ZoneData.h, label glyph indices below 128, count tables that
// never decrease and finite directions). A missing, short or corrupt file is a log line and
// faces without data, never an access outside a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

namespace ZoneLayout {

inline constexpr int kSlotCount = 10;
inline constexpr size_t kBlobHeaderSize = 8 * kSlotCount;

enum Slot { kStars = 0, kFaceTile = 1, kFirstDeepSky = 2, kLastDeepSky = 7, kNebulaTrace = 8, kGalaxiesClusters = 9 };

// Bytes of each sub-header (its last field's end).
size_t subHeaderSize(int slot);

// Offsets (from the sub-header start) of the address fields of a slot's sub-header.
const std::vector<uint32_t>& addressFields(int slot);

struct WorkingBuffer {
  uint32_t field;       // the slot that receives the buffer
  uint32_t countField;  // where the count is stored (a 4-byte integer)
  uint32_t factor;      // bytes per counted item
};
// Working buffers of a slot's sub-header, in allocation order.
const std::vector<WorkingBuffer>& workingBuffers(int slot);

// Offset of the face tile's texture name (int32), set to -1 by loading.
inline constexpr uint32_t kFaceTileTextureName = 64;

}  // namespace ZoneLayout

// One loaded blob. Its memory is 8-byte aligned; the header slots and address fields
// hold addresses into it; the working buffers are owned here. Destroying it frees all.
class ZoneBlob {
 public:
  ZoneBlob(const ZoneBlob&) = delete;
  ZoneBlob& operator=(const ZoneBlob&) = delete;

  uint8_t* data() { return reinterpret_cast<uint8_t*>(storage_.get()); }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(storage_.get()); }
  size_t length() const { return length_; }
  int face() const { return face_; }

  // Address of sub-header `slot` (0..9) after relocation.
  uint8_t* subHeader(int slot);
  // The face tile's texture name: -1 until a layer gives it a texture.
  int32_t faceTileTextureName() const;
  void setFaceTileTextureName(int32_t name);

  // Reads, checks and relocates a blob given as raw bytes (copied). nullptr and a
  // log line when the blob is not well formed.
  static std::unique_ptr<ZoneBlob> fromBytes(const uint8_t* bytes, size_t length, int face);

 private:
  ZoneBlob() = default;
  bool relocate();

  std::unique_ptr<uint64_t[]> storage_;
  size_t length_ = 0;
  int face_ = -1;
  std::vector<std::unique_ptr<uint64_t[]>> buffers_;
};

class ZoneFile {
 public:
  ZoneFile() = default;
  ~ZoneFile();
  ZoneFile(const ZoneFile&) = delete;
  ZoneFile& operator=(const ZoneFile&) = delete;

  // Opens `path` for a level with `facesCount` faces and indexes its blobs. A
  // missing file gives false; a file whose index breaks at some face keeps the
  // faces before it and treats the rest as empty (true, with a log line).
  bool open(const std::string& path, int facesCount);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  int facesCount() const { return static_cast<int>(pointers_.size()); }
  // Byte offset of face f's blob in the file and its length; 0, 0 when unknown.
  uint32_t catalogueDataPointer(int face) const;
  uint32_t catalogueDataLength(int face) const;

  // The face's blob, read with one seek and one read, checked and relocated;
  // nullptr (with a log line unless the face simply has no data) otherwise.
  std::unique_ptr<ZoneBlob> loadZone(int face);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<uint32_t> pointers_;
  std::vector<uint32_t> lengths_;
};

// Writes a zone file from the blobs of faces 0..n-1 (an empty blob: no data).
bool writeZoneFile(const std::string& path, const std::vector<std::vector<uint8_t>>& blobs);

// A well-formed blob with every sub-header present and every count 0: each count
// table has zero bytes of its own, every other array points at a shared empty block.
std::vector<uint8_t> emptyZoneBlob();

}  // namespace velmora
