#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ToolsTestSupport.h"
#include "formats/PvrTexture.h"
#include "platform/foundation/PropertyList.h"
#include "skytextures/MoonFeaturesWriter.h"
#include "skytextures/SkyTexturesWriter.h"

namespace velmora::bundlegen {
namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Moon map bright on one half: east longitudes (right half) or north latitudes (top half).
GreyMap halfMap(bool east) {
  GreyMap m;
  m.width = 360;
  m.height = 180;
  m.pixels.assign(360 * 180, 0);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 360; ++x) m.pixels[y * 360 + x] = (east ? x >= 180 : y < 90) ? 0.7f : 0.0f;
  return m;
}

uint8_t texel(const AlphaImage& img, double u, double v) {
  return img.pixels[size_t(v * img.height) * img.width + size_t(u * img.width)];
}

TEST(ThemeSkyTexturesTest, MoonTilesShowTheNearSideNorthUpEastTowardsGrowingU) {
  AlphaImage east = moonTile(halfMap(true), 0, 0, 0);
  ASSERT_EQ(east.width, uint32_t(kMoonTileSide));
  EXPECT_GT(texel(east, 0.75, 0.5), 200);  // the Moon's east limb: u grows with longitude
  EXPECT_EQ(texel(east, 0.25, 0.5), 0);
  AlphaImage north = moonTile(halfMap(false), 0, 0, 0);
  EXPECT_GT(texel(north, 0.5, 0.25), 200);  // texture row 0 is the north
  EXPECT_EQ(texel(north, 0.5, 0.75), 0);
  EXPECT_EQ(texel(north, 0.01, 0.01), 0);  // outside the disc: transparent

  // Level 1: tile (i, j) covers a quarter; row i runs east, column j runs north.
  AlphaImage northEast = moonTile(halfMap(true), 1, 1, 1);
  EXPECT_GT(texel(northEast, 0.3, 0.7), 200);
  AlphaImage west = moonTile(halfMap(true), 1, 0, 1);
  EXPECT_EQ(texel(west, 0.7, 0.7), 0);
  // A corner tile of level 4 lies wholly outside the disc.
  AlphaImage corner = moonTile(halfMap(true), 4, 0, 0);
  EXPECT_EQ(std::count(corner.pixels.begin(), corner.pixels.end(), 0), long(corner.pixels.size()));
}

TEST(ThemeSkyTexturesTest, GlowsFadeUpwardsAndTheTownGlowAlsoSideways) {
  AlphaImage circle = twilightCircle(), cylinder = twilightCylinder();
  EXPECT_GT(texel(circle, 0.5, 0.0), texel(circle, 0.5, 0.5));
  EXPECT_GT(texel(circle, 0.5, 0.5), texel(circle, 0.5, 0.98));
  EXPECT_GT(texel(circle, 0.5, 0.1), 2 * texel(circle, 0.1, 0.1));
  EXPECT_EQ(texel(cylinder, 0.1, 0.2), texel(cylinder, 0.9, 0.2));
  EXPECT_GT(texel(cylinder, 0.5, 0.0), texel(cylinder, 0.5, 0.6));
  auto shadow = moonShadowRgba(64);
  EXPECT_EQ(shadow[(32 * 64 + 32) * 4 + 3], 0);  // clear at the centre
  EXPECT_GT(shadow[(32 * 64 + 2) * 4 + 3], 60);  // darkest at the limb
  EXPECT_EQ(shadow[(0 * 64 + 0) * 4 + 3], 0);    // nothing beyond the disc
}

TEST(ThemeSkyTexturesTest, BundleTexturesDecodeWithTheirSizes) {
  int tiles = 0;
  char name[64];
  for (int level = 0; level < kMoonLevels; ++level)
    for (int i = 0; i < (1 << level); ++i)
      for (int j = 0; j < (1 << level); ++j) {
        std::snprintf(name, sizeof name, "moonExtract_%01d_%02d_%02d.pvr", level, i, j);
        auto bytes = fileBytes(kBundle + "/" + name);
        auto img = decodeAlphaPvr(bytes);
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img->width, uint32_t(kMoonTileSide));
        EXPECT_EQ(img->height, uint32_t(kMoonTileSide));
        ++tiles;
      }
  EXPECT_EQ(tiles, 341);
  auto whole = decodeAlphaPvr(fileBytes(kBundle + "/moonExtract_0_00_00.pvr"));
  ASSERT_TRUE(whole);
  EXPECT_GT(texel(*whole, 0.5, 0.5), 40);
  for (const char* glow : {"twilightCircle.pvr", "twilightCylinder.pvr"}) {
    auto img = decodeAlphaPvr(fileBytes(kBundle + "/" + glow));
    ASSERT_TRUE(img) << glow;
    EXPECT_EQ(img->width, 64u);
    EXPECT_EQ(img->height, 64u);
  }
  struct Png {
    const char* name;
    int width, height;
  } pngs[] = {{"milkywayTexturePhoto.png", 1024, 512}, {"moonShadowLarge_0011.png", 128, 128}};
  for (const Png& p : pngs) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((kBundle + "/" + p.name).c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << p.name;
    EXPECT_EQ(cairo_image_surface_get_width(s), p.width);
    EXPECT_EQ(cairo_image_surface_get_height(s), p.height);
    cairo_surface_destroy(s);
  }
}

