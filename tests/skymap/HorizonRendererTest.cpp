// The ground, its ring and the landscape panorama in the real sky view on Mesa.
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
