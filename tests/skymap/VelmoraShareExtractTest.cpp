// The part of a shared photo cut on the device for the map's view: where the square
// lies in the photo, where it lies on the sky, and the pixels of the cut.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Context.h"
#include "skymap/VelmoraShareExtract.h"

namespace velmora {
namespace {

// A 400 x 300 photo of 8 x 6 degrees centred on (100°, 20°), angle 0, no flips.
ShareExtractInput shareInput(double eyeRa, double eyeDe, double viewFov) {
  ShareExtractInput in;
  in.width = 400;
  in.height = 300;
  in.fovH = 8;
  in.fovV = 6;
  in.ra = 100;
  in.de = 20;
  in.eyeRa = eyeRa;
  in.eyeDe = eyeDe;
  in.viewFov = viewFov;
  return in;
}

TEST(VelmoraShareExtractTest, TheSquareFollowsTheViewAndStaysInsideThePhoto) {
  const double c20 = std::cos(20 * M_PI / 180);
  struct Case {
    const char* what;
    ShareExtractInput in;
    double left, top, width, height;
  };
  const Case cases[] = {
      {"view on the photo's centre", shareInput(100, 20, 2), 150, 100, 100, 100},
      // One degree east of the centre: the square moves to smaller x by cos(dec) * 50 px.
      {"view moved east", shareInput(101, 20, 2), 150 - 50 * c20, 100, 100, 100},
      {"view north", shareInput(100, 21, 2), 150, 50, 100, 100},
      {"far to the north: top border", shareInput(100, 40, 2), 150, 0, 100, 100},
      {"far to the south-east: a corner", shareInput(120, 0, 2), 0, 200, 100, 100},
      {"view wider than the photo: its whole width", shareInput(100, 20, 10), 0, 0, 400, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShareExtract e = computeShareExtract(c.in);
    EXPECT_NEAR(e.rect.x(), c.left, 1e-6);
    EXPECT_NEAR(e.rect.y(), c.top, 1e-6);
    EXPECT_NEAR(e.rect.width(), c.width, 1e-6);
    EXPECT_NEAR(e.rect.height(), c.height, 1e-6);
  }
  // Centred: the extract's place is the photo's centre, its fields the view's.
  ShareExtract centred = computeShareExtract(shareInput(100, 20, 2));
  EXPECT_NEAR(centred.ra, 100, 1e-9);
  EXPECT_NEAR(centred.de, 20, 1e-9);
  EXPECT_NEAR(centred.fovRa, 2 * M_PI / 180, 1e-12);
  EXPECT_NEAR(centred.fovDe, 2 * M_PI / 180, 1e-12);
}

TEST(VelmoraShareExtractTest, ThePlacementInvertsTheCutForAnyAngleAndFlip) {
  for (double angle : {0.0, 30.0, -75.0})
    for (bool flipH : {false, true})
      for (bool flipV : {false, true}) {
        SCOPED_TRACE(::testing::Message() << angle << " " << flipH << " " << flipV);
        ShareExtractInput in = shareInput(100.4, 20.3, 1);
        in.angle = angle;
        in.flipH = flipH;
        in.flipV = flipV;
        ShareExtract e = computeShareExtract(in);
        // The view fits inside the photo, so the square is centred on the view.
        EXPECT_NEAR(e.ra, 100.4, 1e-6);
        EXPECT_NEAR(e.de, 20.3, 1e-6);
      }
}

TEST(VelmoraShareExtractTest, PhotosAstrideRightAscensionZeroAndAtThePoleAreCutSoundly) {
  // A photo centred on 0.5° seen from 359.5°: one degree east, not 359 degrees away.
  ShareExtractInput wrap = shareInput(359.5, 0, 2);
  wrap.ra = 0.5;
  wrap.de = 0;
  ShareExtract e = computeShareExtract(wrap);
  EXPECT_NEAR(e.rect.x(), 150 + 50, 1e-6);  // the view lies west of the centre: to the right
  EXPECT_NEAR(e.ra, 359.5, 1e-6);

  ShareExtractInput pole = shareInput(10, 89.9, 2);
  pole.de = 90;
  ShareExtract p = computeShareExtract(pole);
  for (double v : {p.rect.x(), p.rect.y(), p.rect.width(), p.rect.height(), p.ra, p.de}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(p.rect.width(), 0);

  // A descriptor without size or field gives nothing to cut.
  EXPECT_EQ(computeShareExtract(inputFromDescriptor(Value(Value::Dictionary{}))).rect.width(), 0);
  EXPECT_EQ(nearestPointOnSegment(3, 4, 1, 1, 1, 1), (graphics::Point{1, 1}));
}

TEST(VelmoraShareExtractTest, TheCutFillsA256SquareWithTheChosenPart) {
  // Left half red, right half blue, 400 x 300.
  auto context = graphics::Context::create({400, 300});
  context->setFillColor(graphics::Color::rgba(1, 0, 0));
  context->fillRect({0, 0, 200, 300});
  context->setFillColor(graphics::Color::rgba(0, 0, 1));
  context->fillRect({200, 0, 200, 300});
  context->flush();
  auto cut = cutShareExtract(*context->image(), {150, 100, 100, 100});  // astride the border
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixelWidth(), 256);
  EXPECT_EQ(cut->pixelHeight(), 256);
  auto left = cut->pixel(60, 128), right = cut->pixel(196, 128);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 40);
  EXPECT_EQ(cut->pixel(2, 2).a, 255);  // the whole square is photo
  EXPECT_FALSE(cutShareExtract(*context->image(), {0, 0, 0, 10}));
}

}  // namespace
}  // namespace velmora
