#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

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

void logLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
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
  va_end(args);
  if (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard<std::mutex> lock(logMutex());
  if (currentSink()) {
    currentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace velmora
