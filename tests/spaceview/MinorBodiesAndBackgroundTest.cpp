// The searched comet and asteroid, the asteroid belts and the sky background of the
// space view, read back from its frames: the comet's tail (its length, its apparent
// size, its side), the orbits' opacities, when the belts show, how their names are
// tinted and that they read upright and left to right, the band's colour by mode and distance, where the star field
// lies, night vision, and comets, asteroids and star files that cannot be read.
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "SpaceViewTestSupport.h"
#include "maths/Angles.h"
#include "platform/graphics/Image.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "spaceview/AsteroidBeltManager.h"
#include "spaceview/MilkywayBackgroundManager.h"
#include "spaceview/SolarSystemBodyMinorManagers.h"

namespace velmora::testing {
namespace {

class MinorBodiesAndBackgroundTest : public SpaceViewFixture {
 protected:
  void SetUp() override {
    SpaceViewFixture::SetUp();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }
  // A belt's name's arc as last drawn.
  using NameArc = const std::array<float, 3 * AsteroidBeltManager::kNameVertices>& (AsteroidBeltManager::*)() const;
  // Where a name's arc starts (degrees counter-clockwise from +x); it runs 30 degrees on.
  static double nameStart(const std::array<float, 3 * AsteroidBeltManager::kNameVertices>& name) {
    return std::atan2(name[1], name[0]) / kDegToRad;
  }
  // The point of the ecliptic at a radius (AU) and angle (degrees), `depth` AU below it.
  static vecteur3d<float> onRing(double r, double degrees, double depth = 0) {
    return {{float(r * std::cos(degrees * kDegToRad)), float(r * std::sin(degrees * kDegToRad)), float(depth)}};
  }
  static AltAz eyeLookingFrom(const vecteur3d<float>& direction) {
    vecteur3d<float> u = normalized(direction);
    return {std::asin(u[2]), std::atan2(-u[0], -u[1])};
  }

