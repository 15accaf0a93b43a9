// Constellation artworks on the real sky view (Mesa GL ES 1.1, the real bundle's
// artwork descriptions and pictures): the mesh and its picture coordinates, the
// Orion picture laid on the sky the right way round and switched off by its setting,
// pictures held only near the centre and never while a story's book reader shows,
// the field-of-view fade, and an artwork whose picture is missing.
#include <GLES/gl.h>

#include <filesystem>

#include "GridTestSupport.h"
#include "catalogues/ConstellationsCatalog.h"
#include "content/CentralProductManager.h"
#include "content/ExtensionsProductManager.h"
#include "formats/ConstellationFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "skymap/ConstellationsArtRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora::testing {
namespace {

TEST(ConstellationArtMesh, CellsSpanTheArtworkAndCarryTheirPictureCoordinates) {
  struct Case {
    float size, ratio;
  } cases[] = {{0.5f, 1}, {0.3f, 1.6f}, {1.2f, 0.5f}};
  const std::vector<float> uv = ConstellationsArtRenderer::meshUVs();
  ASSERT_EQ(uv.size(), size_t(ConstellationsArtRenderer::kMeshVertices) * 2);
  for (const Case& c : cases) {
    const std::vector<float> v = ConstellationsArtRenderer::meshVertices(c.size, c.ratio);
    ASSERT_EQ(v.size(), size_t(ConstellationsArtRenderer::kMeshVertices) * 3);
    const float h = c.size * c.ratio;
    float minA = 9, maxA = -9, minB = 9, maxB = -9;
    for (size_t k = 0; k < v.size() / 3; ++k) {
      const float x = v[3 * k], y = v[3 * k + 1], z = v[3 * k + 2];
      EXPECT_NEAR(x * x + y * y + z * z, 1, 1e-5);
      const float a = std::atan2(y, x), b = std::asin(z);
      // The picture runs from u = 1 on the west edge to 0 on the east edge, v = 1 on
      // the south edge to 0 on the north edge.
      EXPECT_NEAR(uv[2 * k], 0.5f - a / c.size, 1e-4) << k;
      EXPECT_NEAR(uv[2 * k + 1], 0.5f - b / h, 1e-4) << k;
      minA = std::min(minA, a), maxA = std::max(maxA, a), minB = std::min(minB, b), maxB = std::max(maxB, b);
    }
    EXPECT_NEAR(minA, -c.size / 2, 1e-5) << c.size;
    EXPECT_NEAR(maxA, c.size / 2, 1e-5) << c.size;
    EXPECT_NEAR(minB, -h / 2, 1e-5) << c.size;
    EXPECT_NEAR(maxB, h / 2, 1e-5) << c.size;
  }
}

class ConstellationArtTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    appearance();  // on its first start the store writes the theme's choice of items
    SettingsManager::sharedManager().setBool("ConstellationArtworks", true);
  }

  ConstellationsArtRenderer& makeArtView() {
    makeView(240, 180);
    drawOnly({kConstellationsArtRenderer});
    paint(33, 297, 205, 113, 0, 1, 0);
    auto* art = dynamic_cast<ConstellationsArtRenderer*>(view->renderer(kConstellationsArtRenderer));
    EXPECT_NE(art, nullptr);
    return *art;
  }

  static int catalogueIndexOf(const char* abbreviation) {
    for (uint32_t i = 0; i < ConstellationsCatalog::numberOfConstellations(); ++i)
      if (ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(i) == std::string(abbreviation))
        return int(i);
    return -1;
  }
  static std::optional<ConstellationArtwork> bundledArtwork(const char* abbreviation) {
    auto list = readPropertyListFile(Paths::bundleResource(constellationArtworkFileName(abbreviation)));
    if (!list) return std::nullopt;
    return readConstellationArtwork(*list);
  }
  // Orion's artwork centred in a 50-degree field: its catalogue index, description and
  // picture name (none when the bundle lacks it).
  struct Orion {
    int index;
    ConstellationArtwork artwork;
    std::string image;
  };
  std::optional<Orion> centreOnOrion() {
    const int ori = catalogueIndexOf("Ori");
    auto artwork = bundledArtwork("Ori");
    if (!artwork || ori < 0) return std::nullopt;
    centreOnJ2000(artwork->ra * kDeg, artwork->de * kDeg, 50);
    return Orion{ori, *artwork, constellationArtworkImageName(*artwork)};
  }
  // Pixel of a point of an artwork's picture (u from its left, t from its top).
  std::pair<int, int> pixelOfPicturePoint(const ConstellationArtwork& a, double u, double t) {
    auto d = constellationArtworkDirection(a, u, t);
    RaDec date = CatalogPlace::shared().toDate(std::atan2(d[1], d[0]), std::asin(d[2]));
    return pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  }
};

