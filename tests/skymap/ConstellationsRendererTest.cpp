// Constellation stick figures on the real sky view (Mesa GL ES 1.1, the program's line
// table): a segment of Orion's belt is lit in the line colour at its place of date,
// the key fades it away and back, narrow views hide it, and the line scale follows
// the screen.
#include <GLES/gl.h>

#include <optional>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "formats/ConstellationFiles.h"
#include "skymap/ConstellationsRenderer.h"

namespace velmora::testing {
namespace {

struct Direction {
  double ra, de;  // degrees
};
constexpr Direction kAlnitak{85.1897, -1.9426};  // J2000
constexpr Direction kAlnilam{84.0534, -1.2019};  // J2000

std::array<double, 3> unit(const Direction& d) {
  return {std::cos(d.de * kDeg) * std::cos(d.ra * kDeg), std::cos(d.de * kDeg) * std::sin(d.ra * kDeg),
          std::sin(d.de * kDeg)};
}

bool closeTo(const float* v, const std::array<double, 3>& u) {
  double dot = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
  return dot > std::cos(0.1 * kDeg);
}

// The middle (J2000, degrees) of the table's segment joining two stars, if it has one.
std::optional<Direction> segmentMiddle(const Direction& a, const Direction& b) {
  const ConstellationLineTable& table = constellationLineTable();
  const auto ua = unit(a), ub = unit(b);
  for (size_t i = 0; i + 6 <= table.vertices.size(); i += 6) {
    const float* p = &table.vertices[i];
    const float* q = p + 3;
    if ((closeTo(p, ua) && closeTo(q, ub)) || (closeTo(p, ub) && closeTo(q, ua))) {
      double x = p[0] + q[0], y = p[1] + q[1], z = p[2] + q[2];
      return Direction{std::atan2(y, x) / kDeg, std::atan2(z, std::hypot(x, y)) / kDeg};
    }
  }
  return std::nullopt;
}

class ConstellationsRendererTest : public GridViewFixture {
 protected:
  // A view with the stick figures alone, the figures switched on at full opacity in a
  // pure green.
  Skyview& makeLinesView() {
    SettingsManager::sharedManager().setBool("ConstellationLines", true);
    Skyview& sky = makeView(240, 180);
    drawOnly({kConstellationsRenderer});
    paint(6, 255, 163, 71, 0, 1, 0);
    return sky;
  }

  // Centres the view (field in degrees) a little north of a J2000 direction (degrees)
  // and gives the pixel where that direction falls at the map time.
  std::pair<int, int> centreNear(const Direction& j2000, double fovDeg) {
    return centreOnJ2000(j2000.ra * kDeg, j2000.de * kDeg, fovDeg);
  }
};

TEST_F(ConstellationsRendererTest, OrionsBeltIsLitAtItsPlaceOfDateAndFollowsTheKey) {
  const auto middle = segmentMiddle(kAlnitak, kAlnilam);
  ASSERT_TRUE(middle.has_value()) << "no segment joins Alnitak and Alnilam";
  makeLinesView();
  const auto at = centreNear(*middle, 30);
  ASSERT_TRUE(inside(at));
  EXPECT_TRUE(near(frame(), at, 1, isGreen));
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);

  SettingsManager::sharedManager().setBool("ConstellationLines", false);
  advance(0.6);
  EXPECT_EQ(*appearance().valueForIndex(6), 0.0f);
  EXPECT_EQ(litPixels(frame()), 0);

  SettingsManager::sharedManager().setBool("ConstellationLines", true);
  advance(0.6);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(6), appearance().themeValueForIndex(6));
  EXPECT_TRUE(near(frame(), at, 1, isLit));
}

TEST_F(ConstellationsRendererTest, NarrowViewsFadeTheFiguresAway) {
  const auto middle = segmentMiddle(kAlnitak, kAlnilam);
  ASSERT_TRUE(middle.has_value());
  makeLinesView();
  struct Case {
    double fovDeg;
    // The brightest green near the segment's middle, where the three passes overlap:
    // 1 - (1 - a)^3 of full green at opacity a (half opacity at 12 degrees: 0.875).
    int minGreen, maxGreen;
  } cases[] = {{30, 250, 255}, {12, 195, 240}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fovDeg);
    const auto at = centreNear(*middle, c.fovDeg);
    graphics::Image& image = frame();
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        brightest = std::max(brightest, int(image.pixel(at.first + dx, at.second + dy).g));
    EXPECT_GE(brightest, c.minGreen);
    EXPECT_LE(brightest, c.maxGreen);
  }
}

TEST_F(ConstellationsRendererTest, EverySegmentInAWideViewGetsItsThreePasses) {
  makeLinesView();
  // Half opacity: three passes over a pixel give 1 - (1 - 1/2)^3 = 0.875 of full green,
  // fewer give 0.75 or 0.5.
  appearance().setImmediateValue(0.5f, 6);
  const ConstellationLineTable& table = constellationLineTable();
  // Views reaching over several quadrants of the table, neighbours and not.
  const Direction centres[] = {{84, -1}, {0, 60}, {200, -30}, {300, 20}};
  for (const Direction& centre : centres) {
    SCOPED_TRACE(centre.ra);
    centreNear(centre, 70);
    graphics::Image& image = frame();
    int checked = 0;
    for (size_t i = 0; i + 6 <= table.vertices.size(); i += 6) {
      const float* p = &table.vertices[i];
      // Short segments only: the drawn chord of a long one passes off its middle direction.
      if (p[0] * p[3] + p[1] * p[4] + p[2] * p[5] < std::cos(6 * kDeg)) continue;
      const double x = p[0] + p[3], y = p[1] + p[4], z = p[2] + p[5];
      const Direction middle{std::atan2(y, x) / kDeg, std::atan2(z, std::hypot(x, y)) / kDeg};
      RaDec date = CatalogPlace::shared().toDate(middle.ra * kDeg, middle.de * kDeg);
      if (!onScreen(float(date.ra / kDeg), float(date.de / kDeg))) continue;
      const auto at = pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
      if (!inside(at, 12)) continue;
      ++checked;
      EXPECT_TRUE(near(image, at, 1, [](graphics::RGBA8 c) { return c.g >= 215; }))
          << "segment " << i / 6 << " at " << at.first << "," << at.second;
    }
    EXPECT_GT(checked, 20);
  }
}

TEST_F(ConstellationsRendererTest, LineScaleIsTwoOnlyOnDoubleScaleScreens) {
  makeView(120, 90);
  for (auto [scale, expected] : {std::pair{1.0, 1}, {2.0, 2}, {3.0, 1}}) {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, scale);
    ConstellationsRenderer renderer;
    EXPECT_EQ(renderer.lineScale(), expected) << scale;
  }
}

}  // namespace
}  // namespace velmora::testing
