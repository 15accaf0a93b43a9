// The scenes beyond the solar system: the neighbourhood's stars (view mode 1) and the
// superclusters' galaxies (mode 4, and the background of mode 3), their label sets,
// the searched-object mark, the bundle tables they draw, and what reaches the frame.
#include <GLES/gl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <typeinfo>

#include "SpaceViewTestSupport.h"
#include "formats/RecordFile.h"
#include "formats/SpaceTables.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "services/ResourceFiles.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SuperClusterObjectManager.h"

namespace velmora::testing {
namespace {

constexpr double kSiriusRa = 1.7677936, kSiriusDe = -0.2917512;  // radians, J2000

class SpaceScenesTest : public SpaceViewFixture {
 protected:
  // Night vision is a setting of the process's settings manager: every case starts
  // without it and leaves none behind.
  void SetUp() override {
    SpaceViewFixture::SetUp();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }
  void TearDown() override {
    SpaceViewFixture::TearDown();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }
  NeighborhoodObjectManager& neighborhood() {
    return static_cast<NeighborhoodObjectManager&>(*view->scene(SpaceView::kNeighborhood));
  }
  SuperClusterObjectManager& superclusters() {
    return static_cast<SuperClusterObjectManager&>(*view->scene(SpaceView::kSuperCluster));
  }
  // The camera in a view mode, looking at the origin from `distance` (view units).
  void lookAtOrigin(int mode, float distance, AltAz eye = {0.2f, 0.5f}) {
    camera().setViewMode(mode);
    camera().setEyeView(eye);
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraDistance(distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
  }
  // The pixel of a flat point (-1..1 across the view, y up).
  ui::Point pixelOfFlat(float x, float y) {
    return {(x * camera().scaleX() + 1) / 2 * view->bounds().size.width,
            (1 - y * camera().scaleY()) / 2 * view->bounds().size.height};
  }
  // Lit pixels of the last frame: every one passes `check`; how many there are.
  template <class Check>
  int litPixels(Check check, int threshold = 30) {
    auto frame = view->presentedFrame();
    int lit = 0;
    for (int y = 0; y < frame->pixelHeight(); ++y)
      for (int x = 0; x < frame->pixelWidth(); ++x) {
        graphics::RGBA8 p = frame->pixel(x, y);
        if (brightness(p) <= threshold) continue;
        ++lit;
        check(p, x, y);
      }
    return lit;
  }
  int litPixels() {
    return litPixels([](graphics::RGBA8, int, int) {});
  }
  // The brightest pixel within `radius` pixels of a point.
  int brightestNear(ui::Point c, int radius) {
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        int x = int(c.x) + dx, y = int(c.y) + dy;
        if (x >= 0 && y >= 0 && x < int(view->bounds().size.width) && y < int(view->bounds().size.height))
          best = std::max(best, brightness(pixel(x, y)));
      }
    return best;
  }
  static std::vector<uint8_t> bundleFile(const char* name) {
    auto bytes = readWholeFile(std::string(VELMORA_BUNDLE_DIR) + "/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(std::vector<uint8_t>{});
  }
  static float distanceOf(const float* p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }
};

// --- the bundle's tables -----------------------------------------------------------------

TEST_F(SpaceScenesTest, TheNeighbourhoodTableHoldsTheNearestNakedEyeStarsNearestFirst) {
  auto table = NeighborhoodStarTable::decode(bundleFile(NeighborhoodStarTable::kFileName));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->count(), 400u);
  const float* p = table->positions.data();
  // Rigil Kentaurus with its companion, then Sirius.
  EXPECT_NEAR(p[0], -1.6423, 0.03);
  EXPECT_NEAR(p[1], -1.3741, 0.03);
  EXPECT_NEAR(p[2], -3.8373, 0.03);
  EXPECT_NEAR(p[3], -1.6125, 0.03);
  EXPECT_NEAR(p[4], 8.0783, 0.03);
  EXPECT_NEAR(p[5], -2.4735, 0.03);
  EXPECT_NEAR(table->sizes[0], 13.2f, 0.05f);
  EXPECT_NEAR(table->sizes[1], 17.0f, 0.05f);
  EXPECT_EQ(std::vector<uint8_t>(table->colors.begin(), table->colors.begin() + 8),
            (std::vector<uint8_t>{255, 249, 145, 255, 226, 232, 255, 255}));
  ASSERT_GE(table->names.size(), 2u);
  EXPECT_EQ(table->names[0].star, 0u);
  EXPECT_EQ(table->names[0].name, "Rigel Kentaurus");
  EXPECT_EQ(table->names[1].star, 1u);
  EXPECT_EQ(table->names[1].name, "Sirius");
  EXPECT_EQ(table->names.size(), 46u);

