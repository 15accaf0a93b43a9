// The location menu's world map, its strip and the geolocation button: the map grid both
// ways, touches that move the present place (or not), the strip sliding with the longitude
// and the ring's quarter turns.
#include <gtest/gtest.h>

#include <cmath>

#include "InputsTestSupport.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/GeolocationButton.h"
#include "settingsmenus/WorldLocationView.h"

namespace velmora::testing {
namespace {

class WorldMap : public InputsTest {
 protected:
  // The place is shared by the whole program: later tests find it near the default one.
  ~WorldMap() override { GeolocationManager::sharedManager().updatePresentLocationFromMap(48.52f, 2.2f); }
  // A finger down at one point of a view and up at another (bounds coordinates).
  void drag(ui::View& view, ui::Point from, ui::Point to) {
    ui::Application::shared().layoutIfNeeded();
    auto screen = [&](ui::Point p) {
      p = view.convertPointTo(p, nullptr);
      if (ui::Window* w = view.window()) p = w->convertToScreen(p);
      return p;
    };
    double t = clock_->monotonic();
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, screen(from)}}, t);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Moved, screen(to)}}, t + 0.02);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, screen(to)}}, t + 0.05);
    advance(0.1);
  }
  std::shared_ptr<WorldLocationView> addMap(double width) {
    auto map = std::make_shared<WorldLocationView>(ui::Rect{20, 100, width, width / 2});
    window().addSubview(map);
    window().layoutIfNeeded();
    return map;
  }
  GeolocationManager& place() { return GeolocationManager::sharedManager(); }
};

TEST_F(WorldMap, GridMapsPointsAndPlacesBothWays) {
  constexpr double W = 400;
  struct Case {
    ui::Point point;
    float lat, lon;
    const char* what;
  } toPlace[] = {
      {{W / 2, 127.818 * W / 512}, 0, 0, "centre on the equator"},
      {{0, 127.818 * W / 512}, 0, -180, "left edge"},
      {{W, 127.818 * W / 512}, 0, 180, "right edge"},
      {{W / 2, 0}, 90, 0, "past the north pole's line: the pole"},
      {{W / 2, W / 2}, -90, 0, "past the south pole's line: the pole"},
      {{W / 4, (127.818 - 1.41683 * 45) * W / 512}, 45, -90, "45 north, 90 west"},
  };
  for (const Case& c : toPlace) {
    SCOPED_TRACE(c.what);
    WorldMapPlace p = WorldMapGrid::coordinatesFromPoint(c.point, W);
    EXPECT_NEAR(p.lat, c.lat, 1e-4);
    EXPECT_NEAR(p.lon, c.lon, 1e-4);
  }
  // A stored longitude past 180 is drawn west of Greenwich.
  EXPECT_NEAR(WorldMapGrid::pointFromCoordinates({0, 200}, W).x, WorldMapGrid::pointFromCoordinates({0, -160}, W).x,
              1e-9);
  // The poles' lines lie about 0.3 and 0.7 units inside the map's edges.
  EXPECT_NEAR(WorldMapGrid::pointFromCoordinates({90, 0}, 512).y, 0.3, 0.05);
  EXPECT_NEAR(WorldMapGrid::pointFromCoordinates({-90, 0}, 512).y, 256 - 0.7, 0.05);
}

TEST_F(WorldMap, LayoutPutsTheMarkerOnThePlace) {
  auto map = addMap(400);
  map->setUserLocation({-33.9f, 151.2f});
  window().layoutIfNeeded();
  EXPECT_EQ(map->worldMap().frame(), ui::Rect(0, 0, 400, 200));
  EXPECT_EQ(map->bottomLineview().frame(), ui::Rect(0, 198, 400, 2));
  const ui::Point p = map->pointFromCoordinates({-33.9f, 151.2f});
  EXPECT_EQ(map->userLocationTarget().frame(), ui::Rect(p.x - 3, p.y - 3, 6, 6));
  EXPECT_GT(p.x, 350);
  EXPECT_GT(p.y, 100);
  ASSERT_TRUE(map->worldMap().image()) << "the bundle's map picture";
}