// Galactic latitude (degrees) of a J2000 unit vector.
double galacticLatitude(const float* p) {
  return std::asin(-0.8676661490 * p[0] - 0.1980763734 * p[1] + 0.4559837762 * p[2]) * 180 / M_PI;
}

TEST(ThemeSkyTexturesTest, MilkyWayBandAndOutlineFollowTheGalacticPlane) {
  GreyMap band;
  ASSERT_TRUE(loadGreyPng(kBundle + "/milkywayTexturePhoto.png", band));
  // The mesh's v = 0.5946 is b = 0; v = 0.1038 is b = -45 degrees.
  auto rowMean = [&](double v) {
    double sum = 0;
    for (int x = 0; x < band.width; ++x) sum += band.pixels[size_t(v * band.height) * band.width + x];
    return sum / band.width;
  };
  EXPECT_GT(rowMean(0.5946), 3 * rowMean(0.1038));
  // u = 0.5 is l = 30 degrees, u = 0.4167 the galactic centre, u = 0.9167 the anticentre.
  EXPECT_GT(band.sample(0.4167 * band.width, 0.5946 * band.height),
            band.sample(0.9167 * band.width, 0.5946 * band.height));

  for (int level = 0; level < 3; ++level) {
    auto bytes = fileBytes(kBundle + "/MilkywayVertices_level" + std::to_string(level) + ".bin");
    ASSERT_EQ(bytes.size() % 12, 0u);
    size_t n = bytes.size() / 12;
    EXPECT_GT(n, 500u) << level;
    std::vector<float> p(n * 3);
    std::memcpy(p.data(), bytes.data(), bytes.size());
    size_t nearPlane = 0;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(std::hypot(p[3 * i], p[3 * i + 1], p[3 * i + 2]), 1.0, 1e-5);
      nearPlane += std::fabs(galacticLatitude(&p[3 * i])) < 35;
    }
    EXPECT_GT(nearPlane, n * 85 / 100) << level;
    EXPECT_EQ(fileBytes(kBundle + "/MilkywayVertices@2x_level" + std::to_string(level) + ".bin"), bytes);
  }
}

}  // namespace
}  // namespace velmora::bundlegen

