// The Moon picture: the shadow mask of a phase, the composition (mirrored shadow, night
// vision in red only), and when the view renders.
#include <gtest/gtest.h>

#include <numbers>

#include "IllustrationTestSupport.h"
#include "detailviews/MoonIllustrationDetailledView.h"
#include "detailviews/MoonImageView.h"

namespace velmora {
namespace {

using testing::IllustrationEnvironment;

TEST(MoonShadowTest, PhaseGivesTheMaskFromZeroToThirtyShiftedOnTheFarFace) {
  constexpr double pi = std::numbers::pi;
  const struct {
    double phase;
    bool hidden;
    int index;
  } cases[] = {{pi, false, 30}, {-pi, false, 0},   {0, false, 15},      {0, true, 30},       {pi, true, 15},
               {-pi, true, 15}, {pi / 3, true, 5}, {-3 * pi, false, 0}, {3 * pi, false, 30}, {-pi / 3, false, 10}};
  for (const auto& c : cases) EXPECT_EQ(moonShadowIndex(c.phase, c.hidden), c.index) << c.phase << " " << c.hidden;
}

TEST(MoonCompositionTest, ShadowIsMirroredAndNightVisionKeepsOnlyRed) {
  // A grey face; a shadow mask opaque on its left half only.
  auto face = testing::plainPicture(40, 40, {200, 200, 200, 255});
  auto shadow = testing::drawnMask(44, 44, [](double x, double) { return x < 0.5; });
  auto day = renderMoonPicture(40, 1, false, face, shadow);
  ASSERT_NE(day, nullptr);
  const graphics::RGBA8 left = day->pixel(5, 20), right = day->pixel(35, 20);
  EXPECT_EQ(left.r, 200);               // mirrored: the mask's left half lands on the right
  EXPECT_NEAR(right.r, 200 * 0.15, 2);  // black at alpha 0.85 over the face
  auto night = renderMoonPicture(40, 1, true, face, shadow);
  for (const auto& p : {night->pixel(5, 20), night->pixel(35, 20)}) {
    EXPECT_GT(p.r, 0);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
  }
  EXPECT_GT(night->pixel(5, 20).r, night->pixel(35, 20).r);
  // Missing pictures leave an empty picture, not a failure.
  EXPECT_NE(renderMoonPicture(40, 1, false, nullptr, nullptr), nullptr);
}

TEST(MoonImageViewTest, AZeroFrameViewRendersOnceItsFrameArrivesAndNotAgainForTheSamePhase) {
  IllustrationEnvironment env;
  MoonImageView view;
  view.setPhase(0.5f, 0);
  EXPECT_EQ(view.rendersStarted(), 0);
  view.setFrame({0, 0, 120, 80});
  EXPECT_EQ(view.rendersStarted(), 1);
  ASSERT_TRUE(testing::waitFor([&] { return view.graphicsImage() != nullptr; }));
  EXPECT_EQ(view.graphicsImage()->pixelWidth(), 80);  // the smaller side
  view.setPhase(0.5f, 0);
  EXPECT_EQ(view.rendersStarted(), 1);
  view.setPhase(0.5f, 1);
  EXPECT_EQ(view.rendersStarted(), 2);
}

TEST(MoonImageViewTest, OnlyTheLastAskedRenderIsShown) {
  IllustrationEnvironment env;
  auto view = std::make_shared<MoonImageView>(ui::Rect{0, 0, 60, 60});
  view->setPhase(0.1f, 0);
  view->setFrame({0, 0, 30, 30});  // a second render while the first runs
  ASSERT_TRUE(testing::waitFor([&] { return view->graphicsImage() != nullptr; }));
  RunLoop::main().runFor(0.2);
  EXPECT_EQ(view->graphicsImage()->pixelWidth(), 30);
  // A view gone before its render ends is never touched.
  view->setFrame({0, 0, 50, 50});
  view.reset();
  RunLoop::main().runFor(0.2);
}

TEST(MoonBandTest, PictureIsASquareOfTheBandLessTwentyCentredAndTakesTheObjectsPhase) {
  IllustrationEnvironment env;
  MoonIllustrationDetailledView band;
  band.refreshMoonView();
  EXPECT_EQ(band.moonImageView(), nullptr);  // no object: only the black band
  band.setFrame({0, 0, 300, 150});
  band.layoutSubviews();
  band.setObject(Value(Value::Dictionary{{"phase", Value(-1.25)}}));
  band.refreshMoonView();
  ASSERT_NE(band.moonImageView(), nullptr);
  const ui::Size area = band.illustration()->bounds().size;
  EXPECT_EQ(band.moonImageView()->frame(),
            (ui::Rect{(area.width - area.height) * 0.5 + 10, 10, area.height - 20, area.height - 20}));
  EXPECT_EQ(band.moonImageView()->phase(), -1.25f);
  band.setObject(Value(Value::Dictionary{{"phase", Value(2.0)}}));
  EXPECT_EQ(band.moonImageView()->phase(), 2.0f);
}

}  // namespace
}  // namespace velmora
