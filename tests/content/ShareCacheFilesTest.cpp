// The photo cache's files: the service's list, the position and identifier indexes, the
// descriptors, and the sky coverage trace, checked byte by byte against their layouts.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "ShareTestSupport.h"
#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareTrace.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::listRecord;
using testing::LogCapture;

// Copies the four bytes out instead of casting the pointer, which would break the aliasing rules.
// The offset is not checked against the size, so callers assert the length of the index first.
float cacheFloatAt(const std::string& bytes, std::size_t at) {
  float f;
  std::memcpy(&f, bytes.data() + at, 4);  // the test hosts are little-endian, as the files
  return f;
}

// A bad hash costs only its own record, while a bad overall length costs the whole list.
TEST(ShareCacheListTest, WholeRecordsAreReadAndBadHashesSkipped) {
  LogCapture log;
  // Two good records enclose three bad ones: a path with dots and slashes, an empty hash, and 41
  // letters where 40 is the limit. The good one at the end shows that reading carries on after a
  // skipped record.
  std::string body = listRecord("a1B2", "1700000000") + listRecord("../etc", "1") + listRecord("", "2") +
                     listRecord(std::string(41, 'f'), "3") + listRecord("Z9", "1700000001");
  auto records = parseCacheList(body);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].hash, "a1B2");
  EXPECT_EQ((*records)[0].timeStamp, "1700000000");
  EXPECT_EQ((*records)[1].hash, "Z9");
  EXPECT_EQ(log.count("not 1 to 40 letters and digits"), 3u);

  // A body that does not end on a record boundary gives no list at all, although the same records
  // were accepted just above.
  EXPECT_FALSE(parseCacheList(body + "x"));  // 53 bytes past the whole records
  // An empty body is a valid list of no photos, distinct from the missing value that marks a
  // refused one.
  EXPECT_TRUE(parseCacheList("") && parseCacheList("")->empty());
}

TEST(ShareCacheIndexTest, PositionRecordsAre68BytesSortedByTheirMinima) {
  std::vector<PositionRecord> records = {
      {0.5f, 0.6f, 0.1f, 0.2f, -0.3f, -0.2f, "bbb"},
      {-0.5f, -0.4f, 0.7f, 0.8f, 0.0f, 0.1f, "aaa"},
      {0.5f, 0.9f, 0.0f, 0.1f, 0.4f, 0.5f, "ccc"},  // same x minimum: the smaller y first
  };
  std::string bytes = encodePositionIndex(records);
  // Each record is six floats, 24 bytes, then 44 bytes for the hash: 24 + 44 = 68. The assertion
  // also keeps the fixed offsets read below inside the buffer.
  ASSERT_EQ(bytes.size(), 3 * 68u);
  EXPECT_FLOAT_EQ(cacheFloatAt(bytes, 0), -0.5f);
  EXPECT_FLOAT_EQ(cacheFloatAt(bytes, 4), -0.4f);
  EXPECT_FLOAT_EQ(cacheFloatAt(bytes, 20), 0.1f);
  // Building a string from a bare pointer stops at the first zero byte, so these checks also need
  // the hash to be terminated within its record.
  EXPECT_EQ(std::string(bytes.data() + 24), "aaa");
  EXPECT_EQ(std::string(bytes.data() + 68 + 24), "ccc");
  EXPECT_EQ(std::string(bytes.data() + 136 + 24), "bbb");
  // A hash of 40 characters and its terminator would end at 24 + 41 = 65, so the last three bytes
  // are padding and must be zero.
  EXPECT_EQ(bytes.substr(65, 3), std::string(3, '\0'));

  // Decoding keeps the whole records and drops the 30 stray bytes, unlike the service's list,
  // which is refused for a bad length.
  auto back = decodePositionIndex(bytes + std::string(30, '\1'));  // a trailing partial record
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].hash, "ccc");
  EXPECT_FLOAT_EQ(back[1].xMax, 0.9f);
  EXPECT_FLOAT_EQ(back[1].zMin, 0.4f);

  // A descriptor without the box keys gives six zeros.
  PositionRecord none = positionRecordOf("abc", Value(Value::Dictionary{{"ra", Value(10.0)}}));
  EXPECT_EQ(none.xMin, 0.0f);
  EXPECT_EQ(none.zMax, 0.0f);
}