  // The scene's comet (or asteroid) made by a search, then fed the fixture's points:
  // the present place `at`, the orbit `orbit` (100 points, the first the present place).
  SolarSystemBodyCometManager& comet() {
    if (!scene().comet()) scene().findComet(0);
    return *scene().comet();
  }
  SolarSystemBodyAsteroidManager& asteroid() {
    if (!scene().asteroid()) scene().findAsteroid(0);
    return *scene().asteroid();
  }
  void feed(SolarSystemBodyManager& m, bool on) {
    m.setName("");  // no label in the differences
    m.setSemiMajorAxis(100);
    m.setTrajectoryVertices(on ? &orbitSlot : nullptr);
    m.setHeliocentricPosition(on ? &presentSlot : nullptr);
  }
  void look(const vecteur3d<float>& target, float distance, AltAz eye) {
    camera().setEyeView(eye);
    camera().setCameraTarget(target);
    camera().setCameraDistance(distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
  }
  // Looks in the direction `eye` at a point 100 units beyond the Sun, the Sun behind
  // the camera: the frame holds the background and little else.
  void lookAwayFromTheSun(AltAz eye, float distance, const vecteur3d<float>& aside = {{0, 0, 0}}) {
    const float ca = std::cos(eye.alt);
    const vecteur3d<float> axis{{-ca * std::sin(eye.az), -ca * std::cos(eye.az), std::sin(eye.alt)}};
    look(axis * -100.0f + aside, distance, eye);
  }
  std::shared_ptr<graphics::Image> frame() { return view->presentedFrame(); }
  // The pixels that `manager` adds to the frame: drawn with and without its data.
  std::vector<std::pair<int, int>> addedPixels(SolarSystemBodyManager& m, const vecteur3d<float>& target,
                                               float distance, AltAz eye, int threshold = 25) {
    feed(m, false);
    look(target, distance, eye);
    auto without = frame();
    feed(m, true);
    look(target, distance, eye);
    auto with = frame();
    std::vector<std::pair<int, int>> added;
    for (int y = 0; y < with->pixelHeight(); ++y)
      for (int x = 0; x < with->pixelWidth(); ++x)
        if (brightness(with->pixel(x, y)) - brightness(without->pixel(x, y)) > threshold) added.push_back({x, y});
    return added;
  }

  vecteur3d<float> orbit[100];
  vecteur3d<float> present{{0, 0, 0}};
  vecteur3d<float>* orbitSlot = orbit;
  vecteur3d<float>* presentSlot = &present;
};

// A comet on the +x axis seen from above and a little south: the Sun lies to the
// left on the screen and the tail runs to the right.
TEST_F(MinorBodiesAndBackgroundTest, TheCometsTailRunsAwayFromTheSunOverAConstantApparentLength) {
  makeView(1024, 768);
  const AltAz eye = eyeLookingFrom({{0, -0.2f, 1}});
  struct Case {
    const char* what;
    float sunDistance, cameraDistance;
    bool firstPointsEqual;
    bool wholeTail;
  };
  const Case cases[] = {
      {"beyond 9 AU: one point", 12, 0.5f, false, false},
      {"at 9 AU: one point", 9, 0.5f, false, false},
      {"inside 4 AU, camera near", 3, 0.5f, false, true},
      {"inside 4 AU, camera four times farther", 3, 2, false, true},
      {"two equal first points still give the whole tail", 3, 0.5f, true, true},
  };
  double lengths[2] = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    present = {{c.sunDistance, 0, 0}};
    for (int i = 0; i < 100; ++i) orbit[i] = present;
    if (!c.firstPointsEqual) orbit[1] = present + vecteur3d<float>{{0, 0.001f, 0}};
    auto added = addedPixels(comet(), present, c.cameraDistance, eye);
    ASSERT_FALSE(added.empty()) << "the head shows";
    const ui::Point head = pixelOf(present);
    const float tailLength = 0.99f * c.cameraDistance / 6;
    const ui::Point end = pixelOf(present + vecteur3d<float>{{tailLength, 0, 0}});
    const double fullLength = std::hypot(end.x - head.x, end.y - head.y);
    ASSERT_GT(fullLength, 40) << "the tail spans part of the screen";
    const double ux = (end.x - head.x) / fullLength, uy = (end.y - head.y) / fullLength;
    double ahead = 0, behind = 0;
    for (auto [x, y] : added) {
      double along = (x + 0.5 - head.x) * ux + (y + 0.5 - head.y) * uy;
      ahead = std::max(ahead, along);
      behind = std::max(behind, -along);
    }
    EXPECT_LE(behind, 7) << "nothing on the Sun's side beyond the head";
    if (c.wholeTail) {
      EXPECT_GT(ahead, 0.7 * fullLength);
      EXPECT_LT(ahead, fullLength + 6);
      if (!c.firstPointsEqual) lengths[c.cameraDistance > 1] = ahead;
    } else {
      EXPECT_LE(ahead, 7) << "a single point";
    }
  }
  EXPECT_NEAR(lengths[0], lengths[1], 0.08 * lengths[0]) << "the same length on the screen";
}

TEST_F(MinorBodiesAndBackgroundTest, TheAsteroidsOrbitShowsAtFourTenthsOfItsOpacityTheCometsAtFull) {
  makeView(320, 240);
  const AltAz eye = eyeLookingFrom({{0, -0.2f, 1}});
  present = {{12, 0, 0}};
  // The orbit: a row of dots across the screen, away from the body.
  for (int i = 0; i < 100; ++i) orbit[i] = present + vecteur3d<float>{{0, -0.05f + 0.001f * i, 0}};
  orbit[0] = present;
  struct Case {
    const char* what;
    SolarSystemBodyManager* manager;
    float expected;
  };
  comet();
  asteroid();
  const Case cases[] = {{"comet", scene().comet(), 1.0f}, {"asteroid", scene().asteroid(), 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    feed(*scene().comet(), false);
    feed(*scene().asteroid(), false);
    look(present, 0.1f, eye);
    auto without = frame();
    feed(*c.manager, true);
    look(present, 0.1f, eye);
    ASSERT_EQ(c.manager->bodyAlpha(), 1.0f);
    auto with = frame();
    // The dot's pixel is the background blended with the body's colour at the opacity.
    const float colour[3] = {*c.manager->colorR() * 255, *c.manager->colorG() * 255, *c.manager->colorB() * 255};
    int measured = 0;
    for (int i = 60; i < 100; i += 7) {
      const ui::Point p = pixelOf(orbit[i]);
      double best = 0, opacity = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = int(p.x) + dx, y = int(p.y) + dy;
          graphics::RGBA8 a = with->pixel(x, y), b = without->pixel(x, y);
          const int added[3] = {a.r - b.r, a.g - b.g, a.b - b.b};
          const int background[3] = {b.r, b.g, b.b};
          for (int k = 0; k < 3; ++k) {
            const double span = colour[k] - background[k];
            if (std::fabs(span) > 60 && std::abs(added[k]) > best) {
              best = std::abs(added[k]);
              opacity = added[k] / span;
            }
          }
        }
      if (best == 0) continue;
      EXPECT_NEAR(opacity, c.expected, 0.05) << "dot " << i;
      ++measured;
    }
    EXPECT_GE(measured, 3);
    feed(*c.manager, false);
  }
}

TEST_F(MinorBodiesAndBackgroundTest, OpacityFollowsTheOrbitsSizeOverTheCameraDistanceFromTheSun) {
  makeView(320, 240);
  const AltAz eye{0.3f, 0.5f};
  struct Case {
    const char* what;
    bool isComet;
    float semiMajorAxis, cameraDistance;
    float expected;
  };
  // The camera looks at the Sun, so its distance from the Sun is the camera distance.
  const Case cases[] = {
      {"comet, small orbit far away: hidden", true, 1, 10, 0},
      {"comet, half faded", true, 4.5f, 10, 0.5f},
      {"comet, hyperbolic orbit: its size, not its sign", true, -4.5f, 10, 0.5f},
      {"comet, large orbit near: whole", true, 8, 10, 1},
      {"asteroid, half faded", false, 4.5f, 10, 0.5f},
      {"asteroid, negative size: hidden", false, -4.5f, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SolarSystemBodyManager& m = c.isComet ? static_cast<SolarSystemBodyManager&>(comet()) : asteroid();
    m.setSemiMajorAxis(c.semiMajorAxis);
    look({{0, 0, 0}}, c.cameraDistance, eye);
    EXPECT_NEAR(m.bodyAlpha(), c.expected, 1e-4);
  }
}

TEST_F(MinorBodiesAndBackgroundTest, ACometOrAsteroidWithoutReadableElementsIsNotDrawnAndLoggedOnce) {
  makeView(320, 240);
  auto flights = record(ADD_ANIMATIONS_TO_SPACEVIEW);
  const int nowhere = std::numeric_limits<int>::max();
  scene().findComet(0);
  scene().findAsteroid(0);
  ASSERT_EQ(flights->posted.size(), 2u);
  scene().findComet(nowhere);
  scene().findAsteroid(nowhere);
  EXPECT_EQ(flights->posted.size(), 2u) << "no flight to nowhere";
  EXPECT_EQ(log.count("has no readable elements"), 2u);
  // Neither the previous comet nor a non-number is left to draw.
  EXPECT_FALSE(scene().comet()->hasHeliocentricPosition());
  EXPECT_FALSE(scene().asteroid()->hasHeliocentricPosition());
  look({{0, 0, 0}}, 3, {0.4f, 0.3f});
  // A readable comet afterwards is drawn again.
  scene().findComet(0);
  EXPECT_TRUE(scene().comet()->hasHeliocentricPosition());
  EXPECT_EQ(flights->posted.size(), 3u);
}

// The scene measures a belt's radius in points as the radius times the zoom, the
// horizontal aspect factor and the view's width; the zoom falls as the camera recedes.
TEST_F(MinorBodiesAndBackgroundTest, ABeltShowsWhenItsRadiusSpansAtLeastOneHundredPoints) {
  makeView(320, 240);
  const AltAz eye{-0.5f, 0.3f};
  const vecteur3d<float> sun{{0, 0, 0}};
  struct Belt {
    const char* what;
    float radius;
    bool (SolarSystemObjectManager::*shown)() const;
  };
  const Belt belts[] = {{"main belt", 2.65f, &SolarSystemObjectManager::mainBeltIsVisible},
                        {"Kuiper belt", 41.0f, &SolarSystemObjectManager::kuiperBeltIsVisible}};
  float limits[2];
  for (int k = 0; k < 2; ++k) {
    const Belt& b = belts[k];
    SCOPED_TRACE(b.what);
    const float probe = 10;
    look(sun, probe, eye);
    const float points = camera().zoom() * camera().scaleX() * camera().w() * b.radius;
    limits[k] = probe * points / 100;
    for (float factor : {0.9f, 0.999f, 1.001f, 1.1f}) {
      look(sun, limits[k] * factor, eye);
      EXPECT_EQ((scene().*b.shown)(), factor < 1) << "at " << factor << " of the distance where it spans 100 points";
    }
  }
  // Receding, the main belt goes first.
  EXPECT_NEAR(limits[1] / limits[0], 41.0 / 2.65, 0.01);
}

// Each name adds light along the arc where it lies: the main belt's white, the Kuiper
// belt's tinted like the ring; in night vision everything is red.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesAreTintedByBelt) {
  makeView(480, 480);
  // From the south, the side where the names lie in front of their rings.
  const AltAz up = eyeLookingFrom({{0, -0.001f, -1}});
  struct Case {
    const char* what;
    float inner, outer, cameraDistance;
    bool white;
    NameArc arc;
  };
  const Case cases[] = {{"main belt", 2.6f, 2.8f, 1, true, &AsteroidBeltManager::mainBeltNameVertices},
                        {"Kuiper belt", 40, 43, 15.4f, false, &AsteroidBeltManager::kuiperBeltNameVertices}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Over the ring's arc at 90 degrees, where it runs level across the view, near enough
    // for the name's arc to fill the view.
    const float mid = (c.inner + c.outer) / 2;
    look(onRing(mid, 90), c.cameraDistance, up);
    const double start = nameStart((scene().asteroidBeltManager().*c.arc)());
    auto f = frame();
    // Mean colours on the name's radii and on radii just outside them, along the name's
    // arc and along the 30 degrees before or after it.
    auto mean = [&](double fromDeg, double toDeg, double rIn, double rOut, double out[3]) {
      int n = 0;
      out[0] = out[1] = out[2] = 0;
      for (double deg = fromDeg; deg < toDeg; deg += 0.05)
        for (double r = rIn; r < rOut; r += (rOut - rIn) / 20) {
          const ui::Point q = pixelOf(onRing(r, deg));
          if (q.x < 0 || q.y < 0 || q.x >= 480 || q.y >= 480) continue;
          graphics::RGBA8 px = f->pixel(int(q.x), int(q.y));
          out[0] += px.r;
          out[1] += px.g;
          out[2] += px.b;
          ++n;
        }
      for (int k = 0; k < 3; ++k) out[k] /= std::max(n, 1);
      return n;
    };
    const double width = c.outer - c.inner;
    double name[3], beside[3], beyond[3], besideBeyond[3];
    ASSERT_GT(mean(start + 2, start + 28, c.inner + 0.2 * width, c.outer - 0.2 * width, name), 100);
    ASSERT_GT(mean(start + 2, start + 28, c.outer + 0.2 * width, c.outer + 0.8 * width, beside), 100);
    // The 30 degrees on the side of the name more in view.
    const double after = start + 30, before = start - 30;
    const double other = mean(after + 2, after + 28, c.inner + 0.2 * width, c.outer - 0.2 * width, beyond) >=
                                 mean(before + 2, before + 28, c.inner + 0.2 * width, c.outer - 0.2 * width, beyond)
                             ? after
                             : before;
    ASSERT_GT(mean(other + 2, other + 28, c.inner + 0.2 * width, c.outer - 0.2 * width, beyond), 100);
    ASSERT_GT(mean(other + 2, other + 28, c.outer + 0.2 * width, c.outer + 0.8 * width, besideBeyond), 100);
    // The ring's own light from radius to radius is the same at every angle.
    double added[3];
    for (int k = 0; k < 3; ++k) added[k] = (name[k] - beside[k]) - (beyond[k] - besideBeyond[k]);
    EXPECT_GT(added[2], 3) << "the name adds light along its arc, not beyond";
    if (c.white)
      EXPECT_GT(added[0] / added[2], 0.85) << "white letters";
    else
      EXPECT_LT(added[0] / added[2], 0.75) << "letters in the ring's blue-grey";
  }
}

// Seen from north of the ecliptic (where the ring covers them), a belt's name is laid
// upright along its ring all the same: the tops of its letters (the picture's top row) on
// the edge higher on the screen, its left end at the arc's end further left.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesReadUprightSeenFromTheNorth) {
  // A view large enough for the names to be written.
  makeView(1024, 768);
  AsteroidBeltManager belts;
  const struct {
    NameArc name;
    const std::array<float, 2 * AsteroidBeltManager::kNameVertices>* uv;
    float distance;  // AU from the Sun
    void (AsteroidBeltManager::*draw)();
  } names[] = {
      {&AsteroidBeltManager::mainBeltNameVertices, &belts.mainBeltNameUVs(), 3, &AsteroidBeltManager::drawMainBelt},
      {&AsteroidBeltManager::kuiperBeltNameVertices, &belts.kuiperBeltNameUVs(), 45,
       &AsteroidBeltManager::drawKuiperBelt}};
  for (const auto& [arc, uvs, distance, draw] : names) {
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraPosition(vecteur3d<float>{{-std::cos(0.26f), -std::sin(0.26f), 0.6f}} * distance);
    view->dispatchEyeViewChange();
    view->context()->makeCurrent();
    (belts.*draw)();
    const auto& name = (belts.*arc)();
    const auto& uv = *uvs;
    const double start = nameStart(name);
    float inner = std::numeric_limits<float>::max(), outer = 0;
    for (int k = 0; k < AsteroidBeltManager::kNameVertices; ++k)
      inner = std::min(inner, std::hypot(name[3 * k], name[3 * k + 1])),
      outer = std::max(outer, std::hypot(name[3 * k], name[3 * k + 1]));
    // The arc's ends and its edges half way as the camera sees them.
    const float mid = (inner + outer) / 2;
    const float xStart = float(pixelOf(onRing(mid, start)).x), xEnd = float(pixelOf(onRing(mid, start + 30)).x);
    const bool outerUp = pixelOf(onRing(outer, start + 15)).y < pixelOf(onRing(inner, start + 15)).y;
    ASSERT_GT(std::fabs(xEnd - xStart), 10) << "the arc runs across the screen";
    for (int k = 0; k < AsteroidBeltManager::kNameVertices; ++k) {
      const float r = std::hypot(name[3 * k], name[3 * k + 1]);
      const double fromStart = std::remainder(std::atan2(name[3 * k + 1], name[3 * k]) / kDegToRad - start, 360.0) / 30;
      ASSERT_TRUE(std::abs(r - outer) < 1e-4f || std::abs(r - inner) < 1e-4f);
      // The picture's top on the edge higher on the screen.
      EXPECT_FLOAT_EQ(uv[2 * k + 1], (std::abs(r - outer) < 1e-4f) == outerUp ? 0.0f : 1.0f);
      // Its left end at the end further left.
      EXPECT_NEAR(uv[2 * k], xStart < xEnd ? fromStart : 1 - fromStart, 1e-4);
    }
  }
}

// A belt's name reads as drawn: upright letters standing square on a line that runs left
// to right, wherever the camera stands below the ecliptic (above it the ring covers the
// name), the space view's first look (2.24 AU) on the tablet and the phone among the views,
// and the distances the wheel reaches from there or back from a wider scale (the name
// following the camera notch by notch): its line never runs steeply across the screen, and
// where its letters would blur into a smear the name is left out.
// Seen at a slant, the ring shears what is laid on it: at the first look its first 30
// degrees tip the letters' stems some 55 degrees off square to their line, which reads as a
// mirrored name although the picture is laid the right way round. So the frame's pixels
// along the name's arc are compared with the name as a reader expects it there: from the
// arc's left end on the screen to its right end, each column of letters standing on the
// arc, its top up the screen. Leant by the angle the frame follows best, the letters stand
// within 10 degrees of square; upright, the frame follows them far better than the same
// mirrored either way or turned over. The frame also follows the name's picture as laid in
// the ring's plane far better than that mirrored or turned over.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesReadUprightAndLeftToRightAsDrawn) {
  const auto mainPicture = graphics::Image::load(std::string(VELMORA_BUNDLE_DIR) + "/mainAsteroidBeltNameTexture.png");
  const auto kuiperPicture = graphics::Image::load(std::string(VELMORA_BUNDLE_DIR) + "/kuiperBeltName.png");
  ASSERT_TRUE(mainPicture && kuiperPicture);
  struct Case {
    const char* what;
    int width, height;  // the screen (points, one pixel each)
    bool main;
    vecteur3d<float> target, cameraAt;
    // Within an AU or so of the name, where the ring's perspective fans its letters out and
    // bends the name so that no upright writing fits it closely: there only the letters'
    // lean is bounded, to 30 degrees.
    bool nearby;
    // Wheel notches turned from there, a frame each (more than 0 farther, less nearer).
    int notches = 0;
    // Whether some place of the ring in view reads: level enough, the letters square enough
    // to it and large enough.
    bool named = true;
  };
  const vecteur3d<float> sun{{0, 0, 0}}, home{{0, -2, -1}};
  const vecteur3d<float> mainArc = onRing(2.7, 15), kuiperArc = onRing(41.5, 15);
  const float third = float(2 * kPi / 3);
  // Where the flight back from the Milky Way's scale leaves the camera: 30 AU out, 45 degrees
  // below the ecliptic, the ring seen more from below than at the first look.
  const vecteur3d<float> backFromTheGalaxy{{21.2132f, 0, -21.2132f}};
  const vecteur3d<float> dragged{{2 * std::sin(third), -2 * std::cos(third), -1}};
  const Case cases[] = {
      {"the first look, on the tablet", 1024, 768, true, sun, home, false},
      {"the first look, on the phone", 667, 375, true, sun, home, false},
      {"the first look dragged a third of the way round the Sun, on the phone", 667, 375, true, sun, dragged, false},
      {"the Kuiper belt from the first look's side, 60 AU out", 1024, 768, false, sun, home * 27.0f, false},
      {"from below, outside the arc", 1024, 768, true, mainArc, mainArc + vecteur3d<float>{{0.8f, 0.2f, -0.5f}}, true},
      {"from below, inside the arc", 1024, 768, true, mainArc, mainArc + vecteur3d<float>{{-0.8f, -0.2f, -0.5f}}, true},
      // Beside the arc the ring runs steeply where it stands square and shears the letters
      // where it runs level: no place reads.
      {"from below, beside the arc", 1024, 768, true, mainArc, mainArc + vecteur3d<float>{{0.3f, -0.9f, -0.5f}}, true,
       0, false},
      {"the Kuiper belt from below, outside", 1024, 768, false, kuiperArc, kuiperArc + vecteur3d<float>{{5, 1.3f, -12}},
       true},
      {"the Kuiper belt from below, inside", 1024, 768, false, kuiperArc,
       kuiperArc + vecteur3d<float>{{-2, -0.5f, -14}}, true},
      {"the first look wheeled out a notch (2.69 AU)", 1024, 768, true, sun, home, false, 1},
      {"the first look wheeled out five notches (5.56 AU): too small", 1024, 768, true, sun, home, false, 5, false},
      {"back from the Milky Way's scale, wheeled in to 4.85 AU", 1024, 768, true, sun, backFromTheGalaxy, false, -10},
      // The ring's near side below the view, its far side too thin, its sides steep.
      {"back from the Milky Way's scale, wheeled in to 2.34 AU", 1024, 768, true, sun, backFromTheGalaxy, false, -14,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!view || view->bounds().size.width != c.width || view->bounds().size.height != c.height) {
      view.reset();
      makeView(c.width, c.height);
    }
    camera().setCameraTarget(c.target);
    camera().setCameraPosition(c.cameraAt);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
    for (int n = 0; n < std::abs(c.notches); ++n)
      view->scrollWheel({{c.width / 2.0, c.height / 2.0}, 0, c.notches > 0 ? 1.0 : -1.0, 0});
    ASSERT_TRUE(c.main ? scene().mainBeltIsVisible() : scene().kuiperBeltIsVisible());
    const AsteroidBeltManager& belts = scene().asteroidBeltManager();
    if (!c.named) {
      EXPECT_FALSE(c.main ? belts.mainBeltNameShown() : belts.kuiperBeltNameShown())
          << "where no place of the ring reads, the name is left out, not drawn as a smear or running steeply";
      continue;
    }
    ASSERT_TRUE(c.main ? belts.mainBeltNameShown() : belts.kuiperBeltNameShown());
    const graphics::Image& picture = c.main ? *mainPicture : *kuiperPicture;
    const double start = nameStart(c.main ? scene().asteroidBeltManager().mainBeltNameVertices()
                                          : scene().asteroidBeltManager().kuiperBeltNameVertices());
    const double inner = c.main ? 2.6 : 40, outer = c.main ? 2.8 : 43, mid = (inner + outer) / 2;
    auto at = [&](double degrees, double r) { return pixelOf(onRing(r, degrees, -0.01 * r)); };
    // The arc's ends and edges as drawn: which end is left, which edge is up (the arc may
    // run steeply where the ring recedes from a camera beside it).
    const ui::Point endStart = at(start, mid), endEnd = at(start + 30, mid);
    const ui::Point innerHalfWay = at(start + 15, inner), outerHalfWay = at(start + 15, outer);
    if (const double length = std::hypot(endEnd.x - endStart.x, endEnd.y - endStart.y); length < 100) {
      ADD_FAILURE() << "the name runs " << length << " pixels: too short to read";
      continue;
    }
    EXPECT_LE(std::atan2(std::fabs(endEnd.y - endStart.y), std::fabs(endEnd.x - endStart.x)) / kDegToRad, 30)
        << "the name's line runs level enough to read along, not steeply across the screen";
    const double leftDeg = endStart.x < endEnd.x ? start : start + 30, rightDeg = 2 * start + 30 - leftDeg;
    const double topR = outerHalfWay.y < innerHalfWay.y ? outer : inner, bottomR = inner + outer - topR;
    // A laying of the picture: for each of its columns (left to right), where the column's
    // top and bottom fall on the screen.
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    using Laying = std::vector<std::pair<ui::Point, ui::Point>>;
    // The picture in the ring's plane between the arc's edges...
    Laying onTheArc;
    // ... and as a reader expects it: each column standing on the arc where it is, as tall as
    // the arc's edges are apart square to it, its top up the screen (y down) and leaning by
    // a given angle (degrees, the top forward for more than 0).
    struct Column {
      ui::Point centre;
      double alongX, alongY, upX, upY, half;
    };
    std::vector<Column> columns;
    for (int x = 0; x < w; ++x) {
      const double deg = leftDeg + (x + 0.5) / w * (rightDeg - leftDeg), step = (rightDeg - leftDeg) / 200;
      onTheArc.push_back({at(deg, topR), at(deg, bottomR)});
      const ui::Point centre = at(deg, mid), back = at(deg - step, mid), on = at(deg + step, mid);
      const double length = std::hypot(on.x - back.x, on.y - back.y);
      const double alongX = (on.x - back.x) / length, alongY = (on.y - back.y) / length;
      const ui::Point in = at(deg, inner), out = at(deg, outer);
      columns.push_back(
          {centre, alongX, alongY, alongY, -alongX, std::fabs((out.x - in.x) * alongY - (out.y - in.y) * alongX) / 2});
    }
    auto asRead = [&](double leanDegrees) {
      const double lean = std::tan(leanDegrees * kDegToRad);
      Laying laying;
      for (const Column& k : columns) {
        const double dx = k.half * (k.upX + lean * k.alongX), dy = k.half * (k.upY + lean * k.alongY);
        laying.push_back({{k.centre.x + dx, k.centre.y + dy}, {k.centre.x - dx, k.centre.y - dy}});
      }
      return laying;
    };
    auto frame = view->presentedFrame();
    // Each pixel the laying covers is expected to show the mean of the picture's letters
    // falling into it.
    std::vector<int> alpha;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) alpha.push_back(picture.pixel(x, y).a);
    auto likeness = [&](const Laying& laying, bool mirrorAcross, bool mirrorUpDown) {
      // The screen's pixels round the laying: the sum of the letters falling into each and their number.
      double x0 = c.width, y0 = c.height, x1 = 0, y1 = 0;
      for (const auto& [top, bottom] : laying)
        for (const ui::Point& p : {top, bottom})
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      const int left = std::max(0, int(x0)), up = std::max(0, int(y0));
      const int across = std::min(c.width, int(x1) + 1) - left, down = std::min(c.height, int(y1) + 1) - up;
      std::vector<std::pair<double, int>> pixels(std::size_t(std::max(across, 0)) * std::size_t(std::max(down, 0)));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const auto& [top, bottom] = laying[std::size_t(mirrorAcross ? w - 1 - x : x)];
          const double g = (mirrorUpDown ? h - 0.5 - y : y + 0.5) / h;
          const int px = int(std::floor(top.x + g * (bottom.x - top.x))) - left;
          const int py = int(std::floor(top.y + g * (bottom.y - top.y))) - up;
          if (px < 0 || py < 0 || px >= across || py >= down) continue;
          auto& [sum, count] = pixels[std::size_t(py) * std::size_t(across) + std::size_t(px)];
          sum += alpha[std::size_t(y * w + x)];
          ++count;
        }
      // The correlation of what each pixel should show with what it shows.
      double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      for (int py = 0; py < down; ++py)
        for (int px = 0; px < across; ++px)
          if (const auto& [sum, count] = pixels[std::size_t(py) * std::size_t(across) + std::size_t(px)]; count > 0) {
            const double x = sum / count, y = brightness(frame->pixel(left + px, up + py));
            n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
          }
      EXPECT_GT(n, 500) << "pixels along the arc";
      const double cov = sxy - sx * sy / n, vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
      return cov / std::sqrt(std::max(vx * vy, 1e-9));
    };
    const struct {
      const char* how;
      bool across, upDown;
    } others[] = {
        {"mirrored left to right", true, false}, {"mirrored top to bottom", false, true}, {"turned over", true, true}};
    // The lean of the upright name that the frame follows best (to 5 degrees): its letters'
    // lean as drawn.
    double lean = 0, leanLikeness = -1;
    auto tryLean = [&](double degrees) {
      if (const double l = likeness(asRead(degrees), false, false); l > leanLikeness) lean = degrees, leanLikeness = l;
    };
    for (int degrees = -60; degrees <= 60; degrees += 10) tryLean(degrees);
    for (const double degrees : {lean - 5, lean + 5}) tryLean(degrees);
    EXPECT_LE(std::fabs(lean), c.nearby ? 30 : 10)
        << "the letters stand square on their line, not leaning into looking mirrored";
    if (!c.nearby) {
      const Laying upright = asRead(0);
      const double read = likeness(upright, false, false);
      EXPECT_GT(read, 0.6) << "the frame shows upright letters standing on a line";
      for (const auto& o : others)
        EXPECT_GT(read, likeness(upright, o.across, o.upDown) + 0.15) << "the name as drawn reads as well " << o.how;
    }
    const double laidOn = likeness(onTheArc, false, false);
    EXPECT_GT(laidOn, 0.5) << "the frame follows the name laid left to right on its arc";
    for (const auto& o : others)
      EXPECT_GT(laidOn, likeness(onTheArc, o.across, o.upDown) + 0.15) << "the name as laid follows as well " << o.how;
  }
}