  int drawn = 0;
  std::set<std::array<uint8_t, 4>> colors;
  for (std::size_t i = 0; i < table->count(); ++i) {
    if (i > 0) {
      EXPECT_LE(distanceOf(p + 3 * (i - 1)), distanceOf(p + 3 * i) * 1.000001f) << i;
    }
    drawn += table->sizes[i] > 0;
    EXPECT_LE(table->sizes[i], 17.0f) << i;
    colors.insert({table->colors[4 * i], table->colors[4 * i + 1], table->colors[4 * i + 2], table->colors[4 * i + 3]});
  }
  EXPECT_EQ(drawn, 100);
  EXPECT_EQ(colors.size(), 7u) << "one colour per spectral class";
  EXPECT_GT(distanceOf(p + 3 * 399), 80.0f);
  EXPECT_LT(distanceOf(p + 3 * 399), 100.0f);
  // Every name a star's label shows has its text.
  for (const auto& n : table->names) EXPECT_NE(localized(n.name, "text"), "") << n.name;
}

TEST_F(SpaceScenesTest, TheGalaxyTableReachesAboutSevenHundredMillionLightYearsNearestFirst) {
  auto table = GalaxyTable::decode(bundleFile(GalaxyTable::kFileName));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->count(), 5642u);
  float previous = 0;
  for (std::size_t i = 0; i < table->count(); ++i) {
    const float d = distanceOf(&table->positions[3 * i]);
    ASSERT_GE(d * 1.000001f, previous) << i;
    previous = d;
    ASSERT_EQ(table->colors[4 * i + 2], 243u) << i;
  }
  EXPECT_GT(distanceOf(&table->positions[0]), 0.005f);  // beyond the Milky Way (100,000 ly)
  EXPECT_GT(previous, 30.0f);                           // 600 million light years and more
  EXPECT_LE(previous, 36.5f);                           // 730 million at most
}

// Tables from a damaged download are refused whole, with the reason, and their scene
// draws nothing; the other scene draws on.
TEST_F(SpaceScenesTest, ATableShorterThanItsHeaderSaysIsRefusedAndItsSceneDrawsNothing) {
  std::vector<uint8_t> stars = bundleFile(NeighborhoodStarTable::kFileName);
  std::vector<uint8_t> galaxies = bundleFile(GalaxyTable::kFileName);
  std::string why;
  EXPECT_FALSE(NeighborhoodStarTable::decode(std::span(stars).first(stars.size() - 1), &why));
  EXPECT_EQ(why, "shorter than its header says");
  EXPECT_FALSE(GalaxyTable::decode(std::span(galaxies).first(3), &why));
  EXPECT_EQ(why, "shorter than its header");
  std::vector<uint8_t> longer = galaxies;
  longer.push_back(0);
  EXPECT_FALSE(GalaxyTable::decode(longer, &why));
  std::vector<uint8_t> misnamed = stars;
  misnamed[misnamed.size() - 32] = 0xFF;  // the last name's star index beyond the table
  misnamed[misnamed.size() - 31] = 0xFF;
  EXPECT_FALSE(NeighborhoodStarTable::decode(misnamed, &why));
  EXPECT_EQ(why, "a name of no star");

  const std::string folder = ResourceFiles::filesRepositoryFolder();
  std::filesystem::create_directories(folder);
  stars.resize(stars.size() / 2);
  ASSERT_TRUE(writeWholeFile(folder + "/" + NeighborhoodStarTable::kFileName, stars));
  makeView(320, 240);
  EXPECT_FALSE(neighborhood().table());
  EXPECT_TRUE(log.contains("neighborhoodStars.bin refused"));
  const vecteur3d<float> sirius{{-1.6125f, 8.0783f, -2.4735f}};
  lookAtOrigin(1, 25, {-0.12f, 3.04f});  // Sirius in the middle of the view
  const ui::Point star = pixelOf(sirius);
  ASSERT_GT(star.x, 20);
  ASSERT_LT(star.x, 300);
  // Only the sky background is there: the same as with the camera moved aside (the
  // background follows the camera's direction only; Sirius would move away).
  const int there = brightestNear(star, 3);
  camera().setCameraTarget({{0, 0, 60}});
  view->dispatchEyeViewChange();
  view->drawView();
  ASSERT_GT(std::hypot(pixelOf(sirius).x - star.x, pixelOf(sirius).y - star.y), 20);
  EXPECT_NEAR(there, brightestNear(star, 3), 2);
  lookAtOrigin(4, 40);
  EXPECT_GT(litPixels(), 100);
}

// --- label sets ----------------------------------------------------------------------------

TEST_F(SpaceScenesTest, EachLabelSetFadesByTheCameraDistanceOfItsScale) {
  makeView(320, 240);
  OGLStarsTextsDisplayManager stars(kFontArial, 1);
  OGLMilkyWayTextsDisplayManager milkyWay(kFontArial, 1);
  OGLLocalGroupTextsDisplayManager localGroup(kFontArial, 1);
  OGLLocalGroupMWSatellitesDisplayManager satellites(kFontArial, 1);
  OGLSuperClusterTextsDisplayManager superclusters(kFontAndaleMono, 1);
  struct Case {
    OGLTextsDisplayManager* set;
    float distance, alpha;
  };
  const Case cases[] = {
      {&stars, 0.0039848f, 0.2f},  {&stars, 0.0039849f, 1},   {&stars, 110, 1},
      {&stars, 125, 0.5f},         {&stars, 140, 0},          {&stars, 300, 0},
      {&stars, 0.002f, 0},         {&milkyWay, 0.031f, 1},    {&milkyWay, 6.5f, 1},
      {&milkyWay, 13.25f, 0.5f},   {&milkyWay, 20, 0},        {&localGroup, 4, 1},
      {&localGroup, 4.5f, 0.5f},   {&localGroup, 5, 0},       {&satellites, 0.241f, 1},
      {&satellites, 0.6f, 1},      {&satellites, 0.7f, 0.5f}, {&satellites, 0.8f, 0},
      {&superclusters, 0.375f, 1}, {&superclusters, 50, 1},   {&superclusters, 0.25f, 0},
  };
  for (const Case& c : cases) {
    camera().setCameraDistance(c.distance);
    EXPECT_NEAR(c.set->textAlpha(), c.alpha, 1e-4) << typeid(*c.set).name() << " at " << c.distance;
  }
}

TEST_F(SpaceScenesTest, LabelsReadTheirSetsOpacityOfTheFrameAndKeepEveryAppendedName) {
  makeView(320, 240);
  OGLStarsTextsDisplayManager set(kFontArial, 1.5f);
  set.appendLabel("Virgo cluster", {{0, 0, 0}});
  set.appendLabel("Virgo cluster", {{1, 0, 0}});
  ASSERT_EQ(set.labels().size(), 2u) << "a second append of a present name adds a label";
  EXPECT_TRUE(set.hasLabelNamed("Virgo cluster"));
  EXPECT_FALSE(set.hasLabelNamed(localized("Virgo cluster", "text"))) << "the unlocalised names are compared";
  EXPECT_FLOAT_EQ(set.labels()[0]->label().size(), 1.5f / 350);
  EXPECT_EQ(OGLTextsDisplayManager::searchedName("Sirius\n"), "Sirius");

  for (auto [distance, alpha] : {std::pair{125.0f, 0.5f}, {50.0f, 1.0f}, {140.0f, 0.0f}}) {
    camera().setCameraDistance(distance);
    set.drawLabels();
    for (const auto& label : set.labels()) EXPECT_NEAR(label->color()[3], alpha, 1e-4) << distance;
  }
}

TEST_F(SpaceScenesTest, NightVisionDrawsALabelInTheGreyLevelOfItsColourInRed) {
  float* r = OpenGLRenderer::mapAppearanceValue(328);
  float* g = OpenGLRenderer::mapAppearanceValue(236);
  float* b = OpenGLRenderer::mapAppearanceValue(144);
  makeView(320, 240);  // loads the theme's colours
  const float saved[3] = {*r, *g, *b};
  *r = 0.9f, *g = 0.6f, *b = 0.3f;
  OGLTextsDisplayManager day(kFontArial, 1.5f);
  day.appendLabel("Sirius", {{0, 0, 0}});
  day.drawLabels();
  std::array<float, 4> d = day.labels()[0]->color();
  EXPECT_NEAR(d[0], 0.9f, 1e-6);
  EXPECT_NEAR(d[1], 0.6f, 1e-6);
  EXPECT_NEAR(d[2], 0.3f, 1e-6);
  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  *r = 0.9f, *g = 0.6f, *b = 0.3f;  // the same theme colour under night vision
  OGLTextsDisplayManager night(kFontArial, 1.5f);
  night.appendLabel("Sirius", {{0, 0, 0}});
  night.drawLabels();
  std::array<float, 4> n = night.labels()[0]->color();
  EXPECT_NEAR(n[0], 0.6f, 1e-6);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_EQ(n[2], 0.0f);
  EXPECT_EQ(n[3], 1.0f);
  // The colour follows the theme at once.
  *g = 0.0f;
  EXPECT_NEAR(night.labels()[0]->color()[0], 0.4f, 1e-6);
  // The theme's own colours back, for the cases that follow.
  SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  *r = saved[0], *g = saved[1], *b = saved[2];
}

// Every name a scale draws stands clear of the others, in both scales of clusters, in the
// Milky Way's (the Sun's name and those of its deep-sky objects, two sets) and in the
// neighbourhood's, on both devices held either way: the names' rectangles, in pixels, never
// meet, nor do they meet what other views draw over the space view (a legend at the top
// right, an icon bar along the left).
TEST_F(SpaceScenesTest, NoNameOfASetCoversAnother) {
  struct Screen {
    ui::UserInterfaceIdiom idiom;
    double width, height;
  };
  const Screen screens[] = {{ui::UserInterfaceIdiom::Pad, 1024, 768},
                            {ui::UserInterfaceIdiom::Pad, 768, 1024},
                            {ui::UserInterfaceIdiom::Phone, 667, 375},
                            {ui::UserInterfaceIdiom::Phone, 375, 667}};
  struct Look {
    int mode;
    float distance;
    AltAz eye;
  };
  const Look looks[] = {{4, 1, {0.2f, 0.5f}},    {4, 3, {-0.6f, 2.5f}},    {4, 0.5f, {1.2f, 4.0f}},
                        {3, 1, {0.2f, 0.5f}},    {3, 2.5f, {-0.4f, 1.5f}}, {2, 1, {0.2f, 0.5f}},
                        {2, 0.5f, {0.9f, 2.0f}}, {2, 2.5f, {-0.3f, 4.5f}}, {2, 0.2f, {0.4f, 1.2f}},
                        {1, 15, {-0.46f, 0}},    {1, 25, {0.3f, 0.8f}},    {1, 12, {-0.46f, 2.2f}}};
  for (const Screen& screen : screens) {
    ui::Screen::main().configure(
        screen.idiom,
        screen.width > screen.height ? ui::InterfaceOrientation::LandscapeRight : ui::InterfaceOrientation::Portrait,
        1);
    makeView(screen.width, screen.height);
    const std::vector<ui::Rect> covers = {{screen.width - 160, 0, 150, 60}, {10, screen.height / 2 - 100, 80, 200}};
    view->setCoverings([covers](std::vector<ui::Rect>& out) { out = covers; });
    auto& localGroup = static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
    auto& milkyWay = static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway));
    for (const Look& look : looks) {
      SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height << " mode " << look.mode << " at "
                                        << look.distance);
      lookAtOrigin(look.mode, look.distance, look.eye);
      std::vector<const OGLTextsDisplayManager*> sets;
      if (look.mode == 4) sets = {&superclusters().labels()};
      if (look.mode == 3) sets = {&localGroup.labels()};
      if (look.mode == 2) sets = {&milkyWay.starLabels(), &milkyWay.deepSkyLabels()};
      if (look.mode == 1) sets = {&neighborhood().labels()};
      std::vector<const OGLTextDisplay*> labels;
      for (const OGLTextsDisplayManager* set : sets)
        for (const auto& label : set->labels()) labels.push_back(label.get());
      std::vector<std::pair<std::string, ui::Rect>> drawn;
      for (const OGLTextDisplay* label : labels) {
        if (!label->isShown()) continue;
        const OGLTextDisplay::Box b = label->textBox();
        const ui::Point a = pixelOfFlat(b.x0, b.y1), z = pixelOfFlat(b.x1, b.y0);
        const ui::Rect r{a.x, a.y, z.x - a.x, z.y - a.y};
        if (!r.intersects(view->bounds())) continue;
        for (const auto& [name, other] : drawn)
          EXPECT_FALSE(r.intersects(other)) << label->labelName() << " on " << name;
        for (const ui::Rect& cover : covers)
          EXPECT_FALSE(r.intersects(cover))
              << label->labelName() << " under what covers the view at " << cover.x() << ", " << cover.y();
        drawn.emplace_back(label->labelName(), r);
      }
      EXPECT_GE(drawn.size(), 2u) << "names on the screen";
    }
  }
}

