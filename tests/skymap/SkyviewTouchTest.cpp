// Touch navigation of the sky view with touches built by hand and the real
// projection manager: drags, pinches, double taps, taps and the gesture states.
#include <optional>

#include "SkyviewTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/SolarSystemCatalog.h"
#include "platform/sensors/MotionProvider.h"
#include "platform/ui/GLView.h"
#include "services/AttitudeManager.h"
#include "services/SettingsManager.h"
#include "skymap/ZoneDataBlocks.h"
#include "telescope/OpticsManager.h"

namespace velmora::testing {
namespace {

class SkyviewTouchTest : public SkyviewFixture {
 protected:
  void SetUp() override {
    SkyviewFixture::SetUp();
    // Every tap finds a star at the tapped place.
    Skyview::setTouchedObjectSearch([this](float ra, float de, unsigned char* kind) {
      ++searches;
      if (!findStar) {
        *kind = '-';
        return Value();
      }
      *kind = 'S';
      // A catalogue star: its dictionary holds the J2000 place of the tapped point.
      const RaDec j2000 = CatalogPlace::shared().toJ2000(ra, de);
      Value::Dictionary star;
      star.set("rightAscension", double(j2000.ra));
      star.set("declination", double(j2000.de));
      star.set("name", "Test star");
      return Value(std::move(star));
    });
  }
  void TearDown() override {
    Skyview::setTouchedObjectSearch({});
    SkyviewFixture::TearDown();
  }
  // A one-finger tap at p lasting `held` seconds.
  void tap(Fingers& f, ui::Point p, double t, double held) {
    f.begin({p}, t);
    f.endAll(t + held);
  }
  bool findStar = true;
  int searches = 0;
};

TEST_F(SkyviewTouchTest, DragTurnsTheSkyWithTheFinger) {
  // A sideways drag turns the view in azimuth so that the azimuth under the finger
  // stays that of the sky point first grabbed; a drag downwards raises the view,
  // by at least the angle dragged, keeping the azimuth.
  struct Case {
    float fovDegrees;
    ui::Point from, to;
  };
  for (Case c : {Case{60, {160, 120}, {220, 120}}, Case{30, {120, 100}, {200, 100}}, Case{10, {100, 140}, {60, 140}},
                 Case{1, {160, 120}, {100, 120}}, Case{60, {160, 120}, {160, 170}}, Case{5, {160, 150}, {160, 110}}}) {
    Skyview& sky = makeView();
    projection().setEyeView({float(20 * kDeg), float(200 * kDeg)});
    projection().setFov(float(c.fovDegrees * kDeg));
    Fingers f(sky);
    f.begin({c.from}, 1.0);
    // The first move of a gesture measures its speed over the pause since the
    // previous one and is too slow to count; the drag starts from here.
    ui::Point start{c.from.x, c.from.y + 1};
    f.move(start, 1.02);
    bool valid = false;
    AltAz grabbed = projection().altAzFromRaDec(projection().raDecFromPixel(start, &valid));
    ASSERT_TRUE(valid);
    double dragged = separation(projection().raDecFromPixel(start, &valid), projection().raDecFromPixel(c.to, &valid));
    AltAz eyeBefore = projection().eyeView();
    std::uint64_t frames = sky.frameCount();
    const int steps = 10;
    for (int k = 1; k <= steps; ++k) {
      ui::Point p{start.x + (c.to.x - start.x) * k / steps, start.y + (c.to.y - start.y) * k / steps};
      f.move(p, 1.02 + 0.02 * k);
    }
    EXPECT_EQ(sky.frameCount() - frames, std::uint64_t(steps)) << "each move redraws";
    EXPECT_EQ(sky.touchState(), Skyview::kTouchOneFinger);
    AltAz under = projection().altAzFromRaDec(projection().raDecFromPixel(c.to, &valid));
    ASSERT_TRUE(valid);
    double turned = std::remainder(double(under.az) - grabbed.az, 2 * M_PI);
    if (c.from.y == c.to.y) {
      EXPECT_LT(std::fabs(turned), 0.03 * dragged) << "fov " << c.fovDegrees;
    } else {
      EXPECT_LT(std::fabs(turned), 1e-3 * dragged) << "fov " << c.fovDegrees;
      double raised = projection().eyeView().alt - eyeBefore.alt;
      double down = c.to.y > start.y ? 1 : -1;
      EXPECT_GT(raised * down, 0.98 * dragged) << "fov " << c.fovDegrees;
      EXPECT_LT(raised * down, 1.6 * dragged) << "fov " << c.fovDegrees;
    }
    f.endAll(1.5);
    EXPECT_EQ(sky.touchState(), Skyview::kTouchIdle);
    view.reset();
  }
}

TEST_F(SkyviewTouchTest, BurstOfMovesInOneFrameTurnIsOneFrameOfTheLastPosition) {
  // A window host applies every queued event, then draws: the sky must follow each
  // move (the same eye view as when each move drew) and draw once, showing the end.
  auto drag = [&](bool inOneTurn, std::uint64_t& frames) {
    Skyview& sky = makeView();
    projection().setEyeView({float(20 * kDeg), float(200 * kDeg)});
    projection().setFov(float(60 * kDeg));
    Fingers f(sky);
    f.begin({{160, 120}}, 1.0);
    f.move({160, 121}, 1.02);
    std::uint64_t before = sky.frameCount();
    {
      std::optional<ui::FrameTurn> turn;
      if (inOneTurn) turn.emplace();
      for (int k = 1; k <= 25; ++k) f.move({160.0 + 3 * k, 121.0 + 2 * k}, 1.02 + 0.01 * k);
      if (inOneTurn) {
        EXPECT_EQ(sky.frameCount(), before) << "nothing drawn while the turn is open";
      }
    }
    frames = sky.frameCount() - before;
    AltAz eye = projection().eyeView();
    f.endAll(2.0);
    return eye;
  };
  std::uint64_t eachFrames = 0, turnFrames = 0;
  AltAz each = drag(false, eachFrames);
  AltAz once = drag(true, turnFrames);
  EXPECT_EQ(eachFrames, 25u);
  EXPECT_EQ(turnFrames, 1u);
  EXPECT_FLOAT_EQ(once.alt, each.alt);
  EXPECT_FLOAT_EQ(once.az, each.az);
  EXPECT_NE(once.az, float(200 * kDeg));
  // The frame of the turn is the frame of the final position.
  auto pixels = [](const graphics::Image& image) {
    std::vector<graphics::RGBA8> all;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) all.push_back(image.pixel(x, y));
    return all;
  };
  ASSERT_NE(view->presentedFrame(), nullptr);
  auto shown = pixels(*view->presentedFrame());
  view->drawView();
  auto again = pixels(*view->presentedFrame());
  int differing = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != again[i];
  EXPECT_EQ(differing, 0);
}

TEST_F(SkyviewTouchTest, PinchScalesTheFieldWithinItsLimitsAndRollsWithTheFingers) {
  struct Case {
    float fovDegrees;
    double fromGap, toGap;  // distance between the fingers, points
    double turnDegrees;     // the fingers' turn
    float expectedFovDegrees;
  };
  const Case cases[] = {
      {60, 100, 200, 0, 30},    // spreading halves the field
      {60, 150, 100, 0, 90},    // closing widens it
      {150, 50, 10, 0, 180},    // at most the whole sky on a tablet
      {0.5, 10, 200, 0, 0.08},  // at least 0.08 degrees
      {40, 100, 100, 10, 40},   // a pure turn keeps the field
  };
  for (const Case& c : cases) {
    Skyview& sky = makeView();
    projection().setFov(float(c.fovDegrees * kDeg));
    projection().setPsi(0);
    Fingers f(sky);
    ui::Point centre{160, 120};
    f.begin({{centre.x - c.fromGap / 2, centre.y}, {centre.x + c.fromGap / 2, centre.y}}, 1.0);
    ASSERT_EQ(sky.touchState(), Skyview::kTouchTwoFingers);
    double a = c.turnDegrees * kDeg;
    double dx = c.toGap / 2 * std::cos(a), dy = c.toGap / 2 * std::sin(a);
    f.move({0, 1}, {{centre.x - dx, centre.y - dy}, {centre.x + dx, centre.y + dy}}, 1.1);
    EXPECT_NEAR(projection().fov() / kDeg, c.expectedFovDegrees, 1e-3 * c.expectedFovDegrees + 1e-5)
        << c.fovDegrees << " " << c.fromGap << "->" << c.toGap;
    // Turning the fingers by a turns the map by -a (no mirror).
    EXPECT_NEAR(projection().psi(), -a, 1e-5);
    f.endAll(1.2);
    view.reset();
  }
}

TEST_F(SkyviewTouchTest, OnlyAShortStillTapSelects) {
  Skyview& sky = makeView();
  auto shown = record(kShowCatalogObject);
  auto stops = record(kMapSearchRequestStop);
  Fingers f(sky);
  struct Case {
    double held;
    double drift;  // points the finger moves in one event
    bool selects;
  };
  double t = 10;
  for (Case c : {Case{0.05, 0, false}, Case{1.0, 0, false}, Case{0.5, 0, true}, Case{0.5, 4, true}, Case{0.5, 8, false},
                 Case{0.12, 0, true}, Case{0.85, 0, true}, Case{0.95, 0, false}}) {
    std::size_t before = shown->posted.size(), stopsBefore = stops->posted.size();
    f.begin({{160, 120}}, t);
    if (c.drift > 0) f.move({160 + c.drift, 120}, t + c.held / 2);
    f.endAll(t + c.held);
    EXPECT_EQ(shown->posted.size() - before, c.selects ? 1u : 0u) << c.held << " s, " << c.drift << " pt";
    EXPECT_EQ(stops->posted.size() - stopsBefore, c.selects ? 1u : 0u);
    t += 5;
  }
  ASSERT_FALSE(shown->posted.empty());
  const Notification& n = shown->posted.back();
  EXPECT_EQ(n.object, &sky);
  EXPECT_EQ(n.userInfo["Kind"].toInteger(), 'S');
  EXPECT_EQ(n.userInfo["Object"]["name"].string(), "Test star");
}

// A finger that leaves the place it came down drags the sky however slowly it goes: a
// mouse dragged slowly moves a point or two per event, and a busy frame hands a burst
// of moves over at one instant (the window host stamps them as it handles them). The
// sky first grabbed stays under the finger and the lift selects nothing.
TEST_F(SkyviewTouchTest, ASlowDragPansTheSkyAndSelectsNothing) {
  struct Case {
    const char* what;
    double step;  // points per move, to the right
    int moves;
    double interval;  // seconds between moves
  };
  auto shown = record(kShowCatalogObject);
  double t = 10;
  for (const Case& c :
       {Case{"3-point steps, lifted within a tap's time", 3, 10, 0.04},
        Case{"1-point steps at 4 points a second", 1, 20, 0.25}, Case{"a burst of moves at one instant", 3, 10, 0}}) {
    SCOPED_TRACE(c.what);
    Skyview& sky = makeView();
    projection().setEyeView({float(20 * kDeg), float(200 * kDeg)});
    projection().setFov(float(60 * kDeg));
    const ui::Point from{130, 120}, to{130 + c.step * c.moves, 120};
    bool valid = false;
    const RaDec grabbed = projection().raDecFromPixel(from, &valid);
    ASSERT_TRUE(valid);
    const double dragged = separation(grabbed, projection().raDecFromPixel(to, &valid));
    const std::size_t before = shown->posted.size();
    Fingers f(sky);
    f.begin({from}, t);
    for (int k = 1; k <= c.moves; ++k) f.move({from.x + c.step * k, from.y}, t + c.interval * k);
    f.endAll(t + c.interval * c.moves + 0.05);
    EXPECT_LT(separation(grabbed, projection().raDecFromPixel(to, &valid)), 0.1 * dragged)
        << "the sky grabbed is not under the finger";
    EXPECT_EQ(shown->posted.size(), before) << "the drag selected an object";
    EXPECT_EQ(sky.touchState(), Skyview::kTouchIdle);
    t += 10;
    view.reset();
  }
}

// M31 tapped with the time slider open stays in the centre while the date moves 50
// years, where the deep-sky layer draws it (its J2000 place carried by the layer's own
// rotation to the date), not at its J2000 place taken as of date (0.7 degrees away).
TEST_F(SkyviewTouchTest, TimeSliderCarriesATappedCataloguePlaceToEachDate) {
  const double m31Ra = (42 / 60.0 + 44.3 / 3600) * 15 * kDeg, m31De = (41 + 16 / 60.0 + 9 / 3600.0) * kDeg;
  Skyview::setTouchedObjectSearch([&](float, float, unsigned char* kind) {
    *kind = 'D';
    Value::Dictionary m31;
    m31.set("rightAscension", m31Ra);
    m31.set("declination", m31De);
    m31.set("name", "M31");
    return Value(std::move(m31));
  });
  Skyview& sky = makeView();
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider);
  Fingers f(sky);
  tap(f, {100, 80}, 5.0, 0.3);
  ASSERT_TRUE(sky.timeSliderHasSelectedCoordinates());
  const vecteur3d<float> j2000{
      {float(std::cos(m31De) * std::cos(m31Ra)), float(std::cos(m31De) * std::sin(m31Ra)), float(std::sin(m31De))}};
  for (double years : {0.0, 50.0}) {
    SCOPED_TRACE(years);
    clock->setNow(kSkyviewTestDate + years * 365.25 * 86400);
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    projection().refreshAfterTimeChange();
    sky.refreshAfterTimeChange();
    float toDate[16], drawn[3];
    ASSERT_TRUE(currentJ2000ToDateMatrix(toDate));
    rotateToDate(toDate, j2000[0], j2000[1], j2000[2], drawn);
    const RaDec layer{float(std::atan2(drawn[1], drawn[0])), float(std::asin(std::clamp(drawn[2], -1.0f, 1.0f)))};
    EXPECT_LT(separation(projection().eyeViewEq(), layer), 0.01 * kDeg);
    if (years != 0) {
      EXPECT_GT(separation(layer, RaDec{float(m31Ra), float(m31De)}), 0.5 * kDeg);
    }
  }
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed);
}

