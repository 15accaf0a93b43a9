/*
 * Checks the texts laid over the sky: distances, light travel times, names of scale, coordinates
 * and time. Most are plain functions from numbers to strings, so tables of inputs and expected
 * texts do the work, with values chosen close to where a unit or a precision changes. The combined
 * labels join their parts with line breaks, and parts that are switched off must leave no blank
 * line behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MenusTestSupport.h"
#include "menus/OverlayTexts.h"

namespace velmora {
namespace {

// The coordinate functions take radians; multiplying by this lets the tests write degrees.
constexpr float kOverlayTextsDegree = static_cast<float>(std::numbers::pi / 180);

struct OverlayDistanceCase {
  float lightYears;
  const char* value;
  const char* unit;
};

class OverlayTextsTest : public ::testing::Test {
 protected:
  testing::MenusEnvironment environment_;
};

// Each figure is rounded to what it shows; when the rounding carries it to where the
// next unit takes over, the next unit shows it.
TEST_F(OverlayTextsTest, DistanceChoosesItsUnitAndPrecisionByTheRoundedFigure) {
  // For example, 3260.27 light years is about 999.6 pc, which rounds to 1000 and so appears as
  // 1.00 Kpc. Likewise 4.7391e-4 is about 29.97 AU, which rounds to 30 and loses its decimals.
  const OverlayDistanceCase cases[] = {
      {7.9e-6f, "0.50", "AU"},     {2.5e-4f, "15.8", "AU"},      {1.58065e-4f, "10.0", "AU"},
      {4.7391e-4f, "30", "AU"},    {0.1581e-1f, "1000", "AU"},   {0.1581279f, "0.16", "ly"},
      {0.2f, "0.20", "ly"},        {1000.0f, "1000.00", "ly"},   {1000.5f, "307", "pc"},
      {3260.27f, "1.00", "Kpc"},   {10000.0f, "3.07", "Kpc"},    {999994.0f, "306.60", "Kpc"},
      {3261590.0f, "1.00", "Mpc"}, {10000000.0f, "3.07", "Mpc"},
  };
  for (const auto& c : cases) {
    const DistanceText text = distanceString(c.lightYears);
    EXPECT_EQ(text.numericalValue, c.value) << c.lightYears;
    EXPECT_EQ(text.unit, c.unit) << c.lightYears;
  }
}

TEST_F(OverlayTextsTest, LightTimeIsRoundedToItsFigureAndTheUnitThatFigureCallsFor) {
  // The unit is picked after rounding, and so is its singular: 59.6 seconds becomes 60, hence 1
  // minute, and 9996 years becomes 100 centuries, hence 10 millenniums.
  const OverlayDistanceCase cases[] = {
      {1.58e-5f, "8", "minutes"},     // 8.3 minutes
      {1.63623e-5f, "9", "minutes"},  // 8.6 minutes
      {1.89e-6f, "1", "minute"},      // 59.6 seconds
      {0.0027055f, "1", "day"},       // 23.7 hours
      {1.0f / 365, "1", "day"},
      {0.3f, "110", "days"},  // 109.5 days
      {1e-8f, "0", "seconds"},
      {0.99999f, "1", "year"},  // 364.996 days
      {1.5f, "2", "years"},
      {999.0f, "999", "years"},
      {999.6f, "10", "centuries"},
      {2500.0f, "25", "centuries"},
      {9996.0f, "10", "millenniums"},
      {30000.0f, "30", "millenniums"},
      {999994.0f, "1.00", "million years"},  // 306.6 Kpc, not 999 millenniums
      {2500000.0f, "2.50", "million years"},
  };
  for (const auto& c : cases) {
    const DistanceText text = distanceStringInTime(c.lightYears);
    EXPECT_EQ(text.numericalValue, c.value) << c.lightYears;
    EXPECT_EQ(text.unit, c.unit) << c.lightYears;
  }
  EXPECT_EQ(distanceLabelText(999994.0f), "306.60 Kpc\n1.00 million years\nLocal cluster");
}

// A boundary value already belongs to the larger scale: 699 is still the neighborhood, 700 is not.
TEST_F(OverlayTextsTest, ScaleNameChangesAtEachBoundary) {
  EXPECT_EQ(viewKindLabel(0.0142f), "Solar system");
  EXPECT_EQ(viewKindLabel(0.01424f), "Sun's neighborhood");
  EXPECT_EQ(viewKindLabel(699.0f), "Sun's neighborhood");
  EXPECT_EQ(viewKindLabel(700.0f), "Milky Way");  // the bundle's English text of "Milky way"
  EXPECT_EQ(viewKindLabel(200000.0f), "Local cluster");
  EXPECT_EQ(viewKindLabel(5000000.0f), "Supercluster");
  EXPECT_EQ(distanceLabelText(1.5f), "1.50 ly\n2 years\nSun's neighborhood");
}

TEST_F(OverlayTextsTest, CoordinatesShowNegativeAnglesFromZeroTo360) {
  const CoordinatesDisplay all{true, true, true, true};
  // Azimuth -30 gains 360 and reads 330. The longitude of -0.5 radians is -28.65 degrees and reads
  // 331.35, while 0.1 radians of latitude is 5.73.
  const std::string text = coordinatesLabelText(all, {10 * kOverlayTextsDegree, -30 * kOverlayTextsDegree}, {0, 0},
                                                {0.1f, -0.5f}, 60 * kOverlayTextsDegree);
  EXPECT_EQ(text,
            "Alt 10.00\u00b0  Az 330.00\u00b0\n"
            "R.A. 00h 00' 00\"  De. +00\u00b0 00' 00\"\n"
            "Lat 5.73\u00b0  Lon 331.35\u00b0\n"
            "Fov +60\u00b0 00' 00\"");
  EXPECT_EQ(coordinatesLabelText({false, false, false, true}, {}, {}, {}, 60 * kOverlayTextsDegree),
            "Fov +60\u00b0 00' 00\"");
}

TEST_F(OverlayTextsTest, EveryDisplayKeyOffLeavesBothLabelsEmpty) {
  // The values are far from zero, so the empty result comes from the flags alone.
  EXPECT_EQ(coordinatesLabelText({}, {0.3f, -1}, {1, 1}, {1, -1}, 1), "");
  EXPECT_EQ(timeLabelText({}, "Dec 12, 2026", "21h 05m 09s", "3h 04m 05s", 2461387.5), "");
  // Three flags yield four lines. The last number is rounded to five decimals, .123456 to .12346.
  EXPECT_EQ(timeLabelText({true, true, true}, "Dec 12, 2026", "21h 05m 09s", "3h 04m 05s", 2461387.123456),
            "Dec 12, 2026\n21h 05m 09s\n3h 04m 05s\n2461387.12346");
  EXPECT_EQ(timeLabelText({false, false, true}, "", "", "", 2461387.5), "2461387.50000");
}

}  // namespace
}  // namespace velmora
