// The reference lines of the sky map drawn by the real sky view on Mesa: where the
// lines fall, their switches and fades, their zoom curve and night vision.
#include <GLES/gl.h>

#include "skymap/AnimatedValue.h"
#include "skymap/CentralCrossRenderer.h"
#include "skymap/EclipticRenderer.h"
#include "skymap/EquatorsRenderer.h"
#include "skymap/GridTestSupport.h"
#include "skymap/MeridianCircleRenderer.h"
#include "skymap/PolarGridRenderer.h"
#include "skymap/ZenithCircleRenderer.h"

namespace velmora::testing {
namespace {

// Adds nothing to its base. The tests choose the settings first, then build the view, then write
// slots of the appearance store and read pixels back. The bare numbers passed to the store are its
// slots, an opacity and three colour components for each line; the table in the switching test
// pairs them with the settings keys.
class GridRenderersTest : public GridViewFixture {};

TEST_F(GridRenderersTest, GridLinesPassThroughTheCoordinatesTheyStandFor) {
  chooseLines({"AzimutalGrid", "EquatorialGrid"});
  makeReferenceView(320, 240);
  // Alt-azimuthal grid green, equatorial grid red, each drawn alone.
  paint(44, 314, 222, 130, 0, 1, 0);
  paint(7, 261, 169, 77, 1, 0, 0);
  // paint has just set this opacity to 1. It goes back to 0 so that the first frame holds the
  // green grid alone, while the red colour stays stored for the second frame.
  appearance().setImmediateValue(0, 7);
  graphics::Image& altaz = look(35, 200, 90);

  // The azimuths keep clear of the meridian at 210, so a green pixel here has to come from a
  // parallel. near accepts a match in the 3 x 3 block around the computed pixel, which absorbs
  // rounding.
  for (auto [alt, az] : {std::pair{40.f, 200.f}, {20.f, 215.f}, {60.f, 185.f}}) {  // on parallels
    auto p = pixelOfAltAz(alt, az);
    ASSERT_TRUE(inside(p));
    EXPECT_TRUE(near(altaz, p, 1, isGreen)) << "altitude " << alt << " at azimuth " << az;
  }
  // Altitudes 10, 30 and 50 fall between the parallels just tested at 20, 40 and 60, so green at
  // these points can only be the meridian.
  for (float alt : {10.f, 30.f, 50.f}) {  // on the meridian of azimuth 210
    auto p = pixelOfAltAz(alt, 210);
    ASSERT_TRUE(inside(p));
    EXPECT_TRUE(near(altaz, p, 1, isGreen)) << "azimuth 210 at altitude " << alt;
  }
  // Between the lines there is nothing.
  for (auto [alt, az] : {std::pair{30.f, 195.f}, {50.f, 225.f}}) {
    auto p = pixelOfAltAz(alt, az);
    EXPECT_FALSE(near(altaz, p, 1, isLit)) << alt << "," << az;
  }

  // The eye view and the painted colours are unchanged, so swapping the two opacities is enough to
  // show the red grid alone.
  appearance().setImmediateValue(0, 44);
  appearance().setImmediateValue(1, 7);
  graphics::Image& eq = frame();
  // The 6 h meridian and the +20 deg parallel, wherever they cross the view.
  int onLine = 0;
  for (float de = -80; de <= 80; de += 2) {
    // onScreen wants the direction in front of the observer and at least 4 pixels inside the edge,
    // so the one-pixel search around it never leaves the image.
    if (!onScreen(90, de)) continue;
    ++onLine;
    EXPECT_TRUE(near(eq, pixelOfRaDec(90, de), 1, isRed)) << "6 h at declination " << de;
  }
  for (float ra = 0; ra < 360; ra += 3) {
    if (!onScreen(ra, 20)) continue;
    ++onLine;
    EXPECT_TRUE(near(eq, pixelOfRaDec(ra, 20), 1, isRed)) << "declination 20 at " << ra;
  }
  // Inside a cell of the grid there is nothing.
  for (float ra : {105.f, 135.f, 165.f, 195.f, 225.f}) {
    if (!onScreen(ra, 30)) continue;
    ++onLine;
    EXPECT_FALSE(near(eq, pixelOfRaDec(ra, 30), 1, isLit)) << "inside a cell at " << ra;
  }
  // Guards against loops that skip all their points and so check nothing. The cell loop adds at
  // most 5 to the count, so a total above 10 means at least 6 points were tested on the lines
  // themselves.
  EXPECT_GT(onLine, 10) << "the equatorial lines should cross the view";
}

// One row of the switching test. The four integers are store slots in the order paint takes them,
// not colour values.
struct SwitchCase {
  const char* key;
  int alpha, red, green, blue;
  float alt, az, fov;  // where the element shows (degrees)
};

TEST_F(GridRenderersTest, EachLineShowsWithItsSettingAndDisappearsWhenSwitchedOff) {
  const SwitchCase cases[] = {
      {"AzimutalGrid", 44, 314, 222, 130, 45, 180, 120},      {"EquatorialGrid", 7, 261, 169, 77, 45, 180, 120},
      {"GalacticGrid", 40, 309, 217, 125, 45, 180, 120},      {"AzimutalEquator", 9, 264, 172, 80, 10, 180, 90},
      {"EquatorialEquator", 36, 303, 211, 119, 30, 180, 120}, {"GalacticEquator", 37, 304, 212, 120, 90, 0, 180},
      {"MeridianCircle", 5, 253, 161, 69, 45, 180, 90},       {"Ecliptic", 0, 239, 147, 55, 90, 0, 180},
      {"ZenithCircle", 41, 311, 219, 127, 85, 180, 60},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.key);
    chooseLines({c.key});
    makeReferenceView(240, 180);
    // The store keeps its values from one row to the next, so all line opacities are cleared
    // before paint lights the one under test. This has to come after the view is made and before
    // paint, which it would otherwise undo.
    darkenAllLines();
    paint(c.alpha, c.red, c.green, c.blue, 1, 1, 1);
    // Besides counting pixels, this draws the view's first frame. A switch made before that frame
    // takes effect at once, so without it the steps below would not go through a fade.
    graphics::Image& on = look(c.alt, c.az, c.fov);
    EXPECT_GT(litPixels(on), 20);

    SettingsManager::sharedManager().setBool(c.key, false);
    advance(0.6);
    EXPECT_EQ(*appearance().valueForIndex(c.alpha), 0.0f);
    EXPECT_EQ(litPixels(frame()), 0);
    // Switched on again it fades back to the theme's opacity.
    SettingsManager::sharedManager().setBool(c.key, true);
    advance(0.6);
    // paint had left this slot at 1, so reading the theme value shows that the fade in has its own
    // target and does not return to the last value written.
    EXPECT_FLOAT_EQ(*appearance().valueForIndex(c.alpha), appearance().themeValueForIndex(c.alpha));
    view.reset();
  }
}

TEST_F(GridRenderersTest, CentralCrossFollowsTheHorizonLine) {
  chooseLines({"AzimutalEquator"});
  makeReferenceView(200, 160);
  // These are the colour slots of the alt-azimuthal grid, set to white here so that the thin arms
  // stand out from the black sky.
  appearance().setImmediateValue(1, 314);
  appearance().setImmediateValue(1, 222);
  appearance().setImmediateValue(1, 130);
  appearance().setImmediateValue(0, 9);  // the horizon line itself stays dark
  auto* cross = dynamic_cast<CentralCrossRenderer*>(view->renderer(kCentralCrossRenderer));
  ASSERT_NE(cross, nullptr);
  // Cardinals is off, so chooseLines wrote 0 to slot 53; the cross nevertheless starts at that
  // slot's theme value, since the key it follows is AzimutalEquator.
  EXPECT_FLOAT_EQ(cross->fade().alpha(), appearance().themeValueForIndex(53));

  graphics::Image& on = look(45, 180, 60);
  // Arms 5 points long through the centre (a line on a pixel edge lights either side).
  EXPECT_TRUE(near(on, {100 + 3, 80}, 1, isLit));
  EXPECT_TRUE(near(on, {100, 80 - 3}, 1, isLit));
  EXPECT_TRUE(near(on, {100 - 3, 80}, 1, isLit));
  // The centre is pixel (100, 80). This search covers x 103 to 105 and y 83 to 85, off both arms;
  // the next covers x 108 to 110, beyond the 5 point arm. Both stay dark only if the cross is thin
  // and short.
  EXPECT_FALSE(near(on, {100 + 4, 80 + 4}, 1, isLit));
  EXPECT_FALSE(near(on, {100 + 9, 80}, 1, isLit));

  SettingsManager::sharedManager().setBool("AzimutalEquator", false);
  advance(0.6);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(GridRenderersTest, FadeStartsFromTheValueReachedAndEndsAtTheThemeValue) {
  chooseLines({});
  makeReferenceView(120, 90);
  auto* grids = dynamic_cast<PolarGridRenderer*>(view->renderer(kPolarGridRenderer));
  ASSERT_NE(grids, nullptr);
  float theme = appearance().themeValueForIndex(7);
  ASSERT_GT(theme, 0);
  EXPECT_EQ(*appearance().valueForIndex(7), 0.0f);
  // The view on the screen: its lines fade.
  view->drawView();
  ASSERT_EQ(view->frameCount(), 1u);

  SettingsManager::sharedManager().setBool("EquatorialGrid", true);
  advance(0.25);
  // A quarter of a second is part of the way through the fade, so the value must lie strictly
  // between 0 and the theme's opacity. It is the starting point the reversed fade is measured
  // against.
  float reached = *appearance().valueForIndex(7);
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, theme);
  SettingsManager::sharedManager().setBool("EquatorialGrid", false);
  advance(0.05);
  float first = *appearance().valueForIndex(7);
  EXPECT_LT(first, reached);
  // The two bounds work together: a fade out restarting near the full theme value would exceed the
  // value reached, and a drop straight to 0 would fall below 0.8 of it.
  EXPECT_GT(first, reached * 0.8f) << "the fade out starts where the fade in stopped";
  advance(0.5);
  EXPECT_EQ(*appearance().valueForIndex(7), 0.0f);

  SettingsManager::sharedManager().setBool("EquatorialGrid", true);
  advance(0.56);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(7), theme);
  EXPECT_FALSE(grids->equatorialFade().animatedValue().animationInProgress());
}

