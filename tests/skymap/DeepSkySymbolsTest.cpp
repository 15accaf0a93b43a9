// Deep-sky symbols on the real sky view (Mesa GL ES 1.1, the real bundle's zone
// files): a kind's symbol is lit where the projection puts its objects and goes when
// its setting is switched off; the fades, the shared name fade of the globular
// clusters, the open clusters' lower limit, the point size and the symbol shapes.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/SkyviewLayers.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

struct DeepSkyObject {
  const char* name;
  double ra, de;  // degrees, J2000
  const char* key;
};
constexpr DeepSkyObject kM42Symbol{"M42", 83.8221, -5.3911, "Nebula"};
constexpr DeepSkyObject kM31Symbol{"M31", 10.6847, 41.2690, "Galaxies"};

class DeepSkySymbolsTest : public GridViewFixture {
 protected:
  void SetUp() override {
    SkyviewFixture::SetUp();
    for (const char* key : {"Nebula", "Galaxies", "GlobularClusters", "OpenClusters", "DeepSkyNames"})
      SettingsManager::sharedManager().setBool(key, true);
  }

  // Summed brightness of the 33 x 33 pixels around the object's projected place,
  // the view (320 x 240) centred an eighth of the field north of it at field `fovDeg`.
  long windowAround(const DeepSkyObject& object, double fovDeg) {
    Skyview& sky = view ? *view : makeView(320, 240);
    const auto [x, y] = centreOnJ2000(object.ra * kDeg, object.de * kDeg, fovDeg);
    sky.drawView();
    auto frame = sky.presentedFrame();
    EXPECT_NE(frame, nullptr);
    if (!frame) return 0;
    long sum = 0;
    for (int dy = -16; dy <= 16; ++dy)
      for (int dx = -16; dx <= 16; ++dx) {
        graphics::RGBA8 p = frame->pixel(x + dx, y + dy);
        sum += p.r + p.g + p.b;
      }
    return sum;
  }
};

TEST_F(DeepSkySymbolsTest, SymbolIsLitAtTheObjectAndGoesWithItsSetting) {
  makeView(320, 240);
  for (const DeepSkyObject& object : {kM42Symbol, kM31Symbol}) {
    const long on = windowAround(object, 10);
    SettingsManager::sharedManager().setBool(object.key, false);
    advance(1);
    const long off = windowAround(object, 10);
    // The symbol lights a good part of its 32 x 32 pixels.
    EXPECT_GT(on - off, 20000) << object.name;
    // Back on: it fades in again to the same picture.
    SettingsManager::sharedManager().setBool(object.key, true);
    advance(1);
    EXPECT_NEAR(windowAround(object, 10), on, (on - off) / 4) << object.name;
  }
  // The steps after the symbols find the common state.
  for (GLenum state : {GLenum(GL_POINT_SPRITE_OES), GLenum(GL_POINT_SIZE_ARRAY_OES), GLenum(GL_TEXTURE_2D)})
    EXPECT_FALSE(glIsEnabled(state)) << std::hex << state;
}

TEST_F(DeepSkySymbolsTest, FadesFollowTheSettings) {
  makeView(320, 240);
  auto* galaxies = dynamic_cast<GalaxyRenderer*>(view->renderer(kGalaxyRenderer));
  auto* globulars = dynamic_cast<GlobularClusterRenderer*>(view->renderer(kGlobularClusterRenderer));
  ASSERT_NE(galaxies, nullptr);
  ASSERT_NE(globulars, nullptr);
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  const float theme = appearance.themeValueForIndex(GalaxyRenderer::kMember.alphaSlot);
  ASSERT_GT(theme, 0);
  EXPECT_NEAR(galaxies->drawnAlpha(), theme * theme, 1e-4);

  SettingsManager& settings = SettingsManager::sharedManager();
  settings.setBool("Galaxies", false);
  advance(0.25);
  EXPECT_GT(galaxies->itemPresence().value(), 0);  // mid-fade
  EXPECT_LT(galaxies->itemPresence().value(), theme);
  advance(0.5);
  EXPECT_EQ(galaxies->drawnAlpha(), 0);
  EXPECT_EQ(*appearance.valueForIndex(GalaxyRenderer::kMember.alphaSlot), 0);

  // The deep-sky names take the globular clusters with them.
  ASSERT_GT(globulars->drawnAlpha(), 0);
  settings.setBool("DeepSkyNames", false);
  advance(1);
  EXPECT_EQ(globulars->drawnAlpha(), 0);
  EXPECT_EQ(*appearance.valueForIndex(10), 0);

  // The size outlines' slot is driven even with no outline drawn.
  settings.setBool("DeepSkyHalos", true);
  advance(1);
  EXPECT_NEAR(*appearance.valueForIndex(24), appearance.themeValueForIndex(24), 1e-4);
  settings.setBool("DeepSkyHalos", false);
  advance(1);
  EXPECT_EQ(*appearance.valueForIndex(24), 0);
}

