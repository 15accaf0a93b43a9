#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/foundation/DebugLog.h"

namespace velmora {
namespace {
std::mutex& logMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
LogSink& currentSink() {
  static LogSink& s = *new LogSink;
  return s;
}
}  // namespace

namespace {
// -1 not decided yet (VELMORA_DEBUG is read at the first trace), 0 off, 1 on.
std::atomic<int> debugSwitch{-1};

void writeLine(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard<std::mutex> lock(logMutex());
  if (currentSink()) {
    currentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}
}  // namespace

void logLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

bool debugLogging() {
  int on = debugSwitch.load();
  if (on < 0) {
    const char* value = std::getenv("VELMORA_DEBUG");
    on = value && *value && std::string_view(value) != "0" ? 1 : 0;
    int undecided = -1;
    if (!debugSwitch.compare_exchange_strong(undecided, on)) on = undecided;
  }
  return on == 1;
}

void setDebugLogging(bool on) { debugSwitch = on ? 1 : 0; }

void debugLine(const char* format, ...) {
  if (!debugLogging()) return;
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace velmora