TEST_F(SkyviewTouchTest, TimeSliderKeepsATappedObjectCentredUntilADrag) {
  Skyview& sky = makeView();
  auto shown = record(kShowCatalogObject);
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider);
  Fingers f(sky);
  tap(f, {100, 80}, 5.0, 0.3);
  EXPECT_TRUE(shown->posted.empty()) << "no page opens while the time slider is open";
  ASSERT_TRUE(sky.timeSliderHasSelectedCoordinates());
  const RaDec j2000 = sky.timeSliderSelectedCoordinates();
  const RaDec star = CatalogPlace::shared().toDate(j2000.ra, j2000.de);

  // The time runs: the star is brought back to the centre; attitude updates leave the map still.
  projection().setEyeView({float(10 * kDeg), float(10 * kDeg)});
  sky.refreshAfterTimeChange();
  EXPECT_LT(separation(projection().eyeViewEq(), star), 0.05 * kDeg);
  AltAz held = projection().eyeView();
  sky.attitudeManagerHasUpdatedAttitude(AttitudeManager::sharedManager(), {0.5f, 1.0f});
  EXPECT_FLOAT_EQ(projection().eyeView().alt, held.alt);
  EXPECT_FLOAT_EQ(projection().eyeView().az, held.az);

  // A drag releases it; a tap on nothing clears it too.
  f.begin({{160, 120}}, 6.0);
  f.move({161, 120}, 6.02);
  f.move({180, 130}, 6.04);
  f.endAll(6.1);
  EXPECT_FALSE(sky.timeSliderHasSelectedCoordinates());
  tap(f, {100, 80}, 8.0, 0.3);
  EXPECT_TRUE(sky.timeSliderHasSelectedCoordinates());
  findStar = false;
  tap(f, {100, 80}, 9.0, 0.3);
  EXPECT_FALSE(sky.timeSliderHasSelectedCoordinates());
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed);
  EXPECT_FALSE(sky.timeSliderIsActive());
}

