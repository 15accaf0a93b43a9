/*
 * Copies each logged line into a list under one mutex, then wakes the waiters, so a test can read,
 * count or await lines while other threads log.
 */
#include "support/LogCapture.h"

#include <chrono>

namespace velmora::testing {

LogCapture::LogCapture() {
  previous_ = setLogSink([this](std::string_view line) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    }
    logged_.notify_all();
  });
}

// setLogSink swaps under the log's own lock, so no line is still being delivered here
// once it returns.
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::string LogCapture::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string all;
  for (const std::string& l : lines_) all += l + "\n";
  return all;
}

std::size_t LogCapture::count(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return countLocked(text);
}

// The caller holds mutex_, which is not recursive, so this must not lock it again. A line holding
// the text twice counts once.
std::size_t LogCapture::countLocked(std::string_view text) const {
  std::size_t n = 0;
  for (const std::string& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

// Lines logged before the call count too: with one match already kept, n = 2 waits for one more,
// unless clear() drops the first.
bool LogCapture::waitFor(std::string_view text, std::size_t n, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return logged_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return countLocked(text) >= n; });
}

}  // namespace velmora::testing
