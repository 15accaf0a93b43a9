#include "platform/host/internal/QuitSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/host/Host.h"

namespace velmora::host {

namespace {

// The signal that ended the last run of a host (0: none).
std::atomic<int> lastReceived{0};

// The write end of the live QuitSignals' pipe (-1: none), read by the handler.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onQuitSignal(int signal) {
  int saved = errno;
  // The loop does not turn while an output waits for its reader (the screenshot onto a
  // named pipe nobody reads): the wait gives up by itself.
  stopOutputWaits();
  int fd = signalPipe.load(std::memory_order_relaxed);
  if (fd >= 0) {
    unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(fd, &number, 1);
  }
  errno = saved;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace

int lastQuitSignal() { return lastReceived.load(); }

QuitSignals::QuitSignals() {
  lastReceived.store(0);
  if (signalPipe.load() >= 0) {
    logLine("host: quit signals are already watched");
    return;
  }
  if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    logLine("host: no pipe for the quit signals (%d): Ctrl-C and SIGTERM end the program at once", errno);
    return;
  }
  allowOutputWaits();
  source_ = RunLoop::main().addFdSource(pipe_[0], POLLIN, [this](int, short) { readArrived(); });
  signalPipe.store(pipe_[1]);
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: a second signal of a kind finds its default action again.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    // A signal the program was started ignoring stays ignored: nohup's SIGHUP, and
    // SIGINT for a program a script started in the background.
    sigaction(kSignals[i], nullptr, &previous_[i]);
    handled_[i] = previous_[i].sa_handler != SIG_IGN;
    if (handled_[i]) sigaction(kSignals[i], &action, nullptr);
  }
  installed_ = true;
}

void QuitSignals::readArrived() {
  if (pipe_[0] < 0) return;
  unsigned char numbers[16];
  ssize_t n;
  while ((n = ::read(pipe_[0], numbers, sizeof numbers)) > 0) {
    if (received_ != 0) continue;
    received_ = numbers[0];
    lastReceived.store(received_);
    logLine("host: %s received: quitting", signalName(received_));
  }
}

int QuitSignals::statusAfterScreenshot(bool written, const std::string& path) {
  if (written) {
    logLine("host: screenshot written to %s", path.c_str());
    return 0;
  }
  readArrived();
  return received_ != 0 ? 0 : 1;
}

QuitSignals::~QuitSignals() {
  if (installed_) {
    allowOutputWaits();
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      if (handled_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    signalPipe.store(-1);
  }
  if (source_) RunLoop::main().removeFdSource(*source_);
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

}  // namespace velmora::host
