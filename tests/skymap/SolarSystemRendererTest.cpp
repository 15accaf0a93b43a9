// The Sun and planets on the real sky view (Mesa GL ES 1.1, the real bundle's
// pictures): Jupiter's picture where the projection puts the computed planet, at its
// angular size; the theme's alpha hides the pictures; the planet marks at wide fields,
// their cross-fade with "PlanetsZodiac", their fade with the field, and no mark for a
// body the flat projection cannot place.
#include <GLES/gl.h>

#include "SolarSystemTestSupport.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/SolarSystemRenderer.h"
#include "skymap/SolarSystemSymbolsRenderer.h"

namespace velmora::testing {
namespace {

class SolarSystemRendererTest : public SolarSystemEveningFixture {
 protected:
  void showOnly(std::initializer_list<int> slots) {
    makeView(320, 240);
    drawOnly(slots);
    setMapDate(kMoonAndJupiterEvening);
  }
  // Lit pixels within `radius` of p.
  static int litAround(graphics::Image& image, std::pair<int, int> p, int radius) {
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        int x = p.first + dx, y = p.second + dy;
        if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
        n += isLit(image.pixel(x, y));
      }
    return n;
  }
  SolarSystemSymbolsRenderer& symbols() {
    return *dynamic_cast<SolarSystemSymbolsRenderer*>(view->renderer(kSolarSystemSymbolsRenderer));
  }
};

TEST_F(SolarSystemRendererTest, JupiterIsDrawnWhereTheProjectionPutsItAtItsAngularSize) {
  showOnly({kSolarSystemRenderer});
  ASSERT_GT(altitudeOf(kJupiter), 20 * kDeg);
  RaDec jupiter = placeOf(kJupiter);
  const double radius = computer().apparentRadiusOfBody(kJupiter)[0];
  ASSERT_GT(radius, 0.5 * 16 / 206265.0);  // 16" to 24" of radius this season
  ASSERT_LT(radius, 0.5 * 48 / 206265.0);

  struct Case {
    double fovDeg;
  };
  int previousDisc = 0;
  for (Case c : {Case{0.4}, Case{0.15}}) {
    std::pair<int, int> centre = centreOnDate(jupiter.ra, jupiter.de, c.fovDeg);
    ASSERT_TRUE(inside(centre, 40));
    graphics::Image& image = frame();
    // Pixels per radian on the tangent plane at this field.
    const vecteur3d<double> j = unit(jupiter);
    const std::pair<int, int> edge = pixelOfVector({{j[0], j[1], j[2] + radius / std::cos(jupiter.de)}});
    const double discPixels = std::hypot(edge.first - centre.first, edge.second - centre.second);
    ASSERT_GT(discPixels, 2);
    EXPECT_TRUE(isLit(image.pixel(centre.first, centre.second))) << c.fovDeg;
    // Nothing lit beyond one and a half radii, some way round.
    const int r = int(std::ceil(1.5 * discPixels)) + 2;
    for (auto [dx, dy] : {std::pair{r, 0}, std::pair{-r, 0}, std::pair{0, r}, std::pair{0, -r}})
      EXPECT_FALSE(near(image, {centre.first + dx, centre.second + dy}, 1, isLit)) << c.fovDeg;
    // The lit area is the disc's, and grows with the zoom.
    const int disc = litAround(image, centre, r);
    EXPECT_GT(disc, 0.5 * M_PI * discPixels * discPixels) << c.fovDeg;
    EXPECT_LT(disc, 1.3 * M_PI * discPixels * discPixels + 8) << c.fovDeg;
    EXPECT_GT(disc, previousDisc);
    previousDisc = disc;
  }

  // The theme's alpha of the bodies hides every picture; back on, Jupiter is back.
  appearance().setImmediateValue(0, SolarSystemRenderer::kAlphaSlot);
  EXPECT_EQ(litPixels(frame()), 0);
  appearance().setImmediateValue(appearance().themeValueForIndex(SolarSystemRenderer::kAlphaSlot),
                                 SolarSystemRenderer::kAlphaSlot);
  EXPECT_EQ(litAround(frame(), pixelOfRaDec(float(jupiter.ra / kDeg), float(jupiter.de / kDeg)), 60), previousDisc);
}

TEST_F(SolarSystemRendererTest, SaturnPictureFollowsItsRingTiltAndNearPlanetsCoverTheSun) {
  showOnly({kSolarSystemRenderer});
  auto* layer = dynamic_cast<SolarSystemRenderer*>(view->renderer(kSolarSystemRenderer));
  ASSERT_NE(layer, nullptr);
  const float tilt = computer().tiltAngleRelatedToEarthOfBody(kSaturn)[0];
  EXPECT_EQ(layer->saturnImageName(), SolarSystemCatalog::saturnImageForTilt(float(tilt * 180 / M_PI)));
  const SolarSystemRenderer::Size saturn = SolarSystemRenderer::pictureSize(kSaturn, 1e-4f);
  EXPECT_NEAR(saturn.width, 2 * saturn.height, 1e-9);
  EXPECT_NEAR(saturn.height, 1e-4f / 0.7f, 1e-9);
  EXPECT_EQ(layer->mercuryIsBetweenSunAndEarth(),
            computer().distanceToEarthOfBody(kMercury)[0] < computer().distanceToEarthOfBody(kSun)[0]);

  using Order = std::vector<int>;
  EXPECT_EQ(SolarSystemRenderer::drawingOrder(false, false), (Order{9, 8, 7, 6, 5, 3, 4, 0}));
  EXPECT_EQ(SolarSystemRenderer::drawingOrder(true, false), (Order{9, 8, 7, 6, 5, 4, 0, 3}));
  EXPECT_EQ(SolarSystemRenderer::drawingOrder(false, true), (Order{9, 8, 7, 6, 5, 3, 0, 4}));
  EXPECT_EQ(SolarSystemRenderer::drawingOrder(true, true), (Order{9, 8, 7, 6, 5, 0, 3, 4}));
}

TEST_F(SolarSystemRendererTest, PlanetMarksAtWideFieldsCrossFadeWithTheirSetting) {
  appearance();  // its first start writes the theme's items into the settings
  SettingsManager::sharedManager().setBool("PlanetsZodiac", false);
  showOnly({kSolarSystemSymbolsRenderer});
  RaDec jupiter = placeOf(kJupiter);
  // Jupiter's mark in pure green, so that it stands apart from every other body.
  paint(SolarSystemSymbolsRenderer::kSymbolAlphaSlot, 250, 158, 66, 0, 1, 0);
  for (double fov : {60.0, 20.0}) {
    std::pair<int, int> p = centreOnDate(jupiter.ra, jupiter.de, fov);
    graphics::Image& image = frame();
    EXPECT_TRUE(near(image, p, 2, isGreen)) << fov;
    EXPECT_FALSE(near(image, {p.first + 25, p.second}, 3, isGreen)) << fov;
  }
  std::pair<int, int> p = centreOnDate(jupiter.ra, jupiter.de, 60);
  const int dotArea = litAround(frame(), p, 20);
  ASSERT_GT(dotArea, 20);

  // The glyphs come in, the dots go, in half a second.
  SettingsManager::sharedManager().setBool("PlanetsZodiac", true);
  advance(0.25);
  EXPECT_GT(symbols().zodiacPresence().value(), 0);
  EXPECT_GT(symbols().symbolPresence().value(), 0);
  advance(0.5);
  EXPECT_EQ(symbols().symbolPresence().value(), 0);
  EXPECT_NEAR(*appearance().valueForIndex(SolarSystemSymbolsRenderer::kZodiacAlphaSlot),
              appearance().themeValueForIndex(SolarSystemSymbolsRenderer::kZodiacAlphaSlot), 1e-4);
  appearance().setImmediateValue(1, SolarSystemSymbolsRenderer::kZodiacAlphaSlot);
  const int glyphArea = litAround(frame(), p, 20);
  EXPECT_GT(glyphArea, 20);
  EXPECT_NE(glyphArea, dotArea);

  // Off again: the glyphs go and the dots come back.
  SettingsManager::sharedManager().setBool("PlanetsZodiac", false);
  advance(1);
  EXPECT_EQ(symbols().zodiacPresence().value(), 0);
  EXPECT_EQ(*appearance().valueForIndex(SolarSystemSymbolsRenderer::kZodiacAlphaSlot), 0);
  EXPECT_NEAR(symbols().symbolPresence().value(),
              appearance().themeValueForIndex(SolarSystemSymbolsRenderer::kSymbolAlphaSlot), 1e-4);
  // The dots' alpha at 0 leaves nothing of either set.
  appearance().setImmediateValue(0, SolarSystemSymbolsRenderer::kSymbolAlphaSlot);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(SolarSystemRendererTest, WithGlyphsTheSunKeepsItsDotAndAThemeChangeBringsNoPlanetDotBack) {
  SettingsManager::sharedManager().setBool("VisibleOnly", false);  // the Sun is under the horizon
  appearance();  // its first start writes the theme's items into the settings
  SettingsManager::sharedManager().setBool("PlanetsZodiac", true);
  showOnly({kSolarSystemSymbolsRenderer});
  ASSERT_GT(appearance().themeValueForIndex(SolarSystemSymbolsRenderer::kSymbolAlphaSlot), 0.5f);
  EXPECT_EQ(*appearance().valueForIndex(SolarSystemSymbolsRenderer::kSymbolAlphaSlot), 0);
  // The Sun's colour in pure green.
  for (auto [slot, value] : {std::pair{324, 0.0f}, std::pair{232, 1.0f}, std::pair{140, 0.0f}})
    appearance().setImmediateValue(value, slot);
  RaDec sun = placeOf(kSun);
  std::pair<int, int> p = centreOnDate(sun.ra, sun.de, 60);
  EXPECT_TRUE(near(frame(), p, 3, isGreen));

  RaDec jupiter = placeOf(kJupiter);
  std::pair<int, int> j = centreOnDate(jupiter.ra, jupiter.de, 60);
  const int glyphOnly = litAround(frame(), j, 20);
  ASSERT_GT(glyphOnly, 20);
  // Reloading the theme sets "PlanetsZodiac" from the theme, the glyphs' slot by it, and
  // gives the dots' slot its theme value back: the marks follow the setting, one set only.
  ASSERT_TRUE(appearance().loadAppearanceTheme(appearance().loadedTheme(), false));
  if (SettingsManager::sharedManager().boolForKey("PlanetsZodiac")) {
    EXPECT_EQ(*appearance().valueForIndex(SolarSystemSymbolsRenderer::kSymbolAlphaSlot), 0);
    EXPECT_EQ(litAround(frame(), j, 20), glyphOnly);
  } else {
    EXPECT_EQ(*appearance().valueForIndex(SolarSystemSymbolsRenderer::kZodiacAlphaSlot), 0);
    const int dotOnly = litAround(frame(), j, 20);
    EXPECT_GT(dotOnly, 0);
    EXPECT_LT(dotOnly, glyphOnly);
  }
}

TEST_F(SolarSystemRendererTest, MarksFadeOnNarrowFieldsAndSkipBodiesTheMapCannotPlace) {
  SettingsManager::sharedManager().setBool("VisibleOnly", false);  // the view may look under the horizon
  showOnly({kSolarSystemSymbolsRenderer});
  RaDec jupiter = placeOf(kJupiter);
  struct Case {
    double fovDeg;
    float factor;
  };
  for (Case c : {Case{10, 1}, Case{3, 1}, Case{2, 0.5f}, Case{1, 0}, Case{0.5, 0}}) {
    centreOnDate(jupiter.ra, jupiter.de, c.fovDeg);
    EXPECT_NEAR(symbols().alphaForFov(), c.factor, 1e-3) << c.fovDeg;
    if (c.factor == 0) {
      EXPECT_EQ(litPixels(frame()), 0) << c.fovDeg;
    }
  }

  // Looking straight away from Jupiter: the flat projection has no place for it (it
  // would fold it onto the centre of the view), so it gets no mark.
  centreOnDate(jupiter.ra + M_PI, -jupiter.de - 10 * kDeg / 8, 10);
  EXPECT_FALSE(symbols().markIsPlaced(kJupiter));
  EXPECT_EQ(litPixels(frame()), 0);
  centreOnDate(jupiter.ra, jupiter.de, 10);
  EXPECT_TRUE(symbols().markIsPlaced(kJupiter));
  EXPECT_GT(litPixels(frame()), 0);
}

}  // namespace
}  // namespace velmora::testing