TEST_F(SkyviewTouchTest, DoubleTapZoomsOutToTheWholeSky) {
  Skyview& sky = makeView();
  auto stops = record(kMapSearchRequestStop);
  auto sliderClosed = record(kRequestVelmorashareSliderClosed);
  projection().setFov(float(5 * kDeg));
  Fingers f(sky);
  f.begin({{160, 120}}, 3.0, 2);
  EXPECT_EQ(sky.touchState(), Skyview::kTouchDoubleTapDone);
  EXPECT_NEAR(projection().fov(), Skyview::kFullZoomOutFovPad, 1e-6);
  EXPECT_EQ(stops->posted.size(), 1u);
  EXPECT_EQ(sliderClosed->posted.size(), 1u);
  f.endAll(3.1);
  EXPECT_EQ(sky.touchState(), Skyview::kTouchIdle);
  EXPECT_EQ(searches, 0) << "a double tap selects nothing";
}

// The mouse wheel and a pinch zoom about the pointer or the fingers, wherever they are:
// the sky under them stays under them (as the window's right drag, a pinch about the
// pressed point, promises); a double tap zooms out and never narrows a wider view.
TEST_F(SkyviewTouchTest, WheelAndPinchZoomAboutThePointerAndADoubleTapNeverNarrows) {
  struct Case {
    ui::Point at;
    double notches;         // the wheel (0: a pinch about `at` instead)
    double fromGap, toGap;  // the pinch's fingers
    float fovDegrees, expectedFovDegrees;
  };
  const Case cases[] = {
      {{60, 50}, -3, 0, 0, 60, float(60 / std::pow(1.1, 3))},  // away from the user: in
      {{280, 200}, 2, 0, 0, 40, float(40 * 1.21)},             // towards the user: out
      {{160, 120}, -1, 0, 0, 20, float(20 / 1.1)},             // at the centre as before
      {{240, 180}, 0, 60, 120, 50, 25},                        // fingers spreading off centre
      {{70, 190}, 0, 100, 50, 10, 20},                         // closing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " notches " + std::to_string(c.notches));
    Skyview& sky = makeView();
    projection().setEyeView({float(30 * kDeg), float(120 * kDeg)});
    projection().setFov(float(c.fovDegrees * kDeg));
    projection().setPsi(0);
    bool valid = false;
    const RaDec under = projection().raDecFromPixel(c.at, &valid);
    ASSERT_TRUE(valid);
    if (c.notches != 0) {
      EXPECT_TRUE(sky.scrollWheel(ui::WheelInput{c.at, 0, c.notches, 1.0}));
    } else {
      Fingers f(sky);
      f.begin({{c.at.x - c.fromGap / 2, c.at.y}, {c.at.x + c.fromGap / 2, c.at.y}}, 1.0);
      f.move({0, 1}, {{c.at.x - c.toGap / 2, c.at.y}, {c.at.x + c.toGap / 2, c.at.y}}, 1.1);
      f.endAll(1.2);
    }
    EXPECT_NEAR(projection().fov() / kDeg, c.expectedFovDegrees, 1e-3 * c.expectedFovDegrees);
    const RaDec after = projection().raDecFromPixel(c.at, &valid);
    ASSERT_TRUE(valid);
    // Within a point of the view: the field spread over its 240 points.
    EXPECT_LT(separation(under, after), projection().fov() / 240) << "the sky slid from under the pointer";
    view.reset();
  }
  // A double tap from a view wider than the whole-sky field leaves the field as it is.
  Skyview& sky = makeView();
  projection().setFov(float(150 * kDeg));
  Fingers f(sky);
  f.begin({{160, 120}}, 3.0, 2);
  EXPECT_NEAR(projection().fov() / kDeg, 150, 1e-3);
  f.endAll(3.1);
}

