#pragma once
// The program's threads, each started with what it does when none can be had. A process at
// its limit of threads (RLIMIT_NPROC, or short of memory) cannot start one, and std::thread
// then throws, which, uncaught, ends the program. Every thread of the program starts here,
// and its caller says what happens instead, in one log line: the work done in place, later
// or not at all.
//
//   startThread(purpose, work)          work on a new thread, detached: nothing when it
//                                       started, else why not (work is then dropped unrun)
//   startThread(purpose, work, &keep)   the same, the thread kept joinable in `keep`
//   RefusedThreadStarts refused(purpose)   tests: while it lives, the starts of that purpose
//                                       fail as at the process's limit of threads (an empty
//                                       purpose: every start); from any thread, nestable
//
// A purpose is a short name ("host look-up"), declared by the code that starts the thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace velmora {

std::optional<std::string> startThread(std::string_view purpose, std::function<void()> work,
                                       std::thread* keep = nullptr);

class RefusedThreadStarts {
 public:
  explicit RefusedThreadStarts(std::string purpose);
  ~RefusedThreadStarts();
  RefusedThreadStarts(const RefusedThreadStarts&) = delete;
  RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;

 private:
  std::string purpose_;
};

}  // namespace velmora