// Pearson correlation of two series.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= double(a.size()), mb /= double(b.size());
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i)
    sab += (a[i] - ma) * (b[i] - mb), saa += (a[i] - ma) * (a[i] - ma), sbb += (b[i] - mb) * (b[i] - mb);
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

TEST_F(ConstellationArtTest, OrionPictureIsLaidOnTheSkyTheRightWayRoundAndGoesWithItsSetting) {
  ConstellationsArtRenderer& art = makeArtView();
  const int ori = catalogueIndexOf("Ori");
  ASSERT_GE(ori, 0);
  auto artwork = bundledArtwork("Ori");
  ASSERT_TRUE(artwork);
  auto picture = graphics::Image::load(Paths::bundleResource(constellationArtworkImageName(*artwork)));
  ASSERT_TRUE(picture);
  centreOnJ2000(artwork->ra * kDeg, artwork->de * kDeg, 50);
  ASSERT_TRUE(art.isLoaded(ori));
  ASSERT_GT(art.descriptionForIndex(ori).weight, 0.5f);
  graphics::Image& image = frame();

  // Blocks of the picture against the same blocks on the map. The file holds the
  // picture upside down (its last row is the picture's top).
  constexpr int kBlocks = 5, kSamples = 8;
  std::vector<double> onPicture, onMap, mirrored, flipped;
  std::vector<double> blockPicture(kBlocks * kBlocks), blockMap(kBlocks * kBlocks);
  for (int by = 0; by < kBlocks; ++by)
    for (int bx = 0; bx < kBlocks; ++bx) {
      double p = 0, m = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (bx * kSamples + sx + 0.5) / (kBlocks * kSamples);
          const double t = (by * kSamples + sy + 0.5) / (kBlocks * kSamples);
          const int px = int(u * (picture->pixelWidth() - 1));
          const int py = int((1 - t) * (picture->pixelHeight() - 1));
          p += picture->pixel(px, py).g;
          const auto at = pixelOfPicturePoint(*artwork, u, t);
          ASSERT_TRUE(inside(at, 0)) << u << " " << t;
          m += image.pixel(at.first, at.second).g;
        }
      blockPicture[size_t(by * kBlocks + bx)] = p;
      blockMap[size_t(by * kBlocks + bx)] = m;
    }
  for (int by = 0; by < kBlocks; ++by)
    for (int bx = 0; bx < kBlocks; ++bx) {
      onPicture.push_back(blockPicture[size_t(by * kBlocks + bx)]);
      onMap.push_back(blockMap[size_t(by * kBlocks + bx)]);
      mirrored.push_back(blockPicture[size_t(by * kBlocks + kBlocks - 1 - bx)]);
      flipped.push_back(blockPicture[size_t((kBlocks - 1 - by) * kBlocks + bx)]);
    }
  const double straight = correlation(onPicture, onMap);
  EXPECT_GT(straight, 0.8);
  EXPECT_GT(straight, correlation(mirrored, onMap) + 0.1);
  EXPECT_GT(straight, correlation(flipped, onMap) + 0.1);
  EXPECT_GT(litPixels(image), 1000);

  SettingsManager::sharedManager().setBool("ConstellationArtworks", false);
  advance(0.6);
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_TRUE(art.isLoaded(ori));  // still held for the switch back on
}

TEST_F(ConstellationArtTest, PicturesAreHeldNearTheCentreAndNeverUnderABookReader) {
  ConstellationsArtRenderer& art = makeArtView();
  const std::optional<Orion> orion = centreOnOrion();
  ASSERT_TRUE(orion);
  const int ori = orion->index;
  const ConstellationArtwork& artwork = orion->artwork;
  const std::string& image = orion->image;
  OpenGLTextureProxy& cache = OpenGLTextureProxy::sharedProxy();
  ASSERT_TRUE(art.isLoaded(ori));
  EXPECT_EQ(cache.retainCountForFileName(image), 1);

  // 90 degrees away: given back.
  centreOnJ2000(artwork.ra * kDeg + M_PI / 2, 0, 50);
  EXPECT_FALSE(art.isLoaded(ori));
  EXPECT_EQ(art.descriptionForIndex(ori).weight, 0);
  EXPECT_EQ(cache.retainCountForFileName(image), 0);

  // Back with a book reader shown: nothing held, nothing drawn; after it, all back.
  projection().showBookReader();
  centreOnJ2000(artwork.ra * kDeg, artwork.de * kDeg, 20);  // a story keeps the field at 20 degrees
  EXPECT_FALSE(art.isLoaded(ori));
  EXPECT_EQ(cache.retainCountForFileName(image), 0);
  EXPECT_EQ(litPixels(frame()), 0);
  projection().hideBookReader();
  centreOnJ2000(artwork.ra * kDeg, artwork.de * kDeg, 50);
  EXPECT_TRUE(art.isLoaded(ori));
  EXPECT_EQ(cache.retainCountForFileName(image), 1);
  EXPECT_GT(litPixels(frame()), 1000);

  // The view going releases every picture.
  view.reset();
  EXPECT_EQ(cache.retainCountForFileName(image), 0);
}

