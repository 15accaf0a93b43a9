#pragma once
// Collects the program's log lines (setLogSink) for the life of the object, from any
// thread; nothing reaches standard error meanwhile.
//
//   LogCapture log;                  installs itself; the destructor puts the previous sink back
//   log.lines() / text()             a copy of the lines so far; all of them, one per line
//   log.contains(text) / count(text) whether / how many lines contain text
//   log.clear()
//   log.waitFor(text, n, seconds)    blocks until n lines containing text were logged
//                                    (false when `seconds` pass first)
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"

namespace velmora::testing {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  std::string text() const;
  bool contains(std::string_view text) const { return count(text) > 0; }
  std::size_t count(std::string_view text) const;
  void clear();
  bool waitFor(std::string_view text, std::size_t n = 1, double seconds = 30.0);

 private:
  std::size_t countLocked(std::string_view text) const;

  mutable std::mutex mutex_;
  std::condition_variable logged_;
  std::vector<std::string> lines_;
  LogSink previous_;
};

}  // namespace velmora::testing
