#pragma once
// Records which public operations of the analytics client were called, as one letter
// per call in a process-wide sequence; a tracker sends and restarts the sequence with
// each accepted hit ("&_u").
//
//   trackAction(name)   appends the letter of an operation name (names without a letter add nothing)
//   getUsageSequence()  "." + the letters since the last call, or "" when none; starts a new sequence
#include <string>
#include <string_view>

namespace velmora {

class AnalyticsUsageTracker {
 public:
  // Operation names are the client's selector names ("set:forKey:", "send:", ...).
  static void trackAction(std::string_view operationName);
  static void trackTarget(const void* target, std::string_view operationName);
  static std::string getUsageSequence();

  // The per-tracker form; every instance writes to the one process-wide sequence.
  void track(std::string_view operationName) const { trackAction(operationName); }
};

}  // namespace velmora
