#pragma once
// The developers' traces, beside the log's plain lines (Log.h).
//
//   debugLine        printf-style like logLine: a state, a step of an exchange, an
//                    identifier; written only while debug logging is on, which
//                    VELMORA_DEBUG (set, and not "" or "0") turns on
//   debugLogging     whether it is on
//   setDebugLogging  overrides VELMORA_DEBUG for the rest of the process (tests)
//
// A log line a user reads says what happened in plain words (logLine); what only a
// developer can act on goes here. Safe to call from any thread.

namespace velmora {

void debugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool debugLogging();
void setDebugLogging(bool on);

}  // namespace velmora