// --- the mark of a searched object --------------------------------------------------------------

TEST_F(SpaceScenesTest, OnlyASearchSwitchesTheFinderTargetOn) {
  SettingsManager& settings = SettingsManager::sharedManager();
  settings.setBool(kFinderTargetKey, false);
  makeView(320, 240);
  EXPECT_FALSE(settings.boolForKey(kFinderTargetKey)) << "naming the clusters is no search";
  EXPECT_EQ(superclusters().labels().labels().size(), 9u);
  EXPECT_FALSE(superclusters().targetIsActive());
  EXPECT_FALSE(neighborhood().target().canBeRendered());
  superclusters().setTargetRa(3.2594f, 0.2219f, 6e7f, "M87");
  EXPECT_TRUE(settings.boolForKey(kFinderTargetKey));
}

TEST_F(SpaceScenesTest, TheNeighbourhoodMarksAndNamesSearchesWithinItsReach) {
  makeView(320, 240);
  const std::size_t names = neighborhood().labels().labels().size();
  EXPECT_EQ(names, 47u);
  EXPECT_EQ(neighborhood().labels().labels().back()->labelName(), localized("Sun"));
  struct Case {
    float distance;
    bool marked;
  };
  for (Case c : {Case{0.01f, false}, {800, false}, {0.019924128f, false}, {700, false}, {8.6f, true}}) {
    neighborhood().setTargetRa(float(kSiriusRa), float(kSiriusDe), c.distance, "Searched star\n");
    EXPECT_EQ(neighborhood().targetIsActive(), c.marked) << c.distance;
    EXPECT_EQ(neighborhood().labels().hasLabelNamed("Searched star"), c.marked) << c.distance;
  }
  // The mark stands on Sirius's place in the table.
  const float* sirius = &neighborhood().table()->positions[3];
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(neighborhood().target().equatorialVec()[k], sirius[k], 0.05f);
  neighborhood().setTargetRa(float(kSiriusRa), float(kSiriusDe), 8.6f, "Searched star");
  EXPECT_EQ(neighborhood().labels().labels().size(), names + 1) << "a second search of the name adds no label";

  // Through the view: a search without a finite distance places nothing.
  neighborhood().setTargetRa(0, 0, 800, "x");
  ASSERT_FALSE(neighborhood().targetIsActive());
  Value::Dictionary object{{"kind", "S"}, {"name", "Nowhere"}};
  view->mapSearchRequested(Value(Value::Dictionary{
      {"searchedObject", Value(object)}, {"rightAscension", 1.0f}, {"declination", 0.5f}, {"distance", NAN}}));
  EXPECT_FALSE(neighborhood().targetIsActive());
  EXPECT_FALSE(neighborhood().labels().hasLabelNamed("Nowhere"));
}

