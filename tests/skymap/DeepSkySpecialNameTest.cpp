// Names fixed on the sky: the fade with the field of view, the upright angle, the
// place on the flat map from a real sky projection, and drawing on a real GL target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "FontTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/DeepSkySpecialName.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "support/OffscreenGL.h"

using namespace velmora;
using velmora::testing::OffscreenGL;
namespace fs = std::filesystem;

namespace {

float rad(double degrees) { return float(degrees * M_PI / 180.0); }

class SpecialNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    bundle = velmora::testing::installFixtureFonts(fonts);
    Paths::setHome((home / "user").string());
    defaults = std::make_unique<UserDefaults>((home / "defaults.plist").string());
    settings = std::make_unique<SettingsManager>(*defaults);
    ProjectionManager::Services s;
    s.settings = settings.get();
    s.fovComputer = &fovComputer;
    s.isIPad = true;
    s.frame = graphics::Rect(0, 0, 64, 64);
    s.defaultCenter = &defaultCenter;
    projection = std::make_unique<ProjectionManager>(s);
    OpenGLRenderer::restoreOpenGLFlags();  // the state every drawing step starts from
  }
  void TearDown() override {
    projection.reset();
    settings.reset();
    defaults->synchronize();
    defaults.reset();
    FontsManager::sharedManager().deleteAllFonts();
    Paths::setBundle("");
    Paths::setHome("");
  }
  // A name of the table of special names, on the test projection.
  std::unique_ptr<DeepSkySpecialName> name(const char* text, float ra, float de, float angle, bool oriented,
                                           float alpha0, float alpha1) {
    auto n = std::make_unique<DeepSkySpecialName>(text, kFontAndaleMono, DynamicText::kCentered, ra, de, angle,
                                                  oriented, alpha0, alpha1);
    n->setProjectionManager(projection.get());
    return n;
  }

  OffscreenGL gl{64, 64};
  velmora::testing::TemporaryFolder fonts{"fonts"}, folder{"special"};
  fs::path bundle, home = folder.path();
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<SettingsManager> settings;
  FOVComputer fovComputer;
  NotificationCenter defaultCenter;
  std::unique_ptr<ProjectionManager> projection;
};

}  // namespace

TEST(DeepSkySpecialNameFade, AlphaRunsFromTheFirstFieldToTheSecond) {
  struct Case {
    double alpha0, alpha1, fov, alpha;  // degrees
  };
  const Case cases[] = {
      {10, 16.71, 10, 0},     {10, 16.71, 16.71, 1}, {10, 16.71, 40, 1},  // shown as the view widens
      {10, 16.71, 12, 0.298}, {10, 16.71, 5, 0},                          // "LMC" at 12 degrees
      {15, 11, 12, 0.75},     {15, 11, 20, 0},       {15, 11, 8, 1},      // shown as the view narrows
      {16, 14, 12, 1},                                                    // "Barnard's Loop"
      {7, 7, 6.9, 1},         {7, 7, 7, 0},          {7, 7, 8, 0},        // equal bounds: a step
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DeepSkySpecialName::fadeForFov(rad(c.alpha0), rad(c.alpha1), rad(c.fov)), c.alpha, 0.002)
        << c.alpha0 << " " << c.alpha1 << " at " << c.fov;
}

