// The satellite's world map: the projection of both longitude conventions, the ground
// track broken at the 180° meridian (and only there), the visibility ring and the shift
// with the satellite's latitude, a real track of the station, and tracks that do not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DetailViewsTestSupport.h"
#include "detailviews/SatellitesIllustrationDetailledView.h"
#include "menus/ColoredImageView.h"
#include "orbit/SatellitesComputer.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

Value worldTrack(const std::vector<float>& lats, const std::vector<float>& lons, int64_t n = -1) {
  auto data = [](const std::vector<float>& v) {
    Value::Bytes bytes(v.size() * sizeof(float));
    if (!bytes.empty()) std::memcpy(bytes.data(), v.data(), bytes.size());
    return Value(bytes);
  };
  return Value(Value::Dictionary{{"nbPoints", Value(n < 0 ? static_cast<int64_t>(lats.size()) : n)},
                                 {"latitudes", data(lats)},
                                 {"longitudes", data(lons)}});
}

// A 512 x 256 band: the map 510 points high, so W/2 - H = 0.
std::shared_ptr<SatellitesIllustrationDetailledView> worldMapOf(double w, double h) {
  auto map = std::make_shared<SatellitesIllustrationDetailledView>();
  map->setFrame({0, 0, w, h + 2});
  map->layoutSubviews();
  return map;
}

TEST(SatelliteWorldMap, ProjectionOfBothConventions) {
  DetailEnvironment env;
  auto map = worldMapOf(512, 240);
  const double w = 512;
  EXPECT_NEAR(map->pointForLat(0, 190).x, w / 2 - w * 170 / 360, 1e-9);
  EXPECT_NEAR(map->pointForLat(0, 190).x, map->pointForLat(0, -170).x, 1e-9);
  EXPECT_NEAR(map->pointForLat(0, 180).x, w, 1e-9);
  EXPECT_NEAR(map->pointForLat(0, 0).y, 127.818 * w / 512, 1e-9);
  EXPECT_LT(map->pointForLat(0, 0).y, 128);
  EXPECT_NEAR(map->pointForLat(90, 0).y, 0.3033, 1e-3);
  EXPECT_NEAR(map->pointForLat(-90, 0).y, 255.33, 1e-2);
  // The icon, 20 points square around the satellite.
  map->setLongitude(350, 90);
  EXPECT_EQ(map->satIcon()->frame(), map->satIconFrame());
  EXPECT_NEAR(map->satIconFrame().midX(), map->pointForLat(90, -10).x, 1e-9);
  EXPECT_FALSE(map->satIcon()->isHidden());
}

TEST(SatelliteWorldMap, TrackBreaksWhereItCrossesTheAntimeridian) {
  DetailEnvironment env;
  auto map = worldMapOf(512, 256);
  struct Case {
    std::vector<float> lons;
    std::size_t segments;
  };
  for (const Case& c : {Case{{178, 179, 181, 182}, 2},    // 0..360: crossing at 180
                        Case{{178, 179, 180, 179}, 1},    // touching 180 exactly
                        Case{{178, 179, -179, -178}, 2},  // -180..180: crossing too
                        Case{{179, 180, 181}, 2},         // through 180: the far side is broken off
                        Case{{350, 355, 359, 1, 5}, 1},   // 0 meridian: no break
                        Case{{10, 100, 200, 300, 350, 20}, 2}}) {
    map->setTrajectory(worldTrack(std::vector<float>(c.lons.size(), 10), c.lons));
    EXPECT_EQ(map->trajectorySegments().size(), c.segments) << c.lons[2];
    std::size_t points = 0;
    for (const auto& s : map->trajectorySegments()) {
      points += s.size();
      for (std::size_t k = 1; k < s.size(); ++k) EXPECT_LT(std::fabs(s[k].x - s[k - 1].x), 256) << c.lons[2];
    }
    EXPECT_EQ(points, c.lons.size());
  }
}

