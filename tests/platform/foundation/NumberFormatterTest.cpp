#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/NumberFormatter.h"

namespace velmora {
namespace {

// The optics editors' format: at most two fraction digits, the units as suffix.
TEST(NumberFormatter, RoundsToItsFractionDigitsAndAddsPrefixAndSuffix) {
  NumberFormatter f;
  f.setMaximumFractionDigits(2);
  struct Case {
    double value;
    const char* text;
  } cases[] = {{12.346, "12.35"}, {12.5, "12.5"}, {0.125, "0.12"}, {0.135, "0.14"}, {-3.004, "-3"}, {7, "7"}};
  for (const Case& c : cases) EXPECT_EQ(f.string(c.value), c.text) << c.value;
  f.setMinimumFractionDigits(2);
  EXPECT_EQ(f.string(7), "7.00");
  f.setPositiveSuffix(" mm");
  f.setNegativeSuffix(" mm");
  EXPECT_EQ(f.string(25.4), "25.40 mm");
  EXPECT_EQ(f.string(-1), "-1.00 mm");
  f.setPositivePrefix("f/");
  EXPECT_EQ(f.string(6.3), "f/6.30 mm");
  EXPECT_EQ(f.string(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(f.string(HUGE_VAL), "");
}

TEST(NumberFormatter, GroupsTheWholeDigitsWithItsOwnSeparator) {
  NumberFormatter f;
  f.setMaximumFractionDigits(0);
  EXPECT_EQ(f.string(384400), "384400");  // grouping is off until asked for
  f.setUsesGroupingSeparator(true);
  EXPECT_EQ(f.string(384400), "384,400");
  f.setGroupingSeparator(" ");
  f.setPositiveSuffix(" Km");
  EXPECT_EQ(f.string(384400), "384 400 Km");
  EXPECT_EQ(f.string(149597870.7), "149 597 871 Km");
  EXPECT_EQ(f.string(999), "999 Km");
  EXPECT_EQ(f.number("384 400 Km"), 384400);
  f.setGroupingSize(4);
  EXPECT_EQ(f.string(384400), "38 4400 Km");
  NumberFormatter french("fr_FR");
  french.setMaximumFractionDigits(1);
  EXPECT_EQ(french.string(12.25), "12,2");  // the locale's decimal comma (half to even)
  EXPECT_EQ(french.number("12,5"), 12.5);
}

// A decimal field's entry is read back strictly: anything but one number (with or
// without the units the field shows) reads as no number, and the caller decides.
TEST(NumberFormatter, ReadsOnlyWholeNumbers) {
  NumberFormatter f;
  f.setMaximumFractionDigits(2);
  f.setPositiveSuffix("×");
  f.setNegativeSuffix("×");
  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"12.5", 12.5},
      {" 12.5 ", 12.5},
      {"12.5×", 12.5},
      {"-2.25×", -2.25},
      {"0", 0.0},
      {".5", 0.5},
      {"12,5", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"a12", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"×", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12 apples", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(f.number(c.text), c.number) << '"' << c.text << '"';
  // What it writes it reads.
  for (double v : {0.0, 1.5, -7.25, 1234.56}) EXPECT_EQ(f.number(f.string(v)), v) << v;
}

}  // namespace
}  // namespace velmora
