// The Moon's libration section and its diagram over 31 days.
#include <gtest/gtest.h>

#include <cmath>

#include "DetailViewsTestSupport.h"
#include "detailviews/MoonLibrationDetailedView.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;
using velmora::testing::RecordingHolder;

namespace {

// 1992 April 12 at 0h dynamical time, the worked example of the optical libration:
// l' = -1.206 degrees, b' = +4.194 degrees.
double librationExampleJD() {
  const double jde = 2448724.5;
  return jde - SolarSystemComputer::deltaT(jde) / 86400.0;
}

bool librationWait(MoonLibrationDetailedView& section) {
  return RunLoop::main().runUntil([&] { return !section.isComputing(); }, 20);
}

}  // namespace

TEST(MoonLibration, WorkedExampleAndPath) {
  const MoonLibrationPath path = computeMoonLibrationPath(librationExampleJD());
  EXPECT_NEAR(path.longitudes[MoonLibrationPath::kPresent], -1.206, 0.1);
  EXPECT_NEAR(path.latitudes[MoonLibrationPath::kPresent], 4.194, 0.1);
  // Daily steps: the libration moves by less than two degrees a day on either axis.
  for (int i = 1; i < MoonLibrationPath::kDays; ++i) {
    EXPECT_LT(std::fabs(path.longitudes[i] - path.longitudes[i - 1]), 2.0) << i;
    EXPECT_LT(std::fabs(path.latitudes[i] - path.latitudes[i - 1]), 2.0) << i;
  }
}

TEST(MoonLibration, SectionComputesOnceAndShowsThePresent) {
  DetailEnvironment env;
  RecordingHolder holder;
  auto section = std::make_shared<MoonLibrationDetailedView>();
  section->setDetailedViewElementHolder(&holder);
  section->setFrame({{0, 0}, {320, 400}});
  const float closed = section->neededHeight();
  EXPECT_FLOAT_EQ(closed, 20 + 2 * 30);
  section->computeLibrationAt(librationExampleJD());
  // A second call while the first computes starts nothing more.
  section->computeLibrationAt(librationExampleJD() + 10);
  EXPECT_FALSE(section->moonLibrationDiagramView().librationsAreComputed());
  ASSERT_TRUE(librationWait(*section));
  ASSERT_TRUE(section->moonLibrationDiagramView().librationsAreComputed());
  const std::string latitude = section->latitudeLine().value(), longitude = section->longitudeLine().value();
  EXPECT_EQ(longitude.substr(0, 3), "-1.");
  EXPECT_EQ(latitude.substr(0, 2), "4.");
  EXPECT_EQ(longitude.substr(longitude.size() - 2), "\u00b0");

  // Later calls keep the first results and rewrite the lines from them.
  section->latitudeLine().setValue("");
  section->computeLibrationAt(librationExampleJD() + 10);
  EXPECT_FALSE(section->isComputing());
  EXPECT_EQ(section->latitudeLine().value(), latitude);

  section->touchesEnded({}, ui::Event(0, {}));
  EXPECT_TRUE(section->extented());
  EXPECT_FLOAT_EQ(section->neededHeight(), closed + 309);
}

TEST(MoonLibration, LinesRoundToHundredths) {
  DetailEnvironment env;
  auto section = std::make_shared<MoonLibrationDetailedView>();
  MoonLibrationPath path;
  path.latitudes[MoonLibrationPath::kPresent] = -5.237;
  path.longitudes[MoonLibrationPath::kPresent] = 6.4;
  section->moonLibrationDiagramView().setLibrationPath(path);
  section->computeLibrationAt(0);
  EXPECT_EQ(section->latitudeLine().value(), "-5.24\u00b0");
  EXPECT_EQ(section->longitudeLine().value(), "6.40\u00b0");
}

TEST(MoonLibration, DiagramGeometryAndDrawing) {
  DetailEnvironment env;
  MoonLibrationDiagramView diagram;
  diagram.setFrame({{0, 0}, {320, 309}});
  const ui::Point centre = diagram.pixelForLongitude(0, 0);
  EXPECT_DOUBLE_EQ(centre.x, 160);
  EXPECT_DOUBLE_EQ(centre.y, 154.5);
  EXPECT_DOUBLE_EQ(diagram.pixelForLongitude(10, 0).x, 160 + 154.5);
  EXPECT_DOUBLE_EQ(diagram.pixelForLongitude(0, 10).y, 0);

  // Nothing is drawn before the path is known.
  auto blank = diagram.snapshot();
  ASSERT_TRUE(blank);
  int opaque = 0;
  for (int y = 0; y < blank->pixelHeight(); ++y)
    for (int x = 0; x < blank->pixelWidth(); ++x) opaque += blank->pixel(x, y).a > 0;
  EXPECT_EQ(opaque, 0);

  // What the grid alone draws: a path far outside the view.
  MoonLibrationPath away;
  away.longitudes.fill(1000);
  diagram.setLibrationPath(away);
  auto gridOnly = diagram.snapshot();
  ASSERT_TRUE(gridOnly);
  auto differs = [&](const std::shared_ptr<graphics::Image>& image, ui::Point p) {
    const auto a = image->pixel(int(p.x), int(p.y)), b = gridOnly->pixel(int(p.x), int(p.y));
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
  };

  // A path along a parallel from -7.5 to +7.5 degrees of longitude: the present point is
  // the 8-point dot in the actuator's colour, the others 4-point dots joined by the track.
  MoonLibrationPath path;
  for (int i = 0; i < MoonLibrationPath::kDays; ++i) {
    path.longitudes[i] = -7.5 + 0.5 * i;
    path.latitudes[i] = -5.3;
  }
  diagram.setLibrationPath(path);
  auto drawn = diagram.snapshot();
  ASSERT_TRUE(drawn);
  const graphics::Color actuator = MenuAppearanceProxy::proxy().actuatorColor();
  const ui::Point now = diagram.pixelForLongitude(0, -5.3);
  const auto presentPixel = drawn->pixel(int(now.x + 3), int(now.y));
  EXPECT_NEAR(presentPixel.r, actuator.red * 255, 40);
  EXPECT_NEAR(presentPixel.g, actuator.green * 255, 40);
  // 3 points off a small dot's centre lies outside it (its radius is 2) and off the track.
  const ui::Point early = diagram.pixelForLongitude(path.longitudes[3], -5.3);
  EXPECT_FALSE(differs(drawn, {early.x, early.y + 3}));
  EXPECT_TRUE(differs(drawn, {early.x, early.y + 1}));
  // The motion runs east (+x): the arrow lies 10 points to its side, above the track.
  EXPECT_TRUE(differs(drawn, {now.x, now.y - 10}));
  EXPECT_FALSE(differs(drawn, {now.x, now.y + 10}));
}
