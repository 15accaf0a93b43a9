#pragma once
// Private to the hosts: the end the user asks for from outside the window. Ctrl-C in the
// terminal (SIGINT), SIGTERM (a logout, `kill`) and SIGHUP (the terminal closing) end
// the host's loop as the window's own quit does, so that the program then saves what any
// quit saves, instead of the process dying where it stands.
//
// While a QuitSignals lives, the handler of those signals only writes the signal's number
// to a pipe the main loop watches (write(2), which is safe in a handler, on whatever thread
// the signal lands); the loop wakes, and received() tells the host to stop. The handler
// is taken off after the first signal: a second one ends the process at once, as the
// signal always did, for a program that no longer answers. A signal ignored when the
// QuitSignals is made (nohup's SIGHUP; SIGINT for a job a script put in the background)
// stays ignored. One at a time in a process; the previous handlers come back when it goes.
// The handler also stops the outputs' waits (stopOutputWaits): a screenshot waiting for a
// reader that never comes is given up, and the run ends as on any quit.
#include <csignal>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace velmora::host {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The first signal the main loop has read so far; 0 while none came.
  int received() const { return received_; }
  // Reads the signals that came while the loop did not turn (the screenshot waited for
  // its reader), as the loop does.
  void readArrived();
  // The run's exit status once its screenshot at path was written or not: 0 when it was
  // (said in the log); when not, still 0 after a quit signal, which ends a run as any
  // quit does (it may be what gave up the wait for a reader; the log says what was not
  // written), else 1.
  int statusAfterScreenshot(bool written, const std::string& path);

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  int pipe_[2] = {-1, -1};
  std::optional<RunLoop::FdSourceId> source_;
  struct sigaction previous_[sizeof kSignals / sizeof kSignals[0]] = {};
  bool handled_[sizeof kSignals / sizeof kSignals[0]] = {};
  bool installed_ = false;
  int received_ = 0;
};

}  // namespace velmora::host
