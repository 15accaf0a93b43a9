// Star points on the real sky view (Mesa GL ES 1.1, the real bundle's zone files):
// the bright stars are lit where the projection puts them at the map time, the
// limit magnitude hides faint stars, colours follow the catalogue colour; and the
// colour rule, the sprite and the count tables on their own.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/SolarSystemCatalog.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/SkyviewLayers.h"
#include "skymap/StarsRenderer.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

struct CatalogueStar {
  const char* name;
  double ra, de;  // degrees, J2000
  double magnitude;
};
constexpr CatalogueStar kSirius{"Sirius", 101.2872, -16.7161, -1.46};
constexpr CatalogueStar kBetelgeuse{"Betelgeuse", 88.7929, 7.4071, 0.42};
constexpr CatalogueStar kVega{"Vega", 279.2347, 38.7837, 0.03};
constexpr CatalogueStar kRigel{"Rigel", 78.6345, -8.2016, 0.13};

class StarsRendererTest : public GridViewFixture {
 protected:
  // The map with its star layer alone: symbols, lines and labels of the other layers
  // must not light the pixels the tests read.
  Skyview& starsView() {
    Skyview& sky = makeView(320, 240);
    drawOnly({kStarsRenderer});
    return sky;
  }

  // The view (320 x 240 points at one pixel a point) at the field of view `fovDeg`,
  // centred an eighth of the field north of the star's place of date (the centre
  // holds the central cross); the pixel where the projection puts the star.
  graphics::RGBA8 centreOn(const CatalogueStar& star, double fovDeg, graphics::RGBA8* background = nullptr) {
    Skyview& sky = view ? *view : starsView();
    const auto [x, y] = centreOnJ2000(star.ra * kDeg, star.de * kDeg, fovDeg);
    sky.drawView();
    auto frame = sky.presentedFrame();
    EXPECT_NE(frame, nullptr);
    if (!frame) return {};
    EXPECT_NEAR(std::hypot(x - 160, y - 120), 240.0 / 8, 3) << star.name;
    if (background) {
      // The dimmest of four points 25 pixels away: the sky around the star.
      *background = frame->pixel(x + 25, y);
      for (auto [dx, dy] : {std::pair{-25, 0}, {0, 25}, {0, -25}}) {
        graphics::RGBA8 p = frame->pixel(x + dx, y + dy);
        if (p.r + p.g + p.b < background->r + background->g + background->b) *background = p;
      }
    }
    return frame->pixel(x, y);
  }
};

int brightness(graphics::RGBA8 p) { return p.r + p.g + p.b; }

TEST_F(StarsRendererTest, BrightStarsAreLitAtTheirPlacesOfDate) {
  starsView();
  ASSERT_NE(view->renderer(kStarsRenderer), nullptr);
  // The zones are J2000; the map is of date: without the rotation to the date the
  // stars would sit about 0.36 degrees (some 20 pixels at 5 degrees) off centre.
  float toDate[16];
  centreOn(kSirius, 30);
  ASSERT_TRUE(zoneDataToDateMatrix(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer(), toDate));
  for (const CatalogueStar& star : {kSirius, kBetelgeuse, kVega}) {
    for (double fov : {30.0, 5.0}) {
      graphics::RGBA8 background;
      graphics::RGBA8 centre = centreOn(star, fov, &background);
      EXPECT_GT(brightness(centre), brightness(background) + 150) << star.name << " at fov " << fov;
    }
  }
  // The layers after the stars find the common state: no sprites, no per-point arrays.
  for (GLenum state :
       {GLenum(GL_POINT_SPRITE_OES), GLenum(GL_COLOR_ARRAY), GLenum(GL_POINT_SIZE_ARRAY_OES), GLenum(GL_TEXTURE_2D)})
    EXPECT_FALSE(glIsEnabled(state)) << std::hex << state;
}

TEST_F(StarsRendererTest, TheLimitMagnitudeHidesFaintStars) {
  starsView();
  // A narrow field reaches fainter than a wide one.
  projection().setFov(float(90 * kDeg));
  const int wideLimit = projection().maximumDisplayedMagnitude();
  projection().setFov(float(10 * kDeg));
  const int narrowLimit = projection().maximumDisplayedMagnitude();
  ASSERT_GT(narrowLimit, wideLimit + 1);

  // A star of the zones around Vega too faint for the wide field, with no star the
  // wide field shows within 3 degrees (whose point could cover it there).
  centreOn(kVega, 10);
  struct Loaded {
    double m;
    const float* d;
  };
  std::vector<Loaded> stars;
  for (uint8_t* blob : projection().loadedZones()) {
    LoadedStarGroup g = loadedStarPoints(zoneSubHeader(blob, ZoneDataLayout::kStars));
    for (uint32_t i = 0; i < g.count; ++i) stars.push_back({16.0 * g.magnitudes[i] / 255.0, g.directions + 3 * i});
  }
  auto apart = [](const float* a, const float* b) {
    return std::acos(std::clamp(double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2], -1.0, 1.0));
  };
  CatalogueStar faint{"faint", 0, 0, 0};
  for (const Loaded& c : stars) {
    if (!(c.m > wideLimit + 0.3 && c.m < narrowLimit - 1) || faint.magnitude != 0) continue;
    bool alone = true;
    for (const Loaded& o : stars)
      if (o.m < wideLimit + 0.3 && apart(c.d, o.d) < 3 * kDeg) alone = false;
    if (alone) faint = {"faint", std::atan2(c.d[1], c.d[0]) / kDeg, std::asin(c.d[2]) / kDeg, c.m};
  }
  ASSERT_NE(faint.magnitude, 0) << "no star between magnitudes " << wideLimit << " and " << narrowLimit;

  graphics::RGBA8 background;
  EXPECT_GT(brightness(centreOn(faint, 10, &background)), brightness(background) + 60) << faint.magnitude;
  graphics::RGBA8 hidden = centreOn(faint, 90, &background);
  EXPECT_LE(brightness(hidden), brightness(background) + 6) << faint.magnitude;
  // Vega, far above the wide limit, stays.
  EXPECT_GT(brightness(centreOn(kVega, 90, &background)), brightness(background) + 150);
}

