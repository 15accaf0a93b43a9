/*
 * Checks that angles, distances, magnitudes and spectral codes turn into the exact text shown to
 * the user, mostly through tables of inputs and expected strings. Padding, sign, rounding and
 * trailing spaces all count, since most checks compare the whole string. Many inputs sit just
 * below a carry or on a half, where cutting digits would show a wrong figure. Radian entry points
 * get one simple angle each and must give the same form of text as degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/Formatters.h"

using namespace velmora;

// The sign is kept apart from the degree figure: -0.5 has zero whole degrees yet must read -00°
// 30'. Rounding to the whole second has to carry upwards: 59.9999 is 59° 59' 59.64", which becomes
// +60° 00' 00" and not 59° 59' 60".
TEST(Formatters, DMS) {
  struct Case {
    float degrees;
    const char* text;
  } cases[] = {
      {-0.5f, "-00\u00b0 30' 00\""},    {89.99999f, "+90\u00b0 00' 00\""},
      {59.9999f, "+60\u00b0 00' 00\""},  // rounding carries into degrees
      {-0.0f, "+00\u00b0 00' 00\""},     // negative zero counts as positive
      {12.5825f, "+12\u00b0 34' 57\""}, {-89.5f, "-89\u00b0 30' 00\""},
  };
  for (const Case& c : cases) EXPECT_EQ(DMSFormatter::stringForDeclinationInDegree(c.degrees), c.text) << c.degrees;
  EXPECT_EQ(DMSFormatter::stringForDeclinationInRadian(static_cast<float>(-M_PI / 4)), "-45\u00b0 00' 00\"");
}

TEST(Formatters, HMS) {
  struct Case {
    float degrees;
    const char* text;
  } cases[] = {
      {-15.0f, "23h 00' 00\""},    {0.004f, "00h 00' 01\""},  // 0.96 s of time rounds up
      {359.9999f, "00h 00' 00\""},                            // never 24h
      {360.0f, "00h 00' 00\""},    {180.0f, "12h 00' 00\""},
      {101.2875f, "06h 45' 09\""}, {-360.0f * 3 - 30.0f, "22h 00' 00\""},
  };
  for (const Case& c : cases) EXPECT_EQ(HMSFormatter::stringForAngleInDegree(c.degrees), c.text) << c.degrees;
  EXPECT_EQ(HMSFormatter::stringForAngleInRadian(static_cast<float>(M_PI / 2)), "06h 00' 00\"");
}

// A letter stands for the sign, minutes and seconds are not padded, and the space after the letter
// is part of the result. For -33.8688 the fraction is 52.128', then 7.68", rounded to 8" S.
TEST(Formatters, LatitudeLongitudeAndDegrees) {
  EXPECT_EQ(LongitudeFormatter::stringForAngleInDegree(-2.2f), "2\u00b0 12' 0\" W ");
  EXPECT_EQ(LongitudeFormatter::stringForAngleInDegree(151.2093f), "151\u00b0 12' 33\" E ");
  EXPECT_EQ(LatitudeFormatter::stringForAngleInDegree(48.8566f), "48\u00b0 51' 24\" N ");
  EXPECT_EQ(LatitudeFormatter::stringForAngleInDegree(-33.8688f), "33\u00b0 52' 8\" S ");
  EXPECT_EQ(LatitudeFormatter::stringForAngleInRadian(static_cast<float>(M_PI / 6)), "30\u00b0 0' 0\" N ");
  // The float nearest to 12.345 lies slightly above it, so two decimals give 12.35.
  EXPECT_EQ(DegreesFormatter::stringForAngleInDegree(12.345f), "12.35\u00b0");
  EXPECT_EQ(DegreesFormatter::stringForAngleInRadian(static_cast<float>(M_PI)), "180.00\u00b0");
}

// Angles that cannot be split give a placeholder, never undefined conversions.
TEST(Formatters, NonFiniteAndHugeAngles) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 3e30 is finite, but its whole degrees do not fit even a 64-bit integer, so it shares the
  // placeholder with the infinities and NaN.
  for (float x : {inf, -inf, nan, 3e30f}) {
    EXPECT_EQ(DMSFormatter::stringForDeclinationInDegree(x), kFormatterInvalidAngle);
    EXPECT_EQ(LatitudeFormatter::stringForAngleInDegree(x), kFormatterInvalidAngle);
    EXPECT_EQ(LongitudeFormatter::stringForAngleInDegree(x), kFormatterInvalidAngle);
  }
  // Time splitting folds whole turns away first, so only non-finite input fails. In the last check
  // 3.6e9 is exactly 10,000,000 turns, and the added 15 vanishes because floats of that size are
  // 256 apart: the answer is 0 h, not 1 h.
  EXPECT_EQ(HMSFormatter::stringForAngleInDegree(inf), kFormatterInvalidAngle);
  EXPECT_EQ(HMSFormatter::stringForAngleInDegree(nan), kFormatterInvalidAngle);
  // A huge but finite angle is still an angle for the time splitting.
  EXPECT_EQ(HMSFormatter::stringForAngleInDegree(3.6e9f + 15.0f), "00h 00' 00\"");
}

// The prefix changes only above 1000: 1000 itself stays in Ly. Millions lose decimals as they
// grow: 2.50, 25.0, 150. A half goes up, as 100.5 gives 101 where rounding to even would give 100.
TEST(Formatters, Distances) {
  struct Case {
    float d;
    const char* text;
  } cases[] = {
      {4.2f, "4.20 Ly"},
      {2500000.0f, "2.50 MLy"},
      {150000000.0f, "150 MLy"},
      {100500000.0f, "101 MLy"},
      {25000000.0f, "25.0 MLy"},
      {1000.0f, "1000.00 Ly"},
      {1500.0f, "1.50 KLy"},
      {-3.0f, "-3.00 Ly"},
      // Rounded to the figure shown, never cut: Mizar's 78.157 light years, whole millions.
      {78.157f, "78.16 Ly"},
      {1235.6f, "1.24 KLy"},
      {100400000.0f, "100 MLy"},
      {150600000.0f, "151 MLy"},
  };
  for (const Case& c : cases) EXPECT_EQ(DistanceFormatter::stringForDistanceInLy(c.d), c.text) << c.d;
  EXPECT_EQ(DistanceFormatter::stringForDistanceInAU(1.5f), "1.50 UA");
  EXPECT_EQ(DistanceFormatter::stringForDistanceInKm(384400.0f), "384.40 KKm");
  EXPECT_EQ(DistanceFormatter::stringForDistanceInPc(1.3f), "1.30 Pc");
  // Beyond the integer range the millions are still printed whole.
  std::string huge = DistanceFormatter::stringForDistance(3e38f, "Ly");
  // 3e38 over a million is 3e32, a number of 33 digits, and " MLy" adds 4 characters. Only the
  // leading digits are compared because the float is not exactly 3e38.
  EXPECT_EQ(huge.substr(0, 6), "300000");
  EXPECT_EQ(huge.size(), 33u + 4u);
  EXPECT_EQ(DistanceFormatter::stringForDistance(std::numeric_limits<float>::infinity(), "Ly"), "inf Ly");
}

TEST(Formatters, Magnitudes) {
  EXPECT_EQ(MagnitudeFormatter::stringForMagnitude(-1.46f), "-1.46");
  EXPECT_EQ(MagnitudeFormatter::stringForMagnitude(6.0f), "6.00");
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind("U"), (FormatterColor{0, 0.25f, 0.5f, 1}));
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind("B"), (FormatterColor{0.43f, 0.69f, 1, 1}));
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind("V"), (FormatterColor{0.75f, 0.1f, 0.43f, 1}));
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind("R"), (FormatterColor{0.99f, 0.44f, 0.43f, 1}));
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind("J"), (FormatterColor{0.44f, 0.12f, 0.13f, 1}));
  EXPECT_EQ(MagnitudeFormatter::colorFromFluxKind(""), (FormatterColor{0.44f, 0.12f, 0.13f, 1}));
}

TEST(Formatters, Spectra) {
  // Packs a code as the formatter unpacks it: letter from bit 16 up, subclass in tenths in the
  // next byte, luminosity in the lowest. Tenths of 20 print as 2, 15 as 1.5.
  auto code = [](char letter, int tenths, int lum) { return int32_t(letter) << 16 | tenths << 8 | lum; };
  EXPECT_EQ(SpectrumFormatter::stringForSpectrumCode(code('G', 20, 58)), "G2V");
  EXPECT_EQ(SpectrumFormatter::stringForSpectrumCode(code('K', 15, 12)), "K1.5III");
  EXPECT_EQ(SpectrumFormatter::stringForSpectrumCode(code('A', 0, 0)), "A0");
  EXPECT_EQ(SpectrumFormatter::stringForSpectrumCode(code('M', 35, 200)), "M3.5");
  // Without a usable letter there is no class to print, so no value comes back rather than a
  // partial string.
  EXPECT_FALSE(SpectrumFormatter::stringForSpectrumCode(-1).has_value());
  EXPECT_FALSE(SpectrumFormatter::stringForSpectrumCode(code('\0', 20, 58)).has_value());

  // Numbers without a name give an empty string, which is why luminosity 200 above leaves M3.5
  // with no suffix.
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(0), "");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(1), "Ia0");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(36), "Iab");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(58), "V");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(68), "IIb-III");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(69), "");
  EXPECT_EQ(SpectrumFormatter::intensityCodeString(-5), "");

  // Red is the high byte and blue the low one, each divided by 255; 0x80 is 128. Alpha is not in
  // the code and comes out as 1.
  FormatterColor c = SpectrumFormatter::colorFromSpectrumColorCode(0xFF8000);
  EXPECT_EQ(c, (FormatterColor{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
}
