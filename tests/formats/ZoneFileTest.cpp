/*
 * Builds zone blobs and zone files in memory, damages chosen bytes, and checks what ZoneBlob,
 * ZoneFile and decodeZoneBlob accept, refuse and log. A blob starts with 8-byte slots whose first
 * four bytes give the offset of a sub-header, and the array fields of a sub-header hold distances
 * from its own start until loading replaces them with 8-byte addresses. The tests begin with a
 * blob that loads and change a few fields, so that a refusal can be laid to that change. The log
 * capture is cleared before each damaged input, because a line left by an earlier one would
 * satisfy the check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"
#include "support/HostileZones.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

// Copies instead of casting, since `at` need not be a multiple of 4. The bytes are taken in the
// machine's own order and nothing checks the range, so the caller must keep at + 4 within b.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void setU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Used on loaded blobs, where a field is reached by pointer; memcpy keeps the read valid whatever
// the alignment or the type the bytes were written as.
template <class T>
T read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Valid only on a zone that has been loaded: before relocation the same slot holds a distance in
// its low four bytes, and the result would point nowhere.
uint8_t* address(const uint8_t* slot) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(read<uint64_t>(slot)));
}

// `bytes` must not lie inside b, because the insert may move the storage it is reading from.
void append(std::vector<uint8_t>& b, const void* bytes, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  b.insert(b.end(), p, p + n);
}

// A blob whose star names hold two labels: anchors (six floats) and two records of
// three glyphs each, after the sub-headers and the shared block of zeros.
std::vector<uint8_t> blobWithStarAnchors(float first) {
  // `first` is the first anchor float and the rest count up from it, so blobs made with different
  // values can be told apart after loading: 10 gives 10 to 15.
  std::vector<uint8_t> b = emptyZoneBlob();
  size_t stars = u32(b, 0);
  size_t anchors = b.size();
  for (int i = 0; i < 6; ++i) {
    float f = first + i;
    append(b, &f, 4);
  }
  // The records must stay the last thing in the blob: a damage case writes at b.size() - 12 to
  // reach the glyph count of the second one.
  size_t records = b.size();
  for (int i = 0; i < 2; ++i) {
    // Twelve bytes: a 32-bit glyph count of 3, five more bytes, then the glyphs 7, 8 and 9 from
    // byte 9 on.
    const uint8_t record[12] = {3, 0, 0, 0, 0, 0, 0x40, 0x41, 1, 7, 8, 9};
    append(b, record, 12);
  }
  // Fields are set only now that both blocks have their place. An array field takes the distance
  // from the sub-header, not from the start of the blob, hence the subtraction of `stars`.
  setU32(b, stars + 8, 2);                                        // two labels
  setU32(b, stars + 16, static_cast<uint32_t>(anchors - stars));  // anchors
  setU32(b, stars + 32, static_cast<uint32_t>(records - stars));  // label records
  setU32(b, stars + 48, 8);                                       // colour buffer bytes
  setU32(b, stars + 52, 2);                                       // point sizes
  setU32(b, stars + 24, 0xdeadbeef);                              // working slot: file content ignored
  return b;
}

// Points a field of sub-header `slot` at a new block of `bytes` appended to the blob.
size_t pointAtNewBlock(std::vector<uint8_t>& b, int slot, uint32_t field, std::vector<uint8_t> bytes) {
  // A slot of the blob header is 8 bytes wide, so sub-header 8 is found through the four bytes at
  // 64.
  size_t sub = u32(b, 8 * slot);
  while (b.size() % 8) b.push_back(0);
  // The padding before this makes the block start on a multiple of 8, so a case built with it is
  // not refused for misalignment instead of the reason it names.
  size_t at = b.size();
  append(b, bytes.data(), bytes.size());
  setU32(b, sub + field, static_cast<uint32_t>(at - sub));
  return at;
}

// GoogleTest makes a new fixture for each test, so neither the files in the folder nor the
// captured lines pass from one test to the next.
class ZoneFileTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.file(name); }

  velmora::testing::TemporaryFolder dir_{"zones"};
  velmora::testing::LogCapture log_;
};

}  // namespace

TEST_F(ZoneFileTest, WellFormedFileIsIndexedAndRelocated) {
  // The empty blob in the middle stands for a face without data: it still takes up a prefix in the
  // file, and the face after it must still be found.
  std::vector<std::vector<uint8_t>> blobs = {blobWithStarAnchors(1), {}, blobWithStarAnchors(10)};
  ASSERT_TRUE(writeZoneFile(path("zoneData0.bin"), blobs));
  ZoneFile file;
  ASSERT_TRUE(file.open(path("zoneData0.bin"), 3));
  EXPECT_EQ(file.catalogueDataPointer(0), 8u);
  EXPECT_EQ(file.catalogueDataLength(0), blobs[0].size());
  EXPECT_EQ(file.catalogueDataLength(1), 0u);
  // Each face is preceded by an 8-byte prefix: prefix 0, blob 0, prefix 1, no bytes for face 1,
  // prefix 2. The last 8 + 8 are the prefixes of faces 1 and 2.
  EXPECT_EQ(file.catalogueDataPointer(2), 8 + blobs[0].size() + 8 + 8);
  EXPECT_EQ(file.catalogueDataPointer(3), 0u);

  EXPECT_EQ(file.loadZone(1), nullptr);  // a face without data
  EXPECT_EQ(file.loadZone(-1), nullptr);
  EXPECT_EQ(file.loadZone(3), nullptr);
  std::unique_ptr<ZoneBlob> zone = file.loadZone(2);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->face(), 2);
  // Relocation stores 8-byte addresses in the sub-headers, so the blob itself has to start on an
  // 8-byte boundary for their slots to be aligned.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(zone->data()) % 8, 0u);
  uint8_t* stars = zone->subHeader(ZoneLayout::kStars);
  EXPECT_EQ(stars, zone->data() + u32(blobs[2], 0));
  for (int s = 0; s < 10; ++s) {
    uint8_t* sub = zone->subHeader(s);
    EXPECT_GE(sub, zone->data() + ZoneLayout::kBlobHeaderSize);
    // The end is checked as well as the start, since a sub-header may begin inside the blob and
    // still run past it.
    EXPECT_LE(sub + ZoneLayout::subHeaderSize(s), zone->data() + zone->length());
  }
  // The anchors' field now holds their address.
  const uint8_t* anchors = address(stars + 16);
  EXPECT_EQ(read<float>(anchors), 10.0f);
  // Byte 20 is the sixth float, 10 + 5, which shows that the whole array is reached and not just
  // its first value.
  EXPECT_EQ(read<float>(anchors + 20), 15.0f);
  // The label records, the first of three glyphs.
  const uint8_t* records = address(stars + 32);
  EXPECT_EQ(read<uint32_t>(records), 3u);
  EXPECT_EQ(records[9], 7);
  // Empty groups point at the shared zeros, inside the blob.
  const uint8_t* table = address(stars + 88);
  EXPECT_GE(table, zone->data());
  EXPECT_LE(table + 32, zone->data() + zone->length());
  // Working buffers: zeroed, of the counted size, owned by the zone.
  uint8_t* labelsFlat = address(stars + 24);
  ASSERT_NE(labelsFlat, nullptr);
  // Two labels of three floats each make 2 * 3 * 4 = 24 bytes. Zeros here also show that the
  // 0xdeadbeef written to this slot was not taken for an address.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(labelsFlat[i], 0);
  labelsFlat[23] = 1;  // writable over its whole size (the sanitizer checks the bounds)
  uint8_t* colours = address(stars + 104);
  ASSERT_NE(colours, nullptr);
  // The last byte of the 8 that field 48 asks for.
  colours[7] = 1;
  uint8_t* sizes = address(stars + 112);
  ASSERT_NE(sizes, nullptr);
  // Two point sizes of four bytes each, so 7 is again the last byte.
  sizes[7] = 1;
  EXPECT_EQ(address(stars + 176), nullptr);  // a count of 0 gets no buffer
  // -1 is what a zone answers until a texture name has been set.
  EXPECT_EQ(zone->faceTileTextureName(), -1);
  zone->setFaceTileTextureName(12);
  EXPECT_EQ(zone->faceTileTextureName(), 12);
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
}

TEST_F(ZoneFileTest, BrokenBlobsAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture: each must work out its
    // offsets from the blob it is given.
    void (*damage)(std::vector<uint8_t>&);
    const char* reason;  // in the log line
  } cases[] = {
      {"header cut short", [](std::vector<uint8_t>& b) { b.resize(40); }, "too short"},
      {"sub-header beyond the end", [](std::vector<uint8_t>& b) { setU32(b, 8 * 3, static_cast<uint32_t>(b.size())); },
       "sub-header 3"},
      {"sub-header partly beyond the end",
       [](std::vector<uint8_t>& b) { setU32(b, 8 * 8, static_cast<uint32_t>(b.size() - 8)); }, "sub-header 8"},
      {"sub-header inside the header", [](std::vector<uint8_t>& b) { setU32(b, 8 * 4, 8); }, "sub-header 4"},
      {"misaligned sub-header", [](std::vector<uint8_t>& b) { setU32(b, 8 * 2, u32(b, 8 * 2) + 4); }, "sub-header 2"},
      {"overlapping sub-headers", [](std::vector<uint8_t>& b) { setU32(b, 8 * 9, u32(b, 0) + 8); }, "overlap"},
      {"same sub-header twice", [](std::vector<uint8_t>& b) { setU32(b, 8 * 7, u32(b, 8 * 6)); }, "overlap"},
      {"address beyond the blob",
       [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8 * 5) + 136, static_cast<uint32_t>(b.size())); }, "field 136"},
      {"huge address", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8) + 72, 0xfffffff0u); }, "field 72"},
      {"label count too large", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 0) + 8, 0x7fffffff); }, "does not fit"},
      {"negative label count", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8 * 9) + 8, 0xffffffffu); },
       "does not fit"},
      {"buffer count too large", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8 * 2) + 48, 0xffffffffu); },
       "does not fit"},
      {"label record beyond the blob", [](std::vector<uint8_t>& b) { setU32(b, b.size() - 12, 0x7ffffff0u); },
       "label beyond"},
      {"more stars than their arrays hold", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 0) + 56, 1000); },
       "array beyond"},
      {"colour buffer smaller than its stars", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 0) + 128, 1); },
       "colour buffer smaller"},
      {"count table beyond its group",
       [](std::vector<uint8_t>& b) {
         // The 32 bytes are sixteen little-endian 16-bit fives, 80 in total, put where the field
         // had pointed at another table.
         pointAtNewBlock(b, 0, 232, {5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0,
                                     5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0});
       },
       "count table beyond"},
      {"misaligned directions", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 0) + 16, u32(b, u32(b, 0) + 16) + 2); },
       "misaligned array"},
      {"trace beyond the blob",
       [](std::vector<uint8_t>& b) {
         // The count is raised to 1 so that the outline is looked at. Its block is four bytes long
         // and ends the blob, yet begins with e8 03, which is 1000 as a little-endian 16-bit
         // number.
         setU32(b, u32(b, 8 * 8) + 4, 1);
         pointAtNewBlock(b, 8, 8, {0xe8, 0x03, 0, 1});
       },
       "trace beyond"},
      {"negative trace count", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8 * 8) + 4, 0xffffffffu); },
       "negative trace count"},
      {"face tile vertices beyond the blob", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8) + 68, 100); },
       "sub-header 1: array beyond"},
      {"halos beyond the blob",
       [](std::vector<uint8_t>& b) { pointAtNewBlock(b, 6, 96, std::vector<uint8_t>(32, 200)); },
       "sub-header 6: array beyond"},
      {"clusters beyond the blob", [](std::vector<uint8_t>& b) { setU32(b, u32(b, 8 * 9) + 48, 100); },
       "sub-header 9: array beyond"},
  };
  // Every case damages a fresh blob, so no change carries over into the next. The reason is
  // checked as well as the refusal, because a blob turned down by an earlier check would otherwise
  // pass for the wrong cause.
  for (const Case& c : cases) {
    std::vector<uint8_t> blob = blobWithStarAnchors(1);
    c.damage(blob);
    log_.clear();
    EXPECT_EQ(ZoneBlob::fromBytes(blob.data(), blob.size(), 4), nullptr) << c.name;
    EXPECT_FALSE(log_.lines().empty()) << c.name;
    EXPECT_TRUE(log_.contains(c.reason)) << c.name << ": " << log_.text();
    // The same through a file.
    ASSERT_TRUE(writeZoneFile(path("zoneData1.bin"), {blob}));
    ZoneFile file;
    // The damage lies inside the blob and its prefix is sound, so opening succeeds and the refusal
    // comes only when the zone is loaded.
    ASSERT_TRUE(file.open(path("zoneData1.bin"), 1));
    EXPECT_EQ(file.loadZone(0), nullptr) << c.name;
  }
}

TEST_F(ZoneFileTest, RecordsAndArraysOverASubHeaderOrEachOtherAreRefusedBeforeRelocation) {
  // The checks read the offsets a sub-header holds before relocation; relocation then
  // writes 8-byte addresses over them. Whatever lies over those slots would change
  // under the layers: a label of 0 glyphs would become one of millions.
  struct Case {
    const char* name;
    void (*lay)(std::vector<uint8_t>&);
  } cases[] = {
      {"two labels over the cluster arrays' address slots", velmora::testing::layStarLabelsOverClusterSlots},
      {"an outline over an address slot",
       [](std::vector<uint8_t>& b) {
         // Both values are offsets from the start of the blob; the field wants the distance from
         // the outlines' own sub-header, so `traces` is subtracted below.
         const uint32_t traces = u32(b, 8 * 8), clusters = u32(b, 8 * 9);
         setU32(b, clusters + 16, 0);  // no cluster names: their anchors read nothing
         setU32(b, traces + 4, 1);
         // The outline now starts on the slot just set to zero, so before relocation it reads as
         // an empty one that fits. Only the overlap check can refuse it.
         setU32(b, traces + 8, clusters + 16 - traces);
       }},
      {"label anchors over address slots",
       [](std::vector<uint8_t>& b) {
         const uint32_t stars = u32(b, 0), clusters = u32(b, 8 * 9);
         // Two labels read 24 bytes of anchors, here bytes 16 to 39 of the cluster sub-header.
         setU32(b, stars + 16, clusters + 16 - stars);
       }},
      {"anchors sharing bytes with the label records",
       [](std::vector<uint8_t>& b) {
         const uint32_t stars = u32(b, 0);
         // Both fields count from the same sub-header, so the distance can be copied as it is; the
         // anchors and the records then start at the same byte.
         setU32(b, stars + 16, u32(b, stars + 32));
       }},
      {"a count table inside another",
       [](std::vector<uint8_t>& b) {
         const uint32_t galaxies = u32(b, 8 * 2);
         setU32(b, galaxies + 64, u32(b, galaxies + 40) + 16);
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> blob = blobWithStarAnchors(1);
    // Shows that the blob loads before the change, so the refusal below is due to the overlap
    // alone.
    ASSERT_NE(ZoneBlob::fromBytes(blob.data(), blob.size(), 0), nullptr);
    c.lay(blob);
    log_.clear();
    // The face number is passed in and not read from the blob; 5 is looked for in the log line.
    EXPECT_EQ(ZoneBlob::fromBytes(blob.data(), blob.size(), 5), nullptr) << c.name;
    EXPECT_TRUE(log_.contains("Zone of face 5")) << c.name << ": " << log_.text();
    EXPECT_TRUE(log_.contains("overlaps")) << c.name << ": " << log_.text();
    // The rest of the file still loads.
    ASSERT_TRUE(writeZoneFile(path("zoneData3.bin"), {blobWithStarAnchors(2), blob, blobWithStarAnchors(3)}));
    ZoneFile file;
    ASSERT_TRUE(file.open(path("zoneData3.bin"), 3));
    EXPECT_NE(file.loadZone(0), nullptr) << c.name;
    EXPECT_EQ(file.loadZone(1), nullptr) << c.name;
    EXPECT_NE(file.loadZone(2), nullptr) << c.name;
  }
}

TEST_F(ZoneFileTest, CountsAreWeighedAgainstTheBytesBeforeAnythingIsAllocated) {
  // 0x7fffffff outlines would ask for 64 GiB of records before their bytes were checked.
  struct Case {
    const char* name;
    int slot;
    uint32_t field;
    const char* reason;
  } cases[] = {{"outline count", 8, 4, "outline records outside the blob"}, {"label count", 0, 8, "label"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> blob = emptyZoneBlob();
    // 0x7fffffff is the largest positive 32-bit signed value, so a check for negative counts alone
    // would let it through.
    setU32(blob, u32(blob, 8 * c.slot) + c.field, 0x7fffffff);
    std::string error;
    std::optional<ZoneContents> decoded;
    // An attempt to allocate for the count could throw, which this would report. `decoded` is
    // declared outside so that the result outlives the macro.
    EXPECT_NO_THROW(decoded = decodeZoneBlob(blob, &error)) << c.name;
    EXPECT_FALSE(decoded) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(validateZoneBlob(blob)) << c.name;
  }
  // As many outlines as the bytes can hold, each empty: accepted.
  std::vector<uint8_t> blob = emptyZoneBlob();
  const uint32_t traces = u32(blob, 8 * 8);
  setU32(blob, traces + 4, 3);
  // Twelve zero bytes for three outlines: four bytes each, with a count of zero. This holds the
  // limit from the other side, so that a stricter check cannot refuse a blob that just fits.
  pointAtNewBlock(blob, 8, 8, std::vector<uint8_t>(12, 0));
  auto decoded = decodeZoneBlob(blob);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->traces.size(), 3u);
}

TEST_F(ZoneFileTest, DamagedIndexKeepsTheFacesBeforeTheDamage) {
  std::vector<std::vector<uint8_t>> blobs = {blobWithStarAnchors(1), blobWithStarAnchors(2), blobWithStarAnchors(3)};
  ASSERT_TRUE(writeZoneFile(path("good.bin"), blobs));
  std::ifstream in(path("good.bin"), std::ios::binary);
  // The empty braces are the end-of-stream iterator. Reading through the stream buffer keeps every
  // byte, including those that are whitespace.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t second = 8 + blobs[0].size();  // prefix of face 1

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // How many faces load, counted from face 0. Faces after the damage are lost even when their
    // own bytes are whole, since each prefix is found by way of the ones before it.
    int usable;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated inside face 2", std::vector<uint8_t>(bytes.begin(), bytes.end() - 5), 2});
  // Keeps three of the eight bytes of face 1's prefix, so only face 0 is left.
  cases.push_back({"truncated inside a prefix", std::vector<uint8_t>(bytes.begin(), bytes.begin() + second + 3), 1});
  std::vector<uint8_t> wrongFace = bytes;
  // The second half of a prefix is the face number, the first half the length of the blob. Here
  // face 1 claims to be face 7.
  setU32(wrongFace, second + 4, 7);
  cases.push_back({"wrong face number", wrongFace, 1});
  std::vector<uint8_t> longLength = bytes;
  setU32(longLength, second, 0xfffffff0u);
  cases.push_back({"length beyond the file", longLength, 1});
  cases.push_back({"empty file", {}, 0});

  for (const Case& c : cases) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the file is opened for reading.
    std::ofstream(path("zoneData2.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
    log_.clear();
    ZoneFile file;
    // A damaged index does not make opening fail, not even for an empty file; the damage shows in
    // the log and in the faces that do not load.
    ASSERT_TRUE(file.open(path("zoneData2.bin"), 3)) << c.name;
    EXPECT_FALSE(log_.lines().empty()) << c.name;
    for (int f = 0; f < 3; ++f) {
      std::unique_ptr<ZoneBlob> zone = file.loadZone(f);
      EXPECT_EQ(zone != nullptr, f < c.usable) << c.name << " face " << f;
    }
  }

  log_.clear();
  // A file that is absent does make opening fail, and asking the unopened object for a zone must
  // give null.
  ZoneFile missing;
  EXPECT_FALSE(missing.open(path("absent.bin"), 20));
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.loadZone(0), nullptr);
  EXPECT_FALSE(log_.lines().empty());
}
