// The location menu's pictures: the TopoJSON reader on a small topology, the world map's
// land where the menu's grid puts known places, and the button and weather pictures.
#include <gtest/gtest.h>

#include <cstdio>

#include "ToolsTestSupport.h"
#include "art/LocationArt.h"
#include "platform/graphics/Image.h"
#include "support/TemporaryFolder.h"

namespace velmora::bundlegen {
namespace {

TEST(LocationArt, TopoJsonArcsAreJoinedReversedAndUnquantised) {
  velmora::testing::TemporaryFolder folder("topojson");
  // A square from two arcs: the second is used backwards (~1 = -2). Quantised deltas with
  // a scale of 0.5 and a translation of (-10, 20).
  const std::string path = folder.file("square.json");
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs(R"({"type":"Topology","transform":{"scale":[0.5,0.5],"translate":[-10,20]},
    "objects":{"land":{"type":"GeometryCollection","geometries":[
      {"type":"MultiPolygon","arcs":[[[0,-2]]]},{"type":"Polygon","arcs":[[0]]}]}},
    "arcs":[[[0,0],[4,0],[0,4]],[[0,0],[0,4],[4,0]]]})",
             f);
  std::fclose(f);
  std::vector<LandRing> rings = readTopoJsonRings(path, "land");
  ASSERT_EQ(rings.size(), 2u);
  const std::vector<std::pair<double, double>> square = {{-10, 20}, {-8, 20}, {-8, 22}, {-10, 22}, {-10, 20}};
  EXPECT_EQ(rings[0].points, square) << "arc 0, then arc 1 backwards without its repeated first point";
  EXPECT_EQ(rings[1].points.size(), 3u);
  // Unreadable or foreign files give no rings.
  EXPECT_TRUE(readTopoJsonRings(folder.file("missing.json"), "land").empty());
  EXPECT_TRUE(readTopoJsonRings(path, "countries").empty());
}

TEST(LocationArt, WorldMapHasLandWhereTheMenusGridPutsIt) {
  struct Place {
    double lat, lon;
    bool land;
    const char* what;
  } places[] = {
      {23, 10, true, "Sahara"},
      {-25, 134, true, "central Australia"},
      {60, 100, true, "Siberia"},
      {-80, 0, true, "Antarctica"},
      {0, -150, false, "Pacific"},
      {30, -40, false, "Atlantic"},
      {-40, 80, false, "Indian Ocean"},
      {42, 50.5, false, "Caspian Sea"},
      {40, -100, true, "Kansas"},
      // Across the Arctic Ocean: no band from rings that cross the antimeridian (Chukotka).
      {77, -150, false, "Beaufort Sea"},
      {73, 5, false, "Norwegian Sea"},
      {66, -175, true, "Chukotka"},
      {-89, 170, true, "Antarctica, filled to the pole's line"},
  };
  for (const char* name : {"catalogSatelliteMapLandscapeIpad.png", "catalogSatelliteMapLandscapeIphone.png"}) {
    SCOPED_TRACE(name);
    auto image = graphics::Image::load(kBundle + "/" + name);
    ASSERT_TRUE(image);
    const int w = image->pixelWidth();
    ASSERT_EQ(image->pixelHeight(), w / 2);
    for (const Place& p : places) {
      SCOPED_TRACE(p.what);
      const int x = static_cast<int>(w * (p.lon + 180) / 360);
      const int y = static_cast<int>((127.818 - 1.41683 * p.lat) * w / 512);
      EXPECT_EQ(image->pixel(x, y).a > 128, p.land);
    }
  }
}

TEST(LocationArt, ButtonsAndWeatherPicturesAtTheirSizes) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"hereAndNowButtonIpad.png", 154, 154},
               {"hereAndNowButtonNightvisionIphone.png", 80, 80},
               {"compassButtonIpad.png", 70, 72},
               {"compassButtonNightvisionIphone.png", 34, 36},
               {"weatherCloudsRainWhiteIpad.png", 70, 70},
               {"weatherClearSkyWhiteIphone.png", 44, 44},
               {"weatherCloudsSnowWhiteIphone.png", 44, 44},
               {"weatherCloudsWhiteIpad.png", 70, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = graphics::Image::load(kBundle + "/" + c.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->pixelHeight(), c.height);
  }
  // Night vision is red only; the day ring is the actuator orange.
  auto night = graphics::Image::load(kBundle + "/hereAndNowButtonNightvisionIpad.png");
  auto day = graphics::Image::load(kBundle + "/hereAndNowButtonIpad.png");
  ASSERT_TRUE(night && day);
  const int edge = 154 / 2 + 47 * 154 / 100;  // on the outer circle, right of the centre
  EXPECT_GT(night->pixel(edge, 77).a, 128);
  EXPECT_EQ(night->pixel(edge, 77).g, 0);
  EXPECT_NEAR(day->pixel(edge, 77).g, 128, 1);
}

}  // namespace
}  // namespace velmora::bundlegen
