// The searched body's path on the real sky view (Mesa GL ES 1.1, the real catalogue):
// a search for Jupiter lays the catalogue's places on the map, brightest at the map
// date; the key hides and shows it without a new search; a search for anything else
// removes it; colours follow the map appearance without a new path; malformed
// searches and paths leave no path and no NaN.
#include <GLES/gl.h>

#include <cmath>

#include "SolarSystemLayerTestSupport.h"
#include "skymap/SolarSystemTrajectoryRenderer.h"

namespace velmora::testing {
namespace {

// Colour 24 and the trajectories' alpha.
constexpr int kRed = 262, kGreen = 170, kBlue = 78, kAlpha = 8;

class TrajectoryTest : public SolarSystemViewFixture {
 protected:
  void SetUp() override {
    SolarSystemViewFixture::SetUp();
    // After the view: the map appearance's first start writes the theme's own choice.
    makeView(240, 180);
    drawOnly({kSolarSystemTrajectoryRenderer});
    SettingsManager::sharedManager().setBool("PlanetsTrajectories", true);
    paint(kAlpha, kRed, kGreen, kBlue, 0, 1, 0);
  }

  SolarSystemTrajectoryRenderer& trajectory() {
    return *dynamic_cast<SolarSystemTrajectoryRenderer*>(view->renderer(kSolarSystemTrajectoryRenderer));
  }

  // A map search for a body of the catalogue (kind "P"), centred on its place.
  void searchBody(const Value& index, double fovDeg) {
    const SolarSystemComputer& c = computer();
    const int body = int(index.toInteger(kJupiter));
    projection().setFov(float(fovDeg * kDeg));
    view->dispatchFovChange();
    Value::Dictionary object{{"kind", Value("P")}, {"index", index}};
    Value::Dictionary info;
    info.set("rightAscension", c.raOfBody(body)[0]);
    info.set("declination", c.deOfBody(body)[0]);
    info.set("searchedObject", Value(std::move(object)));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
    view->dispatchEyeViewChange();
  }

