// Eased values stepped by their 0.05 s timer on the main run loop under a manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"
#include "support/LogCapture.h"

namespace velmora::testing {
namespace {

// Checks how an animated value moves along its evolution when time passes only by hand. The
// fixture makes a manual clock the current one, and a test then advances that clock and runs the
// main run loop with no waiting, which lets a due timer fire. The value answers through its
// delegate, where a recorder keeps the reported values and counts the ends. Tests compare these
// records with curves worked out by hand. The clock has to move before the loop runs, otherwise no
// step is due.
class Reports : public AnimatedValueDelegate {
 public:
  void animatedValueHasChangedToValue(AnimatedValue*, float value) override { values.push_back(value); }
  void valueHasAnimated(AnimatedValue* a) override {
    ++ends;
    // Read inside the callback, because the value must already count as stopped when it reports
    // its end.
    inProgressAtEnd = a->animationInProgress();
  }
  std::vector<float> values;
  int ends = 0;
  // Starts true so that a later false can only come from the end callback.
  bool inProgressAtEnd = true;
};

Value range(double start, double stop, double duration, const char* type) {
  Value::Dictionary d;
  d.set("StartValue", start);
  d.set("StopValue", stop);
  d.set("Duration", duration);
  d.set("Type", type);
  return Value(std::move(d));
}

// Ranges play one after the other in the order given; an empty list makes an evolution without
// ranges.
Value evolution(std::initializer_list<Value> ranges) { return Value(Value::Array(ranges)); }

class AnimatedValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<ManualClock>(800000000.0);
    Clock::setCurrent(clock);
  }
  // The clock is global state, so it must not stay manual for later tests.
  void TearDown() override { Clock::setCurrent(nullptr); }
  // One timer period at a time until the value stops or `maxSteps` periods passed.
  void play(AnimatedValue& value, int maxSteps = 100) {
    // The bound keeps a value that never stops from hanging the test; callers see it as a wrong
    // report count or as an animation still in progress.
    for (int k = 0; k < maxSteps && value.animationInProgress(); ++k) {
      clock->advance(AnimatedValue::kStepDuration);
      RunLoop::main().runFor(0);
    }
  }
  std::shared_ptr<ManualClock> clock;
  testing::LogCapture log;
};

TEST_F(AnimatedValueTest, EaseInFadeOutStepsAndEndsExactlyOnItsStopValue) {
  // Declared before the value, so it is destroyed after it and the delegate pointer stays valid
  // throughout.
  Reports reports;
  AnimatedValue value(&reports);
  value.setValue(1);
  value.startAnimationWithEvolution(evolution({range(1, 0, 0.5, "EaseIn")}));
  EXPECT_TRUE(value.animationInProgress());
  EXPECT_EQ(value.value(), 1.0f) << "nothing changes at the start";
  play(value);
  ASSERT_EQ(reports.values.size(), 10u);
  // EaseIn covers the square of the elapsed fraction: at step 5 of 10 that is 0.25, so the fade
  // from 1 stands at 0.75.
  for (int k = 1; k <= 9; ++k) EXPECT_NEAR(reports.values[k - 1], 1 - (k / 10.0) * (k / 10.0), 1e-6) << k;
  // Compared exactly, unlike the steps before: the end must be the stop value itself, with no
  // rounding left over.
  EXPECT_EQ(reports.values.back(), 0.0f);
  EXPECT_EQ(reports.ends, 1);
  EXPECT_FALSE(reports.inProgressAtEnd);
  EXPECT_FALSE(value.animationInProgress());
  // Stopped: later periods change nothing.
  clock->advance(1);
  RunLoop::main().runFor(0);
  EXPECT_EQ(reports.values.size(), 10u);
}

