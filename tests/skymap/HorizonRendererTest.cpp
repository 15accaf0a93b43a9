// The ground, its ring and the landscape panorama in the real sky view on Mesa.
#include "formats/PvrTexture.h"
#include "platform/foundation/Files.h"
#include "skymap/GridTestSupport.h"
#include "skymap/HorizonRenderer.h"
#include "skymap/HorizonSilhouetteRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora::testing {
namespace {

class HorizonRendererTest : public GridViewFixture {};

bool isGrey(graphics::RGBA8 p) { return p.r > 100 && p.r == p.g && p.g == p.b; }

TEST_F(HorizonRendererTest, GroundHidesWhatIsBelowTheHorizonOnlyWhenVisibleOnlyIsOn) {
  chooseLines({"AzimutalGrid"});
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 0);
  makeReferenceView(320, 240);
  lightTheSky(0.5f);
  paint(44, 314, 222, 130, 0, 1, 0);
  // Looking at the southern horizon: the grid's parallels below and above it.
  graphics::Image& open = look(5, 180, 80);
  const std::pair<float, float> belowOnLines[] = {{-20, 180}, {-20, 200}, {-20, 165}, {-5, 210}};
  for (auto [alt, az] : belowOnLines) {
    ASSERT_TRUE(inside(pixelOfAltAz(alt, az))) << alt << "," << az;
    EXPECT_TRUE(near(open, pixelOfAltAz(alt, az), 1, isGreen)) << "without ground " << alt << "," << az;
  }
  EXPECT_TRUE(isGrey(open.pixel(160, 200))) << "the sky shows below the horizon while everything is shown";

  SettingsManager::sharedManager().setBool(kVisibleOnly, true);
  auto* horizon = dynamic_cast<HorizonRenderer*>(view->renderer(kHorizonRenderer));
  ASSERT_NE(horizon, nullptr);
  EXPECT_TRUE(horizon->visibleOnly());
  EXPECT_NE(horizon->horizonTextureName(), kNoTexture) << "the bundle's ground image";
  graphics::Image& covered = look(5, 180, 80);
  // Every pixel below the horizon line is ground; the ground image's low hills stand
  // less than 2 degrees above the line, the sky is untouched above them.
  int ground = 0, sky = 0;
  for (float az = 145; az <= 215; az += 1)
    for (float alt = -35; alt <= 35; alt += 1) {
      if (alt > -1 && alt < 2) continue;
      auto p = pixelOfAltAz(alt, az);
      if (!inside(p, 2)) continue;
      graphics::RGBA8 c = covered.pixel(p.first, p.second);
      if (alt <= -1) {
        ++ground;
        EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0) << "ground at " << alt << "," << az;
      } else {
        ++sky;
        EXPECT_TRUE(isLit(c)) << "sky at " << alt << "," << az;
      }
    }
  EXPECT_GT(ground, 200);
  EXPECT_GT(sky, 200);
  for (auto [alt, az] : {std::pair{20.f, 180.f}, {20.f, 200.f}, {40.f, 165.f}})
    EXPECT_TRUE(near(covered, pixelOfAltAz(alt, az), 1, isGreen)) << alt << "," << az;

  // Off again: nothing of the ground is drawn.
  SettingsManager::sharedManager().setBool(kVisibleOnly, false);
  EXPECT_TRUE(isGrey(look(5, 180, 80).pixel(160, 200)));
}

