// Pictures drawn in the colours of the shared look: a mask painted in its tint, and a
// photograph filling its view, turned red in night vision.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/graphics/Context.h"

using namespace velmora;
using velmora::graphics::Image;
using velmora::graphics::RGBA8;

namespace {

// 20 x 10: columns 0-9 opaque, column 10 half transparent, the rest clear.
std::shared_ptr<Image> tintMask() {
  auto image = Image::create(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) image->setPixel(x, y, {255, 255, 255, uint8_t(x < 10 ? 255 : x == 10 ? 128 : 0)});
  return image;
}

std::shared_ptr<Image> tintSolid(int w, int h, RGBA8 c) {
  auto image = Image::create(w, h);
  image->fill(c);
  return image;
}

RGBA8 tintByte(graphics::Color c) {
  auto b = [](double v) { return uint8_t(std::lround(v * 255)); };
  return {b(c.red), b(c.green), b(c.blue), b(c.alpha)};
}

void tintExpectNear(RGBA8 got, RGBA8 want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 2) << where;
  EXPECT_NEAR(got.g, want.g, 2) << where;
  EXPECT_NEAR(got.b, want.b, 2) << where;
  EXPECT_NEAR(got.a, want.a, 2) << where;
}

}  // namespace

TEST(ColoredImageView, PaintsTheMaskInItsTintByDayAndAtNight) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  auto view = std::make_shared<ColoredImageView>(ui::Rect{0, 0, 20, 10});
  view->setImage(tintMask());
  // Never given a colour: nothing visible.
  auto blank = view->snapshot();
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->pixel(2, 2).a, 0);
  for (bool night : {false, true}) {
    proxy.setNightVision(night);
    view->setColor(proxy.baseColor());
    auto shot = view->snapshot();
    ASSERT_TRUE(shot);
    RGBA8 tint = tintByte(proxy.baseColor());
    tintExpectNear(shot->pixel(3, 5), tint, "opaque part");
    RGBA8 half = shot->pixel(10, 5);
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_NEAR(half.r, tint.r, 3);
    EXPECT_NEAR(half.g, tint.g, 3);
    EXPECT_EQ(shot->pixel(15, 5).a, 0) << "clear part";
  }
  EXPECT_EQ(view->snapshot()->pixel(3, 5).g, 0);  // the night twin of the base colour is pure red
}

TEST(ColoredImageView, RedrawsOnAColourOrFrameChangeNotOnANewImage) {
  velmora::testing::MenusEnvironment env;
  auto view = std::make_shared<ColoredImageView>(ui::Rect{0, 0, 20, 10});
  view->setImage(tintMask());
  view->setColor({0, 1, 0, 1});
  EXPECT_EQ(view->snapshot()->pixel(15, 5).a, 0);
  view->setImage(tintSolid(20, 10, {255, 255, 255, 255}));
  EXPECT_EQ(view->snapshot()->pixel(15, 5).a, 0) << "a new image waits for the next redraw";
  view->setFrame({0, 0, 20, 10});
  EXPECT_EQ(view->snapshot()->pixel(15, 5), (RGBA8{0, 255, 0, 255}));
  view->setColor({0, 0, 1, 1});
  EXPECT_EQ(view->snapshot()->pixel(15, 5), (RGBA8{0, 0, 255, 255}));
}

TEST(TintedImageViews, DrawNothingWhileHiddenOrTransparent) {
  velmora::testing::MenusEnvironment env;
  auto colored = std::make_shared<ColoredImageView>(ui::Rect{0, 0, 20, 10});
  colored->setImage(tintMask());
  colored->setColor({1, 1, 1, 1});
  auto photo = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, 20, 10});
  photo->setImage(tintSolid(20, 10, {200, 100, 50, 255}));
  for (ui::View* v : {static_cast<ui::View*>(colored.get()), static_cast<ui::View*>(photo.get())}) {
    for (int variant = 0; variant < 2; ++variant) {
      v->setHidden(variant == 0);
      v->setAlpha(variant == 0 ? 1 : 0);
      auto ctx = graphics::Context::create({20, 10});
      v->drawRect(*ctx, v->bounds());
      ctx->flush();
      EXPECT_EQ(ctx->image()->pixel(3, 5).a, 0) << (variant == 0 ? "hidden" : "transparent");
    }
  }
}

TEST(NightVisionImageView, FillsTheViewKeepingProportionsCentredAndCut) {
  using velmora::graphics::Size;
  const struct {
    Size image, frame;
    ui::Rect target;
  } cases[] = {
      {{10, 10}, {100, 50}, {0, -25, 100, 100}},  // square in a wide view: cut top and bottom
      {{10, 10}, {50, 100}, {-25, 0, 100, 100}},  // square in a tall view: cut left and right
      {{20, 10}, {100, 50}, {0, 0, 100, 50}},     // same proportions: exactly the view
      {{10, 40}, {100, 100}, {0, -150, 100, 400}},
  };
  for (const auto& c : cases) EXPECT_EQ(NightVisionImageView::targetRect(c.image, c.frame), c.target);
  velmora::testing::MenusEnvironment env;
  // Drawn: a square picture, left half white and right half black, in a wide view: the
  // view shows the middle band, split at its centre.
  auto image = Image::create(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) image->setPixel(x, y, x < 5 ? RGBA8{255, 255, 255, 255} : RGBA8{0, 0, 0, 255});
  auto view = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, 40, 20});
  view->setImage(image);
  view->setFrame({0, 0, 40, 20});
  auto shot = view->snapshot();
  EXPECT_EQ(shot->pixel(5, 0), (RGBA8{255, 255, 255, 255}));
  EXPECT_EQ(shot->pixel(35, 19), (RGBA8{0, 0, 0, 255}));
}

TEST(NightVisionImageView, NightVisionKeepsOnlyTheRedOfThePictureFromCreationOn) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  auto dayView = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, 20, 10});
  proxy.setNightVision(true);
  auto nightView = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, 20, 10});
  proxy.setNightVision(false);
  for (auto& v : {dayView, nightView}) {
    v->setImage(tintSolid(20, 10, {200, 100, 50, 255}));
    v->setNeedsDisplay();
  }
  tintExpectNear(dayView->snapshot()->pixel(10, 5), {200, 100, 50, 255}, "day view, made before night vision");
  // Made while night vision was on, it stays red after night vision is turned off.
  tintExpectNear(nightView->snapshot()->pixel(10, 5), {200, 0, 0, 255}, "night view");
}
