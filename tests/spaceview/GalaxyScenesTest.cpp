// The Milky Way (view mode 2) and the Local Group (mode 3): the bundle tables they draw,
// their names and searched-object marks, the galaxy pictures' fading, finds by
// distance through the view, what reaches the frame, and pinches across the scales.
#include <GLES/gl.h>

#include "SpaceViewTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "formats/RecordFile.h"
#include "formats/SpaceTables.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"

namespace velmora::testing {
namespace {

class GalaxyScenesTest : public SpaceViewFixture {
 protected:
  void SetUp() override {
    SpaceViewFixture::SetUp();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }
  void TearDown() override {
    SpaceViewFixture::TearDown();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }
  MilkywayObjectManager& milkyWay() { return static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway)); }
  LocalGroupObjectManager& localGroup() {
    return static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
  }
  // The camera in a view mode, looking at `target` from `distance` (view units).
  void lookFrom(int mode, const vecteur3d<float>& target, float distance, AltAz eye = {0.9f, 0.3f}) {
    camera().setViewMode(mode);
    camera().setEyeView(eye);
    camera().setCameraTarget(target);
    camera().setCameraDistance(distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
  }
  // The brightest pixel within `radius` pixels of a point of the frame.
  int brightestAround(ui::Point c, int radius) {
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = int(c.x) + dx, y = int(c.y) + dy;
        if (x >= 0 && y >= 0 && x < int(view->bounds().size.width) && y < int(view->bounds().size.height))
          best = std::max(best, brightness(pixel(x, y)));
      }
    return best;
  }
  // A find request as the detail pages post it.
  static void postFind(Value::Dictionary object, double ra, double de, double distance) {
    NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr,
                                             Value(Value::Dictionary{{"searchedObject", Value(std::move(object))},
                                                                     {"rightAscension", ra},
                                                                     {"declination", de},
                                                                     {"distance", distance}}));
  }
  // Point size and colour the last GL call set.
  static float drawnPointSize() {
    float size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    return size;
  }
  static std::array<float, 4> drawnColour() {
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
  }
};