TEST(ShareCacheIndexTest, IdentifierRecordsAre48BytesByNumberWithEveryPhotoOfAnObject) {
  std::vector<std::pair<std::string, Value>> descriptors = {
      {"m31a", Value(Value::Dictionary{{"messier", Value(31)}, {"ngc", Value(224)}})},
      {"m31b", Value(Value::Dictionary{{"messier", Value(31)}})},
      {"m1", Value(Value::Dictionary{{"messier", Value(1)}, {"ngc", Value(1952)}})},
      {"none", Value(Value::Dictionary{{"messier", Value(0)}, {"ngc", Value(-4)}})},
  };
  // A record is a 4-byte number followed by a 44-byte hash. Messier 31 appears twice because two
  // photos show it, and the descriptor numbered 0 is left out, which makes three records.
  std::string messier = encodeIdentifierIndex(identifierIndexFor(descriptors, "messier"));
  ASSERT_EQ(messier.size(), 3 * 48u);
  // The low byte comes first, so the number 1 shows in byte 0. Being first also proves the
  // sorting, since m1 was given third.
  EXPECT_EQ(static_cast<unsigned char>(messier[0]), 1);
  EXPECT_EQ(std::string(messier.data() + 4), "m1");
  auto back = decodeIdentifierIndex(messier);
  ASSERT_EQ(back.size(), 3u);
  // Both photos of object 31 must sit side by side; which of the two comes first is not checked
  // here.
  EXPECT_EQ(back[1].number, 31u);
  EXPECT_EQ(back[2].number, 31u);
  EXPECT_EQ(identifierIndexFor(descriptors, "ngc").size(), 2u);  // 0 and negative numbers name nothing
  EXPECT_EQ(identifierIndexFor(descriptors, "ic").size(), 0u);
}

TEST(ShareCacheDescriptorTest, OnlyDictionariesNamedByAHashCount) {
  testing::TemporaryFolder folder("share-descriptors");
  folder.write("good1.xml", testing::descriptorXml(Value(Value::Dictionary{{"name", Value("M 31")}})));
  folder.write("sub/good2.xml", testing::descriptorXml(Value(Value::Dictionary{{"name", Value("M 1")}})));
  folder.write("array.xml", testing::descriptorXml(Value(Value::Array{Value(1)})));
  folder.write("broken.xml", "<plist><dict><key>name</key>");
  folder.write("not-a-hash.xml", testing::descriptorXml(Value(Value::Dictionary{})));
  folder.write("good3.jpg", "x");
  LogCapture log;
  // The search goes down into subfolders and takes the hash from the file name without its
  // extension. Of the six files, the array, the broken list, the name with hyphens and the jpg all
  // drop out.
  auto descriptors = cachedDescriptors(folder.path());
  ASSERT_EQ(descriptors.size(), 2u);
  EXPECT_EQ(descriptors[0].first, "good1");
  EXPECT_EQ(descriptors[1].second["name"].string(), "M 1");
  EXPECT_TRUE(log.contains("not a dictionary"));
  EXPECT_TRUE(log.contains("not a photo hash"));
}

// --- coverage trace -------------------------------------------------------------------

TEST(ShareTraceTest, CellsOfKnownDirections) {
  struct Case {
    double ra, de;
    std::size_t fineByte;
    int fineBit;
    std::size_t coarseByte;
    int coarseBit;
  };
  // Fine cells are half a degree, 46 bytes per step of right ascension; coarse cells are 2°, 12
  // bytes per step, after the 46 * 721 = 33166 fine bytes. For 10°, 41.25° the fine column is 20
  // and the row (41.25 + 90) * 2 = 262, so the byte is 46 * 20 + 262 / 8 = 952. The bit is (46 *
  // column + row) % 8, here 6. Exactly 360° keeps its own last column, 720, instead of wrapping to
  // 0.
  const Case cases[] = {
      {10.0, 41.25, 952, 6, 33166 + 68, 5},
      {0.0, 0.0, 22, 4, 33166 + 5, 5},
      {359.9, 0.0, 46 * 719 + 22, 6, 33166 + 12 * 179 + 5, 1},
      {-0.1, 0.0, 46 * 719 + 22, 6, 33166 + 12 * 179 + 5, 1},  // wraps to 359.9
      {190.0, 138.75, 952, 6, 33166 + 68, 5},                  // past the north pole: 10°, 41.25°
      {10.0, 401.25, 952, 6, 33166 + 68, 5},                   // a whole turn further: 41.25°
      {190.0, -581.25, 952, 6, 33166 + 68, 5},                 // two turns back, then past the pole
      {360.0, 0.0, 46 * 720 + 22, (46 * 720 + 180) % 8, 33166 + 12 * 180 + 5, (12 * 180 + 45) % 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ra << " " << c.de);
    EXPECT_EQ(VelmoraShareTrace::fineCell(c.ra, c.de), (TraceCell{c.fineByte, c.fineBit}));
    EXPECT_EQ(VelmoraShareTrace::coarseCell(c.ra, c.de), (TraceCell{c.coarseByte, c.coarseBit}));
  }
  // The north pole is row 360 of the fine layer and row 90 of the coarse one.
  auto pole = VelmoraShareTrace::fineCell(30.0, 90.0);
  ASSERT_TRUE(pole);
  EXPECT_EQ(pole->byte, 46u * 60 + 45);
  EXPECT_EQ(pole->bit, int((46 * 60 + 360) % 8));
  EXPECT_EQ(VelmoraShareTrace::coarseCell(30.0, 90.0)->bit, int((12 * 15 + 90) % 8));
}