TEST_F(DeepSkySymbolsTest, SizeAndLimitFollowTheField) {
  makeView(320, 240);
  auto* galaxies = dynamic_cast<GalaxyRenderer*>(view->renderer(kGalaxyRenderer));
  auto* open = dynamic_cast<OpenClusterRenderer*>(view->renderer(kOpenClusterRenderer));
  ASSERT_NE(galaxies, nullptr);
  ASSERT_NE(open, nullptr);
  struct Case {
    double fov;  // degrees
    float size;  // pixels
  };
  for (Case c : {Case{180, 16}, Case{130, 24}, Case{80, 32}, Case{5, 32}}) {
    projection().setFov(float(c.fov * kDeg));
    view->dispatchFovChange();
    EXPECT_NEAR(galaxies->pointSize(), c.size, 0.05) << c.fov;
    const int limit = galaxies->limitMagnitude();
    // Open clusters stop about three magnitudes brighter than the other kinds.
    EXPECT_EQ(open->limitMagnitude(), projection().maximumDisplayedMagnitudeLow()) << c.fov;
    EXPECT_EQ(limit, projection().maximumDisplayedMagnitude()) << c.fov;
    if (limit > 4) {
      EXPECT_LE(open->limitMagnitude(), limit - 2) << c.fov;
    }
  }
}

TEST(DeepSkySymbolShapes, BitmapsHoldTheirShapes) {
  using S = DeepSkySymbol;
  struct Texel {
    S symbol;
    int x, y;
    int low, high;  // alpha bounds
  };
  const Texel cases[] = {
      {S::GlobularCluster, 7, 4, 255, 255},
      {S::GlobularCluster, 5, 9, 140, 150},
      {S::GlobularCluster, 0, 0, 0, 0},
      {S::Galaxy, 7, 7, 0, 0},
      {S::Galaxy, 1, 7, 200, 255},
      {S::Galaxy, 7, 3, 200, 255},
      {S::Galaxy, 7, 0, 0, 0},
      {S::Nebula, 7, 7, 91, 91},
      {S::Nebula, 0, 0, 0, 0},
      {S::OpenCluster, 7, 7, 255, 255},
      {S::OpenCluster, 13, 7, 255, 255},
      {S::OpenCluster, 10, 10, 0, 0},
      {S::OtherDeepSky, 2, 7, 255, 255},
      {S::OtherDeepSky, 7, 10, 128, 128},
      {S::OtherDeepSky, 10, 10, 0, 0},
      {S::PlanetaryNebula, 7, 7, 255, 255},
      {S::PlanetaryNebula, 10, 10, 91, 91},
      {S::PlanetaryNebula, 2, 7, 255, 255},
      {S::PlanetaryNebula, 15, 15, 0, 0},
  };
  for (const Texel& t : cases) {
    const int a = NebulaRenderer::symbolAlpha(t.symbol, t.x, t.y);
    EXPECT_GE(a, t.low) << int(t.symbol) << " at " << t.x << "," << t.y;
    EXPECT_LE(a, t.high) << int(t.symbol) << " at " << t.x << "," << t.y;
  }
  for (S s : {S::GlobularCluster, S::Galaxy, S::Nebula, S::OpenCluster, S::OtherDeepSky, S::PlanetaryNebula})
    EXPECT_EQ(NebulaRenderer::symbolAlpha(s, 16, 7), 0);  // outside the bitmap
}

}  // namespace
}  // namespace velmora::testing