TEST_F(GalaxyScenesTest, TheBundleHoldsTheMilkyWayCloudsAndTheHundredGalaxies) {
  auto read = [](const char* name) {
    auto bytes = readWholeFile(std::string(VELMORA_BUNDLE_DIR) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? PointGroupTable::decode(*bytes) : std::nullopt;
  };
  auto points = read(PointGroupTable::kMilkyWayFileName);
  ASSERT_TRUE(points);
  ASSERT_EQ(points->groups, (std::vector<uint32_t>{272, 4508}));
  for (std::size_t i = 0; i < points->count(); ++i) {
    const float* p = &points->positions[3 * i];
    ASSERT_LT(std::hypot(p[0], p[2]), 1.0f) << "inside the picture's disc, point " << i;
    ASSERT_LT(std::fabs(p[1]), 0.2f) << "a flat disc, point " << i;
    if (i < 272) {
      ASSERT_GE(points->sizes[i], 8.0f);
      ASSERT_LT(points->sizes[i], 16.0f);
    }
  }
  auto galaxies = read(PointGroupTable::kLocalGroupFileName);
  ASSERT_TRUE(galaxies);
  ASSERT_EQ(galaxies->count(), 100u);
  for (std::size_t i = 0; i < galaxies->count(); ++i) {
    const float* p = &galaxies->positions[3 * i];
    const float d = std::hypot(p[0], p[1], p[2]);
    EXPECT_GT(d, 0.9f) << i;
    EXPECT_LT(d, 38.0f) << i;
    EXPECT_LE(galaxies->sizes[i], 160 * 0.151f + 0.01f) << i;
    EXPECT_EQ(galaxies->colors[4 * i], galaxies->colors[4 * i + 1]) << "bluish white";
    EXPECT_EQ(galaxies->colors[4 * i + 2], 255) << i;
  }
  // A damaged copy is refused whole.
  std::vector<uint8_t> bytes = galaxies->encode();
  std::string why;
  EXPECT_FALSE(PointGroupTable::decode(std::span(bytes).first(bytes.size() - 4), &why));
  EXPECT_EQ(why, "shorter than its header says");
}

// --- the Milky Way ------------------------------------------------------------------------

TEST_F(GalaxyScenesTest, AnUnnamedDeepSkyObjectIsNamedByItsFirstCatalogueNumber) {
  struct Case {
    Value::Dictionary object;
    const char* name;
  };
  const Case cases[] = {
      {{{"name", "Omega Centauri"}, {"messier", 0}, {"NGC", 5139}}, "Omega Centauri"},
      {{{"name", ""}, {"messier", 13}, {"NGC", 6205}, {"IC", 0}}, "M13"},
      {{{"name", ""}, {"messier", 0}, {"NGC", 6822}, {"IC", 4895}}, "NGC6822"},
      {{{"name", ""}, {"messier", 0}, {"NGC", 0}, {"IC", 1613}}, "IC1613"},
      {{{"name", ""}, {"messier", 0}, {"NGC", 0}, {"IC", 0}}, "Searched object"},
  };
  for (const Case& c : cases) EXPECT_EQ(MilkywayObjectManager::deepSkyLabelName(Value(c.object)), c.name);

  makeView();
  // The Sun; the galactic centre and five Messier objects.
  EXPECT_EQ(milkyWay().starLabels().labels().size(), 1u);
  const auto& names = milkyWay().deepSkyLabels().labels();
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[1]->labelName(), DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(13)["name"].toString().empty()
                                       ? "M13"
                                       : DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(13)["name"].toString());
  // M22's name, too long for its record in the catalogue's full form, in its shorter one.
  EXPECT_EQ(names[3]->labelName(), "Sagittarius Cluster");
  // The galactic centre's name stands 27,000 light-years toward Sagittarius.
  const vecteur3d<float> centre = names[0]->insertionPoint();
  EXPECT_NEAR(norm(centre), 2.7f, 1e-4);
  EXPECT_NEAR(centre[0], 2.7f, 0.01f) << "x points to the galactic centre";
  // An object without a distance gets no name.
  milkyWay().showDeepSkyObject(
      Value(Value::Dictionary{{"name", "Nowhere"}, {"rightAscension", 1.0}, {"declination", 0.2}, {"distance", 0.0}}));
  EXPECT_FALSE(milkyWay().deepSkyLabels().hasLabelNamed("Nowhere"));
}

TEST_F(GalaxyScenesTest, TheMilkyWayMarksAndNamesSearchesOnlyWithinItsReach) {
  makeView();
  const std::size_t names = milkyWay().deepSkyLabels().labels().size();
  struct Case {
    float distance;
    bool marked;
  };
  for (Case c : {Case{300, false}, {200000, false}, {299, false}, {250000, false}, {25000, true}}) {
    milkyWay().setTargetRa(4.6f, -0.5f, c.distance, "Searched cluster\n");
    EXPECT_EQ(milkyWay().targetIsActive(), c.marked) << c.distance;
    EXPECT_EQ(milkyWay().deepSkyLabels().hasLabelNamed("Searched cluster"), c.marked) << c.distance;
  }
  EXPECT_NEAR(norm(milkyWay().target().equatorialVec()), 2.5f, 1e-4) << "units of 10,000 light-years";
  milkyWay().setTargetRa(4.6f, -0.5f, 25000, "Searched cluster");
  EXPECT_EQ(milkyWay().deepSkyLabels().labels().size(), names + 1) << "a second search adds no second name";
}

TEST_F(GalaxyScenesTest, FarOutOnlyThePictureAndASmallGlowRemainAndTheNamesFade) {
  makeView();
  struct Case {
    float distance, clouds, glow, names;
  };
  for (Case c : {Case{20, 0, 10, 0}, {40, 0, 10, 0}, {6.5f, 1, 100, 1}, {13.25f, 0.5f, 55, 0.5f}}) {
    lookFrom(2, {{0, 0, 0}}, c.distance);
    EXPECT_NEAR(Milkyway3DObjectManager::cloudFactor(c.distance), c.clouds, 1e-5) << c.distance;
    // The glow is the model's last point: its size is what GL holds after the frame's model.
    milkyWay().model().drawGalaxy();
    EXPECT_NEAR(drawnPointSize(), c.glow, 1e-3) << c.distance;
    EXPECT_NEAR(milkyWay().deepSkyLabels().textAlpha(), c.names, 1e-4) << c.distance;
  }
  // The picture fades out as the camera comes within 0.09 of its target.
  EXPECT_EQ(Milkyway3DObjectManager::imageAlpha(0.02f), 0);
  EXPECT_EQ(Milkyway3DObjectManager::imageAlpha(0.06f), 127);
  EXPECT_EQ(Milkyway3DObjectManager::imageAlpha(0.5f), 255);
}

