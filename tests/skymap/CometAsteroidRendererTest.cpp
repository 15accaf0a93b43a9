// The searched comet and asteroid on the real sky view (Mesa GL ES 1.1, the real
// bundle's element files): a map search of the layer's kind puts its icon where the
// projection puts the body's computed place, the comet's tail points away from the
// Sun, the path follows the computed trajectory and goes with its setting while the
// icon stays, searches of other kinds or of unknown records change nothing.
#include <GLES/gl.h>

#include <cmath>

#include "GridTestSupport.h"
#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "services/TimeManager.h"
#include "skymap/AsteroidRenderer.h"
#include "skymap/CometRenderer.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"

namespace velmora::testing {
namespace {

struct BodyLayer {
  const char* name;
  int slot;
  const char* kind;
  const char* trajectoryKey;
  int iconAlpha, iconRed, iconGreen, iconBlue;
  int pathAlpha, pathRed, pathGreen, pathBlue;
  int nbPoints;
};
constexpr BodyLayer kComet{"comet", kCometRenderer, "K", "CometsTrajectories", 12, 266, 174, 82, 30, 291, 199, 107, 35};
constexpr BodyLayer kAsteroid{
    "asteroid", kAsteroidRenderer, "A", "AsteroidTrajectories", 16, 269, 177, 85, 15, 268, 176, 84, 15};

// A path pixel: red at the path's opacity (at most about 45 % of full) over black.
bool isPath(graphics::RGBA8 p) { return p.r > 40 && p.g < 20 && p.b < 20; }

class CometAsteroidRendererTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    // Bodies at the map time of the fixture, as the application computes them.
    SolarSystemEnvironment environment;
    environment.mapDate = [] { return TimeManager::sharedManager().date(); };
    SolarSystemComputer::setEnvironment(std::move(environment));
    // The Sun of the map time, which the comet's icon is turned by.
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
  }
  void TearDown() override {
    GridViewFixture::TearDown();
    SolarSystemComputer::setEnvironment({});
  }

  SearchedBodyRenderer& layerOf(const BodyLayer& body) {
    auto* r = dynamic_cast<SearchedBodyRenderer*>(view->renderer(body.slot));
    EXPECT_NE(r, nullptr) << body.name;
    return *r;
  }

  // The view with only the body's layer, its icon green and its path red.
  SearchedBodyRenderer& viewWithOnly(const BodyLayer& body, bool trajectory) {
    makeView(320, 240);
    drawOnly({body.slot});
    // After the view: the map appearance's first start writes the theme's choice of items.
    SettingsManager::sharedManager().setBool(body.trajectoryKey, trajectory);
    paint(body.iconAlpha, body.iconRed, body.iconGreen, body.iconBlue, 0, 1, 0);
    paint(body.pathAlpha, body.pathRed, body.pathGreen, body.pathBlue, 1, 0, 0);
    view->dispatchColorChange();
    return layerOf(body);
  }

  static void search(const char* kind, int64_t index) {
    Value::Dictionary object;
    object.set("kind", kind);
    object.set("index", index);
    Value::Dictionary info;
    info.set("searchedObject", Value(std::move(object)));
    info.set("rightAscension", 0.0);
    info.set("declination", 0.0);
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  }

  static Value objectOf(const BodyLayer& body, int32_t index) {
    return body.slot == kCometRenderer ? CometCatalog::sharedCatalog().cometForIndex(index)
                                       : AsteroidCatalog::sharedCatalog().asteroidForIndex(index);
  }
};

