// The Moon on the real sky view (Mesa GL ES 1.1, the real bundle's tiles and feature
// lists): the disc is where the projection puts the computed Moon, its lit side faces
// the Sun, the map theme's planet alpha hides it, the feature names show only on a disc
// large enough to hold them apart, and the feature lists and geometry helpers survive
// damaged or degenerate input.
#include <GLES/gl.h>

#include <cstring>

#include "SolarSystemTestSupport.h"
#include "skymap/MoonRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora::testing {
namespace {

class MoonRendererTest : public SolarSystemEveningFixture {
 protected:
  // The view (`width` x `height` points) with the Moon layer alone, at the evening of the
  // fixture, centred on the Moon at a field of `fovDeg`; the Moon's pixel.
  std::pair<int, int> showMoon(double fovDeg, double width = 320, double height = 240) {
    if (!view) {
      makeView(width, height);
      drawOnly({kMoonRenderer});
      setMapDate(kMoonAndJupiterEvening);
      // The names of the features off: the disc alone.
      for (int slot : {22, 39, 49}) appearance().setImmediateValue(0, slot);
    }
    RaDec moon = placeOf(kMoon);
    return centreOnDate(moon.ra, moon.de, fovDeg);
  }
  MoonRenderer& moon() { return *dynamic_cast<MoonRenderer*>(view->renderer(kMoonRenderer)); }
};

TEST_F(MoonRendererTest, DiscIsWhereTheProjectionPutsTheMoonAndItsLitSideFacesTheSun) {
  std::pair<int, int> centre = showMoon(2);
  ASSERT_GT(altitudeOf(kMoon), 20 * kDeg);  // the evening chosen has it well up
  ASSERT_TRUE(moon().globalMoonVisibility());
  ASSERT_TRUE(inside(centre, 60));
  graphics::Image& image = frame();

  // Points 0.6 radius from the centre toward the Sun and away from it, along the
  // great circle through the Sun.
  const vecteur3d<double> m = unit(placeOf(kMoon)), s = unit(placeOf(kSun));
  const double along = s[0] * m[0] + s[1] * m[1] + s[2] * m[2];
  vecteur3d<double> t{{s[0] - along * m[0], s[1] - along * m[1], s[2] - along * m[2]}};
  const double tn = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  const double radius = computer().apparentRadiusOfBody(kMoon)[0];
  auto offset = [&](double distance) {
    vecteur3d<double> p{{m[0] + distance * t[0] / tn, m[1] + distance * t[1] / tn, m[2] + distance * t[2] / tn}};
    return pixelOfVector(p);
  };
  const std::pair<int, int> lit = offset(0.6 * radius), dark = offset(-0.6 * radius);
  // The disc spans many pixels at 2 degrees: the two points are well apart.
  ASSERT_GT(std::hypot(lit.first - dark.first, lit.second - dark.second), 30);
  const long litSide = brightnessAround(image, lit, 3), darkSide = brightnessAround(image, dark, 3);
  EXPECT_GT(litSide, 49 * 3 * 60) << "the sun-ward half is bright";
  EXPECT_GT(litSide, 4 * darkSide) << "the far half is in the night";
  // The disc is centred on the computed place: beyond the limb on either side the sky stays black.
  EXPECT_EQ(brightnessAround(image, offset(1.3 * radius), 2), 0);
  EXPECT_EQ(brightnessAround(image, offset(-1.3 * radius), 2), 0);
  EXPECT_GT(brightnessAround(image, centre, 2), 0);
}

TEST_F(MoonRendererTest, ThemeAlphaOfTheBodiesHidesTheDisc) {
  showMoon(2);
  const int before = litPixels(frame());
  ASSERT_GT(before, 1000);
  appearance().setImmediateValue(0, 18);
  EXPECT_EQ(litPixels(frame()), 0);
  appearance().setImmediateValue(appearance().themeValueForIndex(18), 18);
  EXPECT_EQ(litPixels(frame()), before);
}

TEST_F(MoonRendererTest, SeaNamesSitAtTheirSeasAndGoWithTheirAlpha) {
  showMoon(1, 1024, 768);
  ASSERT_GT(moon().seas().displayed(moon().labelLevel()), 0);
  const std::vector<float>& seas = moon().seasFlatInsertionPoints();
  ASSERT_GE(seas.size(), 3u);
  // The first sea's name in pure green, the other groups' names off.
  paint(39, 307, 215, 123, 0, 1, 0);
  const std::pair<int, int> first = pixelOf({{seas[0], seas[1], seas[2]}});
  ASSERT_TRUE(inside(first, 20));
  graphics::Image& named = frame();
  // The name is centred on the point, one line high.
  EXPECT_TRUE(near(named, first, 6, isGreen));
  EXPECT_FALSE(near(named, {first.first, first.second - 40}, 8, isGreen));
  appearance().setImmediateValue(0, 39);
  EXPECT_FALSE(near(frame(), first, 30, isGreen));
}

// Every name painted green over the grey disc: at wide fields the disc is a few points
// across and carries no name nor crater outline; at 1 degree on the tablet's screen the
// disc, some 400 points across, carries the seas' names, each at its sea.
TEST_F(MoonRendererTest, NamesShowOnlyWhereTheDiscHoldsThemApart) {
  struct Case {
    double fovDeg;
    bool named;
  };
  for (const Case& c : {Case{90, false}, Case{60, false}, Case{1, true}}) {
    SCOPED_TRACE(c.fovDeg);
    const std::pair<int, int> centre = showMoon(c.fovDeg, 1024, 768);
    ASSERT_TRUE(inside(centre, 40));
    paint(22, 279, 187, 95, 0, 1, 0);
    paint(39, 307, 215, 123, 0, 1, 0);
    paint(49, 322, 230, 138, 0, 1, 0);
    graphics::Image& image = frame();
    const float disc = moon().discDiameter();
    if (!c.named) {
      EXPECT_LT(disc, 20);
      EXPECT_EQ(moon().labelLevel(), 0);
      EXPECT_FALSE(near(image, centre, 150, isGreen));
      EXPECT_GT(brightnessAround(image, centre, 1), 0) << "the disc is still drawn";
      continue;
    }
    EXPECT_GT(disc, 300);
    EXPECT_LT(disc, 500);
    const int seas = moon().seas().displayed(moon().labelLevel());
    ASSERT_GE(seas, 2);
    const std::vector<float>& flat = moon().seasFlatInsertionPoints();
    for (int k = 0; k < seas; ++k) {
      const std::pair<int, int> at = pixelOf({{flat[size_t(3 * k)], flat[size_t(3 * k + 1)], 0}});
      EXPECT_TRUE(near(image, {at.first, at.second + 10}, 10, isGreen)) << k;
    }
  }
}

TEST_F(MoonRendererTest, LevelOfDetailFollowsTheFieldAndLoadsOnlyVisibleTiles) {
  showMoon(30);
  EXPECT_EQ(moon().levelOfDetail(), 0);
  const float radius = moon().moonApparentRadius();
  ASSERT_GT(radius, 0.004f);
  ASSERT_LT(radius, 0.0055f);
  auto loaded = [&](int level) {
    int n = 0;
    for (const MoonRenderer::Tile& t : moon().moonQuads(level)) n += t.textureName != kNoTexture;
    return n;
  };
  EXPECT_EQ(loaded(0), 1);

  // A field a little narrower than the disc: level 1 or more, and only tiles in view.
  const double widthPerFov = projection().fovh() / projection().fov();
  showMoon(1.6 * radius / widthPerFov / kDeg);
  const int level = moon().levelOfDetail();
  EXPECT_GE(level, 1);
  EXPECT_GT(loaded(level), 0);
  EXPECT_LE(loaded(level), int(moon().moonQuads(level).size()));
  EXPECT_GT(litPixels(frame()), 5000);

  // Turned away from the Moon: nothing held, nothing drawn.
  projection().setFov(float(30 * kDeg));
  projection().setEyeView({float(-60 * kDeg), 0});
  view->dispatchFovChange();
  view->dispatchEyeViewChange();
  EXPECT_FALSE(moon().globalMoonVisibility());
  for (int l = 0; l < 5; ++l) EXPECT_EQ(loaded(l), 0) << l;
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST(MoonGeometry, LevelOfDetailThresholds) {
  const float r = 0.0045f;
  struct Case {
    float fovh, radius;
    int level;
  };
  for (Case c : {Case{1.0f, r, 0}, Case{2 * r, r, 1}, Case{1.5f * r, r, 1}, Case{r, r, 2}, Case{0.3f * r, r, 3},
                 Case{0.2f * r, r, 4}, Case{0.0f, r, 4}, Case{0.01f, 0.0f, 0}, Case{NAN, r, 0}, Case{0.01f, NAN, 0}})
    EXPECT_EQ(MoonRenderer::levelOfDetailForFov(c.fovh, c.radius), c.level) << c.fovh << " " << c.radius;
}

TEST(MoonGeometry, PhaseAngleAndSunwardDirection) {
  // Moon on the x axis at 0.0026 AU; the Sun 1 AU away in various directions.
  const vecteur3d<double> moon{{0.0026, 0, 0}};
  struct Case {
    vecteur3d<double> sun;
    double phaseDeg;  // expected phase angle
    float east, north;
  };
  const Case cases[] = {
      {{{-1, 0, 0}}, 0, 1, 0},         // behind the Earth: full
      {{{1, 0, 0}}, 180, 1, 0},        // behind the Moon: new
      {{{0.0026, 1, 0}}, 90, 1, 0},    // due east of the Moon: first quarter, lit toward the east
      {{{0.0026, 0, -1}}, 90, 0, -1},  // due south
      {{{0.0026, -0.5, 0.5}}, 90, -0.70710678f, 0.70710678f},
  };
  for (const Case& c : cases) {
    MoonRenderer::Phase p;
    ASSERT_TRUE(MoonRenderer::phaseGeometry(moon, c.sun, p));
    EXPECT_NEAR(p.phaseAngle, c.phaseDeg * kDeg, 1e-3) << c.phaseDeg;
    if (c.phaseDeg > 0 && c.phaseDeg < 180) {
      EXPECT_NEAR(p.sunwardEast, c.east, 1e-4);
      EXPECT_NEAR(p.sunwardNorth, c.north, 1e-4);
    }
    EXPECT_TRUE(std::isfinite(p.sunwardEast) && std::isfinite(p.sunwardNorth));
  }
  MoonRenderer::Phase p;
  EXPECT_FALSE(MoonRenderer::phaseGeometry({{0, 0, 0}}, {{1, 0, 0}}, p));
  EXPECT_FALSE(MoonRenderer::phaseGeometry(moon, moon, p));
  EXPECT_FALSE(MoonRenderer::phaseGeometry({{NAN, 0, 0}}, {{1, 0, 0}}, p));
}

TEST(MoonGeometry, NightSideLiesBetweenTheDarkLimbAndTheTerminator) {
  struct Case {
    double phaseDeg;
    float terminatorAtCentre;  // u of the terminator at v = 0
  };
  for (Case c : {Case{0, -1}, Case{60, -0.5f}, Case{90, 0}, Case{180, 1}}) {
    std::vector<float> strip = MoonRenderer::nightSideOutline(float(c.phaseDeg * kDeg), 48);
    ASSERT_EQ(strip.size(), 4u * 49);
    for (std::size_t k = 0; k < strip.size(); k += 4) {
      const float limbU = strip[k], v = strip[k + 1], termU = strip[k + 2];
      EXPECT_NEAR(limbU * limbU + v * v, 1, 1e-5);  // on the limb
      EXPECT_LE(limbU, termU + 1e-6f);              // dark side is toward -u
    }
    EXPECT_NEAR(strip[4 * 24 + 2], c.terminatorAtCentre, 1e-5) << c.phaseDeg;
  }
  EXPECT_TRUE(MoonRenderer::nightSideOutline(NAN, 48).empty());
  EXPECT_TRUE(MoonRenderer::nightSideOutline(1, 0).empty());
}

// Feature list builders: little-endian bytes (the host's order on the machines we build for).
template <class T>
Value::Bytes bytesOf(std::initializer_list<T> values) {
  Value::Bytes out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}
Value::Bytes floatsData(std::initializer_list<float> values) { return bytesOf(values); }
Value::Bytes intsData(std::initializer_list<int32_t> values) { return bytesOf(values); }
void appendLabel(Value::Bytes& out, std::initializer_list<uint8_t> glyphs, float width, uint32_t declared) {
  const std::size_t at = out.size();
  out.resize((at + 9 + glyphs.size() + 3) / 4 * 4, 0);
  std::memcpy(&out[at], &declared, 4);
  std::memcpy(&out[at + 4], &width, 4);
  std::copy(glyphs.begin(), glyphs.end(), out.begin() + std::ptrdiff_t(at + 9));
}

TEST(MoonFeatures, DamagedListsKeepOnlyWhatTheDataHold) {
  struct Case {
    const char* what;
    int64_t declared;
    Value::Bytes lat, lon, radius, labels, perLevel;
    int count;
    std::array<int, 5> displayed;
  };
  Value::Bytes threeLabels, truncatedLabels, hugeCount;
  appendLabel(threeLabels, {33, 34}, 20, 2);
  appendLabel(threeLabels, {35, 200, 36}, 30, 3);  // 200: no such glyph
  appendLabel(threeLabels, {37}, 10, 1);
  appendLabel(truncatedLabels, {33}, 20, 1);
  for (uint8_t b : {5, 0, 0, 0, 0, 0}) truncatedLabels.push_back(b);  // 5 glyphs promised, 6 bytes left
  appendLabel(hugeCount, {33}, 20, 0xFFFFFFF0u);

  const Case cases[] = {
      {"whole",
       3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       threeLabels,
       intsData({1, 2, 3, 3, 3}),
       3,
       {1, 2, 3, 3, 3}},
      {"counts beyond the data",
       50,
       floatsData({1, 2, 3}),
       floatsData({4, 5}),
       floatsData({10, 20, 30}),
       threeLabels,
       intsData({9, -4, 100, 2, 7}),
       2,
       {2, 0, 2, 2, 2}},
      {"label past the end",
       3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       truncatedLabels,
       intsData({3, 3, 3, 3, 3}),
       1,
       {1, 1, 1, 1, 1}},
      {"huge glyph count",
       3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       hugeCount,
       intsData({3}),
       0,
       {0, 0, 0, 0, 0}},
      {"not a number",
       3,
       floatsData({1, NAN, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       threeLabels,
       intsData({3, 3, 3, 3, 3}),
       1,
       {1, 1, 1, 1, 1}},
      {"negative radius",
       3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, -1, 30}),
       threeLabels,
       intsData({3, 3, 3, 3, 3}),
       1,
       {1, 1, 1, 1, 1}},
      {"short level table",
       3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       threeLabels,
       intsData({2, 3}),
       3,
       {2, 3, 0, 0, 0}},
      {"negative count",
       -3,
       floatsData({1, 2, 3}),
       floatsData({4, 5, 6}),
       floatsData({10, 20, 30}),
       threeLabels,
       intsData({3, 3, 3, 3, 3}),
       0,
       {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Value::Dictionary d;
    d.set("nbObjects", Value(c.declared));
    d.set("Latitude", Value(c.lat));
    d.set("Longitude", Value(c.lon));
    d.set("Radius", Value(c.radius));
    d.set("labelsData", Value(c.labels));
    d.set("nbDisplayedObjectsPerLevel", Value(c.perLevel));
    const Value list(std::move(d));
    MoonFeatureGroup g = MoonFeatureGroup::fromPropertyList(&list, true, 128, c.what);
    EXPECT_EQ(g.count, c.count) << c.what;
    EXPECT_EQ(g.displayedPerLevel, c.displayed) << c.what;
    ASSERT_EQ(int(g.labels.size()), g.count) << c.what;
    ASSERT_EQ(int(g.radius.size()), g.count) << c.what;
    for (const MoonFeatureGroup::Label& label : g.labels)
      for (uint8_t glyph : label.glyphs) EXPECT_LT(glyph, 128) << c.what;
    if (std::string(c.what) == "whole") {
      EXPECT_EQ(g.labels[1].glyphs, (std::vector<uint8_t>{35, 36}));
    }
  }
  EXPECT_EQ(MoonFeatureGroup::fromPropertyList(nullptr, false, 128, "missing").count, 0);
}

TEST_F(MoonRendererTest, BundleFeatureListsLoadWhole) {
  showMoon(30);
  EXPECT_GE(moon().craters().count, 100);
  EXPECT_GE(moon().seas().count, 8);
  EXPECT_GE(moon().others().count, 6);
  // Names from the first level of a disc large enough on, more at each level.
  for (const MoonFeatureGroup* group : {&moon().craters(), &moon().seas(), &moon().others()}) {
    EXPECT_EQ(group->displayed(0), 0);
    for (int level = 1; level < 5; ++level) EXPECT_GE(group->displayed(level), group->displayed(level - 1));
  }
  EXPECT_GT(moon().seas().displayed(1), 0);
  EXPECT_GT(moon().craters().displayed(4), moon().craters().displayed(1));
}

}  // namespace
}  // namespace velmora::testing
