// The horizon glows on the real sky view (Mesa GL ES 1.1, the real bundle's glow
// textures, the nearby-towns service answering from its cache file): a town's glow
// stands at its azimuth and goes with "Cities"; one very bright town closes the band;
// the twilight band is there with the Sun just below the horizon and not at night;
// town names are written on the horizon; "VisibleOnly" off hides all but the flat
// background; the towns' dictionaries are untrusted.
#include <GLES/gl.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "GridTestSupport.h"
#include "catalogues/SolarSystemCatalog.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/GLContext.h"
#include "services/GeolocationManager.h"
#include "services/VicinityManager.h"
#include "skymap/DynamicText.h"
#include "skymap/LabelPlacement.h"
#include "skymap/LightPollutionRenderer.h"

namespace velmora::testing {
namespace {

struct Town {
  const char* name;
  double distanceKm, azimuthDeg, luminosity;
};

Value townsValue(std::initializer_list<Town> towns) {
  Value::Array list;
  for (const Town& t : towns)
    list.push_back(Value(Value::Dictionary{{"Name", std::string(t.name)},
                                           {"Distance", t.distanceKm},
                                           {"Azimuth", t.azimuthDeg},
                                           {"Luminosity", t.luminosity}}));
  return Value(std::move(list));
}

class LightPollutionRendererTest : public GridViewFixture {
 protected:
  // Files the towns for the present place where the service looks first.
  void cacheTowns(Value cities) {
    std::filesystem::create_directories(Paths::caches());
    GeolocationManager& place = GeolocationManager::sharedManager();
    const float lat = place.presentLocationLatitude(), lon = place.presentLocationLongitude();
    const std::string folder = VicinityManager::sharedManager().vicinityRepositoryPath();
    ASSERT_FALSE(folder.empty());
    Value vicinity(
        Value::Dictionary{{"Latitude", double(lat)}, {"Longitude", double(lon)}, {"Cities", std::move(cities)}});
    ASSERT_TRUE(writePropertyListFile(folder + "/" + VicinityManager::cacheFileName(lat, lon), vicinity).ok());
  }

  // A view with this layer alone, only the sky above the horizon shown, town glows in
  // pure red, twilight in pure blue, town names in pure green.
  LightPollutionRenderer& makeGlowView(bool cities) {
    appearance();  // its first start writes the theme's choice of items into the settings
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.setBool("VisibleOnly", true);
    settings.setBool("Cities", cities);
    makeView(240, 180);
    drawOnly({kLightPollutionRenderer});
    paint(13, 276, 184, 92, 1, 0, 0);
    paint(13, 270, 178, 86, 0, 0, 1);
    paint(13, 267, 175, 83, 0, 1, 0);
    appearance().setImmediateValue(cities ? 1.0f : 0.0f, 13);
    auto* renderer = dynamic_cast<LightPollutionRenderer*>(view->renderer(kLightPollutionRenderer));
    EXPECT_NE(renderer, nullptr);
    return *renderer;
  }

  // The pixel 2 degrees above the horizon at an azimuth, the view looking there at 40
  // degrees of field (too narrow for the flat background).
  graphics::RGBA8 lowSky(float azimuthDeg) {
    look(10, azimuthDeg, 40);
    const auto at = pixelOfAltAz(2, azimuthDeg);
    EXPECT_TRUE(inside(at));
    return frame().pixel(at.first, at.second);
  }

  // Moves the map time (seconds since 2001) and recomputes the Sun.
  double setMapTime(Date date) {
    clock->setNow(date);
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    const double* alt = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer().altOfBody(0);
    return alt ? alt[0] / kDeg : NAN;
  }
};

bool reddish(graphics::RGBA8 p) { return p.r > 25 && p.g < 5 && p.b < 5; }
bool bluish(graphics::RGBA8 p) { return p.b > 25 && p.r < 5 && p.g < 5; }

TEST_F(LightPollutionRendererTest, TownGlowStandsAtItsAzimuthAndGoesWithCities) {
  ASSERT_LT(setMapTime(kSkyviewTestDate), -18);  // night: no twilight band
  cacheTowns(townsValue({{"Melun", 25, 120, 20000}}));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_TRUE(renderer.hasVicinity());
  ASSERT_EQ(renderer.nbCities(), 1);
  EXPECT_TRUE(reddish(lowSky(120)));
  EXPECT_FALSE(isLit(lowSky(300)));
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);

