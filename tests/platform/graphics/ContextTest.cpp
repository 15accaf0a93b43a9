// 2D drawing on cairo: fills, blend modes (with plus-darker written out), clipping,
// masks, gradients, images.
#include <gtest/gtest.h>

#include "platform/graphics/Context.h"

using namespace velmora::graphics;

namespace {

// The expected colours have straight, not premultiplied, alpha: a half-transparent pixel still
// reads 51, 102, 255 with alpha 128. Each channel is compared on its own, and the default
// tolerance of 1 absorbs rounding to bytes.
void expectPixel(const Image& image, int x, int y, RGBA8 want, int tolerance = 1) {
  RGBA8 got = image.pixel(x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

std::shared_ptr<Image> solid(int w, int h, RGBA8 c) {
  auto image = Image::create(w, h);
  image->fill(c);
  return image;
}

}  // namespace

TEST(Context, UserSpaceIsInPointsWithTheOriginTopLeft) {
  auto ctx = Context::create({10, 8}, 2);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->image()->pixelWidth(), 20);
  EXPECT_EQ(ctx->image()->pixelHeight(), 16);
  ctx->setFillColor(Color::rgba(1, 0, 0));
  ctx->fillRect({0, 0, 5, 2});  // 10 x 4 pixels at the top left
  // cairo wants pending drawing flushed before a surface's memory is read directly, so the flush
  // comes before the pixel checks.
  ctx->flush();
  // Pixel (9, 3) is the last one inside the filled 10 x 4 block; its right and lower neighbours
  // must be untouched, which catches a wrong scale or a flipped y axis.
  expectPixel(*ctx->image(), 9, 3, {255, 0, 0, 255});
  expectPixel(*ctx->image(), 10, 3, {0, 0, 0, 0});
  expectPixel(*ctx->image(), 9, 4, {0, 0, 0, 0});
  EXPECT_EQ(Context::create({0, 5}), nullptr);
}

TEST(Context, TransformsStrokesAndSaveRestore) {
  auto ctx = Context::create({20, 20});
  ctx->save();
  // The translation comes before the rotation so that the turn pivots on (10, 10) rather than on
  // the top left corner.
  ctx->translate(10, 10);
  ctx->rotate(M_PI / 2);  // +x now points down the screen
  ctx->setFillColor(Color::rgba(0, 0, 1));
  // A user point (x, y) lands at (10 - y, 10 + x), so this rectangle covers x 9 to 11 and y 10 to
  // 18. Without the rotation, (16, 10) would be blue and (10, 16) empty.
  ctx->fillRect({0, -1, 8, 2});
  ctx->restore();
  ctx->setStrokeColor(Color::rgba(0, 1, 0));
  ctx->setLineWidth(2);
  // A width of 2 centred on y = 1 covers y 0 to 2, two whole pixel rows, so antialiasing doesn't
  // soften the colour checked below.
  ctx->strokeLineSegments({{0, 1}, {20, 1}});
  ctx->flush();
  expectPixel(*ctx->image(), 10, 16, {0, 0, 255, 255});
  expectPixel(*ctx->image(), 16, 10, {0, 0, 0, 0});
  expectPixel(*ctx->image(), 5, 1, {0, 255, 0, 255});
  EXPECT_TRUE(ctx->ctm().isIdentity());
}

TEST(Context, DestinationInKeepsTheFillColourWhereTheImageIsOpaque) {
  // The tinted-picture recipe: fill with a colour, then draw a mask picture with destination-in.
  auto mask = Image::create(4, 1);
  mask->setPixel(0, 0, {0, 0, 0, 255});
  // Only the picture's alpha counts for destination-in; the odd grey of 9 would show up in the
  // result if its colour leaked through.
  mask->setPixel(1, 0, {9, 9, 9, 128});
  auto ctx = Context::create({8, 2});
  ctx->setFillColor(Color::rgba(0.2, 0.4, 1.0));
  ctx->fillRect({0, 0, 8, 2});
  ctx->setBlendMode(BlendMode::DestinationIn);
  ctx->drawImage(*mask, {0, 0, 4, 1});  // only the rectangle of the image is affected
  ctx->flush();
  expectPixel(*ctx->image(), 0, 0, {51, 102, 255, 255});
  expectPixel(*ctx->image(), 1, 0, {51, 102, 255, 128}, 2);
  expectPixel(*ctx->image(), 3, 0, {0, 0, 0, 0});
  expectPixel(*ctx->image(), 6, 0, {51, 102, 255, 255});  // outside the drawn image: kept
  expectPixel(*ctx->image(), 1, 1, {51, 102, 255, 255});
}

TEST(Context, PlusDarkerOverRedKeepsOnlyTheRedComponent) {
  auto picture = Image::create(3, 1);
  // Over an opaque destination, plus-darker comes to source + destination - 255, floored at 0. On
  // red that gives 200 + 255 - 255 = 200, while green is 150 + 0 - 255, hence 0.
  picture->setPixel(0, 0, {200, 150, 100, 255});
  picture->setPixel(1, 0, {40, 250, 250, 255});
  // pixel 2 stays transparent: the destination must show through unchanged
  auto ctx = Context::create({6, 3});
  ctx->setFillColor(Color::rgba(1, 0, 0));
  ctx->fillRect({0, 0, 6, 3});
  ctx->save();
  ctx->clipToRect({0, 1, 6, 2});  // the group is offset from the image origin
  ctx->setBlendMode(BlendMode::PlusDarker);
  ctx->drawImage(*picture, {1, 1, 3, 1});
  ctx->restore();
  ctx->flush();
  expectPixel(*ctx->image(), 1, 1, {200, 0, 0, 255});
  expectPixel(*ctx->image(), 2, 1, {40, 0, 0, 255});
  expectPixel(*ctx->image(), 3, 1, {255, 0, 0, 255});
  expectPixel(*ctx->image(), 1, 0, {255, 0, 0, 255});
  // And with half alpha: max(0, a - (as - cs) - (ad - cd)) on premultiplied values.
  auto half = Context::create({1, 1});
  half->setFillColor(Color::rgba(0, 0, 1));
  half->fillRect({0, 0, 1, 1});
  half->setBlendMode(BlendMode::PlusDarker);
  // Premultiplied, this source is 0.5 in every component with as = 0.5, so as - cs is 0 and
  // nothing is darkened. With a = 1, blue stays 1 - 0 - 0 = 1 and red stays 1 - 0 - 1 = 0.
  half->setFillColor(Color::rgba(1, 1, 1, 0.5));
  half->fillRect({0, 0, 1, 1});
  half->flush();
  expectPixel(*half->image(), 0, 0, {0, 0, 255, 255}, 2);
}

TEST(Context, MultiplyAndPlusLighter) {
  struct Case {
    BlendMode mode;
    // Multiply gives 1 * 0.5 = 128, 0.5 * 0.5 = 64 and 0. Plus-lighter gives 1 + 0.5 clamped to
    // 255, 0.5 + 0.5 = 255 and 0 + 0.5 = 128.
    RGBA8 expected;
  } cases[] = {{BlendMode::Multiply, {128, 64, 0, 255}}, {BlendMode::PlusLighter, {255, 255, 128, 255}}};
  for (const auto& c : cases) {
    auto ctx = Context::create({1, 1});
    ctx->setFillColor(Color::rgba(1, 0.5, 0));
    ctx->fillRect({0, 0, 1, 1});
    ctx->setBlendMode(c.mode);
    ctx->setFillColor(Color::rgba(0.5, 0.5, 0.5));
    ctx->fillRect({0, 0, 1, 1});
    ctx->flush();
    expectPixel(*ctx->image(), 0, 0, c.expected, 2);
  }
}

TEST(Context, ClippingToAPathAndToAMask) {
  auto ctx = Context::create({10, 10});
  ctx->save();
  Path triangle;
  // The slanted edge is x + y = 10, so (2, 2) is inside and (8, 8) outside. The same two points go
  // to contains() below, so that hit testing and clipping must agree.
  triangle.addPolygon({{0, 0}, {10, 0}, {0, 10}});
  ctx->addPath(triangle);
  ctx->clip();
  ctx->setFillColor(Color::rgba(0, 1, 0));
  ctx->fillRect({0, 0, 10, 10});
  ctx->restore();
  ctx->flush();
  expectPixel(*ctx->image(), 2, 2, {0, 255, 0, 255});
  expectPixel(*ctx->image(), 8, 8, {0, 0, 0, 0});
  EXPECT_TRUE(triangle.contains({2, 2}));
  EXPECT_FALSE(triangle.contains({8, 8}));

  // A mask image: left half opaque, right half transparent, stretched over (0,0,10,10).
  auto mask = Image::create(2, 1);
  mask->setPixel(0, 0, {0, 0, 0, 255});
  auto masked = Context::create({10, 10});
  masked->save();
  masked->clipToMask({0, 0, 10, 10}, mask);
  masked->setFillColor(Color::rgba(1, 1, 0));
  masked->fillRect({0, 0, 10, 10});
  masked->restore();
  // The yellow was set after save(), so restore() drops it along with the mask, and the fill is
  // back to its default.
  masked->fillRect({0, 9, 10, 1});  // after restore the mask no longer applies (black)
  masked->flush();
  expectPixel(*masked->image(), 2, 5, {255, 255, 0, 255});
  expectPixel(*masked->image(), 8, 5, {0, 0, 0, 0});
  expectPixel(*masked->image(), 8, 9, {0, 0, 0, 255});
}

TEST(Context, LinearGradientWithAndWithoutExtensions) {
  Gradient g = Gradient::between(Color::rgba(0, 0, 0), Color::rgba(1, 1, 1));
  auto plain = Context::create({20, 1});
  plain->drawLinearGradient(g, {5, 0}, {15, 0});
  plain->flush();
  expectPixel(*plain->image(), 2, 0, {0, 0, 0, 0});  // before the start: nothing
  // The ramp runs over x 5 to 15. Sampled at 10 it gives 0.5 (128), at the pixel centre 10.5 it
  // gives 0.55 (140); 134 with a tolerance of 8 accepts both.
  expectPixel(*plain->image(), 10, 0, {134, 134, 134, 255}, 8);
  expectPixel(*plain->image(), 17, 0, {0, 0, 0, 0});
  auto extended = Context::create({20, 1});
  extended->drawLinearGradient(g, {5, 0}, {15, 0}, kDrawsBeforeStart | kDrawsAfterEnd);
  extended->flush();
  expectPixel(*extended->image(), 2, 0, {0, 0, 0, 255});
  expectPixel(*extended->image(), 17, 0, {255, 255, 255, 255});
}

TEST(Context, RadialGradientFillsTheDiscOnly) {
  auto ctx = Context::create({20, 20});
  ctx->drawRadialGradient(Gradient::between(Color::rgba(1, 0, 0), Color::rgba(0, 0, 1)), {10, 10}, 0, {10, 10}, 8);
  ctx->flush();
  // The pixel's centre lies about 0.7 from the gradient's centre, some 9% of the radius 8, so a
  // little blue is already mixed in; hence the wide tolerance.
  expectPixel(*ctx->image(), 10, 10, {255, 0, 0, 255}, 40);
  expectPixel(*ctx->image(), 0, 0, {0, 0, 0, 0});
}

TEST(Context, ImagesAreStretchedIntoTheirRectangleWithTheGlobalAlpha) {
  auto picture = solid(2, 2, {0, 0, 255, 255});
  // Stretched to 8 x 8, each picture pixel covers a 4 x 4 block, so this red one fills the lower
  // right quarter.
  picture->setPixel(1, 1, {255, 0, 0, 255});
  auto ctx = Context::create({8, 8});
  ctx->drawImage(*picture, {0, 0, 8, 8});
  ctx->setAlpha(0.5);
  ctx->drawImage(*solid(1, 1, {0, 255, 0, 255}), {0, 0, 2, 2});
  ctx->flush();
  expectPixel(*ctx->image(), 6, 6, {255, 0, 0, 255});
  expectPixel(*ctx->image(), 6, 1, {0, 0, 255, 255});
  // Half green over opaque blue leaves half of each, 128 and 128, and the result stays opaque.
  expectPixel(*ctx->image(), 0, 0, {0, 128, 128, 255}, 2);
  // The global alpha is still 0.5 here, yet clearing must leave the area fully transparent, not
  // half faded.
  ctx->clearRect({0, 0, 4, 8});
  ctx->flush();
  expectPixel(*ctx->image(), 1, 1, {0, 0, 0, 0});
}
