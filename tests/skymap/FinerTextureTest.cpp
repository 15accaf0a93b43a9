// Resampling a picture finer with linear-filter weights: every new texel holds what
// GL_LINEAR gives at its centre (columns wrapping, rows clamped), so nearest sampling of
// the result stands for linear sampling of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "skymap/FinerTexture.h"

using namespace velmora;

namespace {

// GL_LINEAR of a one-channel picture at texture coordinates (u, v) in 0..1, columns
// wrapping (GL_REPEAT) and rows clamped to the edge.
double linearAt(const std::vector<std::uint8_t>& p, int w, int h, double u, double v) {
  const double x = u * w - 0.5, y = v * h - 0.5;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) {
    i = ((i % w) + w) % w;
    j = std::min(std::max(j, 0), h - 1);
    return double(p[std::size_t(j) * w + i]);
  };
  return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
         fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

}  // namespace

TEST(FinerTexture, EachNewTexelIsTheLinearFilterAtItsCentre) {
  // A picture with a sharp spike, a ramp and a seam between unlike first and last columns.
  const int w = 6, h = 3;
  const std::vector<std::uint8_t> picture = {10, 40, 255, 40,  10,  200,  //
                                             0,  50, 100, 150, 200, 250,  //
                                             90, 90, 0,   0,   90,  30};
  struct Case {
    int fx, fy;
  };
  for (Case c : {Case{4, 2}, Case{2, 2}, Case{3, 1}, Case{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.fx << " x " << c.fy);
    const std::vector<std::uint8_t> finer = resampleFiner(picture, w, h, 1, c.fx, c.fy);
    const int W = w * c.fx, H = h * c.fy;
    ASSERT_EQ(finer.size(), std::size_t(W * H));
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) {
        const double expected = linearAt(picture, w, h, (i + 0.5) / W, (j + 0.5) / H);
        EXPECT_NEAR(finer[std::size_t(j) * W + i], expected, 0.5) << i << "," << j;
      }
    if (c.fx == 1 && c.fy == 1) EXPECT_EQ(finer, picture) << "factor 1 is the picture itself";
  }
}

TEST(FinerTexture, ChannelsStaySeparateAndTheSeamWraps) {
  // Two RGB texels in a row: red then blue. With 4 new columns a texel, the first new
  // column lies 3/8 of a texel left of the first centre: it mixes in the last (blue).
  const std::vector<std::uint8_t> picture = {255, 0, 0, 0, 0, 255};
  const std::vector<std::uint8_t> finer = resampleFiner(picture, 2, 1, 3, 4, 1);
  ASSERT_EQ(finer.size(), 8u * 3);
  EXPECT_EQ(finer[0], 159);  // red 255 x 5/8
  EXPECT_EQ(finer[1], 0);
  EXPECT_EQ(finer[2], 96);           // blue 255 x 3/8
  EXPECT_EQ(finer[1 * 3 + 0], 223);  // the second column: 7/8 red, 1/8 of the seam's blue
  EXPECT_EQ(finer[1 * 3 + 2], 32);
  EXPECT_EQ(finer[3 * 3 + 0], 159);  // the fourth, 3/8 past the centre: the next texel's blue
  EXPECT_EQ(finer[3 * 3 + 2], 96);
}

TEST(FinerTexture, SizesThatDoNotMatchGiveNothing) {
  const std::vector<std::uint8_t> four(4, 7);
  EXPECT_TRUE(resampleFiner(four, 2, 2, 1, 0, 2).empty());
  EXPECT_TRUE(resampleFiner(four, 2, 2, 1, 2, -1).empty());
  EXPECT_TRUE(resampleFiner(four, 3, 2, 1, 2, 2).empty());
  EXPECT_TRUE(resampleFiner(four, 2, 2, 0, 2, 2).empty());
  EXPECT_TRUE(resampleFiner({}, 0, 0, 1, 2, 2).empty());
  EXPECT_EQ(resampleFiner(four, 2, 2, 1, 2, 2), std::vector<std::uint8_t>(16, 7));
}