// The galactic centre's name starts beyond the centre's glow, whose size follows the
// camera distance: nothing of the text lies within the glow's point.
TEST_F(GalaxyScenesTest, TheGalacticCentresNameStandsBesideTheCoresGlow) {
  makeView(1024, 768);
  const OGLTextDisplay& name = *milkyWay().deepSkyLabels().labels()[0];
  ASSERT_EQ(name.labelName(), localized("Galactic center"));
  const vecteur3d<float> centre = name.insertionPoint();
  struct Case {
    float distance;
    vecteur3d<float> target;
    AltAz eye;
  } cases[] = {{2.3f, {{0, 0, 0}}, {-0.785f, 1.571f}},
               {5, {{0, 0, 0}}, {1.2f, 0.4f}},
               {1.5f, centre, {0.6f, 2.0f}},
               {12, centre, {-1.0f, -0.5f}},
               {19, {{0, 0, 0}}, {0.9f, 0.3f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    lookFrom(2, c.target, c.distance, c.eye);
    ASSERT_TRUE(name.isShown());
    milkyWay().model().drawGalaxy();
    const double glowRadius = drawnPointSize() / 2;  // pixels
    const ui::Point at = pixelOf(centre);
    const double apart = pixelsBetween(at, name.textBox());
    EXPECT_GE(apart, glowRadius) << "the name starts in the glow";
    EXPECT_LT(apart, glowRadius + 40) << "the name stands beside it";
  }
}

TEST_F(GalaxyScenesTest, ThePictureIsCentredTowardTheGalacticCentreAndNightVisionIsRed) {
  makeView(640, 480);
  const vecteur3d<float> centre = milkyWay().deepSkyLabels().labels()[0]->insertionPoint();
  // From above the galactic north pole, far enough out that no cloud is drawn.
  lookFrom(2, centre, 20, {1.5f, 0});
  const ui::Point middle = pixelOf(centre), sun = pixelOf({{0, 0, 0}});
  EXPECT_NEAR(middle.x, 320, 1);
  EXPECT_NEAR(middle.y, 240, 1);
  ASSERT_GT(std::hypot(middle.x - sun.x, middle.y - sun.y), 15) << "the Sun well apart";
  const int bulge = brightestAround(middle, 1);
  EXPECT_GT(bulge, 150) << "the bright bulge at the centre";
  EXPECT_LT(brightestAround(sun, 1), bulge - 60) << "the Sun's place lies in the dimmer disc";
  // The picture spans 74,074 light-years from its centre: nothing beyond 8 units.
  const ui::Point outside = pixelOf(centre + vecteur3d<float>{{0, 8, 0}});
  EXPECT_LT(brightestAround(outside, 1), 10);

  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  makeView(320, 240);
  // The Milky Way close up, then the Local Group with M31's picture near the middle.
  const vecteur3d<float> m31 = localGroup().model("M31")->positionInLocalGroup();
  struct Shot {
    int mode;
    vecteur3d<float> target;
    float distance;
    AltAz eye;
    int lit;
  };
  for (const Shot& s :
       {Shot{2, centre, 4, {1.2f, 0}, 2000},
        Shot{3, m31 * 0.97f, 0.1f, {-std::asin(m31[2] / norm(m31)), std::atan2(m31[0], m31[1])}, 2000}}) {
    lookFrom(s.mode, s.target, s.distance, s.eye);
    auto frame = view->presentedFrame();
    int lit = 0;
    for (int y = 0; y < frame->pixelHeight(); ++y)
      for (int x = 0; x < frame->pixelWidth(); ++x) {
        const graphics::RGBA8 p = frame->pixel(x, y);
        if (brightness(p) <= 30) continue;
        ++lit;
        ASSERT_LE(std::max(p.g, p.b), 2) << "mode " << s.mode << " at " << x << ", " << y;
      }
    EXPECT_GT(lit, s.lit) << "mode " << s.mode;
  }
}

// --- the Local Group -------------------------------------------------------------------------

TEST_F(GalaxyScenesTest, TheLocalGroupPlacesSearchesByDistanceAndNamesEachGalaxyOnce) {
  makeView();
  EXPECT_EQ(localGroup().labels().labels().size(), 26u);
  EXPECT_EQ(localGroup().satelliteLabels().labels().size(), 23u);
  const float ra = 0.7f, de = 0.3f;
  localGroup().setTargetRa(ra, de, 2.5e6f, "Searched galaxy");
  ASSERT_TRUE(localGroup().targetIsActive());
  const vecteur3d<float> p = localGroup().target().equatorialVec();
  const vecteur3d<float> direction{{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)}};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], 2.5f * direction[k], 1e-5);
  for (float d : {240000.0f, 5e6f}) {
    localGroup().setTargetRa(ra, de, d, "Edge");
    EXPECT_FALSE(localGroup().targetIsActive()) << d;
  }
  localGroup().setTargetRa(0.18f, 0.71f, 2.6e6f, "M32");
  EXPECT_EQ(localGroup().labels().labels().size(), 27u) << "M32 has its name already";
  // M110's picture stands where its name does.
  const auto& labels = localGroup().labels().labels();
  const auto m110 = std::find_if(labels.begin(), labels.end(), [](auto& l) { return l->labelName() == "M110"; });
  ASSERT_NE(m110, labels.end());
  EXPECT_EQ(localGroup().model("M110")->positionInLocalGroup(), (*m110)->insertionPoint());
  EXPECT_STREQ(localGroup().model("NGC3109")->member().picture, "NGC3109SmallTexture.png");
  lookFrom(3, {{0, 0, 0}}, 2);  // the pictures load at their first frame
  ASSERT_NE(localGroup().model("NGC3109")->pictureTextureName(), kNoTexture);
  EXPECT_NE(localGroup().model("NGC3109")->pictureTextureName(), localGroup().model("M110")->pictureTextureName());
  // The satellites' names are gone from camera distance 0.8.
  for (auto [distance, alpha] : {std::pair{0.6f, 1.0f}, {0.8f, 0.0f}}) {
    camera().setCameraDistance(distance);
    EXPECT_NEAR(localGroup().satelliteLabels().textAlpha(), alpha, 1e-5) << distance;
  }
}