  SettingsManager::sharedManager().setBool("Cities", false);
  advance(0.6);
  EXPECT_EQ(*appearance().valueForIndex(13), 0.0f);
  // At the fixture's time the Sun is far below the horizon: no twilight band either.
  EXPECT_FALSE(isLit(lowSky(120)));
  SettingsManager::sharedManager().setBool("Cities", true);
  advance(0.6);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(13), appearance().themeValueForIndex(13));
  EXPECT_GT(lowSky(120).r, 10);
}

TEST_F(LightPollutionRendererTest, GlowSizeFollowsLuminosityAndOneBrightTownClosesTheBand) {
  struct Case {
    float luminosity;
    LightPollutionRenderer::Glow mesh;
    float height;
  } cases[] = {{40001, LightPollutionRenderer::Glow::Large, 1},      {9000.5f, LightPollutionRenderer::Glow::Large, 1},
               {9000, LightPollutionRenderer::Glow::Medium, 1},      {5000, LightPollutionRenderer::Glow::Small, 0.6f},
               {1000.5f, LightPollutionRenderer::Glow::Small, 0.6f}, {1000, LightPollutionRenderer::Glow::None, 0},
               {NAN, LightPollutionRenderer::Glow::None, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.luminosity);
    const auto shape = LightPollutionRenderer::glowForLuminosity(c.luminosity);
    EXPECT_EQ(shape.mesh, c.mesh);
    EXPECT_EQ(shape.heightScale, c.height);
  }
  EXPECT_EQ(LightPollutionRenderer::mesh(LightPollutionRenderer::Glow::Small).indices.size(), 24u);
  EXPECT_EQ(LightPollutionRenderer::mesh(LightPollutionRenderer::Glow::Medium).indices.size(), 48u);
  EXPECT_EQ(LightPollutionRenderer::mesh(LightPollutionRenderer::Glow::Large).indices.size(), 90u);

  // A faint town to the north and one very bright to the east: the closed band
  // replaces the glows, lighting every azimuth.
  cacheTowns(townsValue({{"Étampes", 8, 0, 800}, {"Paris", 30, 90, 60000}}));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_EQ(renderer.nbCities(), 2);
  EXPECT_TRUE(renderer.useFullTwilight());
  for (float az : {0.0f, 90.0f, 180.0f, 270.0f}) EXPECT_TRUE(reddish(lowSky(az))) << az;
}

