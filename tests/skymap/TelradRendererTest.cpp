// The Telrad rings drawn by the real sky view on Mesa: their size and gaps, the switch,
// the zoom curve and the fades.
#include <GLES/gl.h>

#include <cmath>

#include "skymap/GridTestSupport.h"
#include "skymap/TelradRenderer.h"

namespace velmora::testing {
namespace {

class TelradRendererTest : public GridViewFixture {
 protected:
  // The switch and slot 27 are both set before the view is made, so the layer starts settled, at
  // the theme's value or at zero, and no test has to wait out a first fade.
  TelradRenderer& makeTelradView(bool on) {
    chooseLines({});
    SettingsManager::sharedManager().setBool("Telrad", on);
    appearance().setImmediateValue(on ? appearance().themeValueForIndex(27) : 0.0f, 27);
    makeView(200, 160);
    // The tests count lit pixels over the whole frame and expect exactly zero when the rings are
    // off, so no other layer may draw.
    drawOnly({kTelradRenderer});
    auto* telrad = dynamic_cast<TelradRenderer*>(view->renderer(kTelradRenderer));
    EXPECT_NE(telrad, nullptr);
    return *telrad;
  }
  // The brightest red within 2 pixels of a point.
  static int redNear(graphics::Image& image, double x, double y) {
    // The 5 x 5 window absorbs rounding and the truncation to int; a gap passes only if the whole
    // window is dark.
    int best = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) best = std::max(best, int(image.pixel(int(x) + dx, int(y) + dy).r));
    return best;
  }
};

TEST_F(TelradRendererTest, AtEightDegreesTheOuterRingSpansHalfTheSmallerSideWithGapsOnTheAxes) {
  makeTelradView(true);
  graphics::Image& shot = look(45, 180, 8);
  const double cx = 100, cy = 80, r = 80;  // half of 160
  // The cosine of 45 degrees puts the samples on the diagonals, away from the gaps on the axes.
  // The rings have radii of 80, 48 and 20 pixels.
  const double d = std::sqrt(0.5);
  EXPECT_GT(redNear(shot, cx + r * d, cy - r * d), 60) << "outer ring off the axes";
  EXPECT_GT(redNear(shot, cx - 0.6 * r * d, cy + 0.6 * r * d), 60) << "middle ring";
  EXPECT_GT(redNear(shot, cx + 0.25 * r, cy), 60) << "the inner ring is whole, axes included";
  EXPECT_LT(redNear(shot, cx, cy - r + 1), 20) << "gap of the outer ring on the vertical axis";
  EXPECT_LT(redNear(shot, cx - 0.6 * r, cy), 20) << "gap of the middle ring on the horizontal axis";
  // 0.8 of r is 64 pixels, 16 from both the middle and the outer ring, well beyond the window.
  EXPECT_LT(redNear(shot, cx + 0.8 * r * d, cy - 0.8 * r * d), 20) << "between the rings";
  // The theme's colour: red over green and blue.
  graphics::RGBA8 p = shot.pixel(int(cx + 0.25 * r), int(cy));
  EXPECT_GT(p.r, p.g);
}

TEST_F(TelradRendererTest, NarrowFieldsFadeTheRingsAndOffDrawsNothing) {
  TelradRenderer& telrad = makeTelradView(true);
  const float theme = appearance().themeValueForIndex(27);
  struct Case {
    float fov, factor;
  };
  // The factor climbs from 0 at 6 degrees to 1 at 8, so 7 gives (7 - 6) / (8 - 6) = 0.5.
  for (Case c : {Case{12, 1}, Case{8, 1}, Case{7, 0.5f}, Case{6, 0}, Case{3, 0}}) {
    graphics::Image& shot = look(45, 180, c.fov);
    EXPECT_NEAR(telrad.alpha(), theme * c.factor, 1e-3) << c.fov;
    if (c.factor == 0)
      EXPECT_EQ(litPixels(shot), 0) << c.fov;
    else
      EXPECT_GT(litPixels(shot), 0) << c.fov;
  }

  SettingsManager::sharedManager().setBool("Telrad", false);
  advance(0.25);
  // The loop ended at 3 degrees, where the zoom factor alone makes alpha zero; at 10 the factor is
  // 1 and alpha shows just the fade.
  look(45, 180, 10);
  const float reached = telrad.alpha();
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, theme);
  // Turned on again mid-fade: back up from the value reached, to the theme's in 0.5 s.
  SettingsManager::sharedManager().setBool("Telrad", true);
  advance(0.05);
  // A fade restarted from zero would fall well below the value reached.
  EXPECT_GT(telrad.alpha(), reached * 0.9f);
  advance(0.6);
  EXPECT_NEAR(telrad.alpha(), theme, 1e-4);
  SettingsManager::sharedManager().setBool("Telrad", false);
  advance(0.6);
  EXPECT_EQ(telrad.alpha(), 0);
  EXPECT_EQ(litPixels(look(45, 180, 10)), 0);
}

TEST_F(TelradRendererTest, OffAtTheStartDrawsNothingUntilSwitchedOn) {
  TelradRenderer& telrad = makeTelradView(false);
  EXPECT_EQ(telrad.alpha(), 0);
  EXPECT_EQ(litPixels(look(45, 180, 20)), 0);
  SettingsManager::sharedManager().setBool("Telrad", true);
  // Longer than the 0.5 s fade, so the rings have settled.
  advance(0.6);
  EXPECT_GT(litPixels(look(45, 180, 20)), 0);
}

}  // namespace
}  // namespace velmora::testing