// A line switched before the view's first frame had nothing on the screen to fade from:
// that frame shows it as it ends up, and no step of a fade asks the view for frames after
// it (a start turned to a point drew a dozen frames before its screenshot so). Once the
// view has shown a frame, the same switch fades.
TEST_F(GridRenderersTest, ALineSwitchedBeforeTheFirstFrameStandsAtOnceAndFadesAfterIt) {
  chooseLines({"GalacticGrid"});
  makeReferenceView(120, 90);
  auto* grids = dynamic_cast<PolarGridRenderer*>(view->renderer(kPolarGridRenderer));
  ASSERT_NE(grids, nullptr);
  const float equatorial = appearance().themeValueForIndex(7), galactic = appearance().themeValueForIndex(40);
  ASSERT_GT(equatorial, 0);
  ASSERT_GT(galactic, 0);
  ASSERT_EQ(view->frameCount(), 0u);

  // One line goes on and the other off, covering both directions. The clock is not advanced before
  // the values are read, so only an immediate write can pass.
  SettingsManager::sharedManager().setBool("EquatorialGrid", true);
  SettingsManager::sharedManager().setBool("GalacticGrid", false);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(7), equatorial) << "switched on before the first frame";
  EXPECT_EQ(*appearance().valueForIndex(40), 0.0f) << "switched off before the first frame";
  EXPECT_FALSE(grids->equatorialFade().animatedValue().animationInProgress());
  EXPECT_FALSE(grids->galacticFade().animatedValue().animationInProgress());
  view->drawView();
  advance(0.6);
  // The one frame is the explicit drawView above; a fade still running during the 0.6 s would have
  // raised the count.
  EXPECT_EQ(view->frameCount(), 1u) << "frames asked by a fade that had nothing to fade from";

  SettingsManager::sharedManager().setBool("EquatorialGrid", false);
  advance(0.25);
  const float halfWay = *appearance().valueForIndex(7);
  EXPECT_GT(halfWay, 0.0f);
  EXPECT_LT(halfWay, equatorial) << "a line on the screen fades out";
  EXPECT_GT(view->frameCount(), 1u) << "its fade draws the view";
  advance(0.5);
  EXPECT_EQ(*appearance().valueForIndex(7), 0.0f);
}

