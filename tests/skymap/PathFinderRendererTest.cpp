// The path finder on the real sky view (Mesa GL ES 1.1, the real bundle's catalogues):
// a map search for a deep-sky object draws a line from the nearest bright star to
// the object at their places of date; searches of other kinds, and objects without
// a place, leave it; its setting fades it while searches still move it.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/StarsCatalog.h"
#include "skymap/AnimatedValue.h"
#include "skymap/PathFinderRenderer.h"

namespace velmora::testing {
namespace {

constexpr double kM31Ra = 10.6847, kM31De = 41.2690;  // degrees, J2000
constexpr double kM42Ra = 83.8221, kM42De = -5.3911;
constexpr double kM13Ra = 250.4235, kM13De = 36.4613;

// A map search's userInfo: the searched object and the place of date the map goes to.
Value searchFor(const char* kind, double raDeg, double deDeg, bool withPlace = true) {
  Value::Dictionary object;
  object.set("kind", kind);
  object.set("index", 7);
  if (withPlace) {
    object.set("rightAscension", float(raDeg * kDeg));
    object.set("declination", float(deDeg * kDeg));
  }
  RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
  Value::Dictionary info;
  info.set("searchedObject", Value(std::move(object)));
  info.set("rightAscension", double(date.ra));
  info.set("declination", double(date.de));
  return Value(std::move(info));
}

// Angle (degrees) between a unit vector and an equatorial place (radians), exact for
// small angles.
double apart(const float* v, RaDec p) {
  const double u[3] = {std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)};
  const double c[3] = {v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), v[0] * u[0] + v[1] * u[1] + v[2] * u[2]) / kDeg;
}

class PathFinderRendererTest : public GridViewFixture {
 protected:
  PathFinderRenderer& pathView() {
    appearance();
    SettingsManager::sharedManager().setBool("PathFinder", true);
    makeView(320, 240);
    drawOnly({kPathFinderRenderer});
    paint(32, 296, 204, 112, 0, 1, 0);
    auto* layer = dynamic_cast<PathFinderRenderer*>(view->renderer(kPathFinderRenderer));
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  void search(const Value& info) { NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, info); }
};

TEST_F(PathFinderRendererTest, SearchDrawsTheLineFromTheNearestBrightStarAtTheirPlacesOfDate) {
  PathFinderRenderer& path = pathView();
  EXPECT_FALSE(path.canBeRendered());
  EXPECT_EQ(litPixels(frame()), 0);  // nothing before a search

  search(searchFor("D", kM31Ra, kM31De));
  ASSERT_TRUE(path.canBeRendered());
  const RaDec star =
      StarsCatalog::sharedCatalog().coordinatesOfClosestLuminousStarTo({float(kM31Ra * kDeg), float(kM31De * kDeg)});
  CatalogPlace place = CatalogPlace::shared();
  EXPECT_LT(apart(path.vertices().data(), place.toDate(star.ra, star.de)), 0.002);
  EXPECT_LT(apart(path.vertices().data() + 3, place.toDate(kM31Ra * kDeg, kM31De * kDeg)), 0.002);
  const double length = apart(path.vertices().data(), {float(kM31Ra * kDeg), float(kM31De * kDeg)});
  ASSERT_GT(length, 1);  // a line to see
  ASSERT_LT(length, 15);

  // The middle of the line on the map is lit in the line's colour.
  const auto end = centreOnJ2000(kM31Ra * kDeg, kM31De * kDeg, 40);
  const auto start =
      pixelOfRaDec(float(place.toDate(star.ra, star.de).ra / kDeg), float(place.toDate(star.ra, star.de).de / kDeg));
  ASSERT_TRUE(inside(start) && inside(end));
  graphics::Image& image = frame();
  const std::pair<int, int> middle{(start.first + end.first) / 2, (start.second + end.second) / 2};
  EXPECT_TRUE(near(image, middle, 2, isGreen));
  EXPECT_TRUE(near(image, end, 2, isGreen));
  EXPECT_FALSE(near(image, {middle.first + 25, middle.second + 25}, 3, isLit));
  for (GLenum state : {GLenum(GL_TEXTURE_2D), GLenum(GL_COLOR_ARRAY)})
    EXPECT_FALSE(glIsEnabled(state)) << std::hex << state;
}

TEST_F(PathFinderRendererTest, OnlyObjectsWithoutAStarOfTheirOwnMoveTheLine) {
  PathFinderRenderer& path = pathView();
  search(searchFor("D", kM31Ra, kM31De));
  const std::array<float, 6> m31 = path.vertices();
  // Stars, planets, constellations, and a searched object without a place, leave it.
  search(searchFor("S", kM42Ra, kM42De));
  search(searchFor("P", kM42Ra, kM42De));
  search(searchFor("C", kM42Ra, kM42De));
  search(searchFor("Dbrg", kM42Ra, kM42De, false));
  search(Value());
  EXPECT_EQ(path.vertices(), m31);
  // A bright nebula that only links to a catalogue object stands at that object.
  Value info = searchFor("Dbrg", 0, 0, false);
  Value::Dictionary linked;
  linked.set("rightAscension", float(kM42Ra * kDeg));
  linked.set("declination", float(kM42De * kDeg));
  Value::Dictionary object = info["searchedObject"].dictionary();
  object.set("linkedObject", Value(std::move(linked)));
  Value::Dictionary withLink = info.dictionary();
  withLink.set("searchedObject", Value(std::move(object)));
  search(Value(std::move(withLink)));
  EXPECT_LT(apart(path.vertices().data() + 3, CatalogPlace::shared().toDate(kM42Ra * kDeg, kM42De * kDeg)), 0.002);
  // Each of the other kinds moves it.
  for (const char* kind : {"Ddrk", "Dbrg", "D", "W"}) {
    search(searchFor("D", kM31Ra, kM31De));
    search(searchFor(kind, kM42Ra, kM42De));
    EXPECT_LT(apart(path.vertices().data() + 3, CatalogPlace::shared().toDate(kM42Ra * kDeg, kM42De * kDeg)), 0.002)
        << kind;
  }
  // Comets and asteroids are computed of date: their place is taken as it stands.
  search(searchFor("K", kM42Ra, kM42De));
  EXPECT_LT(apart(path.vertices().data() + 3, {float(kM42Ra * kDeg), float(kM42De * kDeg)}), 0.002);
}

TEST_F(PathFinderRendererTest, SwitchedOffTheLineGoesButStillFollowsSearches) {
  PathFinderRenderer& path = pathView();
  search(searchFor("D", kM31Ra, kM31De));
  centreOnJ2000(kM31Ra * kDeg, kM31De * kDeg, 40);
  const int lit = litPixels(frame());
  ASSERT_GT(lit, 20);
  SettingsManager::sharedManager().setBool("PathFinder", false);
  advance(1);
  EXPECT_EQ(path.colorA().value(), 0);
  EXPECT_EQ(litPixels(frame()), 0);
  // Searched while off, the line moves; back on, it shows at its new place.
  search(searchFor("D", kM13Ra, kM13De));
  SettingsManager::sharedManager().setBool("PathFinder", true);
  advance(1);
  const auto m13 = centreOnJ2000(kM13Ra * kDeg, kM13De * kDeg, 40);
  graphics::Image& image = frame();
  EXPECT_GT(litPixels(image), 20);
  EXPECT_TRUE(near(image, m13, 2, isGreen));
}

}  // namespace
}  // namespace velmora::testing