TEST_F(AnimatedValueTest, CurvesAndRangesOfAnEvolution) {
  struct Case {
    const char* name;
    Value evolution;
    std::vector<std::pair<int, float>> expected;  // (step, value)
    std::size_t steps;                            // change reports before the end
  };
  // At step 9 of 20 EaseInOut gives 2 * 0.45 * 0.45 = 0.405, and step 11 mirrors it at 0.595.
  // EaseOut is 2t - t * t, so its first step is 0.19 of the way, or 0.38 on a range up to 2. In
  // the two-range case step 10 falls on the boundary, where both ranges give 1.
  const std::vector<Case> cases = {
      {"EaseInOut meets in the middle from both halves",
       evolution({range(0, 1, 1.0, "EaseInOut")}),
       {{9, 2 * 0.45f * 0.45f}, {10, 0.5f}, {11, 2 * 0 + 1 * (4 * 0.55f - 2 * 0.55f * 0.55f) - 1}, {20, 1}},
       20},
      {"EaseOut rises fast",
       evolution({range(0, 2, 0.5, "EaseOut")}),
       {{1, 2 * (0.2f - 0.01f)}, {5, 2 * 0.75f}, {10, 2}},
       10},
      {"Linear up then down",
       evolution({range(0, 1, 0.5, "Linear"), range(1, 0, 0.5, "Linear")}),
       {{1, 0.1f}, {9, 0.9f}, {10, 1}, {11, 0.9f}, {15, 0.5f}, {19, 0.1f}, {20, 0}},
       20},
      {"an unknown type holds its start", evolution({range(0.3, 0.9, 0.25, "Bounce")}), {{1, 0.3f}, {5, 0.3f}}, 5},
  };
  for (const Case& c : cases) {
    Reports reports;
    AnimatedValue value(&reports);
    value.startAnimationWithEvolution(c.evolution);
    play(value);
    // Fatal on a mismatch, since the lookups below index the reports by step, counted from 1.
    ASSERT_EQ(reports.values.size(), c.steps) << c.name;
    for (auto [step, expected] : c.expected)
      EXPECT_NEAR(reports.values[step - 1], expected, 1e-5) << c.name << " step " << step;
    EXPECT_EQ(reports.ends, 1) << c.name;
  }
}

TEST_F(AnimatedValueTest, LateStepsFollowTheClockAndSetValueIsOverwritten) {
  Reports reports;
  AnimatedValue value(&reports);
  value.startAnimationWithEvolution(evolution({range(0, 1, 1.0, "Linear")}));
  clock->advance(0.05);
  RunLoop::main().runFor(0);
  value.setValue(7);
  EXPECT_EQ(value.value(), 7.0f);
  // The timer comes a quarter of a second late: the value is the one for that time.
  clock->advance(0.25);
  RunLoop::main().runFor(0);
  // One report from the first step and one from the late step: setting the value reports nothing,
  // and the missed periods are not made up one by one.
  ASSERT_EQ(reports.values.size(), 2u);
  // 0.05 + 0.25 s have passed of 1 s, so the 7 set in between has no influence.
  EXPECT_NEAR(reports.values[1], 0.3f, 1e-6);

  // A new evolution replaces the running one at once and starts its own clock.
  value.startAnimationWithEvolution(evolution({range(0.3, 0.5, 0.1, "Linear")}));
  play(value);
  EXPECT_NEAR(value.value(), 0.5f, 1e-6);
  // Only the second evolution reports an end; the replaced one goes silently.
  EXPECT_EQ(reports.ends, 1);

  value.startAnimationWithEvolution(evolution({range(0.5, 0, 1.0, "Linear")}));
  clock->advance(0.1);
  RunLoop::main().runFor(0);
  value.stopAnimation();
  float stoppedAt = value.value();
  clock->advance(1);
  RunLoop::main().runFor(0);
  EXPECT_EQ(value.value(), stoppedAt);
  EXPECT_EQ(reports.ends, 1) << "a stopped evolution does not report an end";
}