// Hidden artworks cost nothing: a start with them off reads no picture, and switching
// them on shows the one near the centre at once.
TEST_F(ConstellationArtTest, HiddenArtworksAreReadOnlyOnceShown) {
  SettingsManager::sharedManager().setBool("ConstellationArtworks", false);
  ConstellationsArtRenderer& art = makeArtView();
  appearance().setImmediateValue(0, 33);  // hidden, as the setting leaves its slot
  const std::optional<Orion> orion = centreOnOrion();
  ASSERT_TRUE(orion);
  const int ori = orion->index;
  const std::string& image = orion->image;
  OpenGLTextureProxy& cache = OpenGLTextureProxy::sharedProxy();
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_FALSE(art.isLoaded(ori));
  EXPECT_EQ(cache.retainCountForFileName(image), 0);

  SettingsManager::sharedManager().setBool("ConstellationArtworks", true);
  advance(0.6);
  EXPECT_GT(litPixels(frame()), 1000);
  EXPECT_TRUE(art.isLoaded(ori));
  EXPECT_EQ(cache.retainCountForFileName(image), 1);
}

TEST_F(ConstellationArtTest, ArtworksFadeAwayOnNarrowFields) {
  ConstellationsArtRenderer& art = makeArtView();
  struct Case {
    double fov, factor;  // degrees; tablet curve
  } cases[] = {{90, 1}, {45, 1}, {37.5, 0.5}, {30, 0}, {10, 0}};
  for (const Case& c : cases) {
    projection().setFov(float(c.fov * kDeg));
    view->dispatchFovChange();
    EXPECT_NEAR(*art.itemPresence().fovFactor(), c.factor, 1e-4) << c.fov;
  }
  auto artwork = bundledArtwork("Ori");
  ASSERT_TRUE(artwork);
  centreOnJ2000(artwork->ra * kDeg, artwork->de * kDeg, 30);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(ConstellationArtTest, AnArtworkWhosePictureIsMissingIsNotDrawn) {
  auto artwork = bundledArtwork("Ori");
  ASSERT_TRUE(artwork);
  // Downloaded content replaces the description with one naming a picture nobody has.
  ConstellationArtwork replaced = *artwork;
  replaced.imageFileName = "artwork-nowhere.png";
  const std::string repository =
      CentralProductManager::sharedManager().extensionsProductManager().filesRepositoryFolder();
  std::filesystem::create_directories(repository);
  auto xml = writeXmlPropertyList(constellationArtworkValue(replaced));
  ASSERT_TRUE(xml);
  ASSERT_TRUE(writeFileAtomically(repository + "/" + constellationArtworkFileName("Ori"), *xml));

  ConstellationsArtRenderer& art = makeArtView();
  centreOnJ2000(artwork->ra * kDeg, artwork->de * kDeg, 50);
  const int ori = catalogueIndexOf("Ori");
  ASSERT_TRUE(art.isLoaded(ori));
  EXPECT_EQ(art.descriptionForIndex(ori).texture, kNoTexture);
  // Bound as a texture, the missing picture would paint its whole mesh solid; other
  // artworks may reach into its area, but only here and there.
  graphics::Image& image = frame();
  int lit = 0, samples = 0;
  for (double u = 0.1; u < 0.95; u += 0.1)
    for (double t = 0.1; t < 0.95; t += 0.1, ++samples) {
      const auto at = pixelOfPicturePoint(*artwork, u, t);
      if (inside(at, 0) && isLit(image.pixel(at.first, at.second))) ++lit;
    }
  EXPECT_LT(lit, samples / 2);
}

}  // namespace
}  // namespace velmora::testing