namespace velmora::bundlegen {
namespace {

LunarFeature feature(const char* name, int kind, float lat, float lon, float diameter) {
  LunarFeature f;
  f.record.name = name;
  f.record.kind = uint8_t(kind);
  f.record.latitude = lat;
  f.record.longitude = lon;
  f.record.diameter = diameter;
  f.record.hiddenFace = std::fabs(lon) > 90;
  return f;
}

TEST(ThemeMoonFeaturesTest, LabelRecordsAndGroupsFollowTheirLayout) {
  GlyphAdvances advances{};
  advances.fill(2.0f);
  auto record = labelRecord("Tycho", advances);
  ASSERT_EQ(record.size(), 16u);  // 9 + 5 bytes, padded to a multiple of 4
  uint32_t count;
  float width;
  std::memcpy(&count, record.data(), 4);
  std::memcpy(&width, record.data() + 4, 4);
  EXPECT_EQ(count, 5u);
  EXPECT_FLOAT_EQ(width, 10.0f);
  EXPECT_EQ(record[8], 0);
  EXPECT_EQ(record[9], 'T' - 0x20);
  EXPECT_EQ(labelRecord("Mare", advances).size(), 16u);  // 9 + 4 = 13 -> 16
  EXPECT_EQ(labelRecord("Sinus Iridum", advances).size(), 24u);

  using K = LunarFeatureRecord;
  auto groups = moonFeatureGroups({feature("Small", K::kCrater, 1, 2, 10), feature("Far", K::kCrater, 0, 120, 500),
                                   feature("Big", K::kCrater, -43, -11, 85), feature("Imbrium", K::kSea, 33, -16, 1100),
                                   feature("Apenninus", K::kMountain, 19, -3, 600)},
                                  advances);
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_EQ(groups[0].features.size(), 2u);  // the far side is never on the disc
  EXPECT_EQ(groups[0].features[0].record.name, "Big");
  EXPECT_EQ(groups[0].displayedPerLevel[4], 2);
  EXPECT_EQ(groups[1].features.at(0).record.name, "Imbrium");
  EXPECT_EQ(groups[2].features.at(0).record.name, "Apenninus");
  EXPECT_EQ(groups[2].displayedPerLevel[0], 0);
}

// Names 10 glyphs of 10 units long (98 points for a sea, 70 for a crater). Two seas 30
// degrees apart one above the other would clear each other on a small disc, but the disc
// turns on the screen, so the smaller one waits for the level where the two fit side by
// side (a 600-point disc); a sea far south and a crater far west are named from the first
// level on, ahead of the larger sea in their lists; nothing is named at level 0.
TEST(ThemeMoonFeaturesTest, LevelsNameOnlyWhatTheirSmallestDiscHoldsApart) {
  GlyphAdvances advances{};
  advances.fill(10.0f);
  using K = LunarFeatureRecord;
  auto groups =
      moonFeatureGroups({feature("Mare Alpha", K::kSea, 0, 0, 1000), feature("Mare Betaa", K::kSea, 30, 0, 900),
                         feature("Mare Gamma", K::kSea, -60, 0, 500), feature("Crater Big", K::kCrater, 0, -70, 200),
                         feature("Crater Tin", K::kCrater, 2, 1, 150)},
                        advances);
  ASSERT_EQ(groups.size(), 3u);
  auto names = [](const MoonFeatureGroup& g) {
    std::vector<std::string> out;
    for (const LunarFeature& f : g.features) out.push_back(f.record.name);
    return out;
  };
  EXPECT_EQ(names(groups[1]), (std::vector<std::string>{"Mare Alpha", "Mare Gamma", "Mare Betaa"}));
  EXPECT_EQ(groups[1].displayedPerLevel, (std::array<int32_t, 5>{0, 2, 3, 3, 3}));
  // The small crater sits on the largest sea: its name never clears the sea's.
  EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"Crater Big", "Crater Tin"}));
  EXPECT_EQ(groups[0].displayedPerLevel, (std::array<int32_t, 5>{0, 1, 1, 1, 1}));
  EXPECT_EQ(groups[2].displayedPerLevel, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST(ThemeMoonFeaturesTest, BundleFeatureListsAreConsistent) {
  for (const char* file : {"cratersGraphicsData.xml", "seasGraphicsData.xml", "otherMoonElementsGraphicsData.xml"}) {
    SCOPED_TRACE(file);
    auto list = readPropertyListFile(kBundle + "/" + file);
    ASSERT_TRUE(list.ok());
    const Value& d = list.value();
    int64_t n = d["nbObjects"].toInteger();
    ASSERT_GT(n, 5);
    EXPECT_EQ(int64_t(d["Latitude"].data().size()), 4 * n);
    EXPECT_EQ(int64_t(d["Longitude"].data().size()), 4 * n);
    if (std::string(file) == "cratersGraphicsData.xml") {
      EXPECT_EQ(int64_t(d["Radius"].data().size()), 4 * n);
    }
    const auto& labels = d["labelsData"].data();
    size_t offset = 0;
    for (int64_t k = 0; k < n; ++k) {
      ASSERT_LE(offset + 9, labels.size());
      uint32_t c;
      float width;
      std::memcpy(&c, &labels[offset], 4);
      std::memcpy(&width, &labels[offset + 4], 4);
      ASSERT_GT(c, 0u);
      EXPECT_GT(width, 2.0f * c);
      for (uint32_t g = 0; g < c; ++g) EXPECT_LT(labels[offset + 9 + g], 128);
      offset += (9 + c + 3) / 4 * 4;
    }
    EXPECT_EQ(offset, labels.size());
    const auto& perLevel = d["nbDisplayedObjectsPerLevel"].data();
    ASSERT_EQ(perLevel.size(), 20u);
    int32_t previous = 0;
    for (int l = 0; l < 5; ++l) {
      int32_t shown;
      std::memcpy(&shown, &perLevel[4 * l], 4);
      if (l == 0) {
        EXPECT_EQ(shown, 0) << "a disc too small for names";
      }
      EXPECT_GE(shown, previous);
      EXPECT_LE(shown, n);
      previous = shown;
    }
    EXPECT_GT(previous, 0);
  }
}

}  // namespace
}  // namespace velmora::bundlegen

namespace velmora::bundlegen {
namespace {

TEST(ThemeMoonFeaturesTest, LabelWidthsAgreeWithTheBundleFontAndTheMeasuredFace) {
  auto fromFont = characterMapAdvances(kBundle + "/fontArialCharactersMap_dynamic.plist");
  ASSERT_TRUE(fromFont);
  GlyphAdvances measured = sansGlyphAdvances();
  for (char c : std::string("AMWmiy .0")) {
    int g = c - 0x20;
    EXPECT_GT((*fromFont)[g], 0.0f) << c;
    EXPECT_NEAR((*fromFont)[g], measured[g], 0.1f * measured[g] + 0.2f) << c;
  }
  EXPECT_FALSE(characterMapAdvances(kBundle + "/no-such-map.plist"));
}

}  // namespace
}  // namespace velmora::bundlegen
