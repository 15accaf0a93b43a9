// Moons of Jupiter and Saturn on the real sky view (Mesa GL ES 1.1, the real bundle's
// disc picture, the real catalogue): at the fixture's date the four moons of Jupiter
// stand well apart (Io east of Jupiter, Europa, Ganymede and Callisto west), and on
// a narrow field each lights exactly its computed place, in that order; each disc
// is its angular radius times its factor; the planets' alpha hides them.
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SolarSystemLayerTestSupport.h"
#include "skymap/PlanetsSatellitesRenderer.h"

namespace velmora::testing {
namespace {

constexpr int kPlanetsAlpha = 18;
constexpr int kJupiterMoons[] = {12, 13, 14, 15};

class PlanetsSatellitesTest : public SolarSystemViewFixture {
 protected:
  PlanetsSatellitesRenderer& satellites() {
    return *dynamic_cast<PlanetsSatellitesRenderer*>(view->renderer(kPlanetsSatellitesRenderer));
  }

  // Centres a narrow view between the four moons of Jupiter.
  void centreOnJupitersMoons(double fovDeg) {
    double x = 0, y = 0, z = 0;
    for (int moon : kJupiterMoons) {
      const vecteur3d<float> u = unitOf(moon);
      x += u.v[0], y += u.v[1], z += u.v[2];
    }
    centreOnDate(std::atan2(y, x), std::atan2(z, std::hypot(x, y)) - fovDeg / 8 * kDeg, fovDeg);
  }

  // Groups of lit pixels (any two closer than 4 pixels join), as centroids, left to right.
  static std::vector<std::pair<double, double>> litSpots(graphics::Image& image) {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x)
        if (isLit(image.pixel(x, y))) lit.push_back({x, y});
    std::vector<int> group(lit.size(), -1);
    int groups = 0;
    for (size_t i = 0; i < lit.size(); ++i) {
      if (group[i] >= 0) continue;
      group[i] = groups;
      std::vector<size_t> stack{i};
      while (!stack.empty()) {
        const size_t k = stack.back();
        stack.pop_back();
        for (size_t j = 0; j < lit.size(); ++j)
          if (group[j] < 0 && std::abs(lit[j].first - lit[k].first) < 4 &&
              std::abs(lit[j].second - lit[k].second) < 4) {
            group[j] = groups;
            stack.push_back(j);
          }
      }
      ++groups;
    }
    std::vector<std::pair<double, double>> spots(size_t(groups), {0, 0});
    std::vector<int> counts(size_t(groups), 0);
    for (size_t i = 0; i < lit.size(); ++i) {
      spots[size_t(group[i])].first += lit[i].first;
      spots[size_t(group[i])].second += lit[i].second;
      ++counts[size_t(group[i])];
    }
    for (size_t g = 0; g < spots.size(); ++g) {
      spots[g].first /= counts[g];
      spots[g].second /= counts[g];
    }
    std::sort(spots.begin(), spots.end());
    return spots;
  }
};

TEST_F(PlanetsSatellitesTest, JupitersFourMoonsLightTheirComputedPlacesInOrder) {
  makeView(320, 240);
  drawOnly({kPlanetsSatellitesRenderer});
  appearance().setImmediateValue(1, kPlanetsAlpha);
  centreOnJupitersMoons(0.15);

  // The computed order across the screen, left to right, and the moons' pixels.
  std::vector<std::pair<double, int>> expected;
  for (int moon : kJupiterMoons) {
    const auto p = pixelOfBody(moon);
    ASSERT_TRUE(inside(p, 8)) << moon;
    expected.push_back({projectionWidth() / 2 + flatOf(moon).v[0], moon});
  }
  std::sort(expected.begin(), expected.end());
  for (size_t k = 1; k < expected.size(); ++k) ASSERT_GT(expected[k].first - expected[k - 1].first, 12);

  graphics::Image& image = frame();
  const auto spots = litSpots(image);
  ASSERT_EQ(spots.size(), 4u);
  for (size_t k = 0; k < spots.size(); ++k) {
    SCOPED_TRACE(expected[k].second);
    const auto p = pixelOfBody(expected[k].second);
    EXPECT_NEAR(spots[k].first, p.first, 1.5);
    EXPECT_NEAR(spots[k].second, p.second, 1.5);
  }
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);