TEST_F(GridRenderersTest, EquatorsStartFromZeroSoTheirFirstSwitchOffIsImmediate) {
  chooseLines({"EquatorialEquator"});
  makeReferenceView(120, 90);
  auto* equators = dynamic_cast<EquatorsRenderer*>(view->renderer(kEquatorsRenderer));
  ASSERT_NE(equators, nullptr);
  EXPECT_GT(*appearance().valueForIndex(36), 0) << "shown from the theme at start";
  // The slot and the fade hold separate values: slot 36 already carries a visible opacity while
  // the fade's own animated value is still 0.
  EXPECT_EQ(equators->equatorialFade().animatedValue().value(), 0.0f);
  SettingsManager::sharedManager().setBool("EquatorialEquator", false);
  advance(0.05);
  EXPECT_EQ(*appearance().valueForIndex(36), 0.0f);
}

TEST_F(GridRenderersTest, LinesFadeAwayOnNarrowViews) {
  chooseLines({"AzimutalGrid", "EquatorialEquator", "MeridianCircle", "Ecliptic", "ZenithCircle"});
  makeReferenceView(120, 90);
  std::vector<GridLineFade*> fades = {
      &dynamic_cast<PolarGridRenderer*>(view->renderer(kPolarGridRenderer))->azimuthalFade(),
      &dynamic_cast<EquatorsRenderer*>(view->renderer(kEquatorsRenderer))->equatorialFade(),
      &dynamic_cast<MeridianCircleRenderer*>(view->renderer(kMeridianCircleRenderer))->fade(),
      &dynamic_cast<EclipticRenderer*>(view->renderer(kEclipticRenderer))->fade(),
      &dynamic_cast<ZenithCircleRenderer*>(view->renderer(kZenithCircleRenderer))->fade(),
  };
  // Field in degrees and the expected zoom factor. At 12 degrees, for example, a slot of 0.6 must
  // give a drawn alpha of 0.3; from 4 degrees down it is 0 whatever the slot holds.
  const std::pair<float, float> zooms[] = {{30, 1}, {12, 0.5f}, {4, 0}, {2, 0}};
  for (auto [fov, factor] : zooms) {
    FOVComputer::sharedComputer().computeForFov(fov * float(kDeg));
    for (GridLineFade* f : fades) EXPECT_NEAR(f->alpha(), *f->alphaSlot() * factor, 1e-4) << "field " << fov;
  }
  // Nothing at all reaches the screen at 4 degrees, even with every line lit.
  projection().setFov(4 * float(kDeg));
  // These are the opacity slots of the five lines chosen above. At full opacity, only the zoom
  // factor can keep the frame dark.
  for (int slot : {44, 36, 5, 0, 41}) appearance().setImmediateValue(1, slot);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(GridRenderersTest, NightVisionMakesTheLinesRed) {
  chooseLines({"AzimutalGrid", "EquatorialGrid", "GalacticGrid", "AzimutalEquator", "MeridianCircle", "Ecliptic",
               "ZenithCircle"});
  makeReferenceView(200, 150);
  graphics::Image& day = look(60, 180, 150);
  int coloured = 0;
  for (int y = 0; y < day.pixelHeight(); ++y)
    for (int x = 0; x < day.pixelWidth(); ++x)
      if (day.pixel(x, y).g > 8 || day.pixel(x, y).b > 8) ++coloured;
  // Without green or blue in the daytime frame, the night check below would pass even if night
  // vision changed nothing.
  ASSERT_GT(coloured, 50) << "the reference theme's lines are not red by day";

  appearance().setNightVision(true, false);
  graphics::Image& night = frame();
  int red = 0;
  for (int y = 0; y < night.pixelHeight(); ++y)
    for (int x = 0; x < night.pixelWidth(); ++x) {
      graphics::RGBA8 p = night.pixel(x, y);
      EXPECT_LE(std::max(p.g, p.b), 1) << x << "," << y;
      if (p.r > 8) ++red;
      if (p.g > 1 || p.b > 1) return;  // one report is enough
    }
  // A wholly black frame would satisfy the green and blue limit, so the lines must also still be
  // visible in red.
  EXPECT_GT(red, 50);
}

TEST_F(GridRenderersTest, EachDrawLeavesTheCommonState) {
  chooseLines({"Ecliptic", "AzimutalGrid", "ZenithCircle"});
  makeReferenceView(120, 90);
  look(60, 0, 150);
  // Each variable starts at the opposite of the value expected, so a query that writes nothing
  // fails the test instead of passing it.
  GLboolean texturing = GL_TRUE, coordinates = GL_TRUE, blending = GL_FALSE;
  glGetBooleanv(GL_TEXTURE_2D, &texturing);
  glGetBooleanv(GL_TEXTURE_COORD_ARRAY, &coordinates);
  glGetBooleanv(GL_BLEND, &blending);
  EXPECT_EQ(texturing, GL_FALSE);
  EXPECT_EQ(coordinates, GL_FALSE);
  EXPECT_EQ(blending, GL_TRUE);
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_BLEND);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // OpenGL counts the base matrix, so a depth of 1 means that each modelview push made while
  // drawing was matched by a pop.
  EXPECT_EQ(depth, 1);
}

}  // namespace
}  // namespace velmora::testing
