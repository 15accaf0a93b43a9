#include "stories/AnimationDynamicFloat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora {

namespace {

int rangeTypeOf(const Value& type) {
  const std::string& t = type.string();
  if (t == "Linear") return AnimationDynamicFloat::kLinear;
  if (t == "EaseIn") return AnimationDynamicFloat::kEaseIn;
  if (t == "EaseOut") return AnimationDynamicFloat::kEaseOut;
  if (t == "EaseInOut") return AnimationDynamicFloat::kEaseInOut;
  return AnimationDynamicFloat::kSteady;
}

// The leading number of a text (0 when it starts with none).
double leadingNumber(std::string_view text) { return Value(text).toDouble(0); }

// The ":"-separated parts of a text, the missing trailing ones 0.
void threeParts(std::string_view text, double parts[3]) {
  parts[0] = parts[1] = parts[2] = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t colon = text.find(':');
    parts[i] = leadingNumber(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
}

}  // namespace

// ------------------------------------------------------------------ parsers

float AnimationDynamicFloat::raFromStringHMS(std::string_view text) {
  double p[3];
  threeParts(text, p);
  return float((p[0] + p[1] / 60.0 + p[2] / 3600.0) * 15.0);
}

float AnimationDynamicFloat::raFromStringDecimal(std::string_view text) { return float(leadingNumber(text)); }

float AnimationDynamicFloat::raFromString(const Value& value) {
  if (!value.isString()) return float(value.toDouble(0));
  const std::string& text = value.string();
  return text.find(':') != std::string::npos ? raFromStringHMS(text) : raFromStringDecimal(text);
}

float AnimationDynamicFloat::deFromStringHMS(std::string_view text) {
  double p[3];
  threeParts(text, p);
  const std::size_t first = text.find_first_not_of(" \t");
  // The sign of the degrees part holds for the minutes and seconds, also for "-0".
  const bool negative = first != std::string_view::npos && text[first] == '-';
  return float(negative ? p[0] - p[1] / 60.0 - p[2] / 3600.0 : p[0] + p[1] / 60.0 + p[2] / 3600.0);
}

float AnimationDynamicFloat::deFromStringDecimal(std::string_view text) { return float(leadingNumber(text)); }

float AnimationDynamicFloat::deFromString(const Value& value) {
  if (!value.isString()) return float(value.toDouble(0));
  const std::string& text = value.string();
  return text.find(':') != std::string::npos ? deFromStringHMS(text) : deFromStringDecimal(text);
}

float AnimationDynamicFloat::valueInFormat(const Value& value, int format) {
  switch (format) {
    case kRightAscensionFormat: return raFromString(value);
    case kDeclinationFormat: return deFromString(value);
    default: return float(value.toDouble(0));
  }
}

// ------------------------------------------------------------------ evolution

void AnimationDynamicFloat::setEvolution(const Value& evolution, int format) {
  ranges_.clear();
  duration_ = 0;
  evolutionRangeIndex_ = 0;
  for (const Value& entry : evolution.array()) {
    Range range;
    range.startValue = valueInFormat(entry["StartValue"], format);
    range.stopValue = valueInFormat(entry["StopValue"], format);
    range.duration = float(entry["Duration"].toDouble(0));
    range.type = rangeTypeOf(entry["Type"]);
    const double steps = double(range.duration) / kStepDuration;
    // At least one step: a shorter range would have none, and its end value 0 / 0.
    range.stepCount = std::isfinite(steps) && steps >= 1 ? unsigned(std::min(steps, 1e9)) : 1u;
    range.firstStep = duration_;
    range.lastStep = range.firstStep + range.stepCount - 1;
    duration_ += range.stepCount;
    ranges_.push_back(range);
  }
}

float AnimationDynamicFloat::valueOf(const Range& r, unsigned step) const {
  const float s = r.startValue, e = r.stopValue;
  const double t = double(step - r.firstStep) * kStepDuration;
  // A range of less than one step counts as one step long.
  const double d = r.stepCount == 1 && !(double(r.duration) >= kStepDuration) ? kStepDuration : double(r.duration);
  const float g = float(t / d);
  switch (r.type) {
    case kLinear: return float(double(s) + (double(e) - double(s)) * t / d);
    case kEaseIn: return s + (e - s) * g * g;
    case kEaseOut: return s + (e - s) * (2 * g - g * g);
    case kEaseInOut:
      // The halves meet at half the duration: a range of one step (g = 0) is in its
      // first half, where the second half's curve would give 2 start - stop.
      if (g < 0.5f) return s + (e - s) * 2 * g * g;
      return 2 * s + (e - s) * (4 * g - 2 * g * g) - e;
    default: return s;
  }
}

bool AnimationDynamicFloat::setValueForStep(unsigned step) {
  if (ranges_.empty()) return true;
  if (step > ranges_.back().lastStep) {
    evolutionRangeIndex_ = unsigned(ranges_.size() - 1);
    const Range& last = ranges_.back();
    if (valuePtr_) *valuePtr_ = valueOf(last, last.lastStep + 1);
    return true;
  }
  // From the range used last, forward or backward (an object's showing restarts at step 0).
  unsigned i = std::min(evolutionRangeIndex_, unsigned(ranges_.size() - 1));
  while (step > ranges_[i].lastStep) ++i;
  while (step < ranges_[i].firstStep) --i;
  evolutionRangeIndex_ = i;
  if (valuePtr_) *valuePtr_ = valueOf(ranges_[i], step);
  return false;
}

}  // namespace velmora
