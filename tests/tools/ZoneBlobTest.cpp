// Zone blobs: written by the generator, decoded by the validating reader and loaded
// by the program's zone loader; damaged blobs are refused; objects are cut by face
// and level as the sky map expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>

#include "formats/GlyphTable.h"
#include "formats/SkyZones.h"
#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"
#include "support/TemporaryFolder.h"
#include "zones/ZoneBlobWriter.h"
#include "zones/ZoneWriter.h"

namespace velmora::bundlegen {
namespace {

using namespace ZoneDataLayout;

// Turns right ascension and declination in degrees into a unit vector: x points to (0, 0), y to
// right ascension 90 and z to the north pole.
std::vector<float> dir(double raDeg, double decDeg) {
  double ra = raDeg * std::numbers::pi / 180, dec = decDeg * std::numbers::pi / 180;
  return {float(std::cos(dec) * std::cos(ra)), float(std::cos(dec) * std::sin(ra)), float(std::sin(dec))};
}

void append(std::vector<float>& out, const std::vector<float>& v) { out.insert(out.end(), v.begin(), v.end()); }

// Makes one label per text, with anchors 10 degrees apart and widths and flags taken from the
// index, so that a swapped record shows. All entries of the count table hold the full number, so
// the labels count as shown from the first magnitude limit on.
ZoneLabels labels(const std::vector<std::string>& texts) {
  ZoneLabels l;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    append(l.anchors, dir(10.0 * i, 5));
    l.labels.push_back({float(i), uint8_t(i % 8), zoneLabelGlyphs(texts[i])});
  }
  l.counts.fill(uint16_t(texts.size()));
  return l;
}

// A face with something in every block; labels of 0, 3 and 4 glyphs exercise the
// record padding (12, 12 and 16 bytes).
ZoneContents fixture() {
  ZoneContents z;
  z.starNames = labels({"", "Vega", "Deneb", "αβγ"});
  z.starNames.labels[1].glyphs.resize(3);  // "Veg": 9 + 3 = 12, no padding
  for (int i = 0; i < 3; ++i) {
    z.stars.colours.insert(z.stars.colours.end(), {uint8_t(200 + i), 100, uint8_t(50 * i), 255});
    z.stars.magnitudes.push_back(magnitudeIndex(1.0f + 3 * i));
    append(z.stars.directions, dir(20 + i, 10));
  }
  // These magnitudes must stay those of the loop above. Entry k of the table counts objects up to
  // magnitude k + 1, so 1, 4 and 7 give 1 in entries 0 to 2, 2 in entries 3 to 5 and 3 from entry
  // 6 on.
  const float mags[] = {1, 4, 7};
  z.stars.counts = zoneCountTable(mags);
  z.doubles = z.stars;
  // Cut down to the first star: 4 colour bytes, 1 magnitude and 3 direction floats. The table has
  // to be made again, since the copied one still counts three stars and the decoder refuses a
  // table above its list.
  z.doubles.colours.resize(4), z.doubles.magnitudes.resize(1), z.doubles.directions.resize(3);
  z.doubles.counts = zoneCountTable(std::span(mags, 1));
  z.variables = z.doubles;
  ZoneDeepSkyGroup& g = z.deepSky[0];
  g.names = labels({"M 31", "NGC 205"});
  append(g.directions, dir(10.7, 41.3));
  append(g.directions, dir(10.1, 41.7));
  const float gm[] = {3.4f, 8.1f};
  g.counts = zoneCountTable(gm);
  // Two objects but one halo: the halo arrays have their own length and their own count table,
  // made from the first magnitude alone.
  g.halos.counts = zoneCountTable(std::span(gm, 1));
  g.halos.major = {0.05f}, g.halos.minor = {0.015f}, g.halos.positionAngle = {35}, g.halos.ra = {10.7f},
  g.halos.dec = {41.3f};
  // The first outline has no vertices, so the round trip also covers an empty one followed by a
  // filled one.
  z.traces.push_back({1, {}});
  z.traces.push_back({0, {}});
  append(z.traces[1].vertices, dir(83, -5));
  append(z.traces[1].vertices, dir(84, -6));
  z.clusters.names = labels({"A426"});
  z.clusters.diameter = {1.5f}, z.clusters.ra = {49.9f}, z.clusters.dec = {41.5f};
  z.tile.picture = 7;
  // One triangle: three corners of three floats, with a pair of texture coordinates for each
  // corner below.
  z.tile.vertices = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  z.tile.uv = {0, 0, 1, 0, 0.5f, 1};
  return z;
}

// Floats are compared exactly, because the blob stores their bits and nothing is recomputed. A
// failed ASSERT leaves only this helper, not the test that called it; here it keeps the loop from
// indexing past the shorter list.
void expectLabelsEqual(const ZoneLabels& a, const ZoneLabels& b) {
  EXPECT_EQ(a.anchors, b.anchors);
  EXPECT_EQ(a.counts, b.counts);
  ASSERT_EQ(a.labels.size(), b.labels.size());
  for (std::size_t i = 0; i < a.labels.size(); ++i) {
    EXPECT_EQ(a.labels[i].glyphs, b.labels[i].glyphs);
    EXPECT_EQ(a.labels[i].flags, b.labels[i].flags);
    EXPECT_EQ(a.labels[i].width, b.labels[i].width);
  }
}

// memcpy reads the value at any offset without needing alignment. The caller must keep at + 4
// within the blob.
uint32_t u32(const std::vector<uint8_t>& b, std::size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Overwrites four bytes in place; the blob keeps its size and its other offsets.
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
// The blob opens with 8 bytes per slot, and the first four of them are the offset of that slot's
// sub-header.
std::size_t sub(const std::vector<uint8_t>& b, int slot) { return u32(b, 8 * slot); }
// Blob offset of the array a slot of a sub-header points at.
std::size_t target(const std::vector<uint8_t>& b, int slot, std::size_t field) {
  // The field counts from the start of its sub-header, not of the blob, so the two are added: a
  // sub-header at 400 whose field holds 64 points at 464.
  return sub(b, slot) + u32(b, sub(b, slot) + field);
}

TEST(ZoneBlob, RoundTripsThroughDecoderAndLoader) {
  const ZoneContents z = fixture();
  std::vector<uint8_t> blob = encodeZoneBlob(z);
  std::string error;
  auto d = decodeZoneBlob(blob, &error);
  ASSERT_TRUE(d) << error;
  expectLabelsEqual(d->starNames, z.starNames);
  for (auto [got, want] : {std::pair{&d->stars, &z.stars}, {&d->doubles, &z.doubles}, {&d->variables, &z.variables}}) {
    EXPECT_EQ(got->colours, want->colours);
    EXPECT_EQ(got->magnitudes, want->magnitudes);
    EXPECT_EQ(got->counts, want->counts);
    EXPECT_EQ(got->directions, want->directions);
  }
  expectLabelsEqual(d->deepSky[0].names, z.deepSky[0].names);
  EXPECT_EQ(d->deepSky[0].directions, z.deepSky[0].directions);
  EXPECT_EQ(d->deepSky[0].halos.major, z.deepSky[0].halos.major);
  EXPECT_EQ(d->deepSky[0].halos.dec, z.deepSky[0].halos.dec);
  // A group the fixture never filled comes back empty rather than as an error.
  EXPECT_EQ(d->deepSky[5].size(), 0u);
  ASSERT_EQ(d->traces.size(), 2u);
  EXPECT_EQ(d->traces[0].kind, 1);
  EXPECT_TRUE(d->traces[0].vertices.empty());
  EXPECT_EQ(d->traces[1].vertices, z.traces[1].vertices);
  expectLabelsEqual(d->clusters.names, z.clusters.names);
  EXPECT_EQ(d->clusters.diameter, z.clusters.diameter);
  EXPECT_EQ(d->tile.vertices, z.tile.vertices);
  EXPECT_EQ(d->tile.picture, 7);

  // Label records: 0 glyphs take 12 bytes, 3 glyphs 12, 5 bytes of "Deneb" 16.
  std::size_t first = target(blob, kStars, kNames + kNamesRecords);
  EXPECT_EQ(u32(blob, first), 0u);
  EXPECT_EQ(u32(blob, first + 12), 3u);
  EXPECT_EQ(u32(blob, first + 24), 5u);

  // The program's loader accepts it and relocates the star arrays in place.
  auto loaded = ZoneBlob::fromBytes(blob.data(), blob.size(), 0);
  ASSERT_TRUE(loaded);
  const uint8_t* stars = loaded->subHeader(kStars);
  const float* directions;
  // After loading, the field holds a real pointer instead of an offset, so a whole pointer's width
  // is read. Index 3 is the x of the second star, as directions take three floats each.
  std::memcpy(&directions, stars + kStarPoints + kPointsFields.directions, sizeof directions);
  EXPECT_EQ(directions[3], z.stars.directions[3]);
  EXPECT_EQ(loaded->faceTileTextureName(), -1);
}

TEST(ZoneBlob, DamagedBlobsAreRefused) {
  struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const std::size_t points = kStarPoints;
  // Each entry spoils one thing in a good blob and finds its place through the blob's own offsets.
  // Some values miss by very little: 11 colour bytes where three stars need 12, or 4 in the last
  // table entry (byte 30, two bytes an entry) for a list of 3. The decreasing table gets 3 in
  // entry 1, which the list allows, but entry 2 is still 1.
  const std::vector<Damage> damages = {
      {"sub-header beyond the blob", [](auto& b) { put32(b, 8 * kGalaxies, uint32_t(b.size())); }},
      {"misaligned sub-header", [](auto& b) { put32(b, 8 * kNebulaTraces, sub(b, kNebulaTraces) + 4); }},
      {"overlapping sub-headers", [](auto& b) { put32(b, 8 * kOpenClusters, sub(b, kGalaxies) + 8); }},
      {"star count beyond the arrays",
       [&](auto& b) {
         // The three numbers agree with each other (100000 stars of 4 colour bytes make 400000),
         // so only a check against the blob's real size can refuse them.
         put32(b, sub(b, kStars) + points + kGroupCount, 100000);
         put32(b, sub(b, kStars) + points + kGroupColourBytes, 400000);
         put32(b, sub(b, kStars) + points + kGroupSizeCount, 100000);
       }},
      {"colour buffer too small", [&](auto& b) { put32(b, sub(b, kStars) + points + kGroupColourBytes, 11); }},
      {"star directions outside",
       [&](auto& b) { put32(b, sub(b, kStars) + points + kPointsFields.directions, uint32_t(b.size())); }},
      {"misaligned directions",
       [&](auto& b) {
         std::size_t f = sub(b, kStars) + points + kPointsFields.directions;
         // Two bytes further on, the array no longer starts on a multiple of four, as floats need.
         put32(b, f, u32(b, f) + 2);
       }},
      {"count table above its list", [&](auto& b) { b[target(b, kStars, points + kPointsFields.table) + 30] = 4; }},
      {"decreasing count table", [&](auto& b) { b[target(b, kStars, points + kPointsFields.table) + 2] = 3; }},
      {"label text beyond the blob",
       [](auto& b) { put32(b, target(b, kStars, kNames + kNamesRecords) + 12, 1u << 30); }},
      {"glyph outside the font", [](auto& b) { b[target(b, kStars, kNames + kNamesRecords) + 12 + 9] = 200; }},
      {"negative label count", [](auto& b) { put32(b, sub(b, kGalaxies) + kNames + kNamesCount, 0xFFFFFFFFu); }},
      {"halo table beyond its arrays",
       [](auto& b) { std::memset(b.data() + target(b, kGalaxies, kHaloTable), 0xFF, 32); }},
      {"outline vertices beyond the blob",
       [](auto& b) {
         // Low byte first, the two bytes make 0x7FFF, or 32767, where the fixture has two outline
         // vertices in all.
         b[target(b, kNebulaTraces, kTraceFirst) + 4] = 0xFF;
         b[target(b, kNebulaTraces, kTraceFirst) + 5] = 0x7F;
       }},
      {"negative outline count", [](auto& b) { put32(b, sub(b, kNebulaTraces) + kTraceCount, 0x80000000u); }},
      {"cluster count beyond the arrays", [](auto& b) { put32(b, sub(b, kGalaxiesClusters) + kClusterCount, 5000); }},
      {"non-finite direction",
       [&](auto& b) {
         // NaN makes ordinary comparisons false, so a test such as "greater than the limit" would
         // let it through; the decoder has to look for it expressly.
         float nan = std::nanf("");
         std::memcpy(b.data() + target(b, kStars, points + kPointsFields.directions), &nan, 4);
       }},
      {"blob shorter than its header", [](auto& b) { b.resize(40); }},
  };
  const std::vector<uint8_t> good = encodeZoneBlob(fixture());
  // The undamaged blob must decode, or the refusals below would prove nothing about the damage.
  ASSERT_TRUE(decodeZoneBlob(good));
  for (const Damage& d : damages) {
    // Damage goes into a fresh copy, so one case cannot hide or cause the failure of the next.
    std::vector<uint8_t> bad = good;
    d.apply(bad);
    std::string error;
    EXPECT_FALSE(decodeZoneBlob(bad, &error)) << d.name;
    EXPECT_FALSE(error.empty()) << d.name;
    // The program's loader refuses it too, before relocating anything.
    EXPECT_FALSE(ZoneBlob::fromBytes(bad.data(), bad.size(), 3)) << d.name;
  }
}

TEST(ZoneBlob, MagnitudeIndicesAndCountTables) {
  struct Case {
    float magnitude;
    uint8_t index;
  };
  // The index has 16 steps to a magnitude and is held within a byte: 8 gives 128, 16 would give
  // 256 and stops at 255, and negative magnitudes and NaN give 0.
  for (Case c : {Case{-1.46f, 0}, {0.0f, 0}, {1.0f, 16}, {8.0f, 128}, {16.0f, 255}, {20.0f, 255}, {std::nanf(""), 0}})
    EXPECT_EQ(magnitudeIndex(c.magnitude), c.index) << c.magnitude;
  // An entry is a number of objects from the front of the list, which therefore runs from bright
  // to faint. Limit 3 takes in both stars of magnitude 3, giving 5, and 9.5 is first counted at
  // limit 10, in entry 9.
  const float sorted[] = {-1.4f, 1.0f, 1.2f, 3.0f, 3.0f, 9.5f, 16.0f};
  ZoneCountTable t = zoneCountTable(sorted);
  EXPECT_EQ(t[0], 2);  // limit 1 draws up to magnitude 1 included
  EXPECT_EQ(t[1], 3);
  EXPECT_EQ(t[2], 5);
  EXPECT_EQ(t[8], 5);
  EXPECT_EQ(t[9], 6);
  EXPECT_EQ(t[15], 7);
}

// A sky small enough to count by hand: four stars whose magnitudes decide the level they first
// appear on, one galaxy and one long outline. The counts in the level test rest on these values,
// so change both together.
ZoneObjects smallSky() {
  ZoneObjects o;
  auto star = [&](double ra, double dec, float mag, bool isDouble, const std::string& name) {
    ZoneStar s;
    std::vector<float> d = dir(ra, dec);
    std::copy(d.begin(), d.end(), s.direction);
    s.magnitude = mag;
    s.rgb[0] = 255, s.rgb[1] = 128, s.rgb[2] = 0;
    s.isDouble = isDouble;
    s.label = zoneLabelGlyphs(name);
    o.stars.push_back(s);
  };
  star(101.29, -16.72, -1.46f, true, "Sirius");
  star(88.79, 7.41, 0.42f, false, "Betelgeuse");
  // Lies close to Sirius but is much fainter, so the two can meet in one face and test the order
  // by brightness. Magnitude 8.5 keeps it out of level 0, and the 11.0 star below is missing from
  // level 1 as well.
  star(101.0, -16.0, 8.5f, false, "");
  star(300.0, 80.0, 11.0f, false, "");
  ZoneDeepSkyObject m31;
  m31.slot = kGalaxies;
  std::vector<float> d = dir(10.68, 41.27);
  std::copy(d.begin(), d.end(), m31.direction);
  m31.magnitude = 3.4f;
  // The position is given twice, as a unit vector above and in degrees here, and the two must
  // agree. The axes are in radians.
  m31.majorRad = 0.05f, m31.minorRad = 0.016f, m31.positionAngle = 35, m31.raDeg = 10.68f, m31.decDeg = 41.27f;
  m31.label = zoneLabelGlyphs("M 31");
  o.deepSky.push_back(m31);
  // An outline along the equator across many faces.
  ZoneOutline line;
  // Steps of 2 degrees from 0 to 100 give 51 vertices, hence 50 segments.
  for (int ra = 0; ra <= 100; ra += 2) {
    std::vector<float> v = dir(ra, 0.5);
    line.vertices.push_back({v[0], v[1], v[2]});
  }
  o.outlines.push_back(line);
  return o;
}

TEST(ZoneBlob, LevelsHoldEachObjectInItsFace) {
  const ZoneObjects sky = smallSky();
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    std::vector<ZoneContents> faces;
    ASSERT_TRUE(buildLevel(sky, level, faces));
    ASSERT_EQ(int(faces.size()), SkyZones::facesCount(level));
    std::size_t stars = 0, segments = 0;
    for (int f = 0; f < int(faces.size()); ++f) {
      const ZoneContents& z = faces[f];
      stars += z.stars.size();
      // Directions are packed three floats to a star, and each star must be in the face that the
      // sky map's own lookup gives for it.
      for (std::size_t i = 0; i < z.stars.directions.size(); i += 3) {
        const float* p = &z.stars.directions[i];
        EXPECT_EQ(SkyZones::faceForDirection(level, p[0], p[1], p[2]), f);
      }
      for (const ZoneTrace& t : z.traces) {
        ASSERT_GE(t.vertices.size(), 6u);
        // A line of n vertices has n - 1 segments. Where an outline is cut between faces, both
        // pieces need the shared vertex or a segment is lost: cut at one vertex, 20 and 30
        // segments still add up to 50.
        segments += t.vertices.size() / 3 - 1;
        EXPECT_EQ(SkyZones::faceForDirection(level, t.vertices[0], t.vertices[1], t.vertices[2]), f);
      }
      // The blob of every face survives the decoder and the loader.
      std::vector<uint8_t> blob = encodeZoneBlob(z);
      EXPECT_TRUE(decodeZoneBlob(blob));
      EXPECT_TRUE(ZoneBlob::fromBytes(blob.data(), blob.size(), f));
    }
    // Coarse levels keep only what wide fields show; every segment drawn once.
    EXPECT_EQ(stars, level == 0 ? 2u : level == 1 ? 3u : 4u) << level;
    EXPECT_EQ(segments, 50u) << level;

    // Face numbers depend on the level, so the face is looked up again each time; the lookup takes
    // radians.
    int sirius = SkyZones::faceForRaDec(level, 101.29 * std::numbers::pi / 180, -16.72 * std::numbers::pi / 180);
    const ZoneContents& z = faces[sirius];
    ASSERT_GE(z.stars.size(), 1u);
    EXPECT_EQ(z.stars.magnitudes[0], 0);  // brightest first
    // Sirius is the sky's one double star, and it is listed here as well as among the stars.
    EXPECT_EQ(z.doubles.size(), 1u);
    ASSERT_FALSE(z.starNames.labels.empty());
    EXPECT_EQ(z.starNames.labels[0].glyphs, glyphIndicesFor("Sirius"));
    EXPECT_GE(z.stars.counts[0], 1);
    // The last entry reaches magnitude 16, beyond the faintest star here, so it must count the
    // face's whole list.
    EXPECT_EQ(z.stars.counts[15], z.stars.size());
    int m31 = SkyZones::faceForRaDec(level, 10.68 * std::numbers::pi / 180, 41.27 * std::numbers::pi / 180);
    EXPECT_EQ(faces[m31].deepSky[0].size(), 1u);
    // Magnitude 3.4 is past limit 3 (entry 2) and within limit 4 (entry 3).
    EXPECT_EQ(faces[m31].deepSky[0].counts[3], 1);
    EXPECT_EQ(faces[m31].deepSky[0].counts[2], 0);
    EXPECT_EQ(faces[m31].deepSky[0].halos.major.size(), 1u);
  }
}

TEST(ZoneBlob, NebulaOutlineFiles) {
  velmora::testing::TemporaryFolder folder("zoneblob");
  const std::string path = folder.file("outlines.dat");
  {
    // The inner block closes the stream, which writes out the text before the reader opens the
    // file.
    std::ofstream f(path);
    f << "05.0 +02.0 start  LBN 1\n05.1 +02.1 vertex\n05.2 +01.9 end\n"
         "06.0 -10.0 start NGC 2\n06.1 -10.0 end\n";
  }
  std::vector<ZoneOutline> out;
  ASSERT_TRUE(readNebulaOutlines(path, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].vertices.size(), 4u);  // closed on its first vertex
  EXPECT_EQ(out[0].vertices.front(), out[0].vertices.back());
  EXPECT_EQ(out[1].vertices.size(), 2u);  // two points make a line, not a shape
  // A vertex before any start, 25 in the first column, 95 in the second and a missing number: each
  // makes the whole read fail.
  for (const char* bad : {"05.0 +02.0 vertex\n", "25.0 +02.0 start\n", "05.0 +95.0 start\n", "05.0 start\n"}) {
    // The unnamed stream empties the file, writes the line and closes at the end of this
    // statement, so the reader sees just this text.
    std::ofstream(path) << bad;
    std::vector<ZoneOutline> o;
    EXPECT_FALSE(readNebulaOutlines(path, o)) << bad;
  }
  std::vector<ZoneOutline> none;
  EXPECT_FALSE(readNebulaOutlines(path + ".missing", none));
}

}  // namespace
}  // namespace velmora::bundlegen