TEST_F(CometAsteroidRendererTest, SearchedBodyIsDrawnAtItsPlaceWithItsPath) {
  for (const BodyLayer& body : {kComet, kAsteroid}) {
    SCOPED_TRACE(body.name);
    SearchedBodyRenderer& layer = viewWithOnly(body, true);
    EXPECT_EQ(layer.selectedIndex(), -1);
    EXPECT_EQ(litPixels(frame()), 0);  // nothing before a search

    search(body.kind, 0);
    ASSERT_EQ(layer.selectedIndex(), 0);
    const Value object = objectOf(body, 0);
    const double ra = object["rightAscension"].toDouble(), de = object["declination"].toDouble();
    ASSERT_TRUE(std::isfinite(ra) && std::isfinite(de));

    // The icon where the projection puts the body's place of date.
    auto at = centreOnDate(ra, de, 20);
    ASSERT_TRUE(inside(at));
    graphics::Image& shown = frame();
    EXPECT_TRUE(near(shown, at, 3, isGreen));
    EXPECT_EQ(layer.label()->nbChars(), object[body.slot == kCometRenderer ? "code" : "name"].toString().size());

    // The path: one point per date of the trajectory, each on its computed place (the
    // icon, which covers the middle of the path, made transparent).
    appearance().setImmediateValue(0, body.iconAlpha);
    ASSERT_EQ(layer.nbPointsDrawn(), body.nbPoints);
    const int middle = body.nbPoints / 2;  // the most opaque point
    const float* v = layer.trajectoryVertices() + 3 * middle;
    const double pathRa = std::atan2(v[1], v[0]), pathDe = std::asin(v[2]);
    auto pathPoint = centreOnDate(pathRa, pathDe, 60);
    ASSERT_TRUE(inside(pathPoint));
    EXPECT_TRUE(near(frame(), pathPoint, 2, isPath));

    // Switched off, the path goes; the icon and the label stay.
    SettingsManager::sharedManager().setBool(body.trajectoryKey, false);
    graphics::Image& withoutPath = frame();
    EXPECT_FALSE(near(withoutPath, pathPoint, 6, isPath));
    appearance().setImmediateValue(1, body.iconAlpha);
    at = centreOnDate(ra, de, 20);
    EXPECT_TRUE(near(frame(), at, 3, isGreen));
    appearance().setImmediateValue(0, body.iconAlpha);
    // Back on: the path shows again even though the theme was applied with it off.
    SettingsManager::sharedManager().setBool(body.trajectoryKey, true);
    pathPoint = centreOnDate(pathRa, pathDe, 60);
    EXPECT_TRUE(near(frame(), pathPoint, 2, isPath));
    view.reset();
  }
}

TEST_F(CometAsteroidRendererTest, OtherSearchesLeaveTheMarker) {
  makeView(320, 240);
  SearchedBodyRenderer& comet = layerOf(kComet);
  SearchedBodyRenderer& asteroid = layerOf(kAsteroid);
  search("A", 0);
  search("K", 0);
  DynamicImageRenderer* icon = comet.icon();
  ASSERT_NE(icon, nullptr);
  struct Case {
    const char* kind;
    int64_t index;
  };
  // Another kind, a record the catalogue does not hold, the same comet again.
  for (Case c : {Case{"A", 0}, Case{"Sat", 3}, Case{"K", 1 << 30}, Case{"K", -5}, Case{"K", 0}}) {
    search(c.kind, c.index);
    EXPECT_EQ(comet.selectedIndex(), 0) << c.kind << " " << c.index;
    EXPECT_EQ(comet.icon(), icon) << c.kind << " " << c.index;  // nothing rebuilt
  }
  EXPECT_EQ(asteroid.selectedIndex(), 0);
  // A new view starts without a marker though the catalogue keeps its comet.
  view.reset();
  makeView(320, 240);
  EXPECT_EQ(layerOf(kComet).selectedIndex(), -1);
  EXPECT_EQ(CometCatalog::sharedCatalog().displayedCometIndex(), 0);
}

TEST_F(CometAsteroidRendererTest, CometTailPointsAwayFromTheSun) {
  SearchedBodyRenderer& layer = viewWithOnly(kComet, false);
  auto* comet = dynamic_cast<CometRenderer*>(&layer);
  ASSERT_NE(comet, nullptr);
  search("K", 0);
  const Value object = objectOf(kComet, 0);
  const double ra = object["rightAscension"].toDouble(), de = object["declination"].toDouble();
  SolarSystemComputer& sun = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
  ASSERT_NE(sun.raOfBody(0), nullptr);
  const double sunRa = sun.raOfBody(0)[0], sunDe = sun.deOfBody(0)[0];

  // The label shares the icon's colour: hidden, so that the icon alone is seen.
  static const float kTransparent = 0;
  ASSERT_NE(layer.label(), nullptr);
  layer.label()->setColorA(&kTransparent);
  // Turning the map turns the icon with the sky and keeps it pointing away from the Sun.
  for (float psi : {0.0f, 0.9f}) {
    projection().setPsi(psi);
    auto at = centreOnDate(ra, de, 20);
    ASSERT_TRUE(inside(at, 30));
    graphics::Image& shown = frame();
    // A step from the comet away from the Sun on the sky, on the screen.
    const vecteur3d<float> c{
        {float(std::cos(de) * std::cos(ra)), float(std::cos(de) * std::sin(ra)), float(std::sin(de))}};
    const vecteur3d<float> s{
        {float(std::cos(sunDe) * std::cos(sunRa)), float(std::cos(sunDe) * std::sin(sunRa)), float(std::sin(sunDe))}};
    const float cs = c[0] * s[0] + c[1] * s[1] + c[2] * s[2];
    vecteur3d<float> away{
        {c[0] - 0.01f * (s[0] - cs * c[0]), c[1] - 0.01f * (s[1] - cs * c[1]), c[2] - 0.01f * (s[2] - cs * c[2])}};
    auto p = pixelOf(projection().flatVectorFromEquatorialVec(away));
    double ax = p.first - at.first, ay = p.second - at.second;
    const double norm = std::hypot(ax, ay);
    ASSERT_GT(norm, 0.5);
    ax /= norm, ay /= norm;
    // Beyond the coma the icon is lit on the side away from the Sun only.
    long tail = 0, sunward = 0;
    for (int d = 16; d <= 26; ++d) {
      tail += shown.pixel(int(std::lround(at.first + d * ax)), int(std::lround(at.second + d * ay))).g;
      sunward += shown.pixel(int(std::lround(at.first - d * ax)), int(std::lround(at.second - d * ay))).g;
    }
    EXPECT_GT(tail, 400) << "psi " << psi;
    EXPECT_LT(sunward, tail / 4) << "psi " << psi;
  }
}