TEST_F(GalaxyScenesTest, AGalaxyPictureFadesAndItsGlowWidensAsTheCameraPassesThrough) {
  makeView();
  Galaxy3DObjectManager& m31 = *localGroup().model("M31");
  const vecteur3d<float> p = m31.positionInLocalGroup();
  struct Case {
    const char* where;
    vecteur3d<float> target;
    float distance;
    AltAz eye;
    float v;
  };
  // The eye's depth axis (the matrix's third row) is (-cos alt sin az, -cos alt cos az,
  // sin alt): looking at the Sun with M31 behind it, then at M31 from beyond it.
  const float n = norm(p), alt = std::asin(p[2] / n);
  const Case cases[] = {{"far side", {{0, 0, 0}}, 4, {-alt, std::atan2(p[0], p[1])}, 0},
                        {"passing", p, 1, {alt, std::atan2(-p[0], -p[1])}, 1}};
  for (const Case& c : cases) {
    camera().setViewMode(3);
    camera().setEyeView(c.eye);
    camera().setCameraTarget(c.target);
    camera().setCameraDistance(c.distance);
    const float v = Galaxy3DObjectManager::approachFactor(p, camera().objectToEyeTransform(), camera().cameraDistance(),
                                                          0.68f, 0.32f);
    EXPECT_NEAR(v, c.v, 1e-5) << c.where;
    view->context()->makeCurrent();
    m31.drawGalaxy();
    EXPECT_NEAR(drawnPointSize(), c.v == 0 ? 30 : 100, 1e-3) << c.where;
    EXPECT_NEAR(drawnColour()[3], c.v == 0 ? 1 : 0, 1e-3) << c.where;
  }
  // Close by, the picture itself fills much of the frame, not only the glow at its centre.
  lookFrom(3, p * 0.97f, 0.1f, {-alt, std::atan2(p[0], p[1])});
  auto frame = view->presentedFrame();
  int lit = 0;
  for (int y = 0; y < frame->pixelHeight(); ++y)
    for (int x = 0; x < frame->pixelWidth(); ++x) lit += brightness(frame->pixel(x, y)) > 40;
  EXPECT_GT(lit, frame->pixelWidth() * frame->pixelHeight() / 20);
}

