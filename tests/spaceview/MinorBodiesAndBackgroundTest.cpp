// The searched comet and asteroid, the asteroid belts and the sky background of the
// space view, read back from its frames: the comet's tail (its length, its apparent
// size, its side), the orbits' opacities, when the belts show, how their names are
// tinted and which way they read, the band's colour by mode and distance, where the star field lies, night
// vision, and comets, asteroids and star files that cannot be read.
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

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

// Both names lie along the first 30 degrees of their ring: the main belt's white, the
// Kuiper belt's tinted like the ring; in night vision everything is red.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesLieAlongTheFirstThirtyDegreesTintedByBelt) {
  makeView(480, 480);
  // From the south, the side where the names lie in front of their rings.
  const AltAz up = eyeLookingFrom({{0, -0.001f, -1}});
  struct Case {
    const char* what;
    float inner, outer, cameraDistance;
    bool white;
  };
  const Case cases[] = {{"main belt", 2.6f, 2.8f, 1, true}, {"Kuiper belt", 40, 43, 15.4f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Centred on the name's middle so that the arc fills the view.
    const float mid = (c.inner + c.outer) / 2;
    const vecteur3d<float> centre{{mid * std::cos(0.2618f), mid * std::sin(0.2618f), 0}};
    look(centre, c.cameraDistance, up);
    auto f = frame();
    // Mean colours on the name's radii and on radii just outside them, over the first
    // 30 degrees of the ring and over the next 30.
    auto mean = [&](double fromDeg, double toDeg, double rIn, double rOut, double out[3]) {
      int n = 0;
      out[0] = out[1] = out[2] = 0;
      for (double deg = fromDeg; deg < toDeg; deg += 0.05)
        for (double r = rIn; r < rOut; r += (rOut - rIn) / 20) {
          const ui::Point q =
              pixelOf({{float(r * std::cos(deg * kDegToRad)), float(r * std::sin(deg * kDegToRad)), 0}});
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
    ASSERT_GT(mean(2, 28, c.inner + 0.2 * width, c.outer - 0.2 * width, name), 100);
    ASSERT_GT(mean(2, 28, c.outer + 0.2 * width, c.outer + 0.8 * width, beside), 100);
    ASSERT_GT(mean(32, 58, c.inner + 0.2 * width, c.outer - 0.2 * width, beyond), 100);
    ASSERT_GT(mean(32, 58, c.outer + 0.2 * width, c.outer + 0.8 * width, besideBeyond), 100);
    // The ring's own light from radius to radius is the same at every angle.
    double added[3];
    for (int k = 0; k < 3; ++k) added[k] = (name[k] - beside[k]) - (beyond[k] - besideBeyond[k]);
    EXPECT_GT(added[2], 3) << "the name adds light along the first 30 degrees, not beyond";
    if (c.white)
      EXPECT_GT(added[0] / added[2], 0.85) << "white letters";
    else
      EXPECT_LT(added[0] / added[2], 0.75) << "letters in the ring's blue-grey";
  }
}

// Seen from north of the ecliptic with the names beyond the Sun (where the ring covers
// them), a belt's name would stand upright along the ring too: the tops of its letters (the
// picture's top row) face away from the Sun, and its left end is the arc's end further left
// on the screen.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesReadUprightSeenFromTheNorth) {
  makeView(320, 240);
  AsteroidBeltManager belts;
  const struct {
    const std::array<float, 3 * AsteroidBeltManager::kNameVertices>* name;
    const std::array<float, 2 * AsteroidBeltManager::kNameVertices>* uv;
    float distance;  // AU from the Sun
    void (AsteroidBeltManager::*draw)();
  } names[] = {{&belts.mainBeltNameVertices(), &belts.mainBeltNameUVs(), 4, &AsteroidBeltManager::drawMainBelt},
               {&belts.kuiperBeltNameVertices(), &belts.kuiperBeltNameUVs(), 60, &AsteroidBeltManager::drawKuiperBelt}};
  for (const auto& [name, uvs, distance, draw] : names) {
    // Above the ecliptic, on the far side of the Sun from the name (which lies about 15
    // degrees round from +x).
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraPosition(vecteur3d<float>{{-std::cos(0.26f), -std::sin(0.26f), 0.6f}} * distance);
    view->dispatchEyeViewChange();
    view->context()->makeCurrent();
    (belts.*draw)();
    const auto& uv = *uvs;
    float inner = std::numeric_limits<float>::max(), outer = 0;
    for (int k = 0; k < AsteroidBeltManager::kNameVertices; ++k)
      inner = std::min(inner, std::hypot((*name)[3 * k], (*name)[3 * k + 1])),
      outer = std::max(outer, std::hypot((*name)[3 * k], (*name)[3 * k + 1]));
    // The arc's end at 0 degrees and its end at 30 as the camera sees them.
    const float mid = (inner + outer) / 2;
    const float x0 = float(pixelOf({{mid, 0, 0}}).x);
    const float x30 = float(pixelOf({{mid * std::cos(0.5236f), mid * std::sin(0.5236f), 0}}).x);
    ASSERT_GT(std::fabs(x30 - x0), 10) << "the arc runs across the screen";
    for (int k = 0; k < AsteroidBeltManager::kNameVertices; ++k) {
      const float r = std::hypot((*name)[3 * k], (*name)[3 * k + 1]);
      const float angle = std::atan2((*name)[3 * k + 1], (*name)[3 * k]);
      SCOPED_TRACE("radius " + std::to_string(outer) + ", vertex " + std::to_string(k));
      // The picture's top on the outer edge, its bottom on the inner one.
      EXPECT_FLOAT_EQ(uv[2 * k + 1], std::abs(r - outer) < 1e-4f ? 0.0f : 1.0f);
      EXPECT_TRUE(std::abs(r - outer) < 1e-4f || std::abs(r - inner) < 1e-4f);
      // Its left end at the end further left.
      const float fromZero = angle / float(30 * kDegToRad);
      EXPECT_NEAR(uv[2 * k], x0 < x30 ? fromZero : 1 - fromZero, 1e-4);
    }
  }
}

// A belt's name reads left to right as drawn, wherever the camera stands below the
// ecliptic (above it the ring covers the name), the space view's first look (2.24 AU)
// among the views: the frame's pixels along the arc follow the name's picture laid from the
// arc's left end on the screen to its right end, its top on the edge higher on the screen,
// far better than they follow the same picture mirrored either way or turned over.
TEST_F(MinorBodiesAndBackgroundTest, BeltNamesReadLeftToRightAsDrawn) {
  const int width = 1024, height = 768;  // the tablet's screen
  makeView(width, height);
  const auto mainPicture = graphics::Image::load(std::string(VELMORA_BUNDLE_DIR) + "/mainAsteroidBeltNameTexture.png");
  const auto kuiperPicture = graphics::Image::load(std::string(VELMORA_BUNDLE_DIR) + "/kuiperBeltName.png");
  ASSERT_TRUE(mainPicture && kuiperPicture);
  struct Case {
    const char* what;
    bool main;
    vecteur3d<float> target, cameraAt;
  };
  auto onArc = [](float r, float degrees) {
    return vecteur3d<float>{{r * std::cos(degrees * float(kDegToRad)), r * std::sin(degrees * float(kDegToRad)), 0}};
  };
  const vecteur3d<float> mainArc = onArc(2.7f, 15), kuiperArc = onArc(41.5f, 15);
  const Case cases[] = {
      {"the first look", true, {{0, 0, 0}}, {{0, -2, -1}}},
      {"from below, outside the arc", true, mainArc, mainArc + vecteur3d<float>{{0.8f, 0.2f, -0.5f}}},
      {"from below, inside the arc", true, mainArc, mainArc + vecteur3d<float>{{-0.8f, -0.2f, -0.5f}}},
      {"from below, beside the arc", true, mainArc, mainArc + vecteur3d<float>{{0.3f, -0.9f, -0.5f}}},
      {"the Kuiper belt from below, outside", false, kuiperArc, kuiperArc + vecteur3d<float>{{5, 1.3f, -12}}},
      {"the Kuiper belt from below, inside", false, kuiperArc, kuiperArc + vecteur3d<float>{{-2, -0.5f, -14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera().setCameraTarget(c.target);
    camera().setCameraPosition(c.cameraAt);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
    ASSERT_TRUE(c.main ? scene().mainBeltIsVisible() : scene().kuiperBeltIsVisible());
    const graphics::Image& picture = c.main ? *mainPicture : *kuiperPicture;
    const float inner = c.main ? 2.6f : 40, outer = c.main ? 2.8f : 43;
    auto at = [&](double degrees, double r) {
      return pixelOf(onArc(float(r), float(degrees)) + vecteur3d<float>{{0, 0, -0.01f * float(r)}});
    };
    // The arc's ends and edges as drawn: which end is left, which edge is up.
    const ui::Point end0 = at(0, (inner + outer) / 2), end30 = at(30, (inner + outer) / 2);
    const ui::Point in15 = at(15, inner), out15 = at(15, outer);
    ASSERT_LT(std::fabs(end30.y - end0.y), std::fabs(end30.x - end0.x)) << "the arc runs across the screen";
    ASSERT_GT(std::hypot(end30.x - end0.x, end30.y - end0.y), 100) << "the name is long enough to read";
    const double leftDeg = end0.x < end30.x ? 0 : 30, rightDeg = 30 - leftDeg;
    const double topR = out15.y < in15.y ? outer : inner, bottomR = topR == outer ? inner : outer;
    // The picture laid on the arc as a reader expects it (or mirrored, or turned over):
    // each pixel the mean of the picture's letters falling into it.
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    auto laid = [&](bool mirrorAcross, bool mirrorUpDown) {
      std::map<std::pair<int, int>, std::pair<double, int>> pixels;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double f = (mirrorAcross ? w - 0.5 - x : x + 0.5) / w, g = (mirrorUpDown ? h - 0.5 - y : y + 0.5) / h;
          const ui::Point p = at(leftDeg + f * (rightDeg - leftDeg), topR + g * (bottomR - topR));
          auto& [sum, n] = pixels[{int(std::floor(p.x)), int(std::floor(p.y))}];
          sum += picture.pixel(x, y).a;
          ++n;
        }
      return pixels;
    };
    auto frame = view->presentedFrame();
    // How closely the frame follows a laying, over the pixels the arc covers.
    auto likeness = [&](bool mirrorAcross, bool mirrorUpDown) {
      std::vector<std::pair<double, double>> samples;  // expected, drawn
      for (const auto& [p, letters] : laid(mirrorAcross, mirrorUpDown))
        if (p.first >= 0 && p.second >= 0 && p.first < width && p.second < height)
          samples.push_back({letters.first / letters.second, brightness(frame->pixel(p.first, p.second))});
      EXPECT_GT(samples.size(), 500u) << "pixels along the arc";
      double mx = 0, my = 0;
      for (const auto& [x, y] : samples) mx += x, my += y;
      mx /= double(samples.size()), my /= double(samples.size());
      double cov = 0, vx = 0, vy = 0;
      for (const auto& [x, y] : samples)
        cov += (x - mx) * (y - my), vx += (x - mx) * (x - mx), vy += (y - my) * (y - my);
      return cov / std::sqrt(std::max(vx * vy, 1e-9));
    };
    const double reads = likeness(false, false);
    EXPECT_GT(reads, 0.5) << "the frame follows the name laid left to right";
    const struct {
      const char* how;
      bool across, upDown;
    } others[] = {
        {"mirrored left to right", true, false}, {"mirrored top to bottom", false, true}, {"turned over", true, true}};
    for (const auto& o : others)
      EXPECT_GT(reads, likeness(o.across, o.upDown) + 0.15) << "the name as drawn reads as well " << o.how;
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