TEST(SatelliteWorldMap, RingAndPoleShift) {
  DetailEnvironment env;
  const double w = 480, h = 200;  // the map band is W/2 = 240 high, 40 more than shown
  auto map = worldMapOf(w, h);
  map->setLongitude(30, 0);
  map->setVisibilityAngle(20);
  const auto ring = map->ringPoints();
  ASSERT_EQ(ring.size(), 72u);
  const double s = map->verticalShift();
  EXPECT_NEAR(s, -(w / 2 - h) / 2, 1e-9);
  // The first dot on the equator, 20° east; the ring reaches 20° north and south.
  EXPECT_NEAR(ring[0].x, map->pointForLat(0, 50).x, 1e-6);
  EXPECT_NEAR(ring[0].y, map->pointForLat(0, 50).y + s, 1e-6);
  double top = 1e9, bottom = -1e9;
  for (const ui::Point& p : ring) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_NEAR(top, map->pointForLat(20, 0).y + s, 1e-6);
  EXPECT_NEAR(bottom, map->pointForLat(-20, 0).y + s, 1e-6);
  // North pole: no shift; south pole: everything up by W/2 - H.
  map->setLongitude(0, 90);
  EXPECT_NEAR(map->verticalShift(), 0, 1e-9);
  map->setLongitude(0, -90);
  EXPECT_NEAR(map->verticalShift(), -(w / 2 - h), 1e-9);
  EXPECT_NEAR(map->satIconFrame().origin.y, map->pointForLat(-90, 0).y - (w / 2 - h) - 10, 1e-9);
  map->setVisibilityAngle(0);
  EXPECT_TRUE(map->ringPoints().empty());
}

TEST(SatelliteWorldMap, TrackOfTheStation) {
  DetailEnvironment env;
  SatellitesComputer computer;
  const uint32_t station = 249;  // the station's record in the bundle's index
  const Value satellite = computer.satellitesElementsForIndex(station);
  ASSERT_TRUE(satellite.isDictionary());
  auto map = worldMapOf(512, 256);
  map->setObject(satellite);
  map->setLongitude(static_cast<float>(satellite["lon"].toDouble()), static_cast<float>(satellite["lat"].toDouble()));
  map->setVisibilityAngle(static_cast<float>(satellite["visibilityAngle"].toDouble()));
  map->setTrajectory(computer.geographicTrajectory(station, SatellitesComputer::utcDate(), 1));
  std::size_t points = 0;
  for (const auto& segment : map->trajectorySegments()) {
    points += segment.size();
    for (const ui::Point& p : segment) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 512);
    }
  }
  EXPECT_EQ(points, 360u);
  // One revolution crosses the 180° meridian at most once.
  EXPECT_LE(map->trajectorySegments().size(), 2u);
  EXPECT_EQ(map->ringPoints().size(), 72u);
  EXPECT_TRUE(map->snapshot());
}

TEST(SatelliteWorldMap, TracksThatDoNotParse) {
  DetailEnvironment env;
  auto map = worldMapOf(512, 256);
  map->setTrajectory(worldTrack({1, 2, 3}, {10, 20, 30}));
  ASSERT_EQ(map->trajectorySegments().size(), 1u);
  // One point, fewer longitudes than latitudes, more points declared than given, no dictionary.
  map->setTrajectory(worldTrack({1}, {10}));
  EXPECT_TRUE(map->trajectorySegments().empty());
  map->setTrajectory(worldTrack({1, 2, 3, 4}, {10, 20}));
  EXPECT_EQ(map->trajectorySegments()[0].size(), 2u);
  map->setTrajectory(worldTrack({1, 2}, {10, 20}, 360));
  EXPECT_EQ(map->trajectorySegments()[0].size(), 2u);
  map->setTrajectory(Value("no track"));
  EXPECT_TRUE(map->trajectorySegments().empty());
  // A point that is not a number breaks the line.
  map->setTrajectory(worldTrack({1, NAN, 3, 4}, {10, 20, 30, 40}));
  EXPECT_EQ(map->trajectorySegments().size(), 2u);
  // A satellite without elements: the map alone, no icon, no ring.
  map->setLongitude(NAN, NAN);
  map->setVisibilityAngle(20);
  EXPECT_TRUE(map->satIcon()->isHidden());
  EXPECT_TRUE(map->ringPoints().empty());
  EXPECT_TRUE(map->snapshot());
}

}  // namespace
}  // namespace velmora
