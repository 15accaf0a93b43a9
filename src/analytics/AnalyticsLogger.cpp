/*
 * Formats the analytics client's log messages and hands them to one shared, replaceable logger.
 * analyticsLog fetches that logger, formats the message, puts the caller's position in front and
 * lets deliver pick the method for the level; analyticsLogPlain skips the formatting. Filtering by
 * level is left to the logger itself. The shared pointer is guarded by a mutex that is held only
 * while it is copied or replaced, not while a message is written.
 */
#include "analytics/AnalyticsLogger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/foundation/Log.h"

namespace velmora {
namespace {

std::mutex& loggerMutex() {
  // Allocated and not deleted, like the slot below, so that logging still works while static
  // objects are being destroyed at exit.
  static std::mutex& m = *new std::mutex;
  return m;
}

std::shared_ptr<AnalyticsLogger>& loggerSlot() {
  static std::shared_ptr<AnalyticsLogger>& slot =
      *new std::shared_ptr<AnalyticsLogger>(std::make_shared<AnalyticsDefaultLogger>());
  return slot;
}

// Measures first, then writes: "%d" with 42 measures 2, needs 3 bytes with the terminating zero
// and is trimmed back to 2. The measuring pass uses a copy because a va_list cannot be read twice.
// Empty output or a format error gives empty text.
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  return text;
}

void deliver(AnalyticsLogger& logger, uint32_t level, const std::string& message) {
  switch (level) {
    case kAnalyticsLogLevelError: logger.error(message); break;
    case kAnalyticsLogLevelWarning: logger.warning(message); break;
    case kAnalyticsLogLevelInfo: logger.info(message); break;
    case kAnalyticsLogLevelVerbose: logger.verbose(message); break;
    // Level 0 and unknown levels reach no method, so the message is dropped.
    default: break;
  }
}

}  // namespace

void AnalyticsDefaultLogger::verbose(const std::string& message) {
  // The message is passed as an argument and not as the format, so percent signs in it are printed
  // as they are.
  if (logLevel() > 3) logLine("VERBOSE: %s", message.c_str());
}
void AnalyticsDefaultLogger::info(const std::string& message) {
  if (logLevel() > 2) logLine("INFO: %s", message.c_str());
}
void AnalyticsDefaultLogger::warning(const std::string& message) {
  if (logLevel() > 1) logLine("WARNING: %s", message.c_str());
}
void AnalyticsDefaultLogger::error(const std::string& message) {
  // Errors pass at every level except 0, which silences the logger entirely.
  if (logLevel() != 0) logLine("ERROR: %s", message.c_str());
}
uint32_t AnalyticsDefaultLogger::logLevel() const { return logLevel_.load(); }
void AnalyticsDefaultLogger::setLogLevel(uint32_t level) { logLevel_.store(level); }

std::shared_ptr<AnalyticsLogger> sharedAnalyticsLogger() {
  std::lock_guard<std::mutex> lock(loggerMutex());
  // Returns a copy of the pointer, so the caller's logger stays alive even if another thread
  // replaces it meanwhile.
  return loggerSlot();
}

// A null logger is accepted and turns logging off: both log functions check for it.
void setSharedAnalyticsLogger(std::shared_ptr<AnalyticsLogger> logger) {
  std::lock_guard<std::mutex> lock(loggerMutex());
  loggerSlot() = std::move(logger);
}

std::string analyticsFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

void analyticsLog(uint32_t level, const char* function, const char* file, int line, const char* format, ...) {
  std::shared_ptr<AnalyticsLogger> logger = sharedAnalyticsLogger();
  if (!logger) return;
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  // Keeps only the file name: "src/a.cpp" becomes "a.cpp", and a path without a slash stays whole.
  const char* slash = std::strrchr(file, '/');
  std::string text = analyticsFormat("%s %s %s (%s:%d): ", kAnalyticsClientName, kAnalyticsVersion, function,
                                     slash ? slash + 1 : file, line);
  deliver(*logger, level, text + message);
}

void analyticsLogPlain(uint32_t level, const std::string& message) {
  std::shared_ptr<AnalyticsLogger> logger = sharedAnalyticsLogger();
  if (logger) deliver(*logger, level, message);
}

}  // namespace velmora