// The wheel has no turn: from views low and high, by the zenith and at it, zoomed out to
// the whole sky with the pointer at the map's middle or off it across and up, the sky at
// the middle of the map turns by no more than a degree or two a notch, and the whole sky
// ends with the ground the view faced at the bottom, whatever the pointer.
TEST_F(SkyviewTouchTest, TheWheelZoomsOutToTheWholeSkyWithoutTurningIt) {
  struct View {
    const char* name;
    float altDegrees, azDegrees;
  };
  const View views[] = {{"30 degrees up", 30, 200}, {"60 degrees up", 60, 200}, {"76 degrees up", 76, 200},
                        {"89 degrees up", 89, 200}, {"the zenith", 90, 200},    {"the first view", 0, 0}};
  const ui::Point offsets[] = {{0, 0}, {-20, 0}, {60, 0}, {0, -40}, {-40, -30}};
  constexpr double kW = 1024, kH = 768;
  const ui::Point middle{kW / 2, kH / 2};
  auto local = [](double altDegrees, double azDegrees) {
    const double alt = altDegrees * kDeg, az = azDegrees * kDeg;
    return vecteur3d<float>{
        {float(std::cos(alt) * std::cos(az)), float(-std::cos(alt) * std::sin(az)), float(std::sin(alt))}};
  };
  auto flat = [&](const vecteur3d<float>& v) { return projection().flatVectorFromLocalVec(v); };
  // As the program first starts: the map keeps to the sky above the ground, the whole
  // sky centred on the zenith.
  SettingsManager::sharedManager().setBool(kVisibleOnly, true);
  for (const View& v : views) {
    for (ui::Point off : offsets) {
      const ui::Point at{middle.x + off.x, middle.y + off.y};
      SCOPED_TRACE(std::string(v.name) + ", the pointer " + std::to_string(int(off.x)) + "," +
                   std::to_string(int(off.y)) + " off the middle");
      Skyview& sky = makeView(kW, kH);
      projection().setPsi(0);
      projection().setFov(float(90 * kDeg));
      projection().setEyeView({float(v.altDegrees * kDeg), float(v.azDegrees * kDeg)});
      ui::FrameTurn turn;  // the map drawn once, after the last notch
      for (int notch = 1; notch <= 30; ++notch) {
        // A short line across the middle of the map, as the sky holds it.
        bool validA = false, validB = false;
        const vecteur3d<float> a = projection().localVectorForPixel(middle, &validA);
        const vecteur3d<float> b = projection().localVectorForPixel({middle.x + 10, middle.y}, &validB);
        ASSERT_TRUE(validA && validB);
        EXPECT_TRUE(sky.scrollWheel(ui::WheelInput{at, 0, 1, 1.0}));
        const vecteur3d<float> fa = flat(a), fb = flat(b);
        ASSERT_TRUE(fa[2] > 0 && fb[2] > 0) << "notch " << notch;
        const double turned = std::atan2(fb[1] - fa[1], fb[0] - fa[0]) / kDeg;
        EXPECT_LE(std::fabs(turned), 2.0) << "the map turned by " << turned << " degrees at notch " << notch;
      }
      EXPECT_NEAR(projection().fov() / kDeg, 180, 1e-3);
      // The ground the view faced at the bottom, the sky's top opposite.
      const vecteur3d<float> faced = flat(local(20, v.azDegrees));
      const vecteur3d<float> behind = flat(local(20, v.azDegrees + 180));
      EXPECT_NEAR(std::atan2(faced[1], faced[0]) / kDeg, -90, 3) << "where the faced ground ended";
      EXPECT_NEAR(std::atan2(behind[1], behind[0]) / kDeg, 90, 3);
      view.reset();
    }
  }
}

