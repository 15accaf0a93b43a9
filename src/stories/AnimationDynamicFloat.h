#pragma once
// A float field of an animated object driven through an evolution: a list of
// ranges, each from a start value to a stop value over a duration with one of five
// easings, counted in animation steps of 0.05 s. The object asks, at every step, for
// the value of its local step to be written into the field, and learns from the
// answer whether the evolution has run to its end. Values may be read as right
// ascensions or declinations (numbers are degrees; texts are parsed).
//
// Contents
//   kStepDuration                 0.05 s
//   Format                        plain numbers, right ascensions, declinations
//   RangeType                     Steady, Linear, EaseIn, EaseOut, EaseInOut ("Type"; anything else: Steady)
//   Range                         start / stop values, Duration (s), type, first / last step, step count
//   setEvolution(array, format)   the ranges of an evolution (dictionaries "StartValue",
//                                 "StopValue", "Duration", "Type"), contiguous from step 0
//   setValuePtr / valuePtr        the driven field (not owned)
//   setValueForStep(step)         writes the step's value; YES when the step lies past the end
//   duration                      total steps
//   parsers                       raFromString (hours with ":", else degrees), deFromString
//                                 (degrees with ":", minutes taking the degrees' sign), ...
//
// A range shorter than one step (Duration under 0.05 s, zero, negative or not a number)
// lasts one step and reaches its stop value at its end, rather than having no step and
// an end value of 0 / 0. Past the end the last range is evaluated one step past its last
// step: the stop value exactly when its Duration is a whole number of steps, short of it
// otherwise (0.12 s: 2 steps, 0.833 of the way).
// Plain object; main thread only.
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

class AnimationDynamicFloat {
 public:
  static constexpr double kStepDuration = 0.05;  // seconds
  enum Format : int { kPlainFormat = 0, kRightAscensionFormat = 1, kDeclinationFormat = 2 };
  enum RangeType : int { kSteady = 0, kLinear = 1, kEaseIn = 2, kEaseOut = 3, kEaseInOut = 4 };

  struct Range {
    float startValue = 0, stopValue = 0;
    float duration = 0;  // seconds, as written
    int type = kSteady;
    unsigned firstStep = 0, lastStep = 0, stepCount = 0;
  };

  AnimationDynamicFloat() = default;

  void setEvolution(const Value& evolution, int format = kPlainFormat);
  void setValuePtr(float* field) { valuePtr_ = field; }
  float* valuePtr() const { return valuePtr_; }
  // Writes the value of `step` into the field (nothing without ranges or field);
  // YES when the step lies past the last step of the last range, or there is no range.
  bool setValueForStep(unsigned step);
  unsigned duration() const { return duration_; }  // steps
  const std::vector<Range>& ranges() const { return ranges_; }
  unsigned evolutionRangeIndex() const { return evolutionRangeIndex_; }

  // --- parsers (degrees) ----------------------------------------------------------
  // A text with ":" as hours:minutes:seconds, else as decimal degrees; a number as degrees.
  static float raFromString(const Value& value);
  static float raFromStringHMS(std::string_view text);
  static float raFromStringDecimal(std::string_view text);
  // A text with ":" as degrees:minutes:seconds (a leading minus, also on zero degrees,
  // makes the whole value negative), else decimal degrees; a number as degrees.
  static float deFromString(const Value& value);
  static float deFromStringHMS(std::string_view text);
  static float deFromStringDecimal(std::string_view text);
  // A value as the format reads it.
  static float valueInFormat(const Value& value, int format);

 private:
  float valueOf(const Range& range, unsigned step) const;

  unsigned evolutionRangeIndex_ = 0;
  std::vector<Range> ranges_;
  unsigned duration_ = 0;
  float* valuePtr_ = nullptr;
};

}  // namespace velmora