TEST_F(StarsRendererTest, ColoursFollowTheCatalogueColour) {
  starsView();
  graphics::RGBA8 betelgeuse = centreOn(kBetelgeuse, 5);
  graphics::RGBA8 rigel = centreOn(kRigel, 5);
  EXPECT_GT(betelgeuse.r, betelgeuse.b + 20);
  EXPECT_GT(rigel.b, rigel.r + 10);

  // Night vision: every star pure red once the transition is over.
  MapAppearanceProxy::sharedProxy().setNightVision(true, false);
  view->dispatchColorChange();
  graphics::RGBA8 red = centreOn(kRigel, 5);
  EXPECT_GT(red.r, 100);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.b, 0);
  MapAppearanceProxy::sharedProxy().setNightVision(false, false);
}

TEST(StarsColourRule, CatalogueColourToDrawnColour) {
  struct Case {
    bool nightVision;
    float progress;
    std::array<uint8_t, 3> catalogue, drawn;
  };
  const Case cases[] = {
      // Half way to white; white stays white.
      {false, 0, {0, 0, 0}, {128, 128, 128}},
      {false, 0, {255, 255, 255}, {255, 255, 255}},
      {false, 0, {100, 150, 200}, {178, 202, 227}},
      // Night vision off shows the softened colours whatever the progress left.
      {false, 0.7f, {0, 0, 0}, {128, 128, 128}},
      // Night vision without a running transition, and at its end: pure red.
      {true, 0, {0, 0, 0}, {255, 0, 0}},
      {true, 0, {100, 150, 200}, {255, 0, 0}},
      {true, 1, {255, 255, 255}, {255, 0, 0}},
      // Half way into night vision: a = 127, b = 63.
      {true, 0.5f, {0, 0, 0}, {192, 64, 64}},
      {true, 0.5f, {255, 255, 255}, {255, 127, 127}},
      // An eased progress past its ends must not wrap the bytes.
      {true, 1.2f, {0, 0, 0}, {255, 0, 0}},
      {true, -0.1f, {90, 90, 90}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t catalogue[4] = {c.catalogue[0], c.catalogue[1], c.catalogue[2], 255};
    uint8_t drawn[4] = {0, 0, 0, 77};
    StarsRenderer::drawnColour(catalogue, drawn, StarsRenderer::colourWeights(c.nightVision, c.progress));
    EXPECT_EQ((std::array<uint8_t, 3>{drawn[0], drawn[1], drawn[2]}), c.drawn)
        << "night vision " << c.nightVision << " progress " << c.progress << " from " << int(c.catalogue[0]) << ","
        << int(c.catalogue[1]) << "," << int(c.catalogue[2]);
    EXPECT_EQ(drawn[3], 77) << "the alpha belongs to the projection's tables";
  }
}

TEST(StarsSprite, SoftDiscAboutTheTextureCentre) {
  // Opaque core, transparent corners, symmetric, never brighter further out.
  EXPECT_EQ(StarsRenderer::spriteAlpha(15, 16), 255);
  EXPECT_EQ(StarsRenderer::spriteAlpha(15 + 7, 15), 255);
  EXPECT_EQ(StarsRenderer::spriteAlpha(0, 0), 0);
  EXPECT_EQ(StarsRenderer::spriteAlpha(31, 31), 0);
  // Distances 15.51 and 11.51 texels: between the profile's 24 at 15 and 8 at 16,
  // and between 194 at 11 and 147 at 12.
  EXPECT_NEAR(StarsRenderer::spriteAlpha(31, 15), 24 - 16 * 0.508, 1);
  EXPECT_NEAR(StarsRenderer::spriteAlpha(27, 15), 194 - 47 * 0.511, 1);
  for (int x = 16; x < 31; ++x) {
    EXPECT_GE(StarsRenderer::spriteAlpha(x, 15), StarsRenderer::spriteAlpha(x + 1, 15)) << x;
    EXPECT_EQ(StarsRenderer::spriteAlpha(x, 15), StarsRenderer::spriteAlpha(31 - x, 16)) << x;
  }
}

TEST(ZoneCountTables, LimitPicksItsEntryWithinTheList) {
  const uint16_t table[16] = {0, 2, 2, 5, 9, 9, 9, 12, 12, 12, 12, 12, 12, 12, 12, 40};
  struct Case {
    int limit;
    uint32_t listSize, drawn;
  };
  for (Case c : {Case{0, 40, 0},
                 {-3, 40, 0},
                 {1, 40, 0},
                 {2, 40, 2},
                 {5, 40, 9},
                 {16, 40, 40},
                 {17, 40, 40},
                 {16, 30, 30},
                 {5, 0, 0}})
    EXPECT_EQ(countForLimit(table, c.listSize, c.limit), c.drawn) << "limit " << c.limit << " size " << c.listSize;
  EXPECT_EQ(countForLimit(nullptr, 40, 5), 0u);
}

}  // namespace
}  // namespace velmora::testing
