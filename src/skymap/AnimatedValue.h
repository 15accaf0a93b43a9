#pragma once
// A float that eases from one value to another over time, stepped every 0.05 s by
// its own repeating timer on the main run loop. Renderers keep one per fading
// element; every step tells the delegate (which asks the sky view for a frame) and,
// when the value is linked to a map appearance slot, writes that slot.
//
//   delegate                       an AnimatedValueDelegate (OpenGLRenderer.h), told of every
//                                  step and of the end
//   AnimatedValue(delegate)        no evolution, value 0, no slot
//   startAnimationWithEvolution    plays an evolution: array of {"StartValue", "StopValue",
//                                  "Duration" (seconds), "Type"} played one after the other
//   stopAnimation                  stops; the value stays where it is
//   value / setValue               the present value (setValue tells nobody)
//   mapAppearanceIndex / setMapAppearanceIndex   the slot written at each step, -1 for none
//   animationInProgress            an evolution is playing
//   computeStep                    one step at the present time (the timer's work)
//   valueForEvolutionType / evolutionTypeForName   the easing curves, for the story player
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"  // AnimatedValueDelegate

namespace velmora {

class Timer;

// The usual evolution of a fade: one eased range from `from` to `to` over `duration`
// seconds ("Linear", "EaseIn", "EaseOut", "EaseInOut").
Value fadeEvolution(float from, float to, const char* type, float duration);

class AnimatedValue {
 public:
  enum EvolutionType : int { kSteady = 0, kLinear = 1, kEaseIn = 2, kEaseOut = 3, kEaseInOut = 4 };
  static constexpr double kStepDuration = 0.05;  // seconds between two steps

  explicit AnimatedValue(AnimatedValueDelegate* delegate = nullptr);
  ~AnimatedValue();
  AnimatedValue(const AnimatedValue&) = delete;
  AnimatedValue& operator=(const AnimatedValue&) = delete;

  void setDelegate(AnimatedValueDelegate* delegate) { delegate_ = delegate; }
  AnimatedValueDelegate* delegate() const { return delegate_; }

  // Replaces any running evolution. The first step comes one period after the call;
  // the value does not change at the call.
  void startAnimationWithEvolution(const Value& evolution);
  void stopAnimation();

  float value() const { return value_; }
  void setValue(float value) { value_ = value; }
  int mapAppearanceIndex() const { return mapAppearanceIndex_; }
  void setMapAppearanceIndex(int index) { mapAppearanceIndex_ = index; }
  bool animationInProgress() const { return animationInProgress_; }

  // Builds the ranges of an evolution (also done by startAnimationWithEvolution).
  void setEvolution(const Value& evolution);
  // Sets the value for the present time; true when the evolution is finished.
  bool computeStep();
  // The timer's action: a step, the slot, the delegate; the end when finished.
  void animationTimerAction();

  std::size_t nbEvolutionRanges() const { return ranges_.size(); }
  std::size_t evolutionRangeIndex() const { return rangeIndex_; }

  // The eased value at `fraction` (0..1) of a range from `start` to `stop`; for
  // kEaseInOut `secondHalf` selects the decelerating half. Unitless.
  static float valueForEvolutionType(int type, float start, float stop, float fraction, bool secondHalf);
  // "Steady", "Linear", "EaseIn", "EaseOut", "EaseInOut"; anything else is kSteady.
  static int evolutionTypeForName(std::string_view name);
  // Number of 0.05 s steps of a range of `duration` seconds (0 for a duration that
  // is not a positive finite number).
  static std::int64_t stepCountForDuration(float duration);

 private:
  struct EvolutionRange {
    float startValue = 0;
    float stopValue = 0;
    float duration = 0;  // seconds
    int type = kSteady;
    std::int64_t firstStep = 0;
    std::int64_t lastStep = -1;
    std::int64_t stepCount = 0;
  };
  float valueInRange(const EvolutionRange& range, std::int64_t step) const;

  AnimatedValueDelegate* delegate_;
  std::vector<EvolutionRange> ranges_;
  std::size_t rangeIndex_ = 0;
  float value_ = 0;
  int mapAppearanceIndex_ = -1;
  bool animationInProgress_ = false;
  double animationStartTime_ = 0;  // monotonic seconds
  std::shared_ptr<Timer> animationTimer_;
};

}  // namespace velmora