TEST_F(AnimatedValueTest, MalformedEvolutionsEndCleanlyWithoutLeavingTheirRange) {
  struct Case {
    const char* name;
    Value evolution;
    float initial;
    float final;
    float highest;  // no reported value above this
  };
  // Without usable ranges the value keeps its initial 0.4 but still ends once. A duration of 0.52
  // s is 10.4 periods, so the eleventh step, at 0.55 s, is past the end and must give 0.8 rather
  // than overshoot. The infinite stop ends at 0, the start of its range.
  const std::vector<Case> cases = {
      {"no ranges", evolution({}), 0.4f, 0.4f, 0.4f},
      {"not an array", Value("EaseIn"), 0.4f, 0.4f, 0.4f},
      {"zero duration jumps", evolution({range(0, 0.8, 0, "EaseOut")}), 0.2f, 0.8f, 0.8f},
      {"negative duration jumps", evolution({range(0, 0.8, -1, "Linear")}), 0.2f, 0.8f, 0.8f},
      {"not-a-number duration jumps", evolution({range(0, 0.8, NAN, "Linear")}), 0.2f, 0.8f, 0.8f},
      {"a jump between two ranges",
       evolution({range(0, 0.5, 0.1, "Linear"), range(0.9, 0.9, 0, "Steady"), range(0.5, 1, 0.1, "Linear")}), 0, 1, 1},
      {"a duration between steps lands on its stop", evolution({range(0, 0.8, 0.52, "EaseIn")}), 0, 0.8f, 0.8f},
      {"a non-finite stop value is refused", evolution({range(0, INFINITY, 0.1, "Linear")}), 0.5f, 0, 0.5f},
  };
  for (const Case& c : cases) {
    Reports reports;
    AnimatedValue value(&reports);
    value.setValue(c.initial);
    value.startAnimationWithEvolution(c.evolution);
    // 40 periods are 2 s, well beyond the longest evolution here, so a value still running
    // afterwards is a failure.
    play(value, 40);
    EXPECT_FALSE(value.animationInProgress()) << c.name;
    EXPECT_EQ(reports.ends, 1) << c.name;
    EXPECT_FLOAT_EQ(value.value(), c.final) << c.name;
    for (float v : reports.values) {
      EXPECT_TRUE(std::isfinite(v)) << c.name;
      EXPECT_LE(v, c.highest + 1e-6f) << c.name;
    }
  }
}

TEST_F(AnimatedValueTest, ALinkedValueWritesItsMapAppearanceSlotAtEveryStep) {
  // Renderers read the slot through its address: every step, the last one too, must be there.
  struct SlotWatcher : AnimatedValueDelegate {
    void animatedValueHasChangedToValue(AnimatedValue*, float v) override {
      // Reads the slot during the callback, so the test passes only if the slot is written before
      // the delegate is told.
      seen.push_back(*slot);
      values.push_back(v);
    }
    void valueHasAnimated(AnimatedValue*) override { atEnd = *slot; }
    const float* slot = nullptr;
    std::vector<float> seen, values;
    // A value outside the animated range, so 0 at the end proves that the callback ran.
    float atEnd = -1;
  } watcher;
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  const int slot = 27;
  watcher.slot = appearance.valueForIndex(slot);
  ASSERT_NE(watcher.slot, nullptr);
  appearance.setImmediateValue(0.9f, slot);
  AnimatedValue value(&watcher);
  value.setMapAppearanceIndex(slot);
  value.startAnimationWithEvolution(evolution({range(0.9, 0, 0.25, "EaseIn")}));
  play(value);
  ASSERT_EQ(watcher.seen.size(), 5u);
  EXPECT_EQ(watcher.seen, watcher.values);
  EXPECT_EQ(watcher.atEnd, 0.0f);

  // Unlinked, the slot is left alone.
  value.setMapAppearanceIndex(-1);
  // Runs up to 1 so that a link still in place would show, as the slot was left at 0.
  value.startAnimationWithEvolution(evolution({range(0, 1, 0.1, "Linear")}));
  play(value);
  EXPECT_EQ(*watcher.slot, 0.0f);
  EXPECT_EQ(value.value(), 1.0f);
}

TEST_F(AnimatedValueTest, StepCountsOfDurations) {
  struct Case {
    float duration;
    std::int64_t steps;
  };
  // Durations round up to whole steps, so 0.051 s takes 2. As floats 0.05 and 0.3 lie slightly
  // above their decimal values, yet must count as 1 and 6, not 2 and 7. Huge durations are capped
  // at one day: 86400 s at 20 steps a second, or 1728000.
  for (Case c : {Case{0.5f, 10}, Case{1.0f, 20}, Case{0.05f, 1}, Case{0.051f, 2}, Case{0.3f, 6}, Case{0, 0},
                 Case{-2, 0}, Case{1e30f, 24 * 3600 * 20}})
    EXPECT_EQ(AnimatedValue::stepCountForDuration(c.duration), c.steps) << c.duration;
}

}  // namespace
}  // namespace velmora::testing