// A window's right drag is a pinch about the pressed point made of many small steps (a
// motion event each): the star under the point stays under it, zooming in as zooming
// out, to the end of a long drag and back.
TEST_F(SkyviewTouchTest, ALongPinchKeepsTheSkyUnderItsMidpoint) {
  struct Case {
    ui::Point at;
    float fovDegrees, psi;
    std::vector<double> dragTo;  // the pointer's rise at the end of each leg, points (up: in)
  };
  const Case cases[] = {
      {{700, 250}, 60, 0, {70}},       // in by 1.6
      {{700, 250}, 60, 0, {-70}},      // out by 1.6
      {{900, 150}, 30, 0, {70, -40}},  // in, then part of the way out
      {{300, 600}, 45, 0.5f, {70}},    // on a rolled map
      {{150, 700}, 90, 0, {-50, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " fov " + std::to_string(c.fovDegrees));
    Skyview& sky = makeView(1024, 768);
    projection().setEyeView({float(30 * kDeg), float(120 * kDeg)});
    projection().setFov(float(c.fovDegrees * kDeg));
    projection().setPsi(c.psi);
    bool valid = false;
    const vecteur3d<float> pressed = projection().localVectorForPixel(c.at, &valid);
    ASSERT_TRUE(valid);
    Fingers f(sky);
    constexpr double kHalfSpan = 50;  // the window's two fingers, either side of the pointer
    double t = 1, rise = 0;
    f.begin({{c.at.x - kHalfSpan, c.at.y}, {c.at.x + kHalfSpan, c.at.y}}, t);
    for (double target : c.dragTo) {
      while (std::fabs(target - rise) > 1e-9) {  // two points per motion event
        rise += std::clamp(target - rise, -2.0, 2.0);
        const double half = kHalfSpan * std::exp(rise / 150);
        f.move({0, 1}, {{c.at.x - half, c.at.y}, {c.at.x + half, c.at.y}}, t += 0.016);
      }
    }
    f.endAll(t + 0.016);
    const double expectedFov = c.fovDegrees * std::exp(-rise / 150);
    EXPECT_NEAR(projection().fov() / kDeg, expectedFov, 1e-3 * expectedFov);
    const vecteur3d<float> flat = projection().flatVectorFromLocalVec(pressed);
    const double dx = 512 + flat[0] - c.at.x, dy = 384 - flat[1] - c.at.y;
    EXPECT_LT(std::hypot(dx, dy), 1.0) << "the sky slid by " << dx << ", " << dy << " points";
    view.reset();
  }
}

TEST_F(SkyviewTouchTest, GestureStatesFollowTheFingers) {
  // Each case is a sequence of phases: 'b' n t (n fingers begin with tap count t),
  // 'e' k (k fingers lift), 'c' k (k fingers cancelled), with the state after each.
  struct Phase {
    char kind;
    int n;
    int t;
    int state;
  };
  struct Case {
    const char* name;
    std::vector<Phase> phases;
  };
  const Case cases[] = {
      {"three fingers at once", {{'b', 3, 1, 7}, {'e', 1, 0, 0}}},
      {"second finger pinches, lifting one drags", {{'b', 1, 1, 1}, {'b', 1, 1, 2}, {'e', 1, 0, 1}, {'e', 1, 0, 0}}},
      {"two new fingers on a drag", {{'b', 1, 1, 1}, {'b', 2, 1, 7}, {'e', 3, 0, 0}}},
      {"third finger on a pinch", {{'b', 2, 1, 2}, {'b', 1, 1, 7}, {'e', 1, 0, 0}}},
      {"two-finger double tap", {{'b', 2, 2, 3}, {'e', 1, 0, 1}, {'e', 1, 0, 0}}},
      {"both lifted at once", {{'b', 2, 1, 2}, {'e', 2, 0, 0}}},
      {"a cancelled finger beside another changes nothing", {{'b', 2, 1, 2}, {'c', 1, 0, 2}, {'e', 1, 0, 0}}},
      {"the last of two lifted after a cancel", {{'b', 1, 1, 1}, {'b', 1, 1, 2}, {'c', 1, 0, 2}, {'e', 1, 0, 0}}},
      {"the last finger cancelled ends the gesture",
       {{'b', 1, 1, 1}, {'b', 1, 1, 2}, {'c', 2, 0, 0}, {'b', 1, 1, 1}, {'e', 1, 0, 0}}},
  };
  Skyview& sky = makeView();
  double t = 1;
  for (const Case& c : cases) {
    Fingers f(sky);
    int x = 100;
    for (const Phase& p : c.phases) {
      t += 0.2;
      if (p.kind == 'b') {
        std::vector<ui::Point> points;
        for (int i = 0; i < p.n; ++i) points.push_back({double(x += 30), 120});
        f.begin(points, t, p.t);
      } else if (p.kind == 'e') {
        std::vector<std::size_t> which;
        for (int i = 0; i < p.n; ++i) which.push_back(std::size_t(i));
        f.end(which, t);
      } else {
        std::vector<std::size_t> which;
        for (int i = 0; i < p.n; ++i) which.push_back(std::size_t(i));
        f.cancel(which, t);
      }
      EXPECT_EQ(sky.touchState(), p.state) << c.name << " after '" << p.kind << "' at " << t;
    }
    EXPECT_FALSE(sky.hasMoved()) << c.name;
  }
}

TEST_F(SkyviewTouchTest, TheMapFollowsTheDeviceAgainAfterATouchEndsOrIsCancelled) {
  MotionProvider::shared().setSensorsAvailable(true, true);
  MotionProvider::shared().setInterfaceOrientation(1);
  DeviceMotion upright;  // held up in portrait, looking at the horizon
  upright.m[0][1] = 1;
  upright.m[2][2] = 1;
  upright.pitch = M_PI / 2;
  MotionProvider::shared().setAttitude(upright);
  SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  Skyview& sky = makeView();
  AttitudeManager& attitude = AttitudeManager::sharedManager();
  attitude.startEvents();
  ASSERT_TRUE(attitude.mapControlIsActive());
  for (bool cancelled : {false, true}) {
    Fingers f(sky);
    f.begin({{160, 120}}, 1.0);
    EXPECT_FALSE(attitude.mapControlIsActive()) << "a touch pauses the attitude control";
    if (cancelled)
      f.cancel({0}, 1.1);
    else
      f.endAll(1.1);
    EXPECT_EQ(sky.touchState(), Skyview::kTouchIdle);
    advance(3.05, 0.05);
    EXPECT_TRUE(attitude.mapControlIsActive())
        << (cancelled ? "after a cancel" : "after a lift") << " flat " << attitude.cancelledForFlatMode()
        << " sampling " << attitude.isSampling();
  }
}

// On a computer without sensors the map is the user's alone: the compass setting is on
// (its default), yet after drags, taps, pinches and a rotation, and the pause after each,
// every go-to turns the map to its object.
TEST_F(SkyviewTouchTest, WithoutSensorsAGoToAfterTouchesTurnsTheMap) {
  MotionProvider::shared().setSensorsAvailable(false, false);
  SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  findStar = false;
  Skyview& sky = makeView();
  AttitudeManager& attitude = AttitudeManager::sharedManager();
  attitude.startEvents();  // as the root view controller does; nothing to sample here
  auto goTo = [](RaDec at) {
    Value::Dictionary info;
    info.set("rightAscension", double(at.ra));
    info.set("declination", double(at.de));
    info.set("searchedObject", Value(Value::Dictionary{{"name", Value("target")}}));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  };
  struct Case {
    const char* touch;
    RaDec target;
  };
  const Case cases[] = {
      {"drag", {float(10.68 * kDeg), float(41.27 * kDeg)}},    {"tap", {float(279.23 * kDeg), float(38.78 * kDeg)}},
      {"pinch", {float(101.29 * kDeg), float(-16.72 * kDeg)}}, {"rotation", {float(88.79 * kDeg), float(7.41 * kDeg)}},
      {"drag", {float(213.92 * kDeg), float(19.18 * kDeg)}},
  };
  double t = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch);
    const std::string touch = c.touch;
    Fingers f(sky);
    if (touch == "drag") {
      f.begin({{100, 120}}, t);
      for (int k = 1; k <= 5; ++k) f.move({100.0 + 12 * k, 120.0 + 3 * k}, t + 0.02 * k);
      f.endAll(t + 0.2);
    } else if (touch == "tap") {
      tap(f, {200, 80}, t, 0.2);
    } else if (touch == "pinch") {
      f.begin({{120, 120}, {200, 120}}, t);
      f.move({0, 1}, {{100, 120}, {220, 120}}, t + 0.1);
      f.endAll(t + 0.2);
    } else {
      attitude.pauseForRotation();
      attitude.restartAfterRotation();
    }
    advance(3.5, 0.05);  // the pause after a touch runs out
    t += 4;
    EXPECT_FALSE(attitude.mapControlIsActive());
    goTo(c.target);
    EXPECT_LT(separation(projection().eyeViewEq(), c.target), 0.01 * kDeg) << "the go-to left the map where it was";
  }
}