TEST_F(MinorBodiesAndBackgroundTest, NightVisionDrawsTheCometAsteroidBeltsAndBackgroundInRedOnly) {
  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  makeView(320, 240);
  scene().findComet(0);
  scene().findAsteroid(0);
  present = {{2.5f, 0.5f, 0}};
  for (int i = 0; i < 100; ++i) orbit[i] = present + vecteur3d<float>{{0, -0.5f + 0.01f * i, 0}};
  orbit[0] = present;
  feed(*scene().comet(), true);
  feed(*scene().asteroid(), true);
  scene().comet()->setName("C/Test");
  scene().asteroid()->setName("Test");
  look({{0, 0, 0}}, 6, {-0.6f, 0.3f});
  ASSERT_TRUE(scene().mainBeltIsVisible());
  int red = 0;
  auto f = frame();
  for (int y = 0; y < f->pixelHeight(); ++y)
    for (int x = 0; x < f->pixelWidth(); ++x) {
      graphics::RGBA8 p = f->pixel(x, y);
      ASSERT_LE(std::max(p.g, p.b), 2) << "at " << x << ", " << y;
      red += p.r > 40;
    }
  EXPECT_GT(red, 500);
}

// The band's colour: the middle blue-to-red ratio of its pixels (the white stars and
// the dark sky aside).
TEST_F(MinorBodiesAndBackgroundTest, TheBandIsBlueGreyUnlessTheNeighbourhoodCameraIsFarFromTheSun) {
  makeView(320, 240);
  struct Case {
    const char* what;
    int mode;
    float distance;
    bool blueGrey;
  };
  const Case cases[] = {
      {"solar system, near", 0, 1, true},
      {"solar system, far", 0, 500, true},
      {"neighbourhood, near the Sun", 1, 0.003f, true},
      {"neighbourhood, at 140", 1, 140, false},
      {"neighbourhood, beyond 140", 1, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera().setViewMode(c.mode);
    // Towards the galactic centre, where the band is brightest.
    lookAwayFromTheSun({-0.1f, 0.05f}, c.distance);
    auto f = frame();
    std::vector<double> ratios;
    for (int y = 0; y < f->pixelHeight(); ++y)
      for (int x = 0; x < f->pixelWidth(); ++x) {
        graphics::RGBA8 p = f->pixel(x, y);
        if (p.r >= 12 && brightness(p) < 150) ratios.push_back(double(p.b) / p.r);
      }
    ASSERT_GT(ratios.size(), 3000u) << "the band shows";
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    const double middle = ratios[ratios.size() / 2];
    if (c.blueGrey)
      EXPECT_NEAR(middle, 0.67 / 0.42, 0.15);
    else
      EXPECT_NEAR(middle, 1.0, 0.08);
  }
}

// Each star of the file shows where the background projection puts the star's vector
// mirrored in x and y: it turns with the camera's direction, not its place.
TEST_F(MinorBodiesAndBackgroundTest, TheStarFieldIsFixedInTheProjectionsFrameMirroredInXAndY) {
  makeView(320, 240);
  std::ifstream in(Paths::bundleResource(MilkywayBackgroundManager::kStarsFile), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string problem;
  std::vector<float> stars = MilkywayBackgroundManager::readStars(bytes, problem);
  ASSERT_EQ(stars.size(), 4000u) << problem;
  ASSERT_EQ(scene().milkywayBackgroundManager().starCount(), 1000);
  for (AltAz eye : {AltAz{0.2f, 0.4f}, AltAz{-0.7f, 2.5f}}) {
    SCOPED_TRACE(eye.az);
    lookAwayFromTheSun(eye, 1);
    auto here = frame();
    lookAwayFromTheSun(eye, 0.5f, {{30, -20, 4}});
    auto there = frame();
    const matrice4d<float> m = camera().backgroundViewPointMatrix();
    auto pixelAt = [&](float x, float y, float z, ui::Point& out) {
      vecteur4d<float> q = m * vecteur4d<float>{{x, y, z, 1}};
      out = {(q[0] + 1) / 2 * 320, (1 - q[1]) / 2 * 240};
      return q[2] > -1 && q[2] < 1 && out.x > 6 && out.y > 6 && out.x < 314 && out.y < 234;
    };
    int mirroredLit = 0, plainLit = 0, checked = 0;
    for (int i = 0; i < 1000; ++i) {
      const float* s = &stars[4 * i];
      ui::Point mirrored, plain;
      if (!pixelAt(-s[0], -s[1], s[2], mirrored)) continue;
      ++checked;
      graphics::RGBA8 p = here->pixel(int(mirrored.x), int(mirrored.y));
      mirroredLit += brightness(p) > 150;
      EXPECT_EQ(brightness(p), brightness(there->pixel(int(mirrored.x), int(mirrored.y))))
          << "the camera's place does not move the stars";
      if (pixelAt(s[0], s[1], s[2], plain)) plainLit += brightness(here->pixel(int(plain.x), int(plain.y))) > 150;
    }
    ASSERT_GT(checked, 20);
    EXPECT_GT(mirroredLit, checked * 9 / 10);
    EXPECT_LT(plainLit, checked / 3);
  }
}

TEST_F(MinorBodiesAndBackgroundTest, AMalformedStarFileIsRefusedWithTheReason) {
  auto star = [](float x, float y, float z, float size) {
    std::string r(16, '\0');
    const float v[4] = {x, y, z, size};
    std::memcpy(r.data(), v, 16);  // the test machine is little-endian like the file
    return r;
  };
  std::string good;
  for (int i = 0; i < 1000; ++i) good += star(0, 0.6f, 0.8f, 7.5f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 3), "bytes instead of 16000"},
      {"empty", "", "holds 0 bytes"},
      {"a vector that is no number", star(nan, 0, 1, 7) + good.substr(16), "record 0 "},
      {"not on the unit sphere", good.substr(0, 160) + star(0, 0, 2, 7) + good.substr(176), "record 10 "},
      {"a star too large", good.substr(0, 16 * 999) + star(1, 0, 0, 40), "record 999 "},
      {"a size that is no number", star(1, 0, 0, nan) + good.substr(16), "record 0 "},
  };
  std::string problem;
  EXPECT_EQ(MilkywayBackgroundManager::readStars(good, problem).size(), 4000u) << problem;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    problem.clear();
    EXPECT_TRUE(MilkywayBackgroundManager::readStars(c.bytes, problem).empty());
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace velmora::testing