TEST_F(WorldMap, TouchOnTheMapMovesThePresentPlaceAndATouchEndingOutsideDoesNot) {
  auto map = addMap(400);
  // Near Sydney: the place snaps onto a known city close by, named and in its zone.
  const ui::Point sydney = map->pointFromCoordinates({-33.87f, 151.21f});
  tap(*map, sydney);
  advance(0.1);
  const Value& here = place().presentLocation();
  EXPECT_NEAR(here["Latitude"].toDouble(), -33.87, 1.0);
  EXPECT_NEAR(here["Longitude"].toDouble(), 151.21, 1.0);
  EXPECT_EQ(here["TimeZone"]["FullName"].string(), "Australia/Sydney");
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kPresentLocationKey)["Latitude"].toDouble(),
            here["Latitude"].toDouble());
  // A finger that starts on the map and lifts off it moves nothing.
  const Value before = place().presentLocation();
  drag(*map, map->pointFromCoordinates({40.7f, -74.0f}), {200, 260});
  EXPECT_EQ(place().presentLocation()["Latitude"].toDouble(), before["Latitude"].toDouble());
  EXPECT_EQ(place().presentLocation()["Longitude"].toDouble(), before["Longitude"].toDouble());
  // The top row of the map is the north pole, not a latitude past it.
  tap(*map, {200, 0.1});
  advance(0.1);
  EXPECT_FLOAT_EQ(place().presentLocationLatitude(), 90.0f);
}

TEST_F(WorldMap, StripSlidesWithTheLongitudeFromEdgeToEdge) {
  auto strip = std::make_shared<PartialWorldLocationView>(ui::Rect{0, 0, 300, 100});
  window().addSubview(strip);
  ASSERT_TRUE(strip->worldMap().image());
  const double g = 100 * strip->worldMap().image()->size().width / strip->worldMap().image()->size().height;
  struct Case {
    float lon;
    double mapX;
    double markerX;
  } cases[] = {{-180, 0, 0}, {180, 300 - g, 300}, {0, (300 - g) / 2, 150}, {200, (300 - g) * 20 / 360, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lon);
    strip->setUserLocation({0, c.lon});
    window().layoutIfNeeded();
    EXPECT_NEAR(strip->worldMap().frame().x(), c.mapX, 1e-6);
    EXPECT_EQ(strip->worldMap().frame().height(), 100);
    if (c.markerX >= 0) {
      EXPECT_NEAR(strip->userLocationTarget().frame().center().x, c.markerX, 1e-6);
    }
  }
  EXPECT_EQ(strip->bottomLineview().frame(), ui::Rect(0, 98, 300, 2));
  // The equator of the strip's map: 127.818 of 256 units down.
  strip->setUserLocation({0, 0});
  window().layoutIfNeeded();
  EXPECT_NEAR(strip->userLocationTarget().frame().center().y, 127.818 * 100 / 256, 1e-3);
  EXPECT_FALSE(strip->isUserInteractionEnabled());
}

TEST_F(WorldMap, GeolocationRingTurnsWhileSearchingAndStopsAtTheNextQuarterTurn) {
  auto button = std::make_shared<GeolocationButton>(ui::Rect{0, 0, 100, 100});
  window().addSubview(button);
  window().layoutIfNeeded();
  EXPECT_EQ(button->icon().bounds().size, (ui::Size{77, 77}));
  EXPECT_EQ(button->centralIcon().bounds().size, (ui::Size{35, 36}));
  EXPECT_EQ(button->icon().center(), (ui::Point{50, 50}));
  int pressed = 0;
  button->addTarget([&](ui::Control&) { ++pressed; }, ui::kTouchUpInside);
  tap(*button, {50, 50});
  EXPECT_EQ(pressed, 1);

  button->setShowsSearchActivity(true);
  button->setShowsSearchActivity(true);  // a second start does not double the speed
  EXPECT_DOUBLE_EQ(button->centralIcon().alpha(), 0.6);
  advance(1.0, 40);
  EXPECT_NEAR(button->quarterTurns(), 5, 1) << "about a turn a second";
  // Switched off within a quarter turn: that quarter finishes, no other starts.
  advance(0.1, 4);
  const int turns = button->quarterTurns();
  button->setShowsSearchActivity(false);
  EXPECT_DOUBLE_EQ(button->centralIcon().alpha(), 1.0);
  EXPECT_TRUE(button->isTurning());
  advance(1.0, 40);
  EXPECT_FALSE(button->isTurning());
  EXPECT_EQ(button->quarterTurns(), turns);
  const ui::AffineTransform t = button->icon().transform();
  const ui::AffineTransform q = ui::AffineTransform::rotation((turns % 4) * M_PI / 2);
  EXPECT_NEAR(t.a, q.a, 1e-9);
  EXPECT_NEAR(t.b, q.b, 1e-9);
}

TEST_F(WorldMap, PhoneButtonIsSmaller) {
  useIdiom(ui::UserInterfaceIdiom::Phone);
  auto button = std::make_shared<GeolocationButton>(ui::Rect{0, 0, 60, 60});
  window().addSubview(button);
  window().layoutIfNeeded();
  EXPECT_EQ(button->icon().bounds().size, (ui::Size{40, 40}));
  EXPECT_EQ(button->centralIcon().bounds().size, (ui::Size{17, 18}));
  EXPECT_TRUE(button->icon().image()) << "the bundle's phone ring";
}

}  // namespace
}  // namespace velmora::testing
