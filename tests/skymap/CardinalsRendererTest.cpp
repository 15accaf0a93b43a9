// The cardinal points in the real sky view on Mesa.
#include "skymap/CardinalsRenderer.h"
#include "skymap/GridTestSupport.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora::testing {
namespace {

class CardinalsRendererTest : public GridViewFixture {};

TEST_F(CardinalsRendererTest, IconsStandAtTheirAzimuthsOnTheHorizon) {
  chooseLines({"Cardinals"});
  makeReferenceView(320, 240);
  paint(53, 329, 237, 145, 0, 0, 1);
  auto* cardinals = dynamic_cast<CardinalsRenderer*>(view->renderer(kCardinalsRenderer));
  ASSERT_NE(cardinals, nullptr);
  for (int i = 0; i < CardinalsRenderer::kNbCardinals; ++i)
    EXPECT_NE(cardinals->textureName(i), kNoTexture) << CardinalsRenderer::kCardinals[i].imageName;

  // Facing north: "N" at azimuth 0, "NE" at 45 and "NW" at 315 on the horizon.
  graphics::Image& north = look(10, 0, 120);
  const std::pair<int, float> shown[] = {{0, 0}, {1, 45}, {7, 315}};
  for (auto [i, az] : shown) {
    auto p = pixelOfAltAz(0, az);
    ASSERT_TRUE(inside(p, 16)) << az;
    auto placed = pixelOf(cardinals->flatPoint(i));
    EXPECT_NEAR(placed.first, p.first, 1);
    EXPECT_NEAR(placed.second, p.second, 1);
    EXPECT_TRUE(near(north, p, 6, isBlue)) << CardinalsRenderer::kCardinals[i].imageName;
  }
  // The icons stay within their 30-point squares: nothing lit elsewhere.
  for (int y = 0; y < north.pixelHeight(); ++y)
    for (int x = 0; x < north.pixelWidth(); ++x) {
      if (!isLit(north.pixel(x, y))) continue;
      bool inIcon = false;
      for (auto [i, az] : shown) {
        auto p = pixelOfAltAz(0, az);
        inIcon = inIcon || (std::abs(x - p.first) <= 16 && std::abs(y - p.second) <= 16);
      }
      ASSERT_TRUE(inIcon) << "lit pixel " << x << "," << y;
    }
  // Each direction has its own picture: "N" seen facing north differs from "E" seen
  // facing east, both at the same place on the screen.
  auto pattern = [&](float az) {
    graphics::Image& image = look(10, az, 120);
    auto c = pixelOfAltAz(0, az);
    std::vector<bool> lit;
    for (int dy = -15; dy <= 15; ++dy)
      for (int dx = -15; dx <= 15; ++dx) lit.push_back(isLit(image.pixel(c.first + dx, c.second + dy)));
    return lit;
  };
  std::vector<bool> n = pattern(0), e = pattern(90);
  int differing = 0, litN = 0;
  for (std::size_t k = 0; k < n.size(); ++k) {
    differing += n[k] != e[k];
    litN += n[k];
  }
  EXPECT_GT(litN, 20);
  EXPECT_GT(differing, 20);
}

TEST_F(CardinalsRendererTest, SwitchingOffFadesAllIconsTogether) {
  chooseLines({"Cardinals"});
  makeReferenceView(240, 180);
  graphics::Image& on = look(5, 180, 150);
  EXPECT_GT(litPixels(on), 40);
  SettingsManager::sharedManager().setBool("Cardinals", false);
  advance(0.25);
  float halfway = *appearance().valueForIndex(53);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, appearance().themeValueForIndex(53));
  advance(0.3);
  EXPECT_EQ(*appearance().valueForIndex(53), 0.0f);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(CardinalsRendererTest, IconsAreGivenBackToTheTextureCache) {
  chooseLines({});
  makeReferenceView(120, 90);
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName("northIconWhite.png"), 1);
  view->setRenderer(kCardinalsRenderer, nullptr);
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName("northIconWhite.png"), 0);
}

}  // namespace
}  // namespace velmora::testing
