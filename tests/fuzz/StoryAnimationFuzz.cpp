// Story animation descriptors (stories/AnimationMedia.h, stories/AnimatedObject.h,
// stories/AnimationDynamicFloat.h) from untrusted bytes: the input is the descriptor
// file an animation item of a story loads. Each entry is made into an animated object
// with every value of the entry driving a field, and the object is moved through its
// steps, up to and far past its end: a field driven by an evolution of finite values
// stays finite and between the start and stop values of its ranges, and every
// evolution reports its end once past its last step.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string_view>

#include "StorySupport.h"
#include "platform/foundation/Paths.h"
#include "stories/AnimatedObject.h"
#include "stories/AnimationMedia.h"

using namespace velmora;

namespace {

// What a field holds before its evolution first writes it.
constexpr float kUnwritten = -std::numeric_limits<float>::max();

bool finiteEvolution(const AnimationDynamicFloat& evolution) {
  for (const auto& range : evolution.ranges())
    if (!std::isfinite(range.startValue) || !std::isfinite(range.stopValue)) return false;
  return true;
}

void checkFields(const AnimatedObject& object) {
  for (const auto& evolution : object.dynamicVariables()) {
    if (!evolution->valuePtr() || !finiteEvolution(*evolution) || evolution->ranges().empty()) continue;
    const float value = *evolution->valuePtr();
    if (value == kUnwritten) continue;  // not yet shown
    fuzz::require(std::isfinite(value), "a field driven by finite values stays finite");
    // Every easing runs from a range's start value to its stop value and no further.
    double low = evolution->ranges().front().startValue, high = low;
    for (const auto& range : evolution->ranges()) {
      low = std::min({low, double(range.startValue), double(range.stopValue)});
      high = std::max({high, double(range.startValue), double(range.stopValue)});
    }
    const double slack = 1e-4 * (high - low) + 1e-6 * std::max(std::fabs(low), std::fabs(high)) + 1e-6;
    fuzz::require(value >= low - slack && value <= high + slack,
                  "a field stays between the start and stop values of its evolution");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return true;
  }();
  (void)ready;
  fuzz::writeStoryFile("animation.plist", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string folder = fuzz::storyFolder();
  const Value item(Value::Dictionary{{"type", Value("animation")},
                                     {"startTime", Value(0)},
                                     {"duration", Value(10)},
                                     {"fileRef", Value("animation.plist")}});
  std::unique_ptr<AnimationMedia> media = AnimationMedia::create(item, folder);
  fuzz::require(media != nullptr, "an animation item is made");
  if (!media->loadMedia({})) return 0;
  fuzz::require(media->animationDescriptor().isArray(), "a loaded descriptor is an array");
  for (const Value& entry : media->animationDescriptor().array()) {
    if (!entry.isDictionary() || !entry["Duration"].isNumber()) continue;
    AnimatedObject object(entry, folder);
    std::deque<float> fields;  // stable addresses for the driven fields
    for (const auto& [key, value] : entry.dictionary()) {
      if (value.isDictionary()) {
        for (int i = 0; i < 8; ++i) fields.push_back(kUnwritten);
        auto at = fields.end() - 8;
        object.initPosition(value, &at[0], &at[1], &at[2], &at[3]);
        object.initColor(value, &at[4], &at[5], &at[6], &at[7]);
      } else {
        for (int format : {AnimationDynamicFloat::kPlainFormat, AnimationDynamicFloat::kRightAscensionFormat,
                           AnimationDynamicFloat::kDeclinationFormat}) {
          fields.push_back(kUnwritten);
          object.initVariable(value, &fields.back(), format);
        }
      }
    }
    unsigned last = static_cast<unsigned>(std::max(0, object.startStep()));
    for (const auto& evolution : object.dynamicVariables()) last = std::max(last, evolution->duration());
    for (unsigned step : {0u, 1u, 2u, 7u, 40u, last / 2, last, last + 1, 4000000000u}) {
      (void)object.advanceToStep(step);
      checkFields(object);
    }
    for (const auto& evolution : object.dynamicVariables()) {
      AnimationDynamicFloat copy = *evolution;
      float field = 0;
      copy.setValuePtr(&field);
      fuzz::require(copy.setValueForStep(copy.duration()), "an evolution ends after its last step");
    }
  }
  return 0;
}
