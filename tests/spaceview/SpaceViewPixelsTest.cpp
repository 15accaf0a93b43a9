// What the space view draws, read back from its frames: discs and rings where the
// camera's projection puts them, the night side away from the Sun, the Sun's glow
// behind a covering body, night vision, and bodies whose data are missing.
#include <GLES/gl.h>

#include <algorithm>
#include <limits>

#include "SpaceViewTestSupport.h"
#include "maths/Angles.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "spaceview/BodyMeshes.h"
#include "spaceview/SolarSystemBodySunManager.h"

namespace velmora::testing {
namespace {

class SpaceViewPixelsTest : public SpaceViewFixture {
 protected:
  static AltAz eyeLookingFrom(const vecteur3d<float>& direction) {
    vecteur3d<float> u = normalized(direction);
    return {std::asin(u[2]), std::atan2(-u[0], -u[1])};
  }
  // A unit vector across the view (perpendicular to the view axis and to z).
  static vecteur3d<float> acrossView(AltAz eye) { return {{std::cos(eye.az), -std::sin(eye.az), 0}}; }
  double pixelDistance(ui::Point a, ui::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // How far up from `centre` the lit pixels reach (pixels): across the orbits, which
  // run nearly level through the middle of these views.
  int litReachUp(ui::Point centre, int threshold = 40) {
    int x = int(centre.x), y = int(centre.y), reach = 0;
    for (int d = 0; y - d >= 0; ++d)
      if (brightness(pixel(x, y - d)) > threshold) reach = d;
    return reach;
  }
};

TEST_F(SpaceViewPixelsTest, JupitersDiscIsWhereTheProjectionPutsItLitOnTheSunsSide) {
  makeView(320, 240);
  const vecteur3d<float> P = body(6).heliocentricPosition();
  const float distance = 0.0015f;
  // From the Sun's side: the lit face.
  const AltAz dayEye = eyeLookingFrom(P * -1.0f);
  lookAt(6, distance, dayEye);
  ASSERT_GT(body(6).levelOfDetails(), 0u);
  ASSERT_FALSE(body(6).surfaceTextureIsMissing());
  const ui::Point centre = pixelOf(P);
  EXPECT_NEAR(centre.x, 160, 1);
  EXPECT_NEAR(centre.y, 120, 1);
  const float m = body(6).drawnRadius();
  const double radius = pixelDistance(pixelOf(P + acrossView(dayEye) * m), centre);
  ASSERT_GT(radius, 20);
  EXPECT_NEAR(litReachUp(centre), radius, 0.1 * radius + 2);
  graphics::RGBA8 day = pixel(int(centre.x), int(centre.y));
  EXPECT_GT(brightness(day), 100);
  EXPECT_GT(day.r, day.b) << "the banded surface is warm, not grey";
  EXPECT_LT(brightness(pixel(int(centre.x), int(centre.y - radius * 1.3))), 30);

  // From behind: the night side, darkened by the shadow.
  lookAt(6, distance, eyeLookingFrom(P));
  graphics::RGBA8 night = pixel(int(centre.x), int(centre.y));
  EXPECT_LT(brightness(night), brightness(day) / 3);
}

TEST_F(SpaceViewPixelsTest, SaturnsRingsLieInItsEquatorialPlane) {
  // An hour when no moon stands 2.6 radii beside the globe, where the test looks past
  // the rings.
  clock->setNow(kSpaceTestDate - 3600);
  makeView(320, 240);
  scene().selectBody(7);
  const vecteur3d<float> P = body(7).heliocentricPosition();
  const matrice4d<float>& equator = *scene().attitudeComputer().localToParentRotMatInFloatOfBody(7);
  const vecteur3d<float> pole{{equator.r[8], equator.r[9], equator.r[10]}};
  // Thirty degrees above the ring plane, on the Sun's side.
  const vecteur3d<float> sunward = normalized(P * -1.0f);
  const vecteur3d<float> inPlane = normalized(sunward - pole * dot(sunward, pole));
  const AltAz eye = eyeLookingFrom(inPlane * std::cos(0.52f) + pole * std::sin(0.52f));
  lookAt(7, 0.002f, eye);
  ASSERT_GT(body(7).levelOfDetails(), 0u);
  const float m = body(7).drawnRadius();
  // Across the view, in the ring plane: the rings at 1.7 radii, nothing at 2.6.
  vecteur3d<float> side = acrossView(eye);
  side = normalized(side - pole * dot(side, pole));
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    ui::Point ring = pixelOf(P + side * (1.7f * m * sign));
    ui::Point beyond = pixelOf(P + side * (2.6f * m * sign));
    ui::Point globe = pixelOf(P);
    ASSERT_GT(pixelDistance(ring, globe), 20);
    EXPECT_GT(brightness(pixel(int(ring.x), int(ring.y))), 60);
    EXPECT_LT(brightness(pixel(int(beyond.x), int(beyond.y))), 30);
  }
}

TEST_F(SpaceViewPixelsTest, TheSunsHaloGoesBehindACoveringPlanetAndHalvesJustOffTheLimb) {
  makeView(1024, 768);
  // Venus, not selected (its markers would cross the halo).
  const vecteur3d<float> venus = body(4).heliocentricPosition();
  const vecteur3d<float> sun{{0, 0, 0}};
  const AltAz covering = eyeLookingFrom(venus);
  const float distance = 0.0006f;
  auto haloAt = [&](AltAz eye) {
    lookAt(4, distance, eye);
    ui::Point s = pixelOf(sun), v = pixelOf(venus);
    // 32 pixels above the Sun (the halo reaches 50): off Venus's disc (about 22 pixels
    // in radius, level with the Sun or around it) and off the orbits, seen edge on.
    EXPECT_LT(std::fabs(s.y - v.y), 8);
    return brightness(pixel(int(s.x), int(s.y - 32)));
  };
  // The faint sky background shows through there (a level or two).
  EXPECT_LE(haloAt(covering), 3) << "covered: no halo at all";
  EXPECT_EQ(scene().sun().glowIntensity(), 0.0f);

  // Turned far enough that nothing covers the Sun: the whole halo.
  const AltAz clear{covering.alt, covering.az + 0.6f};
  const int whole = haloAt(clear);
  ASSERT_EQ(scene().sun().glowIntensity(), 1.0f);
  ASSERT_GT(whole, 25);

  // Half way: the Sun 0.01 flat units off Venus's limb.
  float lo = 0, hi = 0.6f;
  for (int i = 0; i < 40; ++i) {
    float mid = (lo + hi) / 2;
    lookAt(4, distance, {covering.alt, covering.az + mid});
    (scene().sun().glowIntensity() < 0.5f ? lo : hi) = mid;
  }
  const int half = haloAt({covering.alt, covering.az + hi});
  EXPECT_NEAR(scene().sun().glowIntensity(), 0.5f, 0.02f);
  EXPECT_NEAR(half, whole / 2.0, whole * 0.1 + 2);
}

// Seen from the view of the inner solar system, from nearer and from close by, on a
// tablet's and a phone's screen, no name (the Sun's own included) is written on the
// Sun's glow or disc: the glow's reach is read from the frame, along rays from the
// Sun's point. The inner planets seen within the glow keep their names, beyond it, each
// nearer its own planet than any other.
TEST_F(SpaceViewPixelsTest, NoNameIsWrittenAcrossTheSunsGlowOrDisc) {
  const vecteur3d<float> sun{{0, 0, 0}};
  struct Case {
    int width, height;  // the view, points
    float distance;     // AU, looking at the Sun
    AltAz eye;
  } cases[] = {{1024, 768, 3, {-1.047f, 0.3f}},  {1024, 768, 3, {-1.047f, 2.4f}},   {1024, 768, 3, {-0.5f, -1.2f}},
               {1024, 768, 1.2f, {-0.7f, 1.0f}}, {1024, 768, 0.03f, {-0.3f, 0.5f}}, {667, 375, 2.24f, {-0.3f, 0.4f}},
               {667, 375, 3, {-1.047f, 1.1f}},   {667, 375, 2.24f, {-0.5f, -2.0f}}, {1024, 768, 3, {-0.5f, 1.047f}},
               {667, 375, 3, {-0.5f, -1.571f}}};
  int nearSunNamed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.distance << " AU, eye " << c.eye.alt
                                      << ", " << c.eye.az);
    if (!view || int(view->bounds().size.width) != c.width) {
      view.reset();  // one view at a time, as the program has it
      makeView(c.width, c.height);
    }
    camera().setEyeView(c.eye);
    camera().setCameraTarget(sun);
    camera().setCameraDistance(c.distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
    const ui::Point centre = pixelOf(sun);
    // Along 16 rays the first pixel dim enough to read a name on; the median ray, so
    // that a name or a planet beside the glow does not stretch it.
    std::vector<int> reach;
    for (int k = 0; k < 16; ++k) {
      const double a = k * kPi / 8;
      int r = 0;
      while (r < 300) {
        const int x = int(centre.x + r * std::cos(a)), y = int(centre.y + r * std::sin(a));
        if (x < 0 || y < 0 || x >= c.width || y >= c.height || brightness(pixel(x, y)) < 48) break;
        ++r;
      }
      reach.push_back(r);
    }
    std::nth_element(reach.begin(), reach.begin() + 8, reach.end());
    const int glow = reach[8];
    ASSERT_GT(glow, 8) << "the Sun's glow or disc is drawn";
    int names = 0;
    for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
      if (!body(b).nameIsDrawable() || !body(b).nameIsShown()) continue;
      ++names;
      EXPECT_GE(pixelsBetween(centre, body(b).nameBox()), glow)
          << "the name of body " << b << " is written on the Sun's glow (" << glow << " pixels)";
      const ui::Point at = pixelOf(body(b).heliocentricPosition());
      if (b == 0 || std::hypot(at.x - centre.x, at.y - centre.y) >= glow) continue;
      ++nearSunNamed;
      const double own = pixelsBetween(at, body(b).nameBox());
      for (int o = 1; o < SolarSystemObjectManager::kBodyCountInScene; ++o)
        if (o != b && body(o).nameIsDrawable())
          EXPECT_GT(pixelsBetween(pixelOf(body(o).heliocentricPosition()), body(b).nameBox()), own)
              << "the name of body " << b << ", seen within the glow, stands nearer body " << o;
    }
    EXPECT_GE(names, 2) << "the Sun and a planet are named";
  }
  EXPECT_GE(nearSunNamed, 3) << "planets seen within the glow lost their names";
}

