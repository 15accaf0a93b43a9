// The star picture: size by magnitude, colour, placement, and one picture per star
// whatever runs beside its composition.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "IllustrationTestSupport.h"
#include "detailviews/StarIllustrationDetailledView.h"
#include "detailviews/StarImageView.h"

namespace velmora {
namespace {

using testing::IllustrationEnvironment;

// Round masks of a few sizes in place of the bundle's layers.
StarLayerImages starTestLayers() {
  StarLayerImages layers;
  for (int n = 0; n < 5; ++n) {
    const double r = 0.2 + 0.05 * n;
    auto disc = [r](double x, double y) { return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) < r * r; };
    layers.background[n] =
        testing::drawnMask(64, 40, [n](double x, double y) { return int(x * 10 + y * 7 + n) % 3 == 0; });
    layers.gas[n] = testing::drawnMask(64, 40, disc);
    layers.corona[n] = testing::drawnMask(32, 32, [](double x, double) { return x < 0.3; });
    layers.chromo[n] = testing::drawnMask(32, 32, disc);
    layers.spots[n] = testing::drawnMask(32, 32, [](double, double y) { return y < 0.2; });
  }
  layers.disk = testing::drawnMask(
      32, 32, [](double x, double y) { return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) < 0.2; });
  return layers;
}

TEST(StarPictureLayoutTest, DiscSizeFollowsTheMagnitudeWithinAFifthAndTheWholeWidth) {
  const struct { double magnitude, size; } cases[] = {{2.5, 120}, {-1, 200}, {7, 40}, {0, 200}, {5, 40}, {1.3, 158}};
  for (const auto& c : cases) EXPECT_EQ(starDiscSize(200, c.magnitude), c.size) << c.magnitude;
}

TEST(StarPictureLayoutTest, ColourBytesAndNightVision) {
  const graphics::Color day = starColorComponents(0xFF8000, false);
  EXPECT_DOUBLE_EQ(day.red, 1);
  EXPECT_DOUBLE_EQ(day.green, 128 / 255.0);
  EXPECT_DOUBLE_EQ(day.blue, 0);
  const graphics::Color night = starColorComponents(0xFF8000, true);
  EXPECT_NEAR(night.red, 0.5, 0.01);
  EXPECT_EQ(night.green, 0);
  EXPECT_EQ(night.blue, 0);
  EXPECT_EQ(starColorComponents(0xAB000000u | 0xFF8000, false), day);  // the top byte is ignored
}

TEST(StarPictureLayoutTest, CentredStarSitsInTheMiddleOfTheInsetArea) {
  const StarPictureLayout centred = starPictureLayout(300, 200, 3, 0xFFEEDD, true, {20, 0, 0, 20});
  EXPECT_EQ(centred.centre.x, 140);
  EXPECT_EQ(centred.centre.y, 110);
  // Placed at random, the disc stays inside the inset area, and the backdrop covers the view.
  for (std::uint32_t key : {0u, 1u, 0xFFFFFFu, 0x123456u, 0xABCDEFu}) {
    const StarPictureLayout l = starPictureLayout(300, 200, 3, key, false, {10, 20, 30, 40});
    const ui::Rect star = l.starRect();
    EXPECT_GE(star.minX(), 20 - 1e-9);
    EXPECT_LE(star.maxX(), 260 + 1e-9);
    EXPECT_GE(star.minY(), 10 - 1e-9);
    EXPECT_LE(star.maxY(), 170 + 1e-9);
    EXPECT_LE(l.backgroundOrigin.x, 0);
    EXPECT_GE(l.backgroundOrigin.x + 640, 300);
    for (int n : {l.background, l.gas, l.star, l.spots}) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 5);
    }
  }
}