  // The planets' alpha hides the moons with the planets.
  appearance().setImmediateValue(0, kPlanetsAlpha);
  EXPECT_EQ(litPixels(frame()), 0);
  appearance().setImmediateValue(1, kPlanetsAlpha);
  EXPECT_EQ(litSpots(frame()).size(), 4u);
}

TEST_F(PlanetsSatellitesTest, EachDiscIsItsAngularRadiusTimesItsFactorAtItsPlace) {
  makeView(160, 120);
  const struct {
    int body;
    float factor;
  } moons[] = {{12, 6},  {13, 6},  {14, 6},  {15, 6}, {16, 12}, {17, 12},
               {18, 12}, {19, 12}, {20, 12}, {21, 6}, {22, 24}, {23, 12}};
  ASSERT_EQ(satellites().jupiterSatellites().size(), 4u);
  ASSERT_EQ(satellites().saturnSatellites().size(), 8u);
  for (size_t i = 0; i < std::size(moons); ++i) {
    SCOPED_TRACE(moons[i].body);
    const auto& s = i < 4 ? satellites().jupiterSatellites()[i] : satellites().saturnSatellites()[i - 4];
    EXPECT_EQ(s.bodyIndex, moons[i].body);
    EXPECT_EQ(PlanetsSatellitesRenderer::sizeFactorOfBody(moons[i].body), moons[i].factor);
    ASSERT_TRUE(s.placed);
    const float radius = computer().apparentRadiusOfBody(moons[i].body)[0];
    EXPECT_GT(radius, 0);
    EXPECT_FLOAT_EQ(s.picture->width(), radius * moons[i].factor);
    EXPECT_FLOAT_EQ(s.picture->height(), radius * moons[i].factor);
    EXPECT_NEAR(s.picture->ra(), computer().raOfBody(moons[i].body)[0] / kDeg, 1e-4);
    EXPECT_NEAR(s.picture->de(), computer().deOfBody(moons[i].body)[0] / kDeg, 1e-4);
    EXPECT_EQ(s.picture->drawingMode(), DynamicImageRenderer::kEquatorialDrawing);
    EXPECT_NE(s.picture->textureName(), kNoTexture);
    EXPECT_EQ(s.picture->colorA(), appearance().valueForIndex(kPlanetsAlpha));
  }
  for (int other : {0, 6, 10, 24, 28, -1}) EXPECT_EQ(PlanetsSatellitesRenderer::sizeFactorOfBody(other), 0) << other;
}

TEST_F(PlanetsSatellitesTest, AChangeOfTimeMovesTheMoons) {
  makeView(320, 240);
  drawOnly({kPlanetsSatellitesRenderer});
  const auto offsetFromJupiter = [&] {
    return (satellites().satelliteOfBody(12)->picture->ra() - placeOf(6).ra / kDeg) * std::cos(placeOf(6).de);
  };
  const double before = offsetFromJupiter();
  // Half a day later Io has crossed from east of Jupiter to in front of it (about 1.7').
  setMapDate(kSkyviewTestDate + 12 * 3600);
  EXPECT_NEAR(satellites().satelliteOfBody(12)->picture->ra(), computer().raOfBody(12)[0] / kDeg, 1e-4);
  EXPECT_NEAR(before - offsetFromJupiter(), 1.7 / 60, 0.2 / 60);
}

TEST_F(PlanetsSatellitesTest, AMoonOverItsPlanetShowsOnThePlanetsPicture) {
  // A day and three hours on, Europa is 5 arcseconds from Jupiter's centre, well
  // inside its 21 arcsecond disc.
  setMapDate(kSkyviewTestDate + 27 * 3600);
  makeView(320, 240);
  drawOnly({kSolarSystemRenderer, kPlanetsSatellitesRenderer});
  appearance().setImmediateValue(1, kPlanetsAlpha);
  centreOnBody(6, 0.1);
  const auto europa = pixelOfBody(13);
  const auto white = [](graphics::RGBA8 p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  ASSERT_TRUE(inside(europa, 10));
  // Drawn after the planets: the white disc lies over Jupiter's coloured picture.
  EXPECT_TRUE(near(frame(), europa, 1, white));
  view->setRenderer(kPlanetsSatellitesRenderer, nullptr);
  graphics::Image& planetAlone = frame();
  EXPECT_TRUE(isLit(planetAlone.pixel(europa.first, europa.second)));
  EXPECT_FALSE(white(planetAlone.pixel(europa.first, europa.second)));
}

}  // namespace
}  // namespace velmora::testing
