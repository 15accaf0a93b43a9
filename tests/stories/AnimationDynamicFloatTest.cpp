// The animation float: values of the five easings at given steps, the end of an
// evolution, ranges shorter than one step, and the right ascension and declination
// texts. Expected values are worked out by hand from the easing formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "stories/AnimationDynamicFloat.h"

namespace velmora {
namespace {

Value range(Value start, Value stop, double duration, const char* type) {
  Value::Dictionary r;
  r.set("StartValue", std::move(start));
  r.set("StopValue", std::move(stop));
  r.set("Duration", duration);
  r.set("Type", type);
  return Value(std::move(r));
}

TEST(AnimationDynamicFloat, EasingsGiveTheirValuesAndTheEndIsAnswered) {
  struct Case {
    const char* name;
    Value::Array evolution;
    unsigned step;
    float value;
    bool ended;
  } cases[] = {
      {"linear halfway", {range(0, 1, 1.0, "Linear")}, 10, 0.5f, false},
      {"linear last step", {range(0, 1, 1.0, "Linear")}, 19, 0.95f, false},
      {"linear past the end", {range(0, 1, 1.0, "Linear")}, 20, 1.0f, true},
      {"linear long past the end", {range(0, 1, 1.0, "Linear")}, 500, 1.0f, true},
      {"ease in", {range(0, 1, 1.0, "EaseIn")}, 5, 0.0625f, false},    // g = 0.25, g^2
      {"ease out", {range(0, 1, 1.0, "EaseOut")}, 5, 0.4375f, false},  // 2g - g^2
      {"ease in-out first half", {range(0, 1, 1.0, "EaseInOut")}, 5, 0.125f, false},
      {"ease in-out second half starts", {range(0, 1, 1.0, "EaseInOut")}, 10, 0.5f, false},
      {"ease in-out second half", {range(0, 1, 1.0, "EaseInOut")}, 15, 0.875f, false},
      {"steady", {range(3, 7, 1.0, "Steady")}, 12, 3.0f, false},
      {"unknown type is steady", {range(3, 7, 1.0, "Bounce")}, 12, 3.0f, false},
      {"second range, t = 0.25 s", {range(0, 1, 1.0, "Linear"), range(10, 20, 1.0, "Linear")}, 25, 12.5f, false},
      // 0.12 s is 2 whole steps: the end is evaluated at t = 0.1 s, 0.1 / 0.12 of the way.
      {"duration not a whole number of steps", {range(0, 1, 0.12, "Linear")}, 2, float(0.1 / double(0.12f)), true},
      // Shorter than a step: one step, reaching the stop value (no 0 / 0).
      {"duration under a step, its step", {range(2, 4, 0.01, "Linear")}, 0, 2.0f, false},
      {"duration under a step, its end", {range(2, 4, 0.01, "Linear")}, 1, 4.0f, true},
      {"duration 0, its end", {range(2, 4, 0.0, "EaseInOut")}, 1, 4.0f, true},
      // One step of ease in-out starts at its start value and ends at its stop value.
      {"one-step ease in-out, its step", {range(0, 1, 0.05, "EaseInOut")}, 0, 0.0f, false},
      {"under a step of ease in-out, its step", {range(0, 1, 0.01, "EaseInOut")}, 0, 0.0f, false},
      {"one-step ease in-out, its end", {range(0, 1, 0.05, "EaseInOut")}, 1, 1.0f, true},
      {"one-step ease in-out after a range",
       {range(0, 1, 1.0, "Linear"), range(1, 3, 0.05, "EaseInOut")},
       20,
       1.0f,
       false},
      {"zero duration between two ranges",
       {range(0, 1, 0.5, "Linear"), range(5, 6, 0, "Linear"), range(7, 8, 0.5, "Linear")},
       11,
       7.0f,
       false},
  };
  for (const Case& c : cases) {
    AnimationDynamicFloat f;
    float field = -99;
    f.setValuePtr(&field);
    f.setEvolution(Value(c.evolution));
    EXPECT_EQ(f.setValueForStep(c.step), c.ended) << c.name;
    EXPECT_NEAR(field, c.value, 1e-6) << c.name;
    EXPECT_TRUE(std::isfinite(field)) << c.name;
  }
}

TEST(AnimationDynamicFloat, RangesAreContiguousStepsAndARestartGoesBackAtOnce) {
  AnimationDynamicFloat f;
  float field = 0;
  f.setValuePtr(&field);
  f.setEvolution(Value(Value::Array{range(0, 1, 1.0, "Linear"), range(1, 3, 1.0, "Linear")}));
  EXPECT_EQ(f.duration(), 40u);
  ASSERT_EQ(f.ranges().size(), 2u);
  EXPECT_EQ(f.ranges()[1].firstStep, 20u);
  EXPECT_EQ(f.ranges()[1].lastStep, 39u);
  EXPECT_FALSE(f.setValueForStep(39));
  EXPECT_EQ(f.evolutionRangeIndex(), 1u);
  // A repeating object's local step goes back from 39 to 0.
  EXPECT_FALSE(f.setValueForStep(0));
  EXPECT_EQ(field, 0.0f);
  EXPECT_EQ(f.evolutionRangeIndex(), 0u);
}

TEST(AnimationDynamicFloat, AnEmptyEvolutionEndsAtOnceAndLeavesTheField) {
  AnimationDynamicFloat f;
  float field = 42;
  f.setValuePtr(&field);
  f.setEvolution(Value(Value::Array{}));
  EXPECT_TRUE(f.setValueForStep(0));
  EXPECT_TRUE(f.setValueForStep(7));
  EXPECT_EQ(field, 42.0f);
}

TEST(AnimationDynamicFloat, RightAscensionsAndDeclinationsReadAsDegrees) {
  struct Case {
    Value value;
    int format;
    float degrees;
  } cases[] = {
      {Value("6:00:00"), AnimationDynamicFloat::kRightAscensionFormat, 90.0f},
      {Value("5:30"), AnimationDynamicFloat::kRightAscensionFormat, 82.5f},
      {Value("6"), AnimationDynamicFloat::kRightAscensionFormat, 6.0f},  // no ":": degrees
      {Value(6), AnimationDynamicFloat::kRightAscensionFormat, 6.0f},
      {Value("-10:30:00"), AnimationDynamicFloat::kDeclinationFormat, -10.5f},
      {Value("0:30:00"), AnimationDynamicFloat::kDeclinationFormat, 0.5f},
      {Value("-0:30:00"), AnimationDynamicFloat::kDeclinationFormat, -0.5f},
      {Value("+7:24:25.4"), AnimationDynamicFloat::kDeclinationFormat, float(7 + 24 / 60.0 + 25.4 / 3600.0)},
      {Value("north"), AnimationDynamicFloat::kDeclinationFormat, 0.0f},
      {Value("12.5"), AnimationDynamicFloat::kDeclinationFormat, 12.5f},
      {Value("6:00:00"), AnimationDynamicFloat::kPlainFormat, 6.0f},  // plain: the leading number
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AnimationDynamicFloat::valueInFormat(c.value, c.format), c.degrees, 1e-5)
        << describe(c.value) << " format " << c.format;

  // Evolutions read their values in their format.
  AnimationDynamicFloat f;
  float field = 0;
  f.setValuePtr(&field);
  f.setEvolution(Value(Value::Array{range("5:00:00", "7:00:00", 1.0, "Linear")}),
                 AnimationDynamicFloat::kRightAscensionFormat);
  f.setValueForStep(10);
  EXPECT_NEAR(field, 90.0f, 1e-4);
}

}  // namespace
}  // namespace velmora
