// The sky map's images in the generated bundle: every name the layers ask for is there,
// decodes at its size, and has the shape and orientation its layer relies on once the
// texture cache has loaded it (alpha PNGs reach GL with their rows reversed, PVR rows in
// file order, RGBA PNGs top row first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "ToolsTestSupport.h"
#include "art/ArtCanvas.h"
#include "art/ArtTable.h"
#include "art/ArtWriter.h"
#include "art/HorizonArt.h"
#include "formats/PvrTexture.h"
#include "platform/graphics/Image.h"
#include "support/TemporaryFolder.h"

namespace velmora::bundlegen {
namespace {

// An alpha texture as GL receives it: texture row t, column x (the loader's rows).
struct AlphaTexture {
  int width = 0, height = 0;
  std::vector<uint8_t> texels;
  int at(int x, int t) const { return texels[std::size_t(t) * width + x]; }
  // Opaque texels (alpha >= 128) of column x.
  int opaqueInColumn(int x) const {
    int n = 0;
    for (int t = 0; t < height; ++t) n += at(x, t) >= 128;
    return n;
  }
};

// What the cache's alpha loader makes of a PNG: the red byte of the premultiplied pixel,
// the picture's last row first.
AlphaTexture alphaTextureOfPng(const std::string& name) {
  auto image = graphics::Image::load(kBundle + "/" + name);
  AlphaTexture t;
  if (!image) return t;
  t.width = image->pixelWidth();
  t.height = image->pixelHeight();
  for (int row = t.height - 1; row >= 0; --row)
    for (int x = 0; x < t.width; ++x) t.texels.push_back(uint8_t((image->row(row)[x] >> 16) & 0xFF));
  return t;
}

AlphaTexture alphaTextureOfPvr(const std::string& name) {
  auto image = decodeAlphaPvr(readBytes(kBundle + "/" + name));
  if (!image) return {};
  return {int(image->width), int(image->height), image->pixels};
}

std::string loaderWord(ArtLoader l) {
  switch (l) {
    case ArtLoader::Picture: return "picture";
    case ArtLoader::TintedPicture: return "tinted";
    case ArtLoader::Mask: return "mask";
    case ArtLoader::MaskPvr: return "pvr";
  }
  return "";
}

TEST(ArtTable, HoldsExactlyTheLayersImageNamesWithTheirLoaders) {
  std::ifstream list(std::string(VELMORA_TEST_DATA_DIR) + "/art/mapImageNames.txt");
  ASSERT_TRUE(list.good());
  std::map<std::string, std::string> wanted;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, loader;
    fields >> name >> loader;
    EXPECT_TRUE(wanted.emplace(name, loader).second) << "listed twice: " << name;
  }
  std::set<std::string> inTable;
  for (const auto& e : artTable()) {
    EXPECT_TRUE(inTable.insert(e.name).second) << "twice in the table: " << e.name;
    auto it = wanted.find(e.name);
    if (it == wanted.end()) {
      ADD_FAILURE() << "not an image the layers load: " << e.name;
      continue;
    }
    EXPECT_EQ(it->second, loaderWord(e.loader)) << e.name;
  }
  for (const auto& [name, loader] : wanted) EXPECT_TRUE(inTable.count(name)) << "missing from the table: " << name;
  EXPECT_EQ(artEntryNamed("countrySide2048.pvr")->height, 256);
  EXPECT_EQ(artEntryNamed("nothing.png"), nullptr);
}

TEST(ArtTable, SaturnPictureNumbersFollowTheRingTilt) {
  const std::pair<int, const char*> cases[] = {
      {0, "saturnOppositions_0000.png"}, {14, "saturnOppositions_0014.png"}, {29, "saturnOppositions_0029.png"}};
  for (const auto& [n, name] : cases) EXPECT_EQ(saturnPictureName(n), name);
  // The layer picks round(-tilt / 2) + 14: tilt 0 is picture 14, +28 picture 0, -30 picture 29.
  EXPECT_DOUBLE_EQ(saturnPictureTiltDegrees(14), 0);
  EXPECT_DOUBLE_EQ(saturnPictureTiltDegrees(0), 28);
  EXPECT_DOUBLE_EQ(saturnPictureTiltDegrees(29), -30);
}

TEST(ArtBundle, EveryImageDecodesAtItsSizeAndTintedOnesAreWhite) {
  for (const auto& e : artTable()) {
    SCOPED_TRACE(e.name);
    if (e.loader == ArtLoader::MaskPvr) {
      auto t = alphaTextureOfPvr(e.name);
      ASSERT_EQ(t.width, e.width);
      ASSERT_EQ(t.height, e.height);
      continue;
    }
    auto image = graphics::Image::load(kBundle + "/" + e.name);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), e.width);
    ASSERT_EQ(image->pixelHeight(), e.height);
    int opaque = 0, clear = 0, coloured = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        auto p = image->pixel(x, y);
        opaque += p.a >= 250;
        clear += p.a == 0;
        if (p.a > 0 && (p.r < 254 || p.g < 254 || p.b < 254)) ++coloured;
      }
    if (isTinted(e.loader)) {
      // The layer's colour multiplies white; the alpha loader reads the red byte.
      EXPECT_EQ(coloured, 0);
      EXPECT_GT(opaque, 0);
      EXPECT_GT(clear, 0);
    } else if (e.name != "testTite.png") {
      // A body on a transparent square: opaque in the middle, clear in the corners.
      EXPECT_EQ(image->pixel(e.width / 2, e.height / 2).a, 255);
      EXPECT_EQ(image->pixel(0, 0).a, 0);
      EXPECT_EQ(image->pixel(e.width - 1, e.height - 1).a, 0);
      EXPECT_GT(coloured, opaque / 2);
    }
  }
}

