// Byte-level behaviour of the record layouts: exact offsets, round trips, and the
// handling of short, oversized or malformed input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/BestObjectRecord.h"
#include "formats/ByteIO.h"
#include "formats/DeepSkyIndex.h"
#include "formats/DeepSkyRecords.h"
#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

TEST(ByteIO, TextFieldsClipOnCharacterBoundariesAndRepairInvalidUtf8) {
  ByteWriter w(6);
  w.text(0, 6, "ab\xCE\xB1\xCE\xB2");  // "abαβ" is 6 bytes: only "abα" fits before the terminator
  EXPECT_EQ(ByteReader(w.bytes()).text(0, 6), "ab\xCE\xB1");
  EXPECT_EQ(w.bytes()[4], 0);
  const uint8_t bad[] = {'x', 0xC3, 'y', 0xFF};
  // 0xC3 opens a two-byte sequence but 'y' cannot continue it, so 0xC3 alone becomes U+FFFD and
  // 'y' is kept. 0xFF cannot occur in UTF-8 at all and becomes U+FFFD too.
  EXPECT_EQ(ByteReader(bad).text(0, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
  // A field without a terminator keeps its whole width, never reading past it.
  const uint8_t full[] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ByteReader(full).text(0, 3), "abc");
}

TEST(ByteIO, ReadsOutsideTheSpanGiveZeroAndClearOk) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes);
  // Little-endian: bytes 2 and 3 give 0x0302. The read ends exactly at the end of the span, which
  // is still inside.
  EXPECT_EQ(r.u16(1), 0x0302);
  EXPECT_TRUE(r.ok());
  // Four bytes are asked of three. The zero alone could be real data, so a caller has to look at
  // ok() to tell a failed read.
  EXPECT_EQ(r.u32(0), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.text(2, 5), "");
  // SIZE_MAX + 2 wraps to 1, which would look like an end inside the three bytes. The bounds check
  // must not rely on that sum.
  EXPECT_FALSE(r.has(SIZE_MAX, 2));
}

TEST(StarRecordLayout, FieldsSitAtTheirOffsetsAndRoundTrip) {
  StarRecord s;
  s.name = "Sirius";
  s.designation = "\xCE\xB1 CMa";
  s.rightAscension = 101.287f;
  s.declination = -16.716f;
  s.sao = 151881;
  s.hd = 48915;
  s.hip = 32349;
  s.doubleStar = 1;
  s.magnitude = -1.45f;
  s.spectrum = "A1V";
  s.distance = 8.6f;
  s.starColor = 0xCAD8FF;
  s.spectrumCode = spectrumCode("A1V");
  s.doubleBlockOffset = 44;
  s.doubleBlockSize = 76;
  auto bytes = s.encode();
  ASSERT_EQ(bytes.size(), 108u);
  ByteReader r(bytes);
  EXPECT_EQ(r.text(0, 27), "Sirius");
  EXPECT_EQ(r.u32(56), 32349u);
  EXPECT_EQ(r.u8(61), 1);
  EXPECT_FLOAT_EQ(r.f32(64), -1.45f);
  EXPECT_EQ(r.i32(100), 44);
  auto back = StarRecord::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->designation, s.designation);
  EXPECT_EQ(back->hd, 48915u);
  EXPECT_EQ(back->doubleBlockSize, 76);
  // One byte less than the 108 of a record is refused as a whole, not decoded with the last field
  // at zero.
  EXPECT_FALSE(StarRecord::decode(std::span(bytes).first(107)));
}

TEST(DoubleStarBlockLayout, RoundTripsAndRejectsCountsBeyondTheBlock) {
  DoubleStarBlock b;
  b.wdsId = "06451-1643";
  b.components = {{"A", -1.46f, 0, 0}, {"B", 8.44f, 5.4f, 3.1f}};
  b.pairs = {{61.0f, 11.2f, 1, "A", "B"}};
  auto bytes = b.encode();
  // A 44-byte header, two components of 16 bytes and one pair of 16 bytes: 92 bytes in all.
  ASSERT_EQ(bytes.size(), 44u + 2 * 16 + 16);
  auto back = DoubleStarBlock::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->wdsId, "06451-1643");
  ASSERT_EQ(back->components.size(), 2u);
  EXPECT_EQ(back->components[1].component, "B");
  EXPECT_EQ(back->pairs[0].star2, "B");
  EXPECT_FLOAT_EQ(back->pairs[0].separation, 11.2f);
  // A component count that promises more records than the block holds.
  ByteWriter w(44);
  // The component count sits at offset 36. At 16 bytes each, 0x40000000 components need 2^34
  // bytes, which is 0 in 32-bit arithmetic, so a size check done in 32 bits would accept this bare
  // header.
  w.u32(36, 0x40000000);
  EXPECT_FALSE(DoubleStarBlock::decode(w.bytes()));
  EXPECT_FALSE(DoubleStarBlock::decode(std::span(bytes).first(43)));
  // An empty system decodes to empty lists.
  auto empty = DoubleStarBlock::decode(DoubleStarBlock{}.encode());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->components.empty() && empty->pairs.empty());
}

