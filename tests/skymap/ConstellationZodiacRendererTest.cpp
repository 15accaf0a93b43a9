// Zodiac emblems on the real sky view (Mesa GL ES 1.1, the real bundle's sign masks):
// a sign is drawn centred where its place projects, fades with its setting and on
// narrow fields, and a sign far behind the observer is not folded onto the view.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "skymap/ConstellationZodiacRenderer.h"

namespace velmora::testing {
namespace {

constexpr int kLeo = 5;

// J2000 right ascension and declination (radians) of a sign's point.
std::pair<double, double> raDecOf(int sign) {
  const auto& s = ConstellationZodiacRenderer::signs()[size_t(sign)];
  return {std::atan2(s.y, s.x), std::asin(s.z)};
}

class ZodiacTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    appearance();  // on its first start the store writes the theme's choice of items
    SettingsManager::sharedManager().setBool("ConstellationsZodiac", true);
  }

  ConstellationZodiacRenderer& makeZodiacView() {
    makeView(240, 180);
    drawOnly({kConstellationZodiacRenderer});
    paint(45, 316, 224, 132, 0, 1, 0);
    auto* zodiac = dynamic_cast<ConstellationZodiacRenderer*>(view->renderer(kConstellationZodiacRenderer));
    EXPECT_NE(zodiac, nullptr);
    return *zodiac;
  }

  // Lit pixels within the emblem's square around p (and a margin), their centroid
  // offset from p, and the brightest green.
  struct Spot {
    int count = 0, brightest = 0;
    double dx = 0, dy = 0;
  };
  static Spot spotAround(graphics::Image& image, std::pair<int, int> p, int half) {
    Spot s;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        const int x = p.first + dx, y = p.second + dy;
        if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
        const graphics::RGBA8 c = image.pixel(x, y);
        s.brightest = std::max(s.brightest, int(c.g));
        if (c.g <= 40) continue;
        ++s.count, s.dx += dx, s.dy += dy;
      }
    if (s.count) s.dx /= s.count, s.dy /= s.count;
    return s;
  }
};

TEST(ZodiacSigns, TheTablePlacesEachSignOnItsConstellation) {
  // Right ascension (hours) and declination (degrees) the vectors stand for.
  const double expected[ConstellationZodiacRenderer::kSignCount][2] = {
      {22.48, -4.75}, {2.58, 20.26}, {9.30, 19.20},   {20.02, -18.40}, {7.64, 18.24}, {10.84, 25.22},
      {15.28, -6.30}, {0.60, 17.28}, {19.27, -33.75}, {16.73, -21.59}, {4.27, 24.16}, {12.59, -7.87}};
  for (int i = 0; i < ConstellationZodiacRenderer::kSignCount; ++i) {
    const auto& s = ConstellationZodiacRenderer::signs()[size_t(i)];
    EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1, 1e-3) << s.name;
    auto [ra, de] = raDecOf(i);
    EXPECT_NEAR(std::remainder(ra / kDeg / 15 - expected[i][0], 24), 0, 0.02) << s.name;
    EXPECT_NEAR(de / kDeg, expected[i][1], 0.05) << s.name;
  }
}

TEST_F(ZodiacTest, LeoIsDrawnWhereItsPlaceProjectsAndGoesWithItsSetting) {
  ConstellationZodiacRenderer& zodiac = makeZodiacView();
  auto [ra, de] = raDecOf(kLeo);
  const auto at = centreOnJ2000(ra, de, 60);
  ASSERT_TRUE(inside(at, 20));
  ASSERT_TRUE(zodiac.isInView(kLeo));
  Spot on = spotAround(frame(), at, int(ConstellationZodiacRenderer::kHalfSize) + 4);
  EXPECT_GT(on.count, 40);
  EXPECT_GT(on.brightest, 200);
  // Centred on the place (the mask's ink is roughly balanced).
  EXPECT_LT(std::hypot(on.dx, on.dy), 4);
  // Nothing of it beyond its square.
  Spot wider = spotAround(frame(), at, int(ConstellationZodiacRenderer::kHalfSize) + 8);
  EXPECT_EQ(wider.count, on.count);

  SettingsManager::sharedManager().setBool("ConstellationsZodiac", false);
  advance(0.6);
  EXPECT_EQ(litPixels(frame()), 0);
  SettingsManager::sharedManager().setBool("ConstellationsZodiac", true);
  advance(0.6);
  EXPECT_GT(spotAround(frame(), at, 20).count, 0);
}

TEST_F(ZodiacTest, SignsStartHiddenWhenOffAndFadeOnNarrowFields) {
  // Off at start, as the store leaves it: the key off and its opacity 0.
  SettingsManager::sharedManager().setBool("ConstellationsZodiac", false);
  appearance().setImmediateValue(0, 45);
  makeView(240, 180);
  drawOnly({kConstellationZodiacRenderer});
  auto [ra, de] = raDecOf(kLeo);
  const auto at = centreOnJ2000(ra, de, 60);
  EXPECT_EQ(appearance().valueForIndex(45)[0], 0);
  EXPECT_EQ(litPixels(frame()), 0);
  SettingsManager::sharedManager().setBool("ConstellationsZodiac", true);
  advance(0.6);
  EXPECT_GT(spotAround(frame(), at, 20).count, 0);

  paint(45, 316, 224, 132, 0, 1, 0);
  struct Case {
    double fov;
    int green, tolerance;
  } cases[] = {{60, 255, 10}, {30, 128, 16}, {20, 0, 0}, {10, 0, 0}};
  for (const Case& c : cases) {
    const auto p = centreOnJ2000(ra, de, c.fov);
    EXPECT_NEAR(spotAround(frame(), p, 20).brightest, c.green, c.tolerance) << c.fov;
  }
}

TEST_F(ZodiacTest, ASignBehindTheObserverIsNotFoldedOntoTheView) {
  ConstellationZodiacRenderer& zodiac = makeZodiacView();
  auto [ra, de] = raDecOf(kLeo);
  // Opposite Leo, turned 25 degrees off the ecliptic so that no other sign is near.
  const RaDec date = CatalogPlace::shared().toDate(ra + M_PI, -de - 25 * kDeg);
  centreOnDate(date.ra, date.de - 170.0 / 8 * kDeg, 170);
  EXPECT_FALSE(zodiac.isInView(kLeo));
  const auto folded = pixelOf(zodiac.flatVec(kLeo));
  ASSERT_TRUE(inside(folded, 0));
  for (int i = 0; i < ConstellationZodiacRenderer::kSignCount; ++i)
    if (zodiac.isInView(i)) {
      const auto p = pixelOf(zodiac.flatVec(i));
      ASSERT_GT(std::hypot(p.first - folded.first, p.second - folded.second), 40) << i;
    }
  EXPECT_FALSE(near(frame(), folded, 6, isLit));
  EXPECT_GT(litPixels(frame()), 0);  // the signs in front are drawn
}

}  // namespace
}  // namespace velmora::testing
