// Names of the Sun, the Moon, the planets and the moons of Jupiter and Saturn on the
// real sky view (Mesa GL ES 1.1, the real bundle's fonts and the real catalogue):
// each label starts beside its body on its own side, in its colour, turned by its
// angle; the planets' alpha hides them; the moons' names fade in only on narrow
// fields; a body behind the observer gets no label.
#include <GLES/gl.h>

#include <cmath>

#include "SolarSystemLayerTestSupport.h"
#include "skymap/PlanetsSatellitesTextRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"

namespace velmora::testing {
namespace {

constexpr int kSolarLabelsAlpha = 18;

class SolarSystemLabelsTest : public SolarSystemViewFixture {
 protected:
  SolarSystemTextRenderer& planetLabels() {
    return *dynamic_cast<SolarSystemTextRenderer*>(view->renderer(kSolarSystemTextRenderer));
  }
  PlanetsSatellitesTextRenderer& moonLabels() {
    return *dynamic_cast<PlanetsSatellitesTextRenderer*>(view->renderer(kPlanetsSatellitesTextRenderer));
  }
};

TEST_F(SolarSystemLabelsTest, APlanetsNameStartsUpRightOfItTurnedInItsColourAndGoesWithThePlanetsAlpha) {
  makeView(320, 240);
  drawOnly({kSolarSystemTextRenderer});
  paint(kSolarLabelsAlpha, 250, 158, 66, 0, 1, 0);  // Jupiter's colour 12 in green
  const auto at = centreOnBody(kJupiter, 20);
  ASSERT_TRUE(inside(at, 40));

  const BodyLabel* label = planetLabels().labels().labelOfBody(kJupiter);
  ASSERT_NE(label, nullptr);
  const vecteur3d<float> flat = flatOf(kJupiter);
  EXPECT_NEAR(label->flatInsertionPoint.v[0], flat.v[0] + 20, 0.01);
  EXPECT_NEAR(label->flatInsertionPoint.v[1], flat.v[1] + 11, 0.01);
  EXPECT_FLOAT_EQ(label->label->angle(), 30);

  graphics::Image& image = frame();
  const int right = litIn(image, at.first + 12, at.second - 90, at.first + 150, at.second + 8);
  const int left = litIn(image, at.first - 150, at.second - 90, at.first - 12, at.second + 8);
  const int below = litIn(image, at.first - 150, at.second + 12, at.first + 150, at.second + 100);
  EXPECT_GT(right, 30);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(below, 0);
  // In the slot's colour, and rising to the right (30 degrees): the far end of the
  // name is higher on the screen than its start.
  int greenRight = 0;
  long ySumNear = 0, nNear = 0, ySumFar = 0, nFar = 0;
  for (int y = at.second - 90; y <= at.second + 8; ++y)
    for (int x = at.first + 12; x <= at.first + 150 && x < image.pixelWidth(); ++x) {
      if (y < 0 || !isLit(image.pixel(x, y))) continue;
      greenRight += isGreen(image.pixel(x, y));
      if (x < at.first + 40)
        ySumNear += y, ++nNear;
      else if (x > at.first + 60)
        ySumFar += y, ++nFar;
    }
  EXPECT_GT(greenRight, right / 2);
  ASSERT_GT(nNear, 0);
  ASSERT_GT(nFar, 0);
  EXPECT_LT(double(ySumFar) / nFar, double(ySumNear) / nNear - 5);

  appearance().setImmediateValue(0, kSolarLabelsAlpha);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(SolarSystemLabelsTest, EveryBodyOfTheTableHasItsLocalisedNameAndColour) {
  makeView(160, 120);
  struct Row {
    int body;
    const char* name;
    int red;
  } rows[] = {{0, "Sun", 324},    {3, "Mercury", 313}, {4, "Venus", 256},   {5, "Mars", 284}, {6, "Jupiter", 250},
              {7, "Saturn", 292}, {8, "Uranus", 249},  {9, "Neptune", 299}, {2, "Moon", 326}};
  ASSERT_EQ(planetLabels().labels().labels().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const BodyLabel& l = planetLabels().labels().labels()[i];
    EXPECT_EQ(l.bodyIndex, rows[i].body);
    EXPECT_TRUE(l.hasPlace) << rows[i].name;
    EXPECT_EQ(l.label->nbChars(), std::string(rows[i].name).size()) << rows[i].name;
    EXPECT_EQ(l.label->colorA(), appearance().valueForIndex(kSolarLabelsAlpha));
    EXPECT_EQ(l.label->boxType(), DynamicText::kPointLeftBox);
    EXPECT_EQ(l.label->justification(), DynamicText::kLeft);
    // The body's place as a unit vector.
    const RaDec p = placeOf(rows[i].body);
    EXPECT_NEAR(l.equatorialVec.v[2], std::sin(p.de), 1e-6) << rows[i].name;
  }
}

TEST_F(SolarSystemLabelsTest, JupitersMoonsAreNamedDownRightOfEachMoonOnlyOnNarrowFields) {
  makeView(320, 240);
  drawOnly({kPlanetsSatellitesTextRenderer});
  paint(kSolarLabelsAlpha, 324, 232, 140, 1, 1, 1);
  centreOnBody(kJupiter, 0.3);
  graphics::Image& image = frame();
  for (int moon = 12; moon <= 15; ++moon) {
    SCOPED_TRACE(moon);
    const BodyLabel* label = moonLabels().labels().labelOfBody(moon);
    ASSERT_NE(label, nullptr);
    const vecteur3d<float> flat = flatOf(moon);
    EXPECT_NEAR(label->flatInsertionPoint.v[0], flat.v[0] + 20, 0.01);
    EXPECT_NEAR(label->flatInsertionPoint.v[1], flat.v[1] - 11, 0.01);
    // Turned by -30 degrees where it stands there; where the tag of a moon named before
    // takes that place (Ganymede's, by Europa's), turned about to the moon's other side.
    const vecteur3d<float>& at = label->label->insertionPoint();
    if (std::hypot(at.v[0] - label->flatInsertionPoint.v[0], at.v[1] - label->flatInsertionPoint.v[1]) < 0.01f)
      EXPECT_FLOAT_EQ(label->label->angle(), -30);
    else
      EXPECT_FLOAT_EQ(std::abs(label->label->angle()), 30);
    EXPECT_FLOAT_EQ(label->label->alphaForFov(), 1);
    const auto p = pixelOf(label->flatInsertionPoint);
    if (inside(p, 20)) {
      EXPECT_TRUE(near(image, {p.first + 6, p.second + 6}, 8, isLit));
    }
  }

  struct Case {
    double fovDeg;
    float alpha;
  } cases[] = {{0.3, 1}, {0.4, 1}, {0.55, 0.5}, {0.7, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fovDeg);
    centreOnBody(kJupiter, c.fovDeg);
    for (const BodyLabel& l : moonLabels().labels().labels()) EXPECT_NEAR(l.label->alphaForFov(), c.alpha, 1e-3);
    if (c.alpha == 0) {
      EXPECT_EQ(litPixels(frame()), 0);
    }
  }
  EXPECT_EQ(PlanetsSatellitesTextRenderer::alphaForFov(NAN), 0);
  EXPECT_EQ(PlanetsSatellitesTextRenderer::alphaForFov(INFINITY), 0);

  centreOnBody(kJupiter, 0.3);
  EXPECT_GT(litPixels(frame()), 30);
  appearance().setImmediateValue(0, kSolarLabelsAlpha);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(SolarSystemLabelsTest, ABodyBehindTheObserverHasNoLabelOnTheScreen) {
  makeView(320, 240);
  drawOnly({kSolarSystemTextRenderer});
  paint(kSolarLabelsAlpha, 250, 158, 66, 0, 1, 0);
  const RaDec p = placeOf(kJupiter);
  // Looking at the point of the sky opposite Jupiter, with a field wide enough that a
  // flipped projection of it would land on the screen.
  centreOnDate(p.ra + M_PI, -p.de - 60 / 8.0 * kDeg, 60);
  const BodyLabel* label = planetLabels().labels().labelOfBody(kJupiter);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->onScreenSide);
  // The projection flips the far side onto the view's centre: nothing may show there.
  const auto mirrored = pixelOf(label->flatInsertionPoint);
  EXPECT_EQ(litIn(frame(), mirrored.first - 60, mirrored.second - 60, mirrored.first + 60, mirrored.second + 60), 0);
}

}  // namespace
}  // namespace velmora::testing