TEST(SpectrumCode, PacksClassSubclassAndLuminosity) {
  struct Case {
    const char* type;
    char letter;
    int tenths;
    int luminosity;
  };
  // The code holds the class letter from bit 16 up, the subclass in tenths in bits 8 to 15 and the
  // luminosity class in the low byte. G2V is 'G' (0x47), 20 (0x14) and 58 (0x3A), so 0x47143A;
  // K1.5III has 15 tenths. For a range such as M1-M2 the first type counts, and the lower-case
  // prefix of kA2hA5mA7V is passed over to reach A2.
  for (Case c : {Case{"G2V", 'G', 20, 58},
                 {"K1.5III", 'K', 15, 12},
                 {"A0", 'A', 0, 0},
                 {"M1-M2Ia-Iab", 'M', 10, 0},
                 {"B8Iab", 'B', 80, 36},
                 {"K0IIIb", 'K', 0, 17},
                 {"kA2hA5mA7V", 'A', 20, 0}}) {
    int32_t code = spectrumCode(c.type);
    EXPECT_EQ(code >> 16, c.letter) << c.type;
    EXPECT_EQ((code >> 8) & 0xFF, c.tenths) << c.type;
    // A zero in the table means that the luminosity byte is not checked, not that it must be zero.
    if (c.luminosity) {
      EXPECT_EQ(code & 0xFF, c.luminosity) << c.type;
    }
  }
  // Text without a spectral class gives -1, which cannot be mistaken for a packed code, since
  // those are positive.
  EXPECT_EQ(spectrumCode(""), -1);
  EXPECT_EQ(spectrumCode("?"), -1);
  // The way back from the low byte: 58 is the value G2V packs above, and a number that stands for
  // no class gives an empty text.
  EXPECT_EQ(luminosityClassText(58), "V");
  EXPECT_EQ(luminosityClassText(69), "");
}

TEST(DeepSkyRecordLayout, RoundTripsAtTheDocumentedOffsets) {
  DeepSkyRecord d;
  d.name = "Andromeda Galaxy";
  d.rightAscension = 10.68f;
  d.declination = 41.27f;
  d.ngc = 224;
  d.messier = 31;
  d.caldwell = 0;
  d.magnitude = 3.4f;
  d.magOk = 1;
  d.dimAMin = 190;
  d.dimBMin = 60;
  d.type = "Galaxy";
  d.classe = "SA(s)b";
  d.constellation = "And";
  d.distance = 2.5e6f;
  d.positionAngle = 35;
  auto bytes = d.encode();
  ASSERT_EQ(bytes.size(), 100u);
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(36), 224);
  EXPECT_EQ(r.u16(44), 31);
  // The magnitude flag is a single signed byte, unlike the 16-bit catalogue numbers before it.
  EXPECT_EQ(r.i8(52), 1);
  EXPECT_EQ(r.text(92, 4), "And");
  auto back = DeepSkyRecord::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->classe, "SA(s)b");
  EXPECT_EQ(back->positionAngle, 35);
  EXPECT_FLOAT_EQ(back->distance, 2.5e6f);

  // The richness of -1 has to come back negative, so this field must be read as signed.
  AbellRecord a{426, "A426", 49.95f, 41.5f, AbellRecord::kNoMagnitude, 30, -1};
  auto ab = a.encode();
  ASSERT_EQ(ab.size(), 32u);
  auto aback = AbellRecord::decode(ab);
  ASSERT_TRUE(aback);
  EXPECT_EQ(aback->abellId, "A426");
  EXPECT_EQ(aback->richness, -1);
}