TEST(StarCompositionTest, EqualInputsGiveEqualPixelsEvenWhileOthersDrawAtRandom) {
  const StarLayerImages layers = starTestLayers();
  StarPictureInput input;
  input.width = 200;
  input.height = 120;
  input.key = 0xFF8000;
  input.magnitude = 2.5;
  const auto reference = composeStarPicture(input, layers);
  ASSERT_NE(reference, nullptr);

  // Several compositions at once, with other code drawing from the C library's generator.
  std::vector<std::shared_ptr<graphics::Image>> pictures(4);
  std::vector<std::thread> threads;
  std::atomic<bool> stop{false};
  std::thread noise([&] {
    while (!stop) std::rand();
  });
  for (auto& picture : pictures) threads.emplace_back([&] { picture = composeStarPicture(input, layers); });
  for (auto& t : threads) t.join();
  stop = true;
  noise.join();
  for (const auto& picture : pictures) EXPECT_TRUE(testing::samePixels(*picture, *reference));

  input.key = 0x80FF00;
  EXPECT_FALSE(testing::samePixels(*composeStarPicture(input, layers), *reference));
}

TEST(StarCompositionTest, NightVisionTintsTheStarAndTheBackdropRed) {
  StarPictureInput input;
  input.width = 160;
  input.height = 100;
  input.key = 0x40A0FF;
  input.magnitude = 1;
  input.centered = true;
  input.nightVision = true;
  const auto picture = composeStarPicture(input, starTestLayers());
  // The disc covers the veil at the star's centre: red only there.
  const graphics::RGBA8 centre = picture->pixel(80, 50);
  EXPECT_GT(centre.r, 60);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  // Elsewhere the backdrop is red and the veil keeps its own hue at a fifth of its strength.
  int redder = 0, samples = 0;
  for (int y = 0; y < 100; y += 5) {
    const graphics::RGBA8 p = picture->pixel(3, y);
    ++samples;
    redder += p.r >= p.g && p.r >= p.b;
    EXPECT_LE(p.g, 52);
    EXPECT_LE(p.b, 52);
  }
  EXPECT_GT(redder, samples / 2);
}

TEST(StarImageViewTest, ComposesOnceColouredAndFramedAndNotForTheSameStar) {
  IllustrationEnvironment env;
  StarImageView view;
  view.setColor(0xFF8000, 2.5f, true);
  EXPECT_EQ(view.rendersStarted(), 0);  // a zero frame composes nothing
  EXPECT_DOUBLE_EQ(view.hue(), (128 / 255.0) / 6);
  view.setFrame({0, 0, 200, 120});
  EXPECT_EQ(view.rendersStarted(), 1);
  ASSERT_TRUE(testing::waitFor([&] { return view.graphicsImage() != nullptr; }));
  view.setColor(0xFF8000, 2.5f, false);  // same colour and magnitude: nothing to do
  EXPECT_EQ(view.rendersStarted(), 1);
  view.setColor(0xFF8000, 3.5f, false);
  EXPECT_EQ(view.rendersStarted(), 2);
  EXPECT_EQ(view.graphicsImage(), nullptr);  // nothing shown until the new picture is ready
  ASSERT_TRUE(testing::waitFor([&] { return view.graphicsImage() != nullptr; }));
}

TEST(StarBandTest, ShortPageInsetsKeepTheStarOffTheMenusEdge) {
  IllustrationEnvironment env;
  StarIllustrationDetailledView band;
  band.setUsedInShortView(true);
  band.setFrame({0, 0, 300, 200});
  band.setObject(Value(Value::Dictionary{{"starColor", Value(std::int64_t{0xFFD2A1})}, {"magnitude", Value(0.5)}}));
  EXPECT_EQ(band.starImageView(), nullptr);
  band.refreshStarView();
  ASSERT_NE(band.starImageView(), nullptr);
  EXPECT_FALSE(band.starImageView()->centered());
  EXPECT_EQ(band.starImageView()->frame().size, band.illustration()->bounds().size);
  band.setObject(Value(Value::Dictionary{{"starColor", Value(std::int64_t{0x9BB0FF})}, {"magnitude", Value(1.5)}}));
  EXPECT_TRUE(band.starImageView()->centered());
}

}  // namespace
}  // namespace velmora