TEST_F(SkyviewTouchTest, FastFlickFreezesTheMapOnlyWhenSwipesAreEnabledAndABurstIsNoFlick) {
  for (bool swipes : {false, true}) {
    SettingsManager::sharedManager().setBool(kFingerSwipesEnabled, swipes);
    Skyview& sky = makeView();
    Fingers f(sky);
    f.begin({{60, 120}}, 2.0);
    f.move({61, 120}, 2.01);
    AltAz before = projection().eyeView();
    f.move({121, 120}, 2.02);  // 6000 points per second
    EXPECT_EQ(sky.sliding(), swipes);
    bool moved = std::fabs(projection().eyeView().az - before.az) > 1e-4;
    EXPECT_EQ(moved, !swipes);
    f.endAll(2.1);
    EXPECT_FALSE(sky.sliding());
    view.reset();
  }
  // Moves a busy frame queued, handed over microseconds apart, are no flick: the map
  // follows them, also where a flick would freeze it.
  SettingsManager::sharedManager().setBool(kFingerSwipesEnabled, true);
  Skyview& sky = makeView();
  Fingers f(sky);
  f.begin({{60, 120}}, 2.0);
  f.move({61, 120}, 2.01);
  const AltAz before = projection().eyeView();
  for (int k = 1; k <= 10; ++k) f.move({61.0 + 3 * k, 120}, 2.02 + 1e-5 * k);
  EXPECT_FALSE(sky.sliding()) << "a burst read as a flick";
  EXPECT_GT(std::fabs(projection().eyeView().az - before.az), 1e-4);
  f.endAll(2.1);
  view.reset();
}