TEST(ShareTraceTest, OnlyVerifiedPhotosMarkTheirCentre) {
  auto photo = [](double ra, double de, Value verified) {
    Value::Dictionary d{{"ra", Value(ra)}, {"de", Value(de)}};
    // A null argument leaves the key out, so a photo never verified is tested apart from one
    // marked false.
    if (!verified.isNull()) d.set("adminVerified", verified);
    return Value(std::move(d));
  };
  auto trace = VelmoraShareTrace::fromDescriptors(
      {{"a", photo(10.0, 41.25, Value(true))}, {"b", photo(100, 10, Value(false))}, {"c", photo(200, -20, Value())}});
  EXPECT_TRUE(trace.isMarked(VelmoraShareTrace::fineCell(10.0, 41.25)));
  EXPECT_TRUE(trace.isMarked(VelmoraShareTrace::coarseCell(10.0, 41.25)));
  EXPECT_FALSE(trace.isMarked(VelmoraShareTrace::fineCell(100, 10)));
  EXPECT_FALSE(trace.isMarked(VelmoraShareTrace::fineCell(200, -20)));
  // Counting every set bit catches stray marks that the cell checks above would miss.
  std::size_t setBits = 0;
  for (unsigned char b : trace.bytes()) setBits += std::popcount(b);
  EXPECT_EQ(setBits, 2u);  // one fine cell and one coarse cell
}

TEST(ShareTraceTest, FilesOfTheWrongSizeAreRefusedAndTracesMergeByOr) {
  LogCapture log;
  // The one accepted size is 35338 bytes: 33166 for the fine layer and 12 * 181 = 2172 for the
  // coarse one. These two sizes miss it by a single byte on either side.
  EXPECT_FALSE(VelmoraShareTrace::fromBytes(std::string(35337, '\0'), "short"));
  EXPECT_FALSE(VelmoraShareTrace::fromBytes(std::string(35339, '\0'), "long"));
  EXPECT_EQ(log.count("coverage trace"), 2u);

  VelmoraShareTrace a, b;
  a.mark(10, 10);
  b.mark(200, -30);
  auto copy = VelmoraShareTrace::fromBytes(a.bytes(), "a");
  ASSERT_TRUE(copy);
  copy->merge(b);
  EXPECT_TRUE(copy->isMarked(VelmoraShareTrace::fineCell(10, 10)));
  EXPECT_TRUE(copy->isMarked(VelmoraShareTrace::fineCell(200, -30)));
}

TEST(ShareTraceTest, QuestionsSampleTheFineOrCoarseLayerAroundThePoint) {
  constexpr double rad = 3.14159265358979323846 / 180.0;
  VelmoraShareTrace trace;
  trace.mark(0.25, 20.0);  // fine and coarse cells just east of right ascension 0
  struct Case {
    double raDegrees, deDegrees, fovDegrees;
    bool expected;
  };
  // The samples must reach beyond half the field: from 1.2° the marked fine cell, 0° to 0.5°, is
  // at least 0.7° away, yet a 1° field finds it. At 3° the answer changes between fields of 2° and
  // 2.1° because the marked coarse cell spans 0° to 2°.
  const Case cases[] = {
      {0.25, 20.0, 0.0, true},   // the cell itself
      {359.8, 20.0, 1.0, true},  // the square crosses right ascension 0 eastwards
      {1.2, 20.0, 1.0, true},    // and reaches it from the east
      {5.0, 20.0, 1.0, false},   // too far for a 1° field
      {3.0, 20.0, 2.0, false},   // 2°: still the fine layer, whose samples stop at 1°
      {3.0, 20.0, 2.1, true},    // 2.1°: the coarse layer's 2° cells
      {180.0, -60.0, 30.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.raDegrees << " " << c.deDegrees << " fov " << c.fovDegrees);
    // The question takes radians with declination first, whereas marking takes degrees with right
    // ascension first.
    EXPECT_EQ(trace.imageIsAvailable(c.deDegrees * rad, c.raDegrees * rad, c.fovDegrees * rad), c.expected);
  }
  // The field here is 3 radians, about 172°, and an empty trace must still answer no.
  EXPECT_FALSE(VelmoraShareTrace().imageIsAvailable(0, 0, 3.0));
}

}  // namespace
}  // namespace velmora