TEST_F(HorizonRendererTest, RingAboveTheHorizonPlaneCoversTheEdgeOfAViewFromTheZenith) {
  chooseLines({"VisibleOnly"});
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 0);
  makeReferenceView(200, 200);
  lightTheSky(0.5f);
  graphics::Image& zenith = look(90, 0, 180);
  // The centre is sky; directions below the horizon, wherever the wide view shows them, are dark.
  EXPECT_TRUE(isGrey(zenith.pixel(100, 100)));
  int checked = 0;
  for (float az = 0; az < 360; az += 10) {
    auto p = pixelOfAltAz(-3, az);
    if (!inside(p, 2)) continue;
    ++checked;
    EXPECT_TRUE(near(zenith, p, 0, [](graphics::RGBA8 c) { return c.r == 0; })) << az;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(HorizonRendererTest, PanoramaFileFollowsTheTypeAndTheTextureSize) {
  struct Case {
    std::int64_t type;
    bool use2048;
    const char* file;
  };
  const Case cases[] = {{1, true, "arizonaSilhouette2048.pvr"},
                        {2, false, "citySkyline1024.pvr"},
                        {3, true, "countrySide2048.pvr"},
                        {4, true, "desertSilhouette2048.pvr"},
                        {5, false, "savannah1024.pvr"},
                        {0, true, ""},
                        {6, true, ""},
                        {-1, false, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(HorizonSilhouetteRenderer::textureFileName(c.type, c.use2048), c.file) << c.type;
}

// The texels a linear sample anywhere in quad q at v from `from` to the cylinder's top
// reads: all transparent, or the cut quad would leave out part of the skyline.
bool transparentAbove(const AlphaImage& image, int q, float from) {
  if (from >= HorizonSilhouetteRenderer::kPanoramaTopV) return true;  // a whole quad leaves nothing out
  const int w = int(image.width), h = int(image.height);
  auto [u0, u1] = HorizonSilhouetteRenderer::quadU(q);
  const int firstRow = int(std::floor(from * h - 0.5f));
  const int lastRow = int(std::floor(HorizonSilhouetteRenderer::kPanoramaTopV * h - 0.5f)) + 1;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int x = int(std::floor(u0 * w - 0.5f)); x <= int(std::floor(u1 * w - 0.5f)) + 1; ++x)
      if (image.pixels[size_t(((row % h) + h) % h) * w + size_t(((x % w) + w) % w)] != 0) return false;
  return true;
}

TEST_F(HorizonRendererTest, PanoramaQuadsStopAboveTheSkylineOverThem) {
  using R = HorizonSilhouetteRenderer;
  // A small picture, two texels a quad: one texel lit in quad 32's columns, and one on
  // the picture's top row at u = 0, which the quads on both sides of the seam read.
  AlphaImage small{120, 10, std::vector<std::uint8_t>(1200, 0)};
  small.pixels[3 * 120 + 5] = 40;
  small.pixels[9 * 120 + 0] = 255;
  const auto tops = R::quadTops(&small);
  EXPECT_GE(tops[32], 4.5f / 10) << "the lit texel's row and the filter's reach above it";
  EXPECT_LT(tops[32], R::kPanoramaTopV);
  EXPECT_FLOAT_EQ(tops[29], R::kPanoramaTopV) << "the seam's last quad reads u = 0 through the wrap";
  EXPECT_FLOAT_EQ(tops[30], R::kPanoramaTopV);
  for (int q : {0, 10, 45, 59}) EXPECT_LE(tops[size_t(q)], 0.2f) << q;
  for (int q = 0; q < R::kPanoramaQuads; ++q) EXPECT_TRUE(transparentAbove(small, q, tops[size_t(q)])) << q;

  // No picture, or one that is not whole: the whole cylinder.
  const AlphaImage torn{120, 10, std::vector<std::uint8_t>(50, 255)};
  for (const AlphaImage* image : {static_cast<const AlphaImage*>(nullptr), &torn})
    for (float top : R::quadTops(image)) EXPECT_FLOAT_EQ(top, R::kPanoramaTopV);

  // The bundle's panoramas: every quad cut above its skyline, most of the cylinder left out.
  for (std::int64_t type = 1; type <= 5; ++type)
    for (bool use2048 : {true, false}) {
      const std::string file = R::textureFileName(type, use2048);
      Result<std::string> bytes = readFile(Paths::bundleResource(file));
      ASSERT_TRUE(bytes) << file;
      auto image = decodeAlphaPvr({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
      ASSERT_TRUE(image) << file;
      const auto cut = R::quadTops(&*image);
      float sum = 0;
      for (int q = 0; q < R::kPanoramaQuads; ++q) {
        EXPECT_TRUE(transparentAbove(*image, q, cut[size_t(q)])) << file << " quad " << q;
        sum += cut[size_t(q)];
      }
      EXPECT_LT(sum / R::kPanoramaQuads, 0.5f * R::kPanoramaTopV) << file;
    }
}

TEST_F(HorizonRendererTest, PanoramaShowsOnWideViewsWithItsTypeAndVisibleOnly) {
  chooseLines({"VisibleOnly"});
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 3);
  makeReferenceView(160, 120);
  auto* silhouette = dynamic_cast<HorizonSilhouetteRenderer*>(view->renderer(kHorizonSilhouetteRenderer));
  ASSERT_NE(silhouette, nullptr);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  EXPECT_EQ(silhouette->use2048Textures(), maxSize != 1024);
  ASSERT_NE(silhouette->horizonSilhouetteTextureName(), kNoTexture) << "the bundle's country panorama";
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName(
                HorizonSilhouetteRenderer::textureFileName(3, silhouette->use2048Textures())),
            1);

  const std::pair<float, float> zooms[] = {{120, 1}, {70, 0.5f}, {45, 0}};
  for (auto [fov, factor] : zooms) {
    FOVComputer::sharedComputer().computeForFov(fov * float(kDeg));
    EXPECT_NEAR(*silhouette->alphaForFov(), factor, 1e-4) << fov;
  }

  // Another type gives the first panorama back; type 0 shows none.
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 5);
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName(
                HorizonSilhouetteRenderer::textureFileName(3, silhouette->use2048Textures())),
            0);
  EXPECT_NE(silhouette->horizonSilhouetteTextureName(), kNoTexture);
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 0);
  EXPECT_EQ(silhouette->horizonSilhouetteTextureName(), kNoTexture);
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 6);
  EXPECT_EQ(silhouette->horizonSilhouetteTextureName(), kNoTexture);
}