TEST(DeepSkySpecialNameAngle, TextIsKeptUpright) {
  const float cases[][2] = {{120, -60}, {-100, 80}, {45, 45}, {90, 90},    {-90, -90}, {180, 0},
                            {-180, 0},  {270, -90}, {540, 0}, {-450, -90}, {91, -89},  {0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(DeepSkySpecialName::uprightAngle(c[0]), c[1], 1e-4) << c[0];
  EXPECT_EQ(DeepSkySpecialName::uprightAngle(NAN), 0);
}

TEST_F(SpecialNameTest, FieldChangesFadeTheNamesOfTheTable) {
  auto lmc = name("LMC", 77.5f, -69.6167f, 0, false, 10, 16.71f);
  auto taurus = name("Taurus Dark Cloud", 68.9568f, 26.4439f, 30, true, 15, 11);
  auto barnard = name("Barnard's Loop", 88.75f, -1.31667f, 65, true, 16, 14);
  EXPECT_NEAR(lmc->alpha0Fov(), rad(10), 1e-6);
  EXPECT_NEAR(lmc->alpha1Fov(), rad(16.71), 1e-6);
  projection->setFov(rad(12));
  for (DeepSkySpecialName* n : {lmc.get(), taurus.get(), barnard.get()}) n->updateAfterFovChange();
  EXPECT_NEAR(lmc->alphaForFov(), 0.30, 0.005);
  EXPECT_NEAR(taurus->alphaForFov(), 0.75, 0.005);
  EXPECT_FLOAT_EQ(barnard->alphaForFov(), 1);
}

TEST_F(SpecialNameTest, TheNameSitsOnItsSkyPositionAndTurnsOnlyWhenOriented) {
  auto vela = name("AB", 129.2794f, 315.5148f - 360, 90, true, 15, 10);
  auto coalsack = name("AB", 193.4312f, 296.7872f - 360, 90, false, 20, 15);
  const vecteur3d<float>& v = vela->raDecInsertionPoint();
  EXPECT_NEAR(v.v[0], std::cos(rad(-44.4852)) * std::cos(rad(129.2794)), 1e-5);
  EXPECT_NEAR(v.v[2], std::sin(rad(-44.4852)), 1e-5);

  // Pointed at the name, the view puts it at the centre of the flat map.
  projection->setFov(rad(8));
  projection->setEyeViewEq({rad(129.2794), rad(-44.4852)});
  vela->updateAfterEyeViewChange();
  EXPECT_NEAR(vela->insertionPoint().v[0], 0, 0.05);
  EXPECT_NEAR(vela->insertionPoint().v[1], 0, 0.05);
  // Pointed 2 degrees of declination lower, it stands above the centre.
  projection->setEyeViewEq({rad(129.2794), rad(-46.4852)});
  vela->updateAfterEyeViewChange();
  EXPECT_GT(vela->insertionPoint().v[1] * vela->insertionPoint().v[1] +
                vela->insertionPoint().v[0] * vela->insertionPoint().v[0],
            4.0f);

  float one = 1;
  for (DeepSkySpecialName* n : {vela.get(), coalsack.get()}) n->setColorA(&one);
  for (float roll : {0.0f, 0.7f, -2.0f}) {
    projection->setPsi(roll);
    vela->drawText();
    coalsack->drawText();
    EXPECT_EQ(coalsack->angle(), 0) << roll;
    const vecteur3d<float> mirrored{{v.v[0], v.v[1], -v.v[2]}};
    const float expected =
        DeepSkySpecialName::uprightAngle(projection->flatEquatorialAngle(mirrored) * float(180 / M_PI) + 90);
    EXPECT_NEAR(vela->angle(), expected, 1e-3) << roll;
    EXPECT_LE(std::fabs(vela->angle()), 90) << roll;
  }
}

TEST_F(SpecialNameTest, ANameDrawsAtItsPlaceUnlessItsItemIsHidden) {
  auto n = name("AB", 77.5f, -69.6167f, 0, false, 10, 16.71f);
  float one = 1, alpha = 1;
  n->setColorR(&one);
  n->setColorG(&one);
  n->setColorB(&one);
  n->setColorA(&alpha);
  n->setInsertionPoint({{5, 5, 0}});
  projection->setFov(rad(30));
  n->updateAfterFovChange();
  n->drawText();
  EXPECT_GT(gl.litPixels(), 100);
  alpha = 0;  // the map appearance hides the item
  gl.clear(0, 0, 0, 1);
  n->drawText();
  EXPECT_EQ(gl.litPixels(1), 0);
  alpha = 1;  // narrower than its first field: faded out
  projection->setFov(rad(9));
  n->updateAfterFovChange();
  n->drawText();
  EXPECT_EQ(gl.litPixels(1), 0);
}

TEST_F(SpecialNameTest, ColoursAreTheLiveDeepSkyNameSlotsOfTheMapAppearance) {
  auto n = name("AB", 77.5f, -69.6167f, 0, false, 10, 16.71f);
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  // Slot 10 is the names' alpha; 238, 146 and 54 the red, green and blue of their colour.
  for (int slot : {238, 146, 54}) appearance.setImmediateValue(1, slot);
  appearance.setImmediateValue(1, 10);
  EXPECT_EQ(n->colorA(), appearance.valueForIndex(10));
  EXPECT_EQ(n->nameScaleFactor(), appearance.valueForIndex(386));
  n->setInsertionPoint({{0, 0, 0}});
  n->drawText();
  graphics::RGBA8 p = gl.pixel(30, 32);
  EXPECT_GT(p.r, 200);
  EXPECT_GT(p.g, 200);
  EXPECT_GT(p.b, 200);
  appearance.setImmediateValue(0.5f, 146);  // the theme's green halves: read at the next draw
  gl.clear(0, 0, 0, 1);
  n->drawText();
  EXPECT_NEAR(gl.pixel(30, 32).g, 128, 3);
  appearance.setImmediateValue(0, 10);  // the item hidden in the map appearance
  gl.clear(0, 0, 0, 1);
  n->drawText();
  EXPECT_EQ(gl.litPixels(1), 0);
}
