// Double-star bars and variable-star rings on the real sky view (Mesa GL ES 1.1, the
// real bundle's zone files): each marker is drawn in its shape where the projection
// puts its star and goes with its setting; the fades, the wide-field fade, the
// colour rule and the marker images.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "GridTestSupport.h"
#include "skymap/AnimatedValue.h"
#include "skymap/StarsDoubleRendenrer.h"
#include "skymap/StarsVariableRendenrer.h"

namespace velmora::testing {
namespace {

struct MarkedStar {
  const char* name;
  double ra, de;  // degrees, J2000
  int slot;       // the layer that marks it
  const char* key;
  StarMarker marker;
};
constexpr MarkedStar kMizar{"Mizar", 200.9814, 54.9254, kStarsDoubleRendenrer, "DoubleStars", StarMarker::Bar};
constexpr MarkedStar kAlgol{"Algol", 47.0422, 40.9556, kStarsVariableRendenrer, "VariableStars", StarMarker::Ring};
constexpr MarkedStar kMarked[] = {kMizar, kAlgol};

class StarMarkersRendererTest : public GridViewFixture {
 protected:
  // The view with the marker layer alone, its key on and its slot at the theme value.
  StarMarkersRenderer& markersView(const MarkedStar& star) {
    appearance();
    SettingsManager::sharedManager().setBool(star.key, true);
    makeView(320, 240);
    drawOnly({star.slot});
    auto* layer = dynamic_cast<StarMarkersRenderer*>(view->renderer(star.slot));
    EXPECT_NE(layer, nullptr) << star.name;
    const int slot = layer->member().alphaSlot;
    appearance().setImmediateValue(appearance().themeValueForIndex(slot), slot);
    return *layer;
  }

