#include "skymap/AnimatedValue.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {
// A range longer than this (seconds) is played over this long: an evolution comes
// from story files, and a step index must stay a sane integer.
constexpr double kLongestRange = 24 * 3600.0;

float finiteOrZero(const Value& number, const char* key) {
  double v = number.toDouble();
  if (!std::isfinite(v) || std::fabs(v) > 3.4e38) {
    logLine("AnimatedValue: %s is not a finite number, 0 is used", key);
    return 0;
  }
  return float(v);
}
}  // namespace

AnimatedValue::AnimatedValue(AnimatedValueDelegate* delegate) : delegate_(delegate) {}

AnimatedValue::~AnimatedValue() {
  if (animationTimer_) animationTimer_->invalidate();
}

int AnimatedValue::evolutionTypeForName(std::string_view name) {
  if (name == "Linear") return kLinear;
  if (name == "EaseIn") return kEaseIn;
  if (name == "EaseOut") return kEaseOut;
  if (name == "EaseInOut") return kEaseInOut;
  return kSteady;
}

std::int64_t AnimatedValue::stepCountForDuration(float duration) {
  if (!(duration > 0) || !std::isfinite(duration)) return 0;
  double d = std::min(double(duration), kLongestRange);
  // The quotient is rounded to float before the ceiling: 0.5 s gives 10 steps, 1.0 s 20.
  return std::int64_t(std::ceil(float(d / kStepDuration)));
}

float AnimatedValue::valueForEvolutionType(int type, float start, float stop, float l, bool secondHalf) {
  float delta = stop - start;
  switch (type) {
    case kLinear: return float(double(start) + double(delta) * double(l));
    case kEaseIn: return start + delta * l * l;
    case kEaseOut: return start + delta * (2 * l - l * l);
    case kEaseInOut:
      if (!secondHalf) return start + delta * 2 * l * l;
      return 2 * start + delta * (4 * l - 2 * l * l) - stop;
    default: return start;
  }
}

void AnimatedValue::setEvolution(const Value& evolution) {
  ranges_.clear();
  rangeIndex_ = 0;
  if (!evolution.isArray()) {
    if (!evolution.isNull()) logLine("AnimatedValue: an evolution is an array of ranges");
    return;
  }
  std::int64_t firstStep = 0;
  for (const Value& step : evolution.array()) {
    if (!step.isDictionary()) {
      logLine("AnimatedValue: an evolution range that is not a dictionary is skipped");
      continue;
    }
    EvolutionRange r;
    r.startValue = finiteOrZero(step["StartValue"], "StartValue");
    r.stopValue = finiteOrZero(step["StopValue"], "StopValue");
    r.duration = float(step["Duration"].toDouble());
    r.type = evolutionTypeForName(step["Type"].string());
    r.stepCount = stepCountForDuration(r.duration);
    if (r.stepCount == 0) logLine("AnimatedValue: a range without a positive duration jumps to its stop value");
    r.firstStep = firstStep;
    r.lastStep = firstStep + r.stepCount - 1;
    firstStep += r.stepCount;
    ranges_.push_back(r);
  }
}

void AnimatedValue::startAnimationWithEvolution(const Value& evolution) {
  stopAnimation();
  setEvolution(evolution);
  animationInProgress_ = true;
  animationStartTime_ = Clock::current()->monotonic();
  animationTimer_ = Timer::schedule(
      kStepDuration, true, [this](Timer&) { animationTimerAction(); }, RunLoop::main());
}

void AnimatedValue::stopAnimation() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
  animationInProgress_ = false;
}

float AnimatedValue::valueInRange(const EvolutionRange& r, std::int64_t b) const {
  // A range without steps is a jump: its stop value holds at once.
  if (r.stepCount == 0) return r.stopValue;
  std::int64_t k = b - r.firstStep;
  double t = double(k) * kStepDuration;
  // Past the end of a duration that is not a whole number of steps the curve is
  // not extrapolated: the last step lands on the stop value.
  float l = float(std::min(1.0, t / double(r.duration)));
  bool secondHalf = b >= r.firstStep + r.stepCount / 2;
  return valueForEvolutionType(r.type, r.startValue, r.stopValue, l, secondHalf);
}

bool AnimatedValue::computeStep() {
  if (ranges_.empty()) return true;
  double elapsed = Clock::current()->monotonic() - animationStartTime_;
  // Whole periods since the start; the tolerance keeps a step that fires exactly on
  // its period from being counted as the one before through rounding.
  std::int64_t b = std::int64_t(std::floor(std::max(0.0, elapsed) / kStepDuration + 1e-6));
  if (rangeIndex_ >= ranges_.size()) rangeIndex_ = 0;

  bool finished = false;
  if (b > ranges_[rangeIndex_].lastStep) {
    while (rangeIndex_ < ranges_.size() && b > ranges_[rangeIndex_].lastStep) ++rangeIndex_;
    if (rangeIndex_ == ranges_.size()) {
      rangeIndex_ = ranges_.size() - 1;
      b = ranges_[rangeIndex_].lastStep + 1;
      finished = true;
    }
  } else if (b < ranges_[rangeIndex_].firstStep) {
    while (rangeIndex_ > 0 && b < ranges_[rangeIndex_].firstStep) --rangeIndex_;
    if (b < ranges_[rangeIndex_].firstStep) b = 0;
  }
  value_ = valueInRange(ranges_[rangeIndex_], b);
  return finished;
}

void AnimatedValue::animationTimerAction() {
  bool finished = computeStep();
  if (mapAppearanceIndex_ != -1) MapAppearanceProxy::sharedProxy().setImmediateValue(value_, mapAppearanceIndex_);
  if (delegate_) delegate_->animatedValueHasChangedToValue(this, value_);
  if (finished) {
    stopAnimation();
    if (delegate_) delegate_->valueHasAnimated(this);
  }
}

Value fadeEvolution(float from, float to, const char* type, float duration) {
  Value::Dictionary range;
  range.set("Duration", duration);
  range.set("StartValue", from);
  range.set("StopValue", to);
  range.set("Type", type);
  return Value(Value::Array{Value(std::move(range))});
}

}  // namespace velmora