TEST_F(SpaceScenesTest, TheSuperclustersMarkOnlySearchesWithinTheirReachOnTheirGalaxies) {
  makeView(320, 240);
  for (float d : {5e6f, 4e8f}) {
    superclusters().setTargetRa(1, 0.5f, d, "Far");
    EXPECT_FALSE(superclusters().targetIsActive()) << d;
    EXPECT_FALSE(superclusters().labels().hasLabelNamed("Far")) << d;
  }
  superclusters().setTargetRa(3.2594f, 0.2219f, 5.9e7f, "M87");
  EXPECT_TRUE(superclusters().targetIsActive());
  // The mark and the cluster's name stand where the galaxies of that direction and
  // distance are drawn: at the scene's scale, not at the table's.
  const auto& labels = superclusters().labels().labels();
  const auto& virgo =
      *std::find_if(labels.begin(), labels.end(), [](auto& l) { return l->labelName() == "Virgo cluster"; });
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(superclusters().target().equatorialVec()[k], virgo->insertionPoint()[k], 1e-3);
  }
  EXPECT_NEAR(std::hypot(virgo->insertionPoint()[0], virgo->insertionPoint()[1], virgo->insertionPoint()[2]),
              5.9e7 / 2e7 * 0.44, 1e-4);
}

// A searched object behind the camera would be projected mirrored into the view: its
// mark and its name are left out until the camera turns to it.
TEST_F(SpaceScenesTest, AMarkAndANameBehindTheCameraAreNotDrawn) {
  makeView(320, 240);
  lookAtOrigin(4, 3);
  auto frame = [&] {
    auto f = view->presentedFrame();
    std::vector<int> values;
    for (int y = 0; y < f->pixelHeight(); ++y)
      for (int x = 0; x < f->pixelWidth(); ++x) {
        graphics::RGBA8 p = f->pixel(x, y);
        values.push_back(p.r << 16 | p.g << 8 | p.b);
      }
    return values;
  };
  auto changed = [](const std::vector<int>& a, const std::vector<int>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<int> before = frame();
  const vecteur3d<float> c = camera().cameraPosition();
  const float r = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const float ra = std::atan2(c[1], c[0]), de = std::asin(c[2] / r);
  const float lightYears = 1.5f * r / SuperClusterObjectManager::kSceneScale * 2e7f;
  superclusters().setTargetRa(ra, de, lightYears, "Behind");
  ASSERT_TRUE(superclusters().targetIsActive());
  view->drawView();
  EXPECT_EQ(changed(frame(), before), 0);
  // The same search on the far side of the origin is in front, in the middle of the view.
  superclusters().setTargetRa(ra + float(kPi), -de, lightYears, "Before");
  view->drawView();
  EXPECT_GT(changed(frame(), before), 50);
}

// --- drawing ----------------------------------------------------------------------------------------

TEST_F(SpaceScenesTest, SiriusAndItsNameAreWhereTheProjectionPutsThem) {
  makeView(640, 480);
  const float* p = &neighborhood().table()->positions[3];
  const vecteur3d<float> sirius{{p[0], p[1], p[2]}};
  lookAtOrigin(1, 25);
  const ui::Point star = pixelOf(sirius);
  ASSERT_GT(star.x, 40);
  ASSERT_LT(star.x, 600);
  ASSERT_GT(star.y, 40);
  ASSERT_LT(star.y, 440);
  // Beside the centre, off the leader line (which runs up and right).
  graphics::RGBA8 centre = pixel(int(star.x) - 1, int(star.y) + 1);
  EXPECT_GT(brightness(centre), 150);
  EXPECT_GE(centre.b, centre.r) << "an A star is bluish white";
  // The name's leader line starts on the star; its text stands at a corner of it (up and
  // right, or mirrored where other stars stand there), a few pixels off.
  const OGLTextDisplay& name = *neighborhood().labels().labels()[1];
  ASSERT_EQ(name.labelName(), "Sirius");
  ASSERT_TRUE(name.isShown());
  const ui::Point lineStart = pixelOfFlat(name.lineVertices()[0], name.lineVertices()[1]);
  EXPECT_NEAR(lineStart.x, star.x, 1.5);
  EXPECT_NEAR(lineStart.y, star.y, 1.5);
  const OGLTextDisplay::Box box = name.textBox();
  const ui::Point corner = pixelOfFlat(box.x0, box.y0), farCorner = pixelOfFlat(box.x1, box.y1);
  const double gapX = std::max({corner.x - star.x, star.x - farCorner.x, 0.0});
  const double gapY = std::max({farCorner.y - star.y, star.y - corner.y, 0.0});
  EXPECT_GT(std::min(gapX, gapY), 1) << "the text stands off the star, at a corner";
  EXPECT_LT(std::hypot(gapX, gapY), 40) << "the text stands beside the star";
  EXPECT_GT(brightestNear({(corner.x + farCorner.x) / 2, (corner.y + farCorner.y) / 2}, 6), 60) << "the name's letters";
  // Far out the stars shrink to nothing and the names are gone.
  lookAtOrigin(1, 125);
  EXPECT_NEAR(neighborhood().starsManager().dynamicSizes()[1], 0.5f * neighborhood().table()->sizes[1], 0.01f);
  lookAtOrigin(1, 140);
  for (float size : neighborhood().starsManager().dynamicSizes()) ASSERT_EQ(size, 0.0f);
}

TEST_F(SpaceScenesTest, NightVisionDrawsTheStarsAndTheGalaxiesInRed) {
  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  makeView(320, 240);
  auto onlyRed = [](graphics::RGBA8 p, int x, int y) { ASSERT_LE(std::max(p.g, p.b), 2) << x << ", " << y; };
  lookAtOrigin(1, 30);
  EXPECT_GT(litPixels(onlyRed), 200);
  lookAtOrigin(4, 30);
  EXPECT_GT(litPixels(onlyRed), 200);
}

TEST_F(SpaceScenesTest, GalaxiesAreSmallerAndFainterBehindTheLocalGroupAndNearTheirInnerLimit) {
  makeView(320, 240);
  struct Case {
    int mode;
    float distance, fade;
  };
  for (Case c : {Case{3, 10, 0.4f},
                 {3, 0.3f, 0.2f},
                 {3, 0.25f, 0},
                 {4, 30, 1},
                 {4, 0.3f, 0.7f},
                 {4, 0.2f, 0.3f},
                 {4, 0.125f, 0}}) {
    camera().setViewMode(c.mode);
    camera().setCameraDistance(c.distance);
    EXPECT_NEAR(superclusters().galaxiesManager().fadeFactor(), c.fade, 1e-5) << c.mode << " " << c.distance;
  }
  // In the Local Group the galaxies are 6-point sprites; approaching 0.25 they shrink to 4.
  view->context()->makeCurrent();
  for (auto [distance, size] : {std::pair{10.0f, 6.0f}, {0.25f, 4.0f}}) {
    camera().setViewMode(3);
    camera().setCameraDistance(distance);
    superclusters().galaxiesManager().drawSuperCluster();
    float drawnSize = 0;
    glGetFloatv(GL_POINT_SIZE, &drawnSize);
    EXPECT_FLOAT_EQ(drawnSize, size) << distance;
  }
  // In night vision the alpha follows the fade.
  SettingsManager::sharedManager().setBool(kNightVisionKey, true);
  SuperClusterManager night(superclusters().table() ? &*superclusters().table() : nullptr);
  camera().setViewMode(4);
  camera().setCameraDistance(0.3f);
  night.drawSuperCluster();
  float color[4];
  glGetFloatv(GL_CURRENT_COLOR, color);
  EXPECT_NEAR(color[0], int(200 - 47 * 0.7) / 255.0, 1e-3);
  EXPECT_EQ(color[1], 0);
  EXPECT_EQ(color[2], 0);
  EXPECT_NEAR(color[3], int(255 * 0.7) / 255.0, 1e-3);
}

}  // namespace
}  // namespace velmora::testing