TEST_F(SpaceViewPixelsTest, NightVisionDrawsOnlyRed) {
  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  makeView(320, 240);
  scene().selectBody(7);
  lookAt(7, 0.02f, {-0.4f, 0.8f});  // Saturn, its rings, moons, labels and orbits
  int red = 0;
  auto frame = view->presentedFrame();
  for (int y = 0; y < frame->pixelHeight(); ++y)
    for (int x = 0; x < frame->pixelWidth(); ++x) {
      graphics::RGBA8 p = frame->pixel(x, y);
      ASSERT_LE(std::max(p.g, p.b), 2) << "at " << x << ", " << y;
      red += p.r > 40;
    }
  EXPECT_GT(red, 200);
}

TEST_F(SpaceViewPixelsTest, AMissingTextureLeavesTheBodyAPointWithOneLogLine) {
  makeView(320, 240);
  lookAt(6, 0.004f);
  const ui::Point centre = pixelOf(body(6).heliocentricPosition());
  ASSERT_GT(brightness(pixel(int(centre.x), int(centre.y) - 8)), 40) << "the disc reaches 8 pixels";
  // Seen from afar it becomes a point and gives its surface texture back; coming close
  // again loads the (now missing) file.
  lookAt(6, 1.0f);
  body(6).setBodyTextureName("noSuchJupiterTexture.png");
  lookAt(6, 0.004f);
  lookAt(6, 0.0041f);
  EXPECT_TRUE(body(6).surfaceTextureIsMissing());
  EXPECT_EQ(log.count("noSuchJupiterTexture.png"), 1u);
  // A point the size of its sprite (10 pixels across) instead of a disc.
  EXPECT_GT(brightness(pixel(int(centre.x), int(centre.y))), 100);
  EXPECT_LT(brightness(pixel(int(centre.x), int(centre.y) - 8)), 20);
}