// --- finds through the view ----------------------------------------------------------------------

TEST_F(GalaxyScenesTest, FindsFlyToTheScaleThatHoldsTheObject) {
  makeView(320, 240);
  DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  Value m31 = deepSky.deepSkyForMessiervalue(31);
  ASSERT_TRUE(m31.isDictionary());
  const double ra = m31["rightAscension"].toDouble(), de = m31["declination"].toDouble();
  Value::Dictionary object = m31.dictionary();
  postFind(object, ra, de, m31["distance"].toDouble());
  advance(3, 0.05);
  EXPECT_EQ(camera().viewMode(), 3);
  ASSERT_TRUE(localGroup().targetIsActive());
  EXPECT_FALSE(milkyWay().targetIsActive());
  // The mark and the picture are on M31.
  const vecteur3d<float> mark = localGroup().target().equatorialVec(),
                         picture = localGroup().model("M31")->positionInLocalGroup();
  EXPECT_LT(norm(mark - picture) / norm(picture), 0.1f);
  const ui::Point at = pixelOf(mark);
  ASSERT_GT(at.x, 5);
  ASSERT_LT(at.x, 315);
  ASSERT_GT(at.y, 5);
  ASSERT_LT(at.y, 235);
  EXPECT_GT(brightestAround(at, 3), 100);

  // A star 8.6 light-years away ends in the neighbourhood.
  Value::Dictionary sirius{{"kind", "S"}, {"name", "Sirius"}, {"index", 1}};
  postFind(sirius, 1.7677936, -0.2917512, 8.6);
  advance(3, 0.05);
  EXPECT_EQ(camera().viewMode(), 1);

  // Without a distance the camera stays where it is, and says so; without a place the
  // request is ignored.
  const vecteur3d<float> before = camera().cameraPosition();
  const int mode = camera().viewMode();
  Value::Dictionary unknown{{"kind", "S"}, {"name", "Faint star"}, {"index", 100000}, {"distance", 0.0}};
  postFind(unknown, 2.0, 0.4, -1);
  EXPECT_TRUE(log.contains("has no known distance"));
  NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr,
                                           Value(Value::Dictionary{{"searchedObject", Value(m31.dictionary())}}));
  EXPECT_TRUE(log.contains("without a place"));
  advance(1, 0.05);
  EXPECT_EQ(camera().viewMode(), mode);
  EXPECT_EQ(camera().cameraPosition(), before);
  EXPECT_FALSE(view->animationTimerIsRunning());
}

TEST_F(GalaxyScenesTest, PinchesCarryTheCameraThroughEveryScaleAndBack) {
  SpaceView& v = makeView(1024, 768);
  double t = 100;
  std::vector<int> modes{camera().viewMode()};
  // Pinches of factor 4, then time for a scale transition to play.
  auto pinch = [&](bool out) {
    Fingers f(v);
    f.begin({{412, 384}, {612, 384}}, t);
    f.move({0, 1},
           out ? std::vector<ui::Point>{{487, 384}, {537, 384}} : std::vector<ui::Point>{{212, 384}, {812, 384}},
           t + 0.1);
    f.end({0, 1}, t + 0.2);
    t += 1;
    advance(4, 0.05);
    if (camera().viewMode() != modes.back()) modes.push_back(camera().viewMode());
  };
  for (int i = 0; i < 40 && modes.back() != 4; ++i) pinch(true);
  for (int i = 0; i < 40 && modes.back() != 0; ++i) pinch(false);
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0}));
  // Every scale drew: the frame is not empty at the end.
  EXPECT_GT(v.frameCount(), 50u);
}

}  // namespace
}  // namespace velmora::testing
