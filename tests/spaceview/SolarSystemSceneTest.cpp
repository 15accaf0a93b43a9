// The solar-system scene with the real ephemerides at a fixed date: the body tree,
// selection by tap, the orbits a selection shows, visibility, and the flights it
// posts.
#include "SpaceViewTestSupport.h"
#include "maths/Angles.h"

namespace velmora::testing {
namespace {

using namespace CameraStep;

class SolarSystemSceneTest : public SpaceViewFixture {
 protected:
  graphics::Point flatOf(int bodyIndex) {
    vecteur3d<float> p = body(bodyIndex).heliocentricPosition();
    return camera().flatCoordForHeliocentricPosition3f(&p);
  }
  // The camera's eye view that looks along `direction` (the view axis points from the
  // target toward the eye), as the camera's matrices draw it.
  static AltAz eyeLookingFrom(const vecteur3d<float>& direction) {
    vecteur3d<float> u = normalized(direction);
    return {std::asin(u[2]), std::atan2(-u[0], -u[1])};
  }
  Value::Array cruise(unsigned b) { return scene().cruiseStepsToBody(b); }
  std::vector<int> visibleOrbits() {
    std::vector<int> shown;
    for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b)
      if (body(b).trajectoryIsShown()) shown.push_back(b);
    return shown;
  }
};

TEST_F(SolarSystemSceneTest, TheTreeHasTheSunAtItsRootAndEveryMoonUnderItsPlanet) {
  makeView();
  ASSERT_EQ(scene().solarSystemBodies().size(), 29u);
  EXPECT_EQ(static_cast<SolarSystemBodyManager*>(&scene().sun()), scene().solarSystemBodies()[0].get());
  const int parents[29] = {-1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8};
  for (int b = 0; b < 29; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(body(b).planetIndex(), b);
    SolarSystemBodyManager* parent = body(b).parentBody();
    if (parents[b] < 0)
      EXPECT_EQ(parent, nullptr);
    else
      EXPECT_EQ(parent, scene().managerOfBody(parents[b]));
    // Every body has a position, and it is its parent's plus its own offset.
    vecteur3d<float> p = body(b).heliocentricPosition();
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
  }
  EXPECT_NEAR(norm(body(1).heliocentricPosition()), 1.0, 0.02);
  EXPECT_NEAR(norm(body(2).heliocentricPosition() - body(1).heliocentricPosition()), 0.00257, 0.0002);
  EXPECT_NEAR(norm(body(6).heliocentricPosition()), 5.2, 0.3);
}

TEST_F(SolarSystemSceneTest, SelectionShowsTheOrbitsOfTheBodyItsChildrenAndItsParents) {
  makeView();
  scene().selectBody(6);
  EXPECT_EQ(visibleOrbits(), (std::vector<int>{0, 6, 12, 13, 14, 15}));
  EXPECT_TRUE(body(6).isSelected());
  EXPECT_FALSE(body(0).isSelected());
  EXPECT_FLOAT_EQ(camera().minimumCameraDistance(), float((2 * 71492 / 149597870.691) / 0.4 * camera().scaleX()));
  scene().selectBody(2);
  EXPECT_EQ(visibleOrbits(), (std::vector<int>{0, 1, 2}));
  // The trajectory computer follows the shown orbits: the Moon's points exist, Io's not.
  EXPECT_NE(scene().trajectoryComputer().positionToParentInFloatOfBody(2), nullptr);
  EXPECT_EQ(scene().trajectoryComputer().positionToParentInFloatOfBody(12), nullptr);
}

TEST_F(SolarSystemSceneTest, ATapSelectsTheNearestBodyWithinReach) {
  makeView(1024, 768);
  auto flights = record(ADD_ANIMATIONS_TO_SPACEVIEW);
  lookAt(6, 0.012f);
  ASSERT_TRUE(body(12).canBeSelected()) << "Io is on the screen at this distance";
  // The moon nearest to Jupiter on the screen, and the point half way between them:
  // no other body can be nearer to it, and both are at exactly the same distance.
  int moon = 12;
  for (int b : {13, 14, 15})
    if (body(b).canBeSelected() && std::hypot(flatOf(b).x - flatOf(6).x, flatOf(b).y - flatOf(6).y) <
                                       std::hypot(flatOf(moon).x - flatOf(6).x, flatOf(moon).y - flatOf(6).y))
      moon = b;
  graphics::Point j = flatOf(6), m = flatOf(moon);
  graphics::Point half{(j.x + m.x) / 2, (j.y + m.y) / 2};
  ASSERT_LT(std::hypot(half.x - j.x, half.y - j.y), 0.1);

  scene().touchedObjectAtPixel(half);
  EXPECT_EQ(scene().selectedBodyIndex(), 6u) << "at equal distance the earlier body in the scene";
  EXPECT_EQ(flights->posted.size(), 1u);

  // Nearer the moon than Jupiter: the moon.
  scene().touchedObjectAtPixel({m.x + (j.x - m.x) * 0.2, m.y + (j.y - m.y) * 0.2});
  EXPECT_EQ(scene().selectedBodyIndex(), unsigned(moon));
  EXPECT_EQ(flights->posted.size(), 2u);

  // The selected body again: selected, no flight.
  scene().touchedObjectAtPixel(m);
  EXPECT_EQ(scene().selectedBodyIndex(), unsigned(moon));
  EXPECT_EQ(flights->posted.size(), 2u);

  // Beyond 0.1 flat units of every body: nothing.
  graphics::Point away{j.x + 0.6, j.y + 0.6};
  for (int b = 0; b < 29; ++b)
    if (body(b).canBeSelected()) {
      ASSERT_GT(std::hypot(flatOf(b).x - away.x, flatOf(b).y - away.y), 0.1) << "body " << b;
    }
  scene().touchedObjectAtPixel(away);
  EXPECT_EQ(scene().selectedBodyIndex(), unsigned(moon));
  EXPECT_EQ(flights->posted.size(), 2u);
}

TEST_F(SolarSystemSceneTest, AHiddenPlanetHidesItsMoonsFromTapsAndFromTheSunsGlow) {
  makeView(1024, 768);
  lookAt(6, 0.012f);
  ASSERT_TRUE(body(12).canBeSelected());
  // From 40 AU Jupiter's system is a point: Jupiter's orbit still shows, its moons' not.
  camera().setCameraTarget({{0, 0, 0}});
  camera().setCameraDistance(40.0f);
  view->dispatchEyeViewChange();
  EXPECT_TRUE(body(6).canBeSelected());
  for (int b : {12, 13, 14, 15}) {
    EXPECT_FALSE(body(b).canBeSelected()) << b;
    EXPECT_EQ(body(b).levelOfDetails(), 0u) << b;
    EXPECT_EQ(body(b).hidesSun(), 1.0f) << b;
  }
}

TEST_F(SolarSystemSceneTest, VisibilityFollowsTheApparentSizes) {
  makeView(1024, 768);
  // Near the Earth: the Earth a sphere, the Moon shown, Jupiter's moons hidden.
  scene().selectBody(1);
  lookAt(1, 0.0005f);
  EXPECT_GT(body(1).levelOfDetails(), 0u);
  EXPECT_EQ(body(2).bodyAlpha(), 1.0f);
  EXPECT_EQ(body(12).bodyAlpha(), 0.0f);
  EXPECT_EQ(body(0).bodyAlpha(), 1.0f) << "the Sun is always opaque";
  EXPECT_EQ(body(0).levelOfDetails(), 0u) << "the Sun a sprite from 1 AU";
  // Far out: only the outer planets' orbits are large enough to show them.
  camera().setCameraTarget({{0, 0, 0}});
  camera().setCameraDistance(60.0f);
  view->dispatchEyeViewChange();
  EXPECT_EQ(body(3).bodyAlpha(), 0.0f) << "Mercury";
  EXPECT_GT(body(9).bodyAlpha(), 0.0f) << "Neptune";
  EXPECT_EQ(body(0).bodyAlpha(), 1.0f);
}

TEST_F(SolarSystemSceneTest, FlightsDependOnWhereTheCameraComesFrom) {
  makeView(1024, 768);
  scene().setRandomSource([] { return 1 << 29; });  // a quarter of the range: altitude -50 degrees
  const float r = float((0.25 - 0.5) * 2 * 100 * kPi / 180);

  // From far away (distance 1) to Jupiter: out to Jupiter's orbit size while tilting.
  camera().setCameraDistance(1.0f);
  Value::Array toJupiter = cruise(6);
  ASSERT_EQ(toJupiter.size(), 6u);
  EXPECT_EQ(toJupiter[0][kType].toInteger(), kDistanceAltitude);
  EXPECT_FLOAT_EQ(float(toJupiter[0][kDistanceStop].toDouble()), 5.20256f);
  EXPECT_FLOAT_EQ(float(toJupiter[0][kAltStop].toDouble()), float(-kPi / 4));
  EXPECT_EQ(toJupiter[0][kOnStart].toString(), SET_BACKGROUNDHUM_VOLUME);
  EXPECT_EQ(toJupiter[4][kOnStart].toString(), START_THEATRICAL_SOUND_EFFECT);
  EXPECT_FLOAT_EQ(float(toJupiter[4][kAltStop].toDouble()), r);
  EXPECT_FLOAT_EQ(float(toJupiter[5][kAltStop].toDouble()), -r);
  EXPECT_FLOAT_EQ(float(toJupiter[5][kAzStop].toDouble()), camera().eyeView().az + kTwoPiF);
  for (const Value& s : toJupiter) EXPECT_TRUE(s[kInterruptible].toBool());
  // ... and to Mercury it only tilts.
  EXPECT_EQ(cruise(3)[0][kType].toInteger(), kAltitude);

  // Near the Earth after a cruise to it: the Moon in three steps, no circling.
  scene().prepareCruiseToBody(1);
  camera().setCameraTarget(body(1).heliocentricPosition());
  camera().setCameraDistance(0.0005f);
  Value::Array toMoon = cruise(2);
  ASSERT_EQ(toMoon.size(), 3u);
  EXPECT_FLOAT_EQ(float(toMoon[0][kDistanceStop].toDouble()), 0.00256956f);
  EXPECT_EQ(toMoon[1][kType].toInteger(), kTarget);
  EXPECT_NEAR(toMoon[2][kDistanceStop].toDouble(), 0.0001161, 1e-7);
  EXPECT_FLOAT_EQ(float(toMoon[2][kOnStopUserInfo]["volume"].toDouble()), 0.1f);

  // From the Moon, the target still on it, to Io: back off to the Moon's orbit size.
  scene().prepareCruiseToBody(2);
  camera().setCameraTarget(body(2).heliocentricPosition());
  camera().setCameraDistance(0.0002f);
  Value::Array toIo = cruise(12);
  ASSERT_EQ(toIo.size(), 5u);
  EXPECT_FLOAT_EQ(float(toIo[0][kDistanceStop].toDouble()), 0.00256956f);
  EXPECT_FLOAT_EQ(float(toIo[1][kTargetStopX].toDouble()), body(12).heliocentricPosition()[0]);
  EXPECT_NEAR(toIo[2][kDistanceStop].toDouble(), 1821.3 / 149597870.691 * 10, 1e-9);
  EXPECT_FALSE(toIo[2].dictionary().contains(kOnStop)) << "closing in without a notification";
  EXPECT_EQ(toIo[3][kType].toInteger(), kAltitudeAzimuth);
  // The camera has wandered off the Moon: the whole flight, rising first.
  camera().setCameraTarget(body(2).heliocentricPosition() + vecteur3d<float>{{0.5f, 0, 0}});
  Value::Array wandered = cruise(12);
  ASSERT_EQ(wandered.size(), 7u);
  EXPECT_FLOAT_EQ(float(wandered[0][kDistanceStop].toDouble()), 0.1f);

  // From a planet to the Sun: rise, then out to 2 AU.
  scene().prepareCruiseToBody(6);
  camera().setCameraDistance(0.01f);
  Value::Array toSun = cruise(0);
  ASSERT_EQ(toSun.size(), 7u);
  EXPECT_FLOAT_EQ(float(toSun[0][kDistanceStop].toDouble()), 0.1f);
  EXPECT_FLOAT_EQ(float(toSun[1][kDistanceStop].toDouble()), 2.0f);

  // From the Sun to a moon: the pieces of a flight from a planet to a moon.
  scene().prepareCruiseToBody(0);
  Value::Array sunToMoon = cruise(2);
  ASSERT_EQ(sunToMoon.size(), 3u);
  EXPECT_FLOAT_EQ(float(sunToMoon[0][kDistanceStop].toDouble()), 0.00256956f);
  EXPECT_EQ(scene().lastCruisedTargetBodyIndex(), 0u);
}

TEST_F(SolarSystemSceneTest, WithoutAnEarlierCruiseANearCameraLeavesAPlanetAndCirclesAtRandom) {
  makeView();
  camera().setCameraDistance(0.01f);
  int draws = 0;
  scene().setRandomSource([&draws] { return (++draws) * 300000000; });
  Value::Array first = cruise(5);  // Mars: planet to planet
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(first[0][kType].toInteger(), kDistance);
  EXPECT_FLOAT_EQ(float(first[1][kDistanceStop].toDouble()), 1.523688f);
  Value::Array second = cruise(5);
  EXPECT_NE(first[5][kAltStop].toDouble(), second[5][kAltStop].toDouble());
}

TEST_F(SolarSystemSceneTest, TheSunsGlowDimsOnlyBehindABodyBetweenTheCameraAndTheSun) {
  makeView(1024, 768);
  scene().selectBody(4);  // Venus
  const vecteur3d<float> venus = body(4).heliocentricPosition();
  // The camera beyond Venus on the Sun's line: Venus covers the Sun's centre.
  lookAt(4, 0.0004f, eyeLookingFrom(venus));
  ASSERT_GT(body(4).levelOfDetails(), 0u);
  EXPECT_EQ(body(4).hidesSun(), 0.0f);
  EXPECT_EQ(scene().sun().glowIntensity(), 0.0f);
  // With the Sun behind the camera Venus covers nothing (the Sun's mirrored projection
  // would fall on Venus's disc).
  lookAt(4, 0.0004f, eyeLookingFrom(venus * -1.0f));
  EXPECT_EQ(body(4).hidesSun(), 1.0f);
  EXPECT_EQ(scene().sun().glowIntensity(), 1.0f);
}

// From the Sun's distance out to the outer planets, the names drawn never cover one
// another: the Sun's, first, stands by its glow (below the Sun unless a planet is drawn
// there); a planet close to it on the screen (Mercury) has its name moved beside its own
// point, or left out when no place around it is free. A selected body's name is placed
// first and always drawn.
TEST_F(SolarSystemSceneTest, NamesNeverCoverOneAnother) {
  makeView(1024, 768);
  struct Case {
    float distance;  // AU, looking at the Sun
    AltAz eye;
    int selected;  // -1: none
  } cases[] = {{2.24f, {-0.3f, 0.4f}, -1}, {3, {-0.6f, 1.2f}, -1},  {5, {-0.2f, 2.5f}, -1}, {8, {-0.9f, -1.0f}, -1},
               {12, {-0.4f, 0.0f}, -1},    {20, {-1.2f, 2.0f}, -1}, {8, {-0.9f, -1.0f}, 3}, {20, {-1.2f, 2.0f}, 1}};
  int movedOrLeftOut = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.distance << " AU, selected " << c.selected);
    if (c.selected >= 0) scene().selectBody(unsigned(c.selected));
    camera().setEyeView(c.eye);
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraDistance(c.distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    std::vector<std::pair<int, SolarSystemBodyManager::NameBox>> drawn;
    for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
      if (!body(b).nameIsDrawable()) continue;
      if (body(b).nameIsShown())
        drawn.emplace_back(b, body(b).nameBox());
      else
        ++movedOrLeftOut;
    }
    ASSERT_GE(drawn.size(), 4u) << "the Sun and the planets around it have names";
    EXPECT_EQ(drawn.front().first, 0) << "the Sun's name is drawn";
    for (std::size_t i = 0; i < drawn.size(); ++i)
      for (std::size_t j = i + 1; j < drawn.size(); ++j)
        EXPECT_FALSE(drawn[i].second.intersects(drawn[j].second))
            << "the names of bodies " << drawn[i].first << " and " << drawn[j].first << " cover each other";
    // The Sun's name stands just beyond its glow: below the Sun (its top under the Sun's
    // point), or beside the glow where a planet's dot lies below the Sun, near that place.
    const vecteur3d<float> sun{{0, 0, 0}};
    graphics::Point sunAt = camera().flatCoordForHeliocentricPosition3f(&sun);
    const SolarSystemBodyManager::NameBox& sunName = drawn.front().second;
    const float glow = scene().sun().nameClearance();
    const float apart = std::hypot(std::clamp(float(sunAt.x), sunName.x0, sunName.x1) - float(sunAt.x),
                                   std::clamp(float(sunAt.y), sunName.y0, sunName.y1) - float(sunAt.y));
    EXPECT_GT(apart, glow);
    EXPECT_LT(apart, glow + 0.03f);
    if (!(sunName.y1 < sunAt.y)) {
      bool planetBelow = false;
      for (int b = 1; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
        if (!body(b).nameIsDrawable()) continue;
        // The names' frame is before the aspect factors; the Sun is at its origin.
        const graphics::Point on = flatOf(b);
        const double x = on.x / camera().scaleX(), y = on.y / camera().scaleY();
        planetBelow |= std::fabs(x) < 0.08 && y < 0 && y > -glow - 0.08;
      }
      EXPECT_TRUE(planetBelow) << "the Sun's name left its place below the Sun with no planet there";
    }
    // A name moved off its usual place stands beside its body's point, not below and left.
    graphics::Point mercuryAt = flatOf(3);
    for (auto& [b, box] : drawn)
      if (b == 3 && !(box.x1 > mercuryAt.x && box.y1 < mercuryAt.y)) ++movedOrLeftOut;
    if (c.selected >= 0) {
      EXPECT_TRUE(body(c.selected).nameIsShown()) << "the selected body's name";
      scene().selectBody(0);
    }
  }
  EXPECT_GT(movedOrLeftOut, 0) << "no case where a name had to give way: the cases test nothing";
}

}  // namespace
}  // namespace velmora::testing