TEST_F(HorizonRendererTest, PanoramaDarkensTheLowSkyOnWideViewsOnly) {
  chooseLines({"VisibleOnly"});
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 2);  // city skyline
  makeReferenceView(320, 240);
  lightTheSky(0.5f);
  // Grey pixels of the band between 3 and 10 degrees of altitude, and the darkest level met.
  struct Band {
    int grey = 0, darker = 0;
    int darkest = 255;
  };
  auto band = [&](graphics::Image& image) {
    Band b;
    for (float az = 120; az <= 240; az += 1)
      for (float alt = 3; alt <= 10; alt += 0.5f) {
        auto p = pixelOfAltAz(alt, az);
        if (!inside(p, 1)) continue;
        graphics::RGBA8 c = image.pixel(p.first, p.second);
        if (c.r >= 127)
          ++b.grey;
        else
          ++b.darker;
        b.darkest = std::min<int>(b.darkest, c.r);
      }
    return b;
  };
  Band wide = band(look(15, 180, 120));
  EXPECT_GT(wide.darker, 20) << "the buildings stand on the horizon";
  EXPECT_GT(wide.grey, 20) << "with sky between and above them";
  EXPECT_LT(wide.darkest, 10);
  // At 70 degrees the panorama is half transparent: nothing darker than half the sky.
  Band half = band(look(15, 180, 70));
  EXPECT_GT(half.darker, 0);
  EXPECT_GE(half.darkest, 55);
  EXPECT_LE(half.darkest, 72);
  Band narrow = band(look(15, 180, 45));
  EXPECT_EQ(narrow.darker, 0);
}

}  // namespace
}  // namespace velmora::testing