TEST(NebulaRecordLayout, CoordinatesUseSignedHundredthsOfADegree) {
  // 300 - 360 = -60 degrees, stored as -6000. Unfolded, 30000 would still fit 16 bits but 36000
  // would not.
  EXPECT_EQ(nebulaAngleToField(300.0, false), -6000);  // right ascensions fold into -180..180
  EXPECT_EQ(nebulaAngleToField(83.82, false), 8382);
  // -2.75 degrees would be -275, the declination value that marks a link, so it moves by one
  // hundredth to -276. The flag is true for declinations and false for the right ascensions above.
  EXPECT_EQ(nebulaAngleToField(-2.75, true), -276);  // -275 belongs to link records
  EXPECT_NEAR(nebulaFieldToRadians(-6000), -60.0 * 3.14159265 / 180.0, 1e-6);

  BrightNebulaRecord ordinary;
  ordinary.vdb = 12;
  ordinary.vdbLetter = 'B';
  ordinary.rightAscension = 1234;
  // One step away from the link marker, so isLink() has to compare for the exact value and not for
  // a range.
  ordinary.declination = -276;
  ordinary.type = kNebulaReflection;
  auto back = BrightNebulaRecord::decode(ordinary.encode());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->isLink());
  EXPECT_EQ(back->vdbLetter, 'B');
  EXPECT_EQ(back->type, kNebulaReflection);

  BrightNebulaRecord link;
  link.sh2 = 281;
  // This declination is what makes the record a link. The kind and number of the object it points
  // to are then found at offsets 10 and 12, as the reads below show.
  link.declination = BrightNebulaRecord::kLinkDeclination;
  link.linkKind = BrightNebulaRecord::kMessier;
  link.linkNumber = 42;
  auto bytes = link.encode();
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(10), 1);
  EXPECT_EQ(r.i16(12), 42);
  auto lback = BrightNebulaRecord::decode(bytes);
  ASSERT_TRUE(lback && lback->isLink());
  EXPECT_EQ(lback->linkNumber, 42);

  DarkNebulaRecord dark;
  dark.darkCloud = 30021631;
  dark.barnardLetter = 'a';
  auto dback = DarkNebulaRecord::decode(dark.encode());
  ASSERT_TRUE(dback);
  EXPECT_EQ(dback->darkCloud, 30021631u);
  // The leading 3002 is 300.2 in tenths. The last four digits fit tenths shifted by 1800, which
  // keeps them positive: 1631 - 1800 = -169, or -16.9.
  EXPECT_EQ(darkCloudDesignation(30021631), "300.2-16.9");
  EXPECT_EQ(darkCloudDesignation(darkCloudCode(12.5, 3.0)), "012.5+03.0");
  // The sign must survive although the whole part is zero: -0.5 is written -00.5, not +00.5.
  EXPECT_EQ(darkCloudDesignation(darkCloudCode(5.0, -0.5)), "005.0-00.5");
  auto darkBytes = dark.encode();
  EXPECT_FALSE(DarkNebulaRecord::decode(std::span(darkBytes).first(15)));
}

TEST(BestObjectRecordLayout, RoundTrips) {
  BestObjectRecord b;
  b.name = "Orion Nebula";
  b.rightAscension = 83.82f;
  b.declination = -5.39f;
  b.type = BestObjectRecord::kNebula;
  b.mainType = 1;
  b.idType = BestObjectRecord::kMessier;
  b.catalogueNumber = 42;
  b.index = 7364;
  auto bytes = b.encode();
  ASSERT_EQ(bytes.size(), 60u);
  ByteReader r(bytes);
  EXPECT_EQ(r.i8(36), 1);
  EXPECT_EQ(r.i32(52), 42);
  EXPECT_EQ(r.i32(56), 7364);
  auto back = BestObjectRecord::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Orion Nebula");
}

TEST(IndexFiles, OddTrailingBytesAndPartialNamesAreIgnored) {
  // Three entries of two bytes each. The seventh byte added below is half an entry and must be
  // dropped without spoiling the three before it.
  auto bytes = encodeIndexList({5, -1, 32767});
  bytes.push_back(7);
  EXPECT_EQ(decodeIndexList(bytes), (std::vector<int16_t>{5, -1, 32767}));
  auto names = encodeClusterNames({"A426", "AS1063", "TOOLONGNAME"});
  // Three bytes are less than one name field, so they must not come back as a fourth name.
  names.resize(names.size() + 3, 'x');
  auto back = decodeClusterNames(names);
  ASSERT_EQ(back.size(), 3u);
  // A name keeps seven characters at most; the longer one is cut, not refused, and does not run
  // into its neighbour.
  EXPECT_EQ(back[2], "TOOLONG");
  // The split falls where the digits begin. Leading zeros vanish, so A0426 and A426 give the same
  // pair; a name without digits gets number 0, and one without letters an empty prefix.
  EXPECT_EQ(splitClusterName("AS1063"), (std::pair<std::string, int>{"AS", 1063}));
  EXPECT_EQ(splitClusterName("A0426"), (std::pair<std::string, int>{"A", 426}));
  EXPECT_EQ(splitClusterName("ABELL"), (std::pair<std::string, int>{"ABELL", 0}));
  EXPECT_EQ(splitClusterName("2199"), (std::pair<std::string, int>{"", 2199}));
}