TEST(ArtBundle, GroundCoversEverythingBelowTheHorizonAfterTheAlphaLoader) {
  auto t = alphaTextureOfPng("groundTexture.png");
  ASSERT_EQ(t.width, 512);
  // The ground mesh's rings below and on the horizon use v = 0.9714 to 0.9988; its top
  // ring, 1.7 degrees up, v = 0.05. The sky map draws the band just below the horizon
  // plain black on the strength of these rows being opaque.
  int horizon = int(0.9714 * t.height), top = int(0.05 * t.height);
  int opaqueBelow = 0, clearAbove = 0;
  for (int x = 0; x < t.width; ++x) {
    for (int row = horizon; row < t.height; ++row) opaqueBelow += t.at(x, row) == 255;
    clearAbove += t.at(x, top) == 0;
  }
  EXPECT_EQ(opaqueBelow, t.width * (t.height - horizon));
  EXPECT_EQ(clearAbove, t.width);
}

TEST(ArtBundle, PanoramasStandOnTheHorizonAndWrapAround) {
  for (const auto& name : horizonPanoramaNames()) {
    SCOPED_TRACE(name);
    auto big = alphaTextureOfPvr(name + "2048.pvr");
    auto small = alphaTextureOfPvr(name + "1024.pvr");
    ASSERT_EQ(big.width, 2048);
    ASSERT_EQ(small.width, 1024);
    double meanBig = 0, meanSmall = 0;
    for (int x = 0; x < big.width; ++x) {
      ASSERT_EQ(big.at(x, 0), 255) << "horizon row open at column " << x;
      ASSERT_EQ(big.at(x, big.height - 1), 0) << "landscape cut by the top at column " << x;
      meanBig += big.opaqueInColumn(x);
    }
    for (int x = 0; x < small.width; ++x) {
      ASSERT_EQ(small.at(x, 0), 255);
      meanSmall += small.opaqueInColumn(x);
    }
    meanBig /= big.width;
    meanSmall /= small.width;
    // Both sizes show the same landscape: heights in texels halve.
    EXPECT_NEAR(meanSmall * 2, meanBig, 2.0);
    // Row 0 (texture v = 0) is the horizon: the landscape fills the lower rows.
    EXPECT_GT(meanBig, 4);
    EXPECT_LT(meanBig, big.height / 2);
    // Shapes standing on one another join without a seam: no row holds a run of
    // texels that let the sky through between opaque ones above and below (shapes
    // that nearly touch leave a few such texels; a seam runs along a whole edge).
    int longestSeam = 0;
    for (int t = 1; t + 1 < big.height; ++t)
      for (int x = 0, run = 0; x < big.width; ++x) {
        bool seam = big.at(x, t - 1) >= 250 && big.at(x, t + 1) >= 250 && big.at(x, t) < 250;
        run = seam ? run + 1 : 0;
        longestSeam = std::max(longestSeam, run);
      }
    EXPECT_LT(longestSeam, 16);
    // The last column meets the first.
    EXPECT_NEAR(big.opaqueInColumn(0), big.opaqueInColumn(big.width - 1), 12);
  }
}

