#pragma once
// One-line logger: every message is one line on standard error (or the sink a
// test installs). Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// printf-style; a trailing newline is added when missing.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink setLogSink(LogSink sink);

}  // namespace velmora