TEST_F(SkyviewTouchTest, PinchInTheEyepieceViewStepsThroughTheOptics) {
  // The default optics without the finder and the binoculars: three fields, the 9 mm
  // eyepiece (0.55 degrees), the 22 mm eyepiece (1.34) and the camera (1.84).
  OpticsManager& optics = OpticsManager::sharedManager();
  auto named = [&optics](const std::string& label) {
    for (const OpticElementPtr& e : optics.opticElements())
      if (elementLabel(*e) == label) return e;
    return OpticElementPtr();
  };
  optics.deleteOpticElement(named("my Finder"));
  optics.deleteOpticElement(named("my Binocular"));
  ASSERT_EQ(optics.opticElementsByFov().size(), 3u);
  const OpticElementPtr middle = named("22mm"), wide = named("my Camera");
  optics.selectOpticElement(middle);
  Skyview& sky = makeView();
  projection().applyOpticsConfiguration();
  ASSERT_TRUE(projection().eyePieceIsDisplayed());
  float eyepieceFov = projection().fov();

  Fingers f(sky);
  f.begin({{110, 120}, {210, 120}}, 1.0);
  // Closing the fingers by a total of 1.15: the same eyepiece.
  f.move({0, 1}, {{113, 120}, {207, 120}}, 1.05);  // 100/94
  f.move({0, 1}, {{114, 120}, {206, 120}}, 1.10);  // 94/92
  EXPECT_NEAR(sky.cumulatedScaleFactor(), 100.0 / 92, 1e-4);
  EXPECT_EQ(optics.selectedOpticsElement(), middle);
  EXPECT_FLOAT_EQ(projection().fov(), eyepieceFov) << "no zoom in the eyepiece view";
  // Crossing 1.2: the next wider element, counting again from 1.
  f.move({0, 1}, {{122, 120}, {198, 120}}, 1.15);  // 92/76
  EXPECT_EQ(optics.selectedOpticsElement(), wide);
  EXPECT_EQ(sky.cumulatedScaleFactor(), 1.0f);
  // The widest stays selected.
  f.move({0, 1}, {{130, 120}, {190, 120}}, 1.2);  // 76/60
  EXPECT_EQ(optics.selectedOpticsElement(), wide);
  // Spreading below 0.8: the next narrower.
  f.move({0, 1}, {{100, 120}, {220, 120}}, 1.25);  // 60/120
  EXPECT_EQ(optics.selectedOpticsElement(), middle);
  f.endAll(1.3);

  // A double tap here does not change the field of view.
  float fov = projection().fov();
  f.begin({{160, 120}}, 2.0, 2);
  EXPECT_FLOAT_EQ(projection().fov(), fov);
  f.endAll(2.1);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

using SkyviewCatalogTapTest = SkyviewFixture;

TEST_F(SkyviewCatalogTapTest, TapOnABrightStarOpensItsPageAndMarksIt) {
  Skyview& sky = makeView();
  auto shown = record(kShowCatalogObject);
  // Betelgeuse (J2000 05h55m10s +07 24'): at the centre of a 30-degree field.
  projection().setFov(float(30 * kDeg));
  projection().setEyeViewEq({float(88.793 * kDeg), float(7.407 * kDeg)});
  Fingers f(sky);
  f.begin({{160, 120}}, 4.0);
  f.endAll(4.3);
  ASSERT_EQ(shown->posted.size(), 1u);
  const Value& info = shown->posted[0].userInfo;
  EXPECT_EQ(info["Kind"].toInteger(), 'S');
  EXPECT_NE(info["Object"]["name"].string().find("Betelgeuse"), std::string::npos) << info["Object"]["name"].string();
  EXPECT_TRUE(projection().shouldCenterOnSelectedObject());

  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider);
  f.begin({{160, 120}}, 6.0);
  f.endAll(6.3);
  EXPECT_EQ(shown->posted.size(), 1u) << "no page while the time slider is open";
  EXPECT_TRUE(sky.timeSliderHasSelectedCoordinates());
}

}  // namespace
}  // namespace velmora::testing