TEST(ArtBundle, SaturnRingsOpenWithTheTilt) {
  // Ring pixels: opaque pixels outside the globe's columns.
  auto ringArea = [](int n) {
    auto image = graphics::Image::load(kBundle + "/" + saturnPictureName(n));
    int area = 0;
    if (!image) return -1;
    int globeHalfWidth = int(0.7 * image->pixelHeight() / 2) + 2;
    for (int y = 0; y < image->pixelHeight(); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x)
        if (std::abs(x - image->pixelWidth() / 2) > globeHalfWidth && image->pixel(x, y).a > 128) ++area;
    return area;
  };
  int edgeOn = ringArea(14), half = ringArea(7), open = ringArea(0), openSouth = ringArea(28);
  EXPECT_GT(edgeOn, 0);  // a thin line even edge-on
  EXPECT_LT(edgeOn * 4, half);
  EXPECT_LT(half, open);
  EXPECT_NEAR(open, openSouth, open / 20);  // +28 and -28 degrees open the rings alike
}

TEST(ArtBundle, ArrowHeadAtTheLeftEdgeAndCometTailAwayFromTheCentre) {
  // Flat sprites reach the screen with the alpha loader's row order; columns are unchanged.
  auto arrow = alphaTextureOfPng("finderArrowTexture.png");
  ASSERT_EQ(arrow.width, 128);
  int head = arrow.opaqueInColumn(arrow.width * 35 / 100), shaft = arrow.opaqueInColumn(arrow.width * 65 / 100);
  EXPECT_GT(head, 2 * shaft);
  EXPECT_GT(head, arrow.height / 2);
  EXPECT_GT(shaft, 0);
  // The comet layer turns the picture's +x axis away from the Sun: the tail lies right of
  // the centre, where the coma (the comet's place) is brightest.
  auto comet = alphaTextureOfPng("cometForMap.png");
  ASSERT_EQ(comet.width, 128);
  long left = 0, right = 0;
  for (int t = 0; t < comet.height; ++t)
    for (int x = 0; x < comet.width; ++x) (x < comet.width / 2 ? left : right) += comet.at(x, t);
  EXPECT_GT(right, 2 * left);
  EXPECT_EQ(comet.at(64, 64), 255);
}

TEST(ArtBundle, EclipticDashRunsAlongTheBandsLowerEdge) {
  // RGBA textures keep the picture's first row as texture row 0 (v = 0), which the band
  // lays on the ecliptic; u = 0 at every 15 degrees, u = 1 half-way between.
  auto image = graphics::Image::load(kBundle + "/equatorDash.png");
  ASSERT_TRUE(image);
  int w = image->pixelWidth(), h = image->pixelHeight();
  const struct {
    int x, row, alpha;
  } cases[] = {{0, 0, 255}, {w / 4, 1, 255}, {w - 1, 0, 0}, {0, h - 1, 0}, {w / 4, h / 2, 0}};
  for (const auto& c : cases) EXPECT_EQ(image->pixel(c.x, c.row).a, c.alpha) << c.x << "," << c.row;
}

TEST(ArtWriter, MissingSurfaceMapsFailTheGeneration) {
  velmora::testing::TemporaryFolder folder("art");
  const std::string& dir = folder.path();
  ArtInputs in{"/nonexistent/textures", VELMORA_ART_FONT};
  EXPECT_FALSE(writeArt(in, dir));
  ArtInputs noFont{"/nonexistent/textures", "/nonexistent/font.ttf"};
  EXPECT_FALSE(writeArt(noFont, dir));
  EXPECT_FALSE(verifyArt(dir, false));
}

TEST(ArtCanvas, MaskEncodersKeepTheAlphaAndThePvrRowOrder) {
  ArtMask m{3, 2, {0, 128, 255, 10, 20, 30}};
  auto pvr = decodeAlphaPvr(encodeMaskPvrBottomUp(m));
  ASSERT_TRUE(pvr);
  EXPECT_EQ(pvr->pixels, (std::vector<uint8_t>{10, 20, 30, 0, 128, 255}));
  auto png = encodeMaskPng(m);
  auto image = graphics::Image::decode(png.data(), png.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel(1, 0), (graphics::RGBA8{255, 255, 255, 128}));
  EXPECT_EQ(image->pixel(0, 0).a, 0);
  EXPECT_EQ(image->pixel(2, 1), (graphics::RGBA8{255, 255, 255, 30}));
  EXPECT_EQ(flipRows(m).alpha, (std::vector<uint8_t>{10, 20, 30, 0, 128, 255}));
}

}  // namespace
}  // namespace velmora::bundlegen