TEST_F(SpaceViewPixelsTest, ABodyWithoutUsablePositionsIsSkipped) {
  makeView(320, 240);
  // A body whose slots hold no numbers, then one whose slots are empty.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  vecteur3d<float> nowhere[100];
  for (auto& v : nowhere) v = {{nan, nan, nan}};
  vecteur3d<float>* positions = nowhere;
  matrice4d<float> frame = identityMatrice4d<float>();
  matrice4d<float>* frames = &frame;
  bool shown = true;
  const SphereMesh& mesh = sphereMesh();
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty slots" : "no numbers");
    SolarSystemBodyPlanetManager lost;
    lost.setPlanetIndex(0);  // opaque whatever its orbit: every drawing step is tried
    lost.setBodySmallUVs(mesh.uvs.data());
    lost.setBodyLargeUVs(mesh.uvs.data());
    lost.setBodySmallVertices(mesh.vertices.data());
    lost.setBodyLargeVertices(mesh.vertices.data());
    lost.setBodySmallVerticesIndexes(mesh.indices.data());
    lost.setBodyLargeVerticesIndexes(mesh.indices.data());
    lost.setNbLargeBodyFaces(unsigned(mesh.triangleCount()));
    lost.setBodyTextureName("JupiterTexture.png");
    lost.setBodyShadowUVs(mesh.shadowUVs.data());
    vecteur3d<float>* const* slot = empty ? nullptr : &positions;
    lost.setIsTrajectoryVisible(&shown);
    lost.setTrajectoryVertices(slot);
    lost.setPositionToParent(slot);
    lost.setHeliocentricPosition(slot);
    lost.setTransformToParent(&frames);
    lost.setBodyRotation(&frames);
    lost.setShadowRotation(&frames);
    lost.setColorForIndex(6);
    lost.setName("Jupiter");
    lost.setParentBody(nullptr);
    lost.defineBodyAlpha();
    ASSERT_EQ(lost.bodyAlpha(), 1.0f);
    EXPECT_EQ(lost.hidesSun(), 1.0f);
    lost.updateAfterEyeViewChange();
    lost.drawTrajectory();
    lost.drawName();
    lost.drawBody();
    lost.drawBodySprites();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(std::isfinite(lost.trajectoryRotation().r[0]));
    vecteur3d<float> p = lost.heliocentricPosition();
    if (empty) {
      EXPECT_EQ(p[0], 0.0f);
    }
  }
}

}  // namespace
}  // namespace velmora::testing