  // Point size (pixels) of the marker of the layer's group nearest the star, and its
  // angular distance (degrees): the loaded zones must hold the star in the group.
  std::pair<float, double> markerOf(StarMarkersRenderer& layer, const MarkedStar& star) {
    const double c[3] = {std::cos(star.de * kDeg) * std::cos(star.ra * kDeg),
                         std::cos(star.de * kDeg) * std::sin(star.ra * kDeg), std::sin(star.de * kDeg)};
    std::pair<float, double> best{0, 180};
    for (uint8_t* blob : projection().loadedZones()) {
      LoadedStarGroup g =
          loadedStarMarkers(zoneSubHeader(blob, ZoneDataLayout::kStars), layer.member().group, layer.member().fields);
      for (uint32_t i = 0; i < g.count; ++i) {
        const float* d = g.directions + 3 * i;
        const double angle = std::acos(std::clamp(d[0] * c[0] + d[1] * c[1] + d[2] * c[2], -1.0, 1.0)) / kDeg;
        if (angle < best.second) best = {g.pointSizes[i], angle};
      }
    }
    return best;
  }
};

TEST_F(StarMarkersRendererTest, MarkersTakeTheirShapeAtTheStarAndGoWithTheirSetting) {
  for (const MarkedStar& star : kMarked) {
    StarMarkersRenderer& layer = markersView(star);
    const auto pixel = centreOnJ2000(star.ra * kDeg, star.de * kDeg, 10);
    const auto [size, apart] = markerOf(layer, star);
    ASSERT_LT(apart, 0.01) << star.name << " is not in its marker group";
    ASSERT_GT(size, 10) << star.name;
    graphics::Image& on = frame();
    const int reach = int(size * 0.42f);  // the ring's radius, the bar's half-length, less an edge
    auto litAt = [&](int dx, int dy) { return near(on, {pixel.first + dx, pixel.second + dy}, 1, isLit); };
    EXPECT_TRUE(litAt(reach, 0)) << star.name;
    EXPECT_TRUE(litAt(-reach, 0)) << star.name;
    if (star.marker == StarMarker::Bar) {
      EXPECT_TRUE(litAt(0, 0)) << star.name;
      EXPECT_FALSE(litAt(0, reach)) << star.name;
      EXPECT_FALSE(litAt(0, -reach)) << star.name;
    } else {
      EXPECT_TRUE(litAt(0, reach)) << star.name;
      EXPECT_TRUE(litAt(0, -reach)) << star.name;
      EXPECT_FALSE(isLit(on.pixel(pixel.first, pixel.second))) << star.name << ": the ring is hollow";
    }
    // The steps after the markers find the common state.
    for (GLenum state :
         {GLenum(GL_POINT_SPRITE_OES), GLenum(GL_COLOR_ARRAY), GLenum(GL_POINT_SIZE_ARRAY_OES), GLenum(GL_TEXTURE_2D)})
      EXPECT_FALSE(glIsEnabled(state)) << std::hex << state;

    // Switched off, the markers fade away; on again, they come back.
    const int lit = litPixels(on);
    SettingsManager::sharedManager().setBool(star.key, false);
    advance(1);
    EXPECT_EQ(litPixels(frame()), 0) << star.name;
    SettingsManager::sharedManager().setBool(star.key, true);
    advance(1);
    EXPECT_NEAR(litPixels(frame()), lit, lit / 10 + 1) << star.name;
    view.reset();
  }
}

TEST_F(StarMarkersRendererTest, WideFieldsFadeTheMarkersAway) {
  StarMarkersRenderer& layer = markersView(kAlgol);
  centreOnJ2000(kAlgol.ra * kDeg, kAlgol.de * kDeg, 60);
  const int at60 = litPixels(frame());
  ASSERT_GT(at60, 0);
  // Past 100 degrees the colours are black: nothing may be drawn over a lit sky.
  lightTheSky(0.5f);
  centreOnJ2000(kAlgol.ra * kDeg, kAlgol.de * kDeg, 120);
  EXPECT_EQ(layer.alpha(), 0);
  graphics::Image& wide = frame();
  const graphics::RGBA8 grey = wide.pixel(3, 3);
  int darker = 0;
  for (int y = 0; y < wide.pixelHeight(); ++y)
    for (int x = 0; x < wide.pixelWidth(); ++x)
      if (wide.pixel(x, y).r + 4 < grey.r) ++darker;
  EXPECT_EQ(darker, 0);

  struct Case {
    double fovDeg;
    float alpha;
  };
  for (Case c : {Case{30, 1}, Case{90, 1}, Case{95, 0.5f}, Case{100, 0}, Case{150, 0}})
    EXPECT_NEAR(StarMarkersRenderer::alphaForFov(float(c.fovDeg * kDeg)), c.alpha, 1e-4) << c.fovDeg;
  EXPECT_EQ(StarMarkersRenderer::alphaForFov(NAN), 0);
}

TEST_F(StarMarkersRendererTest, FadesFollowTheSettingWithoutJumps) {
  SettingsManager& settings = SettingsManager::sharedManager();
  appearance();
  settings.setBool("DoubleStars", false);
  makeView(320, 240);
  auto* doubles = dynamic_cast<StarsDoubleRendenrer*>(view->renderer(kStarsDoubleRendenrer));
  ASSERT_NE(doubles, nullptr);
  // Off at creation: invisible, no fade needed.
  EXPECT_EQ(doubles->itemPresence().value(), 0);
  EXPECT_FALSE(doubles->itemPresence().animationInProgress());

  const float theme = appearance().themeValueForIndex(42);
  ASSERT_GT(theme, 0);
  settings.setBool("DoubleStars", true);
  advance(0.25);
  const float mid = doubles->itemPresence().value();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, theme);
  EXPECT_EQ(doubles->colorA(), mid);  // the slot follows the fade
  // Toggled back within the fade: it turns from where it is.
  settings.setBool("DoubleStars", false);
  advance(0.05);
  EXPECT_NEAR(doubles->itemPresence().value(), mid, theme / 4);
  advance(1);
  EXPECT_EQ(doubles->colorA(), 0);
  settings.setBool("DoubleStars", true);
  advance(1);
  EXPECT_NEAR(doubles->colorA(), theme, 1e-5);
}

TEST(StarMarkersColours, DayNightAndTransition) {
  using R = StarMarkersRenderer;
  struct Case {
    float a;
    bool night;
    float progress;
    uint8_t star[3];
    uint8_t drawn[3];
  };
  const Case cases[] = {
      {1, false, 0, {255, 255, 255}, {255, 255, 255}},
      {1, false, 0, {255, 0, 0}, {255, 128, 128}},   // half way to white
      {0.5f, false, 0, {0, 0, 255}, {64, 64, 127}},  // scaled by a: 127 + floor(63 * -255 / 256)
      {1, true, 0, {10, 200, 30}, {255, 0, 0}},      // pure red whatever the star
      {0.5f, true, 0, {10, 200, 30}, {127, 0, 0}},
      {1, true, 0.5f, {0, 0, 0}, {192, 64, 64}},           // green and blue scaled by 1 - d
      {1.3f, false, 0, {255, 255, 255}, {255, 255, 255}},  // an overshooting fade does not wrap
      {1, true, NAN, {0, 200, 0}, {255, 0, 0}},            // no number counts as full night
      {1, true, 1.4f, {0, 200, 0}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t drawn[4] = {0, 0, 0, 77};
    R::drawnColour(c.star, drawn, R::colourWeights(c.a, c.night, c.progress));
    EXPECT_EQ(drawn[0], c.drawn[0]) << c.a << " " << c.night << " " << c.progress;
    EXPECT_EQ(drawn[1], c.drawn[1]) << c.a << " " << c.night << " " << c.progress;
    EXPECT_EQ(drawn[2], c.drawn[2]) << c.a << " " << c.night << " " << c.progress;
    EXPECT_EQ(drawn[3], 77);  // the alpha byte is the magnitude's
  }
}

TEST(StarMarkersImages, RingAndBar) {
  using R = StarMarkersRenderer;
  struct Texel {
    StarMarker marker;
    int x, y;
    int low, high;
  };
  const Texel cases[] = {
      {StarMarker::Ring, 1, 15, 255, 255}, {StarMarker::Ring, 30, 16, 255, 255}, {StarMarker::Ring, 15, 1, 255, 255},
      {StarMarker::Ring, 0, 15, 0, 0},     {StarMarker::Ring, 15, 15, 0, 0},     {StarMarker::Ring, 8, 8, 0, 0},
      {StarMarker::Ring, 31, 31, 0, 0},    {StarMarker::Bar, 1, 15, 255, 255},   {StarMarker::Bar, 30, 16, 255, 255},
      {StarMarker::Bar, 15, 14, 100, 160}, {StarMarker::Bar, 15, 17, 100, 160},  {StarMarker::Bar, 0, 15, 0, 0},
      {StarMarker::Bar, 31, 16, 0, 0},     {StarMarker::Bar, 15, 13, 0, 0},      {StarMarker::Bar, 15, 18, 0, 0},
  };
  for (const Texel& t : cases) {
    const int a = R::markerAlpha(t.marker, t.x, t.y);
    EXPECT_GE(a, t.low) << int(t.marker) << " at " << t.x << "," << t.y;
    EXPECT_LE(a, t.high) << int(t.marker) << " at " << t.x << "," << t.y;
  }
  EXPECT_EQ(R::markerAlpha(StarMarker::Ring, 32, 15), 0);  // outside the image
  EXPECT_EQ(R::markerAlpha(StarMarker::Bar, 15, -1), 0);
}

}  // namespace
}  // namespace velmora::testing