TEST_F(LightPollutionRendererTest, TwilightBandWithTheSunJustBelowTheHorizonOnly) {
  const double dusk = setMapTime(kSkyviewTestDate - 8400);  // 19:10 on the place's clock
  ASSERT_LT(dusk, -1);
  ASSERT_GT(dusk, -6);
  cacheTowns(townsValue({}));
  LightPollutionRenderer& renderer = makeGlowView(false);
  view->refreshAfterTimeChange();
  for (float az : {45.0f, 225.0f}) EXPECT_TRUE(bluish(lowSky(az))) << az;
  // Town glows at full strength leave no room for the band.
  appearance().setImmediateValue(1, 13);
  EXPECT_FALSE(isLit(lowSky(45)));
  appearance().setImmediateValue(0, 13);

  SettingsManager::sharedManager().setBool("VisibleOnly", false);
  EXPECT_FALSE(renderer.visibleOnly());
  EXPECT_FALSE(isLit(lowSky(45)));
  SettingsManager::sharedManager().setBool("VisibleOnly", true);

  const double night = setMapTime(kSkyviewTestDate);  // 21:30 on the place's clock
  ASSERT_LT(night, -18);
  view->refreshAfterTimeChange();
  EXPECT_FALSE(isLit(lowSky(45)));

  struct Case {
    double sunDeg;
    float factor;
  } cases[] = {{10, 1}, {-6, 1}, {-12, 0.5f}, {-18, 0}, {-40, 0}, {NAN, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(LightPollutionRenderer::twilightSunFactor(c.sunDeg * kDeg), c.factor, 1e-5) << c.sunDeg;
}

TEST_F(LightPollutionRendererTest, TownNamesAreWrittenOnTheHorizonInTheirUnits) {
  struct Case {
    float km;
    bool metric;
    const char* text;
  } cases[] = {{0.4f, false, "Rambouillet - 400m"}, {10, false, "Rambouillet - 6 miles"},
               {10, true, "Rambouillet - 10Km"},    {0.4f, true, "Rambouillet - 400m"},
               {NAN, true, "Rambouillet"},          {-3, true, "Rambouillet"}};
  for (const Case& c : cases) EXPECT_EQ(LightPollutionRenderer::cityLabelText("Rambouillet", c.km, c.metric), c.text);

  cacheTowns(townsValue({{"Dourdan", 12, 200, 3000}}));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_EQ(renderer.nbCities(), 1);
  EXPECT_EQ(renderer.cityLabelString(0), renderer.useMetric() ? "Dourdan - 12Km" : "Dourdan - 7 miles");
  look(10, 200, 40);
  // The name lies along the horizon, 30 points on from the town's horizon point
  // towards larger azimuths (to the right when facing south), turned with the horizon.
  const auto horizon = pixelOfAltAz(0, 200);
  const auto& at = renderer.cityLabel(0).insertionPoint();
  const auto label = pixelOf(at);
  EXPECT_NEAR(std::hypot(label.first - horizon.first, label.second - horizon.second), 30, 1.5);
  EXPECT_GT(label.first, horizon.first + 25);
  EXPECT_NEAR(renderer.cityLabel(0).angle(), 0, 15);
  EXPECT_TRUE(near(frame(), label, 12, isGreen));

  SettingsManager::sharedManager().setBool("VisibleOnly", false);
  EXPECT_FALSE(near(frame(), label, 12, isGreen));
  SettingsManager::sharedManager().setBool("VisibleOnly", true);
  EXPECT_TRUE(near(frame(), label, 12, isGreen));

  // A new place far away: the old place's names go at once, before any answer.
  GeolocationManager::sharedManager().updatePresentLocationFromMap(-33.9f, 18.4f);
  EXPECT_FALSE(renderer.hasVicinity());
  EXPECT_FALSE(near(frame(), label, 12, isGreen));
}

// Two towns ten degrees apart on the horizon: their names, written along it, would cover
// each other. The brighter town's keeps its place; the other's goes a line farther from
// the horizon, or is left out, and never covers it.
TEST_F(LightPollutionRendererTest, TownNamesCoverNoneOfEachOtherTheBrighterKeepsItsPlace) {
  cacheTowns(townsValue({{"Chartres", 80.5, 240, 6000}, {"Versailles", 17.7, 250, 9000}}));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_EQ(renderer.nbCities(), 2);
  // Fields at which Versailles's name at its own place stands whole in this small view:
  // wider, the horizon stands by the bottom edge and the name under it crosses the edge,
  // where it is left out (TownNamesAreWholeInTheViewOrLeftOut).
  for (float fov : {60.0f, 50.0f}) {
    SCOPED_TRACE(fov);
    // Looking a little right of Versailles: its name, written on from its horizon point
    // toward larger azimuths, stands whole in the view.
    look(10, 262, fov);
    DynamicText& chartres = renderer.cityLabel(0);
    DynamicText& versailles = renderer.cityLabel(1);
    ASSERT_TRUE(versailles.isShown());
    EXPECT_FALSE(versailles.leftOut());
    const auto horizon = pixelOfAltAz(0, 250);
    const auto at = pixelOf(versailles.insertionPoint());
    EXPECT_NEAR(std::hypot(at.first - horizon.first, at.second - horizon.second), 30, 1.5);
    if (chartres.leftOut()) continue;
    std::vector<LabelPlacement::Box> a, b;
    chartres.footprint(a);
    versailles.footprint(b);
    ASSERT_FALSE(a.empty() || b.empty());
    for (const auto& x : a)
      for (const auto& y : b) EXPECT_FALSE(x.meets(y));
  }
}

// A town's name is whole in the view or left out: with the horizon by the view's bottom
// edge, the names, and the line farther down a name goes to when its place is taken, ran
// past it. The view turned step by step so that the name crosses each edge in turn.
TEST_F(LightPollutionRendererTest, TownNamesAreWholeInTheViewOrLeftOut) {
  cacheTowns(townsValue({{"Dourdan", 12, 200, 3000}, {"Arpajon", 9, 203, 2500}}));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_EQ(renderer.nbCities(), 2);
  struct Sweep {
    const char* what;
    float alt0, alt1, az0, az1;  // degrees: the look's altitude and azimuth, from the first to the last
    float fov = 40;              // degrees
  } sweeps[] = {
      {"the horizon down past the bottom edge", 0, 25, 200, 200},
      {"the names right past the right edge", 8, 8, 200, 170},
      {"the names left past the left edge", 8, 8, 200, 230},
      {"the horizon up past the top edge, the view upside down", -25, 0, 200, 200},
      {"a wide field, the horizon kept by the bottom edge, turning", 10, 10, 180, 280, 90},
  };
  constexpr int kSteps = 60;
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
  for (const Sweep& sweep : sweeps) {
    int written = 0;
    for (int k = 0; k <= kSteps; ++k) {
      const float alt = sweep.alt0 + (sweep.alt1 - sweep.alt0) * float(k) / kSteps,
                  az = sweep.az0 + (sweep.az1 - sweep.az0) * float(k) / kSteps;
      look(alt, az, sweep.fov);
      for (int i = 0; i < renderer.nbCities(); ++i) {
        const DynamicText& label = renderer.cityLabel(i);
        if (!label.isShown() || label.leftOut()) continue;
        std::vector<LabelPlacement::Box> boxes;
        label.footprint(boxes);
        ++written;
        for (const LabelPlacement::Box& b : boxes)
          EXPECT_TRUE(b.x0 >= -hw && b.x1 <= hw && b.y0 >= -hh && b.y1 <= hh)
              << sweep.what << ", looking at " << alt << ", " << az << ": \"" << renderer.cityLabelString(i)
              << "\" reaches from (" << b.x0 << ", " << b.y1 << ") to (" << b.x1 << ", " << b.y0 << ")";
      }
    }
    EXPECT_GT(written, 0) << sweep.what << ": no name written";
  }
}

TEST_F(LightPollutionRendererTest, UntrustedTownListsAndLostVicinities) {
  Value::Array towns = townsValue({{"Chartres", 40, 250, 6000}}).array();
  towns.push_back(Value("not a town"));
  towns.push_back(Value(Value::Dictionary{{"Name", std::string("Nowhere")}, {"Azimuth", std::string("east")}}));
  towns.push_back(Value(Value::Dictionary{{"Name", 42}, {"Azimuth", 10.0}, {"Luminosity", std::string("bright")}}));
  cacheTowns(Value(std::move(towns)));
  LightPollutionRenderer& renderer = makeGlowView(true);
  ASSERT_EQ(renderer.nbCities(), 2);
  EXPECT_EQ(renderer.cityAzimuth(0), 250);
  EXPECT_EQ(renderer.cityAzimuth(1), 10);
  EXPECT_EQ(renderer.cityLuminosity(1), 0);
  EXPECT_TRUE(reddish(lowSky(250)));

  // A vicinity whose "Cities" is not a list has no towns; a lost vicinity draws nothing.
  Value odd(Value::Dictionary{{"Latitude", 48.52}, {"Longitude", 2.2}, {"Cities", std::string("none")}});
  renderer.vicinityHasChanged(&odd);
  EXPECT_EQ(renderer.nbCities(), 0);
  EXPECT_FALSE(isLit(lowSky(250)));
  renderer.vicinityHasChanged(nullptr);
  EXPECT_FALSE(renderer.hasVicinity());
  EXPECT_FALSE(renderer.canBeRendered());
  EXPECT_FALSE(isLit(lowSky(250)));
}

TEST_F(LightPollutionRendererTest, FlatBackgroundShowsOnWideFieldsWhateverVisibleOnly) {
  cacheTowns(townsValue({}));
  makeGlowView(false);
  SettingsManager::sharedManager().setBool("VisibleOnly", false);
  graphics::Image& wide = look(40, 180, 90);
  graphics::RGBA8 centre = wide.pixel(120, 90);
  // 0.2 x the field factor (0.8 at 90 degrees on a tablet) of full blue.
  EXPECT_NEAR(centre.b, 0.16 * 255, 3);
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(litPixels(look(40, 180, 45)), 0);
}

TEST_F(LightPollutionRendererTest, FlatBackgroundFillsTheViewOnlyWhenItsDiscHoldsIt) {
  cacheTowns(townsValue({}));
  makeGlowView(false);
  // The 240 x 180 view's corners lie 150 points from its centre; the disc's radius is
  // 90 pi / field. At 100 degrees (162 points) it holds the whole view, at 120 degrees
  // (135 points) the corners are outside it.
  graphics::Image& held = look(40, 180, 100);
  const graphics::RGBA8 centre = held.pixel(120, 90);
  EXPECT_GT(centre.b, 8);
  for (auto [x, y] : {std::pair{0, 0}, {239, 0}, {0, 179}, {239, 179}, {120, 0}, {0, 90}}) {
    EXPECT_EQ(held.pixel(x, y).b, centre.b) << x << "," << y;
    EXPECT_EQ(held.pixel(x, y).r, 0) << x << "," << y;
  }
  graphics::Image& corners = look(40, 180, 120);
  EXPECT_GT(corners.pixel(120, 90).b, 8);
  EXPECT_GT(corners.pixel(120, 0).b, 8);  // 90 points up: inside the disc
  for (auto [x, y] : {std::pair{0, 0}, {239, 0}, {0, 179}, {239, 179}})
    EXPECT_EQ(corners.pixel(x, y).b, 0) << x << "," << y;

  struct Case {
    float radius, halfWidth, halfHeight;
    bool covers;
  } cases[] = {{987, 512, 384, true}, {640, 512, 384, false}, {645, 512, 384, true},    {162, 120, 90, true},
               {135, 120, 90, false}, {NAN, 120, 90, false},  {INFINITY, 120, 90, true}};
  for (const Case& c : cases)
    EXPECT_EQ(LightPollutionRenderer::flatBackgroundCoversView(c.radius, c.halfWidth, c.halfHeight), c.covers)
        << c.radius;
}

// The frame is cleared to the flat background's colour only because the bytes are
// those the rasteriser leaves when it blends that colour over black: checked against a
// real blend over a spread of colours and alphas.
TEST(LightPollutionClearColorTest, BlendedOverBlackGivesTheRasterisersBytes) {
  auto context = graphics::GLContext::create();
  ASSERT_TRUE(context && context->makeCurrent());
  auto target = graphics::GLFramebuffer::create(2, 2, false);
  ASSERT_TRUE(target);
  target->bind();
  glViewport(0, 0, 2, 2);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glVertexPointer(2, GL_FLOAT, 0, quad);
  for (float alpha = 0.0f; alpha <= 1.0f; alpha += 0.0371f)
    for (float v = 0.0f; v <= 1.0f; v += 0.0173f) {
      const float rgb[3] = {v, 1 - v, 0.5f * v + 0.13f};
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glColor4f(rgb[0], rgb[1], rgb[2], alpha);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      std::uint8_t drawn[4] = {};
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn);
      const auto expected = LightPollutionRenderer::blendedOverBlack(rgb, alpha);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(int(drawn[c]), int(expected[size_t(c)])) << v << " " << alpha << " " << c;
      if (::testing::Test::HasFailure()) break;  // one wrong byte tells enough
    }
  graphics::GLContext::setCurrent(nullptr);
}

}  // namespace
}  // namespace velmora::testing