TEST(DeepSkyIndexTable, LaysOutSectionsFromTheData) {
  DeepSkyTypeLists lists;
  // The first index picks the kind of object, the second its type, and the values are record
  // numbers. Type 1 is left empty between two filled types, so the index must keep an empty list
  // from borrowing entries of its neighbours.
  lists[DeepSkyIndexLayout::kGalaxies][0] = {3, 4};
  lists[DeepSkyIndexLayout::kGalaxies][2] = {9};
  lists[DeepSkyIndexLayout::kPlanetaryNebulae][87] = {1};
  DeepSkyNumberMaps numbers;
  // Position in the map stands for the catalogue number, counted from 1: here NGC 1 is record 7
  // and NGC 2 is record 8.
  numbers[DeepSkyIndexLayout::kNGC] = {7, 8};
  numbers[DeepSkyIndexLayout::kMessier] = {2};
  auto t = buildDeepSkyIndex(lists, numbers);
  EXPECT_EQ(t.entries.size(), t.layout.size);
  // Five kinds take 176 entries each, the 4 is the number of records listed above (3, 4, 9 and 1),
  // and the rest are number maps. These keep their full length however few numbers are given: 7840
  // for NGC, although only two were supplied. The total is 14329.
  EXPECT_EQ(t.layout.size, 5u * 176 + 4 + 7840 + 5386 + 110 + 109);
  DeepSkyIndex index(t.entries, t.layout);
  EXPECT_EQ(index.list(DeepSkyIndexLayout::kGalaxies, 0), (std::vector<uint16_t>{3, 4}));
  EXPECT_EQ(index.list(DeepSkyIndexLayout::kGalaxies, 2), (std::vector<uint16_t>{9}));
  EXPECT_EQ(index.count(DeepSkyIndexLayout::kGalaxies, 1), 0u);
  EXPECT_EQ(index.list(DeepSkyIndexLayout::kPlanetaryNebulae, 87), (std::vector<uint16_t>{1}));
  // Type 87 is the last one, so 88 must count as empty instead of reading into the next kind.
  EXPECT_EQ(index.count(DeepSkyIndexLayout::kGalaxies, 88), 0u);
  EXPECT_EQ(index.recordForNumber(DeepSkyIndexLayout::kNGC, 2), 8);
  EXPECT_EQ(index.recordForNumber(DeepSkyIndexLayout::kMessier, 1), 2);
  // Numbers start at 1, so 0 must not turn into position -1; 7841 is the first number past the NGC
  // map.
  EXPECT_FALSE(index.recordForNumber(DeepSkyIndexLayout::kNGC, 0));
  EXPECT_FALSE(index.recordForNumber(DeepSkyIndexLayout::kNGC, 7841));
  // A truncated table answers nothing rather than reading past its end.
  DeepSkyIndex cut(std::span(t.entries).first(100), t.layout);
  EXPECT_TRUE(cut.list(DeepSkyIndexLayout::kPlanetaryNebulae, 87).empty());
  EXPECT_FALSE(cut.recordForNumber(DeepSkyIndexLayout::kNGC, 1));
}

TEST(RecordFile, PositionedReadsStopAtTheEndOfTheFile) {
  testing::TemporaryFolder folder("records");
  std::string path = folder.file("records.bin");
  ASSERT_TRUE(writeWholeFile(path, std::vector<uint8_t>(250, 7)));
  EXPECT_EQ(fileSize(path), 250u);
  // Record 1 covers bytes 100 to 199 of the 250; records are counted from 0.
  EXPECT_TRUE(readRecord(path, 1, 100));
  EXPECT_FALSE(readRecord(path, 2, 100));  // only 50 bytes of record 2
  // In 64 bits this record number times 100 wraps to 2^64 - 100, and adding the record size wraps
  // again to 0, so a plain "offset + size <= file size" would accept it.
  EXPECT_FALSE(readRecord(path, UINT64_MAX / 2, 100));
  EXPECT_FALSE(readRecord(path + ".missing", 0, 100));
  EXPECT_FALSE(readWholeFile(path, 100));  // above the size limit
}

// A whole file is written to a new file of a name nobody else chose, then renamed into
// place: a link at the name the old writer used for its temporary file ("<name>.tmp")
// is neither written through nor moved into the file's place.
TEST(RecordFile, AWholeFileIsNeverWrittenThroughALinkAtATemporaryName) {
  testing::TemporaryFolder folder("records-link");
  const std::string victim = folder.write("victim.txt", "kept");
  const std::string path = folder.file("records.bin");
  // The link is in place before the write, and its target holds known text, so a write through it
  // would show in the victim.
  std::filesystem::create_symlink(victim, path + ".tmp");
  ASSERT_TRUE(writeWholeFile(path, std::vector<uint8_t>(20, 7)));
  EXPECT_EQ(readWholeFile(victim), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp"));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(readWholeFile(path), std::vector<uint8_t>(20, 7));
  // Three entries are expected: the victim, the link and the new file. A fourth would be a
  // temporary file that was not renamed or removed.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 3u) << "a temporary file was left";
}

}  // namespace
}  // namespace velmora