  std::pair<int, int> pixelOfPlace(const Value& place) {
    return pixelOfRaDec(float(place["ra"].toDouble() / kDeg), float(place["de"].toDouble() / kDeg));
  }
};

TEST_F(TrajectoryTest, JupitersPathPassesThroughItsComputedPlacesBrightestAtTheMapDate) {
  searchBody(Value(kJupiter), 40);
  const Value::Array places = SolarSystemCatalog::sharedCatalog().trajectoryOfPlanet(kJupiter);
  ASSERT_EQ(places.size(), 50u);
  ASSERT_EQ(trajectory().pathPoints(), 50);
  // The path is the catalogue's places as unit vectors.
  for (size_t i = 0; i < places.size(); i += 7) {
    const double a = places[i]["ra"].toDouble(), d = places[i]["de"].toDouble();
    const float* v = &trajectory().trajectoryVertices()[3 * i];
    EXPECT_NEAR(v[0], std::cos(d) * std::cos(a), 1e-5) << i;
    EXPECT_NEAR(v[1], std::cos(d) * std::sin(a), 1e-5) << i;
    EXPECT_NEAR(v[2], std::sin(d), 1e-5) << i;
  }
  graphics::Image& image = frame();
  // The middle of the span (the map date) is at full green; the well-lit stretch around
  // it is lit where the projection puts each place.
  const auto middle = pixelOfPlace(places[25]);
  ASSERT_TRUE(inside(middle));
  EXPECT_TRUE(near(image, middle, 1, isGreen));
  for (size_t i : {10u, 18u, 32u, 40u}) {
    const auto at = pixelOfPlace(places[i]);
    ASSERT_TRUE(inside(at)) << i;
    EXPECT_TRUE(near(image, at, 1, [](graphics::RGBA8 p) { return p.g > 60 && p.r < 20 && p.b < 20; })) << i;
  }
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

TEST_F(TrajectoryTest, PointAlphasRiseToTheMiddleAndFallToAFraction) {
  searchBody(Value(kJupiter), 40);
  const std::vector<float>& colors = trajectory().trajectoryColors();
  struct Case {
    int point;
    float alpha;
  } cases[] = {{0, 0}, {1, 1.0f / 25}, {24, 24.0f / 25}, {25, 1}, {26, 24.0f / 25}, {49, 1.0f / 25}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(colors[size_t(c.point) * 4 + 3], c.alpha) << c.point;
    EXPECT_FLOAT_EQ(colors[size_t(c.point) * 4 + 1], 1) << c.point;
  }
  // No path has a middle below two points: no division by zero, no NaN.
  for (int n : {0, 1})
    for (int i : {-1, 0, 1}) EXPECT_EQ(SolarSystemTrajectoryRenderer::pointAlphaFactor(i, n), 0) << n << " " << i;
  EXPECT_FLOAT_EQ(SolarSystemTrajectoryRenderer::pointAlphaFactor(1, 3), 1);
  EXPECT_EQ(SolarSystemTrajectoryRenderer::pointAlphaFactor(3, 3), 0);
}

TEST_F(TrajectoryTest, TheKeyHidesAndShowsThePathWithoutANewSearch) {
  SettingsManager::sharedManager().setBool("PlanetsTrajectories", false);
  EXPECT_EQ(*appearance().valueForIndex(kAlpha), 0);
  searchBody(Value(kJupiter), 40);
  EXPECT_EQ(litPixels(frame()), 0);

  // On again: the path searched while it was off shows, at the theme's alpha.
  SettingsManager::sharedManager().setBool("PlanetsTrajectories", true);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(kAlpha), appearance().themeValueForIndex(kAlpha));
  ASSERT_GT(appearance().themeValueForIndex(kAlpha), 0);
  EXPECT_GT(litPixels(frame()), 20);

  SettingsManager::sharedManager().setBool("PlanetsTrajectories", false);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(TrajectoryTest, ASearchForAnythingElseRemovesThePath) {
  searchBody(Value(kJupiter), 40);
  const int lit = litPixels(frame());
  EXPECT_GT(lit, 20);
  struct Case {
    const char* what;
    Value object;
  } cases[] = {
      {"a star", Value(Value::Dictionary{{"kind", Value("S")}, {"index", Value(kJupiter)}})},
      {"no searched object", Value()},
      {"an index out of range", Value(Value::Dictionary{{"kind", Value("P")}, {"index", Value(29)}})},
      {"a negative index", Value(Value::Dictionary{{"kind", Value("P")}, {"index", Value(-1)}})},
      {"a fractional index", Value(Value::Dictionary{{"kind", Value("P")}, {"index", Value(6.5)}})},
      {"an index as text", Value(Value::Dictionary{{"kind", Value("P")}, {"index", Value("6")}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    searchBody(Value(kJupiter), 40);
    ASSERT_GT(litPixels(frame()), 20);
    Value::Dictionary info{{"rightAscension", Value(1.0)}, {"declination", Value(0.2)}};
    if (!c.object.isNull()) info.set("searchedObject", c.object);
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
    EXPECT_FALSE(trajectory().canBeRendered());
    EXPECT_EQ(litPixels(frame()), 0);
  }
}

TEST_F(TrajectoryTest, ColourChangesRecolourThePathWithoutMovingIt) {
  searchBody(Value(kJupiter), 40);
  const std::vector<float> vertices = trajectory().trajectoryVertices();
  const auto middle = pixelOfPlace(SolarSystemCatalog::sharedCatalog().trajectoryOfPlanet(kJupiter)[25]);
  ASSERT_TRUE(near(frame(), middle, 1, isGreen));
  paint(kAlpha, kRed, kGreen, kBlue, 0, 0, 1);
  view->dispatchColorChange();
  EXPECT_FLOAT_EQ(trajectory().trajectoryColors()[25 * 4 + 2], 1);
  EXPECT_EQ(trajectory().trajectoryVertices(), vertices);
  EXPECT_TRUE(near(frame(), middle, 1, isBlue));
}

TEST_F(TrajectoryTest, MalformedPathsAreRefusedWithoutNaN) {
  auto place = [](Value ra, Value de) {
    return Value(Value::Dictionary{{"ra", std::move(ra)}, {"de", std::move(de)}});
  };
  Value::Array good;
  for (int i = 0; i < 50; ++i) good.push_back(place(Value(1.0 + 0.01 * i), Value(0.3)));
  struct Case {
    const char* what;
    Value::Array places;
    bool drawn;
    int points;
  };
  Value::Array withNaN = good, withText = good, missing = good, longer = good;
  withNaN[17] = place(Value(NAN), Value(0.3));
  withText[3] = place(Value("1.0"), Value(0.3));
  missing[49] = Value(Value::Dictionary{{"ra", Value(1.0)}});
  longer.push_back(place(Value(2.0), Value(0.3)));
  const Case cases[] = {
      {"complete", good, true, 50},
      {"a NaN place", withNaN, false, 0},
      {"a place as text", withText, false, 0},
      {"a missing declination", missing, false, 0},
      {"one place", Value::Array{place(Value(1.0), Value(0.3))}, false, 0},
      {"no place", Value::Array{}, false, 0},
      {"more places than the buffer holds", longer, true, 50},
      {"fewer places", Value::Array(good.begin(), good.begin() + 10), true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(trajectory().generateVertices(&c.places), c.drawn);
    EXPECT_EQ(trajectory().canBeRendered(), c.drawn);
    EXPECT_EQ(trajectory().pathPoints(), c.points);
    ASSERT_EQ(trajectory().trajectoryVertices().size(), 150u);
    for (float f : trajectory().trajectoryColors()) EXPECT_TRUE(std::isfinite(f));
  }
  EXPECT_FALSE(trajectory().generateVertices(nullptr));
  EXPECT_FALSE(trajectory().canBeRendered());
}

}  // namespace
}  // namespace velmora::testing
