// The bundle's zone files, read as the program reads them: every face of every level
// loads and decodes, and known objects sit in the face that contains them with the
// magnitude index and colour of their catalogue record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>

#include "ToolsTestSupport.h"
#include "formats/GlyphTable.h"
#include "formats/RecordFile.h"
#include "formats/SkyZones.h"
#include "formats/StarRecords.h"
#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"
#include "zones/ZoneWriter.h"

namespace velmora {
namespace {

using bundlegen::kBundle;

std::string levelPath(int level) { return kBundle + "/zoneData" + std::to_string(level) + ".bin"; }

// Opens the level's file afresh on each call, so the result depends on nothing left over from an
// earlier face. The face's offset and length come from the opened ZoneFile, which is why open()
// precedes the range read. A face counts as decoded only if loadZone accepts it as well as
// decodeZoneBlob; otherwise the result is nullopt.
std::optional<ZoneContents> decodeFace(int level, int face) {
  ZoneFile file;
  if (!file.open(levelPath(level), SkyZones::facesCount(level))) return std::nullopt;
  auto bytes = readFileRange(levelPath(level), file.catalogueDataPointer(face), file.catalogueDataLength(face));
  if (!bytes || !file.loadZone(face)) return std::nullopt;
  return decodeZoneBlob(*bytes);
}

// The star records of the given Hipparcos numbers, from one pass over the file.
std::map<uint32_t, StarRecord> starsWithHip(const std::set<uint32_t>& hips) {
  std::map<uint32_t, StarRecord> out;
  auto bytes = readWholeFile(kBundle + "/stars_search.bin", 1u << 30);
  if (!bytes) return out;
  // A partial record at the end of the file is ignored, and the scan stops early once as many
  // stars are found as were asked for. Numbers not found are simply absent from the map, so
  // callers check before using at().
  for (std::size_t at = 0; at + StarRecord::kSize <= bytes->size() && out.size() < hips.size();
       at += StarRecord::kSize) {
    uint32_t hip;  // bytes 56..59 of a record
    // Reading the number straight from its offset spares a full decode of records nobody asked
    // for. memcpy is used because the byte buffer gives no alignment guarantee for a uint32_t.
    std::memcpy(&hip, bytes->data() + at + 56, 4);
    if (!hips.count(hip)) continue;
    auto r = StarRecord::decode(std::span(*bytes).subspan(at, StarRecord::kSize));
    // The decoded number must agree with the raw one, which ties the fixed offset 56 to the layout
    // that decode() uses.
    if (r && r->hip == hip) out.emplace(hip, *r);
  }
  return out;
}

// Index of the item of a direction list nearest to (ra, dec) degrees within 1
// arcsecond, or -1.
int find(const std::vector<float>& directions, double raDeg, double decDeg) {
  const double ra = raDeg * std::numbers::pi / 180, dec = decDeg * std::numbers::pi / 180;
  // Directions are unit vectors stored as three floats an item, so the sought position is turned
  // into the same form before comparing.
  const double x = std::cos(dec) * std::cos(ra), y = std::cos(dec) * std::sin(ra), z = std::sin(dec);
  for (std::size_t i = 0; i + 2 < directions.size(); i += 3) {
    double dx = directions[i] - x, dy = directions[i + 1] - y, dz = directions[i + 2] - z;
    // For such small angles the chord between unit vectors equals the angle in radians. One
    // arcsecond is about 4.85e-6, so 5e-6 is just over it. The scan returns the first item inside
    // that distance, and dividing by 3 turns the float offset into an item index.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < 5e-6) return int(i / 3);
  }
  return -1;
}

TEST(BundleZoneFiles, EveryFaceOfEveryLevelLoadsAndDecodes) {
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    const int faces = SkyZones::facesCount(level);
    ZoneFile file;
    ASSERT_TRUE(file.open(levelPath(level), faces)) << level;
    // The whole file is read once here and cut into faces below, instead of going back to disk for
    // each face as decodeFace does.
    auto bytes = readWholeFile(levelPath(level), 1u << 30);
    ASSERT_TRUE(bytes);
    std::size_t stars = 0;
    for (int f = 0; f < faces; ++f) {
      ASSERT_GT(file.catalogueDataLength(f), 0u) << level << " " << f;
      ASSERT_TRUE(file.loadZone(f)) << level << " " << f;
      std::string error;
      auto z =
          decodeZoneBlob(std::span(*bytes).subspan(file.catalogueDataPointer(f), file.catalogueDataLength(f)), &error);
      ASSERT_TRUE(z) << level << " " << f << ": " << error;
      stars += z->stars.size();
      // Glyph values are indices, so one at or above kGlyphCount would point past the end of a
      // table of that size, such as the advances used in the Andromeda test.
      for (const ZoneLabel& l : z->starNames.labels)
        for (uint8_t g : l.glyphs) ASSERT_LT(g, kGlyphCount);
    }
    // Stars are summed over the faces of one level, so a sparse face cannot fail the test but a
    // nearly empty level does.
    EXPECT_GT(stars, level == 0 ? 10000u : 100000u) << level;
  }
}

TEST(BundleZoneFiles, BrightStarsSitInTheirFaceWithTheirMagnitudeAndColour) {
  struct Known {
    uint32_t hip;
    const char* name;
  };
  const Known known[] = {{32349, "Sirius"}, {27989, "Betelgeuse"}, {91262, "Vega"}};
  std::map<uint32_t, StarRecord> records = starsWithHip({32349, 27989, 91262});
  for (Known k : known) {
    ASSERT_TRUE(records.count(k.hip)) << k.name;
    const StarRecord* record = &records.at(k.hip);
    for (int level = 0; level < SkyZones::kLevelCount; ++level) {
      const double d = std::numbers::pi / 180;
      // Catalogue positions are in degrees while faceForRaDec takes radians.
      int face = SkyZones::faceForRaDec(level, record->rightAscension * d, record->declination * d);
      auto z = decodeFace(level, face);
      ASSERT_TRUE(z) << k.name << " " << level;
      int i = find(z->stars.directions, record->rightAscension, record->declination);
      ASSERT_GE(i, 0) << k.name << " level " << level;
      EXPECT_EQ(z->stars.magnitudes[i], magnitudeIndex(record->magnitude)) << k.name;
      // starColor packs red, green and blue from the high byte down, and colours holds four bytes
      // a star. A value of 0xFF8040 must give 255, 128 and 64 at 4 * i, 4 * i + 1 and 4 * i + 2.
      EXPECT_EQ(z->stars.colours[4 * i], (record->starColor >> 16) & 0xFF) << k.name;
      EXPECT_EQ(z->stars.colours[4 * i + 1], (record->starColor >> 8) & 0xFF) << k.name;
      EXPECT_EQ(z->stars.colours[4 * i + 2], record->starColor & 0xFF) << k.name;
      // Drawn at a limit of 1 (brighter than magnitude 1) and among the first.
      EXPECT_LT(i, z->stars.counts[0]) << k.name;
      // Label anchors have the same three-float layout as star directions, so find() serves both,
      // and its result also indexes labels.
      int n = find(z->starNames.anchors, record->rightAscension, record->declination);
      ASSERT_GE(n, 0) << k.name;
      EXPECT_EQ(z->starNames.labels[n].glyphs, glyphIndicesFor(k.name));
    }
  }
  // Colours follow B-V: red Betelgeuse, blue-white Sirius.
  const StarRecord *betelgeuse = &records.at(27989), *sirius = &records.at(32349);
  // The margin of 60 out of 255 asks for a clearly red star, not one that is merely a shade warmer
  // than grey.
  EXPECT_GT((betelgeuse->starColor >> 16) & 0xFF, (betelgeuse->starColor & 0xFF) + 60);
  EXPECT_GE(sirius->starColor & 0xFF, (sirius->starColor >> 16) & 0xFF);
}

TEST(BundleZoneFiles, AndromedaGalaxyWithItsNameAndHalo) {
  const double ra = 10.6847, dec = 41.2690, d = std::numbers::pi / 180;
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    auto z = decodeFace(level, SkyZones::faceForRaDec(level, ra * d, dec * d));
    ASSERT_TRUE(z);
    const ZoneDeepSkyGroup& g = z->deepSky[0];  // galaxies
    const std::vector<float> mono =
        bundlegen::readGlyphAdvances(kBundle + "/fontAndaleMonoCharactersMap_dynamic.plist");
    ASSERT_EQ(mono.size(), std::size_t(kGlyphCount));
    bool named = false;
    for (std::size_t i = 0; i < g.names.labels.size(); ++i) {
      if (g.names.labels[i].glyphs != glyphIndicesFor("M 31")) continue;
      named = true;
      double x = g.names.anchors[3 * i], y = g.names.anchors[3 * i + 1];
      // Right ascension follows from x and y alone. atan2 gives -180 to 180 degrees, which needs
      // no wrapping for a value near 10.7.
      EXPECT_NEAR(std::atan2(y, x) / d, ra, 0.05);
      // Entry k of counts belongs to a magnitude limit of k + 1, as with counts[0] for the stars,
      // so index 4 is the limit of 5.
      EXPECT_LT(i, g.names.counts[4]);  // named from a magnitude limit of 5
      // Its width is what the label font advances over its glyphs.
      float width = 0;
      for (uint8_t c : g.names.labels[i].glyphs) width += mono[c];
      EXPECT_GT(width, 0);
      EXPECT_FLOAT_EQ(g.names.labels[i].width, width);
    }
    EXPECT_TRUE(named) << level;
    bool halo = false;
    // Halo positions are in degrees but the axes are in radians, so 1.0 * d stands for one degree,
    // about 0.01745. If several halos lie within 0.05 degrees, the last one decides the flag.
    for (std::size_t i = 0; i < g.halos.ra.size(); ++i)
      if (std::abs(g.halos.ra[i] - ra) < 0.05 && std::abs(g.halos.dec[i] - dec) < 0.05)
        halo = g.halos.major[i] > 1.0 * d && g.halos.minor[i] < g.halos.major[i];
    EXPECT_TRUE(halo) << level;
  }
}

}  // namespace
}  // namespace velmora