TEST(CometOrientation, DirectionOfTheSunOnTheSky) {
  const double d = M_PI / 180;
  struct Case {
    double ra, de, sunRa, sunDe;  // degrees
    float expected;               // degrees
  };
  for (Case c : {Case{10, 0, 11, 0, 0},         // the Sun to the east
                 Case{10, 0, 10, 5, -90},       // to the north
                 Case{10, 0, 9, 0, -180},       // to the west
                 Case{10, 20, 10, -30, 90},     // to the south
                 Case{350, 0, 5, 0, 0},         // east across 0 h
                 Case{5, 0, 350, 0, -180},      // west across 0 h
                 Case{0, 90, 0, 80, 90},        // from the pole: toward the Sun's meridian
                 Case{40, 10, 40, 10, 0},       // the same place
                 Case{40, 10, 220, -10, 0}}) {  // opposite places
    const float o = CometRenderer::orientationToSun(c.ra * d, c.de * d, c.sunRa * d, c.sunDe * d);
    EXPECT_NEAR(std::remainder(o - c.expected, 360.0f), 0, 0.05) << c.ra << " " << c.de << " " << c.sunRa;
  }
  EXPECT_EQ(CometRenderer::orientationToSun(NAN, 0, 1, 0), 0);
  EXPECT_EQ(CometRenderer::orientationToSun(0, 0, INFINITY, 0), 0);
}

TEST_F(CometAsteroidRendererTest, PathFadesTowardBothEnds) {
  struct Case {
    const BodyLayer& body;
    int peak;  // byte at the most opaque point, alpha 0.4
  };
  for (Case c : {Case{kComet, 42}, Case{kAsteroid, 45}}) {
    SearchedBodyRenderer& layer = viewWithOnly(c.body, true);
    appearance().setImmediateValue(0.4f, c.body.pathAlpha);
    view->dispatchColorChange();
    search(c.body.kind, 0);
    ASSERT_EQ(layer.nbPointsDrawn(), c.body.nbPoints);
    const int n = c.body.nbPoints, h = n / 2;
    const uint8_t* colors = layer.trajectoryColors();
    EXPECT_EQ(colors[3], 0) << c.body.name;
    EXPECT_EQ(colors[4 * (n - 1) + 3], int(std::floor(40.0f / h))) << c.body.name;
    EXPECT_EQ(colors[4 * h + 3], c.peak) << c.body.name;
    EXPECT_EQ(colors[4 * h], 255) << c.body.name;  // full red
    view.reset();
  }
}

TEST_F(CometAsteroidRendererTest, MarkerFollowsTheMapDate) {
  SearchedBodyRenderer& layer = viewWithOnly(kAsteroid, true);
  search("A", 0);
  const vecteur3d<float> before = layer.labelEquatorialVec();
  const float firstPathPoint = layer.trajectoryVertices()[0];
  TimeManager::sharedManager().setDate(kSkyviewTestDate + 20 * 86400.0);
  view->refreshAfterTimeChange();
  const Value now = objectOf(kAsteroid, 0);
  const double ra = now["rightAscension"].toDouble(), de = now["declination"].toDouble();
  const vecteur3d<float>& after = layer.labelEquatorialVec();
  EXPECT_NEAR(after[0], std::cos(de) * std::cos(ra), 1e-5);
  EXPECT_NEAR(after[1], std::cos(de) * std::sin(ra), 1e-5);
  EXPECT_NEAR(after[2], std::sin(de), 1e-5);
  EXPECT_GT(std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) + std::fabs(after[2] - before[2]), 1e-4);
  EXPECT_NE(layer.trajectoryVertices()[0], firstPathPoint);  // the path around the new date
}

}  // namespace
}  // namespace velmora::testing
