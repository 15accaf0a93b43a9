/*
 * Checks how the faintest displayed magnitude is derived from the field of view and how the lookup
 * tables built from it are applied to stars. refreshMaximumDisplayedMagnitude comes first in every
 * test, since the limit and the 256-entry size and alpha tables are read after it. Entry i stands
 * for magnitude 16 * i / 255, and stars carry that byte as their index into the tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Radians.h"
#include "projection/MagnitudeTables.h"

using namespace velmora;

namespace {}  // namespace

TEST(MagnitudeTables, FaintestMagnitudeFollowsTheField) {
  struct Case {
    bool iPad;
    double fovDeg, magnitude;
  } cases[] = {
      {false, 90, 5.4},  {false, 30, 6.18}, {false, 20, 7.27}, {false, 10, 9.86}, {false, 5, 12.30},
      {false, 1, 15.19}, {false, 0.08, 16}, {false, 70, 5.43}, {true, 90, 5.63},  {true, 30, 6.90},
      {true, 20, 8.20},  {true, 10, 10.82}, {true, 5, 13.00},  {true, 180, 5.6},
  };
  // (At 90 degrees the curve is m0 plus a small remainder of the decay: 5.63 on an iPad.)
  for (const Case& c : cases) {
    MagnitudeTables t(c.iPad);
    t.refreshMaximumDisplayedMagnitude(rad(c.fovDeg));
    EXPECT_NEAR(t.maxMag(), c.magnitude, 0.011) << c.iPad << " " << c.fovDeg;
  }
}

TEST(MagnitudeTables, IntegerLimitsAndSelectionLimit) {
  MagnitudeTables phone(false);
  phone.refreshMaximumDisplayedMagnitude(rad(70));
  // The limit of about 5.43 is reported as the next whole magnitude, 6, while the 16 reached at
  // the smallest field stays 16.
  EXPECT_EQ(phone.maximumDisplayedMagnitude(), 6);
  EXPECT_EQ(phone.maximumDisplayedMagnitudeLow(), 2);
  EXPECT_NEAR(phone.starMagnitudeLimitForSelection(), 4.20, 0.01);
  phone.refreshMaximumDisplayedMagnitude(rad(10));
  EXPECT_NEAR(phone.starMagnitudeLimitForSelection(), 7.03, 0.01);
  phone.refreshMaximumDisplayedMagnitude(0.0013962634f);
  EXPECT_EQ(phone.maximumDisplayedMagnitude(), 16);
  EXPECT_EQ(phone.maximumDisplayedMagnitudeLow(), 13);
}

TEST(MagnitudeTables, TablesSpanTheirLimits) {
  for (bool iPad : {false, true}) {
    for (double fov : {180.0, 70.0, 10.0, 1.0, 0.08}) {
      MagnitudeTables t(iPad);
      t.refreshMaximumDisplayedMagnitude(rad(fov));
      const float S = 19 * t.starIntensity() + 1;
      EXPECT_NEAR(t.magnitudeToStarSize()[0], S, 1e-4);
      EXPECT_EQ(t.magnitudeToStarAlpha()[0], 255);
      // Starts one above the first size so that the falling-order check cannot fail on entry 0,
      // which may differ from S by rounding.
      float previous = S + 1;
      for (int i = 0; i < 256; ++i) {
        float m = 16.0f * i / 255.0f;
        float size = t.magnitudeToStarSize()[i];
        EXPECT_LE(size, previous);
        previous = size;
        EXPECT_GE(size, 1.0f);
        EXPECT_FLOAT_EQ(t.magnitudeToStarSizeIndicator()[i], size + 8);
        if (m >= t.maxMag()) {
          EXPECT_FLOAT_EQ(size, 1.0f) << fov << " " << i;
          EXPECT_EQ(t.magnitudeToStarAlpha()[i], 0) << fov << " " << i;
        }
        // Holds for entries 0 to 31: 16 * 31 / 255 is 1.95, and entry 32 already gives 2.01.
        if (m <= 2) {
          EXPECT_EQ(t.magnitudeToStarAlpha()[i], 255);
        }
      }
    }
  }
}

TEST(MagnitudeTables, FillingWritesOnlyTheRangeAsked) {
  MagnitudeTables t(true);
  t.refreshMaximumDisplayedMagnitude(rad(30));
  const uint8_t index[6] = {0, 50, 100, 150, 200, 255};
  std::vector<float> sizes(6, -1);
  std::vector<uint8_t> colors(24, 7);
  // First 2 and count 3 select stars 2, 3 and 4. Colours take four bytes a star, and only the last
  // one, at 4 * i + 3, may change.
  t.setStarSizeAndAlpha(index, sizes.data(), colors.data(), 2, 3);
  for (int i = 0; i < 6; ++i) {
    bool in = i >= 2 && i < 5;
    EXPECT_EQ(sizes[i], in ? t.magnitudeToStarSize()[index[i]] : -1.0f) << i;
    EXPECT_EQ(colors[4 * i + 3], in ? t.magnitudeToStarAlpha()[index[i]] : 7) << i;
    EXPECT_EQ(colors[4 * i], 7);
  }
  t.setStarSizeIndicator(index, sizes.data(), 0, 1);
  EXPECT_EQ(sizes[0], t.magnitudeToStarSizeIndicator()[0]);
  std::vector<float> untouched(6, -1);
  t.setStarSizeAndAlphaIndicator(index, untouched.data(), colors.data(), 0, 0);
  // A negative count must write nothing, just like the zero count above; the comparison below
  // covers both calls.
  t.setStarSize(index, untouched.data(), 0, -3);
  EXPECT_EQ(untouched, std::vector<float>(6, -1));

  std::vector<uint8_t> quads(24 * 2, 9);
  // A quad takes 24 bytes, six vertices of four, so star 1 owns bytes 24 to 47 and star 0 keeps
  // its 9s.
  t.setAlphaToQuads(index, quads.data(), 1, 1);
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(quads[4 * j + 3], 9);
    EXPECT_EQ(quads[24 + 4 * j + 3], t.magnitudeToStarAlpha()[index[1]]);
    EXPECT_EQ(quads[24 + 4 * j], 9);
  }
}
