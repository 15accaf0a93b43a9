#include "platform/foundation/internal/OutputStreams.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace velmora {
namespace {
std::atomic<bool> outputWaitsStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free);  // stored by a signal handler

// How long one poll of a wait lasts before the stop is looked at again, in milliseconds.
constexpr int kOutputWaitSliceMs = 100;

thread_local bool waitAbandonedHere = false;

// The descriptors open when the program started (noteGivenDescriptors), the ones a shell
// can have handed it; empty and not noted: any descriptor is taken.
std::atomic<bool> givenNoted{false};
std::vector<int>& givenDescriptors() {
  static auto& given = *new std::vector<int>;
  return given;
}

// "N" of a descriptor's number: decimal digits only, within an int.
std::optional<int> descriptorNumberOf(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// An output into a pipe, a socket or a terminal. Written without blocking, but for a
// description shared with the shell that cannot be had again on its own (a pipe the
// process may not reopen): that one blocks, and its writes are cut into slices.
struct OutputSink {
  int fd = -1;
  bool socket = false;
  bool blocking = false;
  std::string shown;         // the output as the user named it
  bool saidWaiting = false;  // the wait for a reader is said once
};

// Said once a whole slice passed with nothing taken: the user, or a script, learns why
// the run has not ended and that a quit gives up.
void sayWaiting(OutputSink& sink) {
  if (sink.saidWaiting) return;
  sink.saidWaiting = true;
  logLine("%s: waiting for a program to read it (Ctrl-C gives up)", sink.shown.c_str());
}

extern "C" void onWriteSlice(int) {}

// The signal that ends each slice of a blocking write: a realtime signal nobody handles
// (taken from the top: libraries take them from the bottom), caught by a handler that
// does nothing and without SA_RESTART, so that the write returns (EINTR, or what went)
// and the stop can be looked at. 0 when none is free.
int writeSliceSignal() {
  static const int chosen = [] {
    for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
          current.sa_handler != SIG_DFL)
        continue;
      struct sigaction action {};
      action.sa_handler = onWriteSlice;
      sigemptyset(&action.sa_mask);
      action.sa_flags = 0;
      if (::sigaction(signal, &action, nullptr) == 0) return signal;
    }
    return 0;
  }();
  return chosen;
}

// While it lives, the calling thread is sent the slice signal every tenth of a second:
// a write blocked on a reader that does not read returns, whatever thread a quit signal
// landed on (its handler cannot reach a system call blocked on this one, and its
// SA_RESTART would resume it).
class WriteSlices {
 public:
  WriteSlices() {
    const int signal = writeSliceSignal();
    if (signal == 0) return;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, signal);
    pthread_sigmask(SIG_UNBLOCK, &signals, &before_);
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
      pthread_sigmask(SIG_SETMASK, &before_, nullptr);
      return;
    }
    armed_ = true;
    const struct timespec slice { 0, kOutputWaitSliceMs * 1000000L };
    const struct itimerspec every { slice, slice };
    ::timer_settime(timer_, 0, &every, nullptr);
  }
  ~WriteSlices() {
    if (!armed_) return;
    // A slice signal still pending is taken as this call returns, by the handler that
    // does nothing, before the mask comes back.
    ::timer_delete(timer_);
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  WriteSlices(const WriteSlices&) = delete;
  WriteSlices& operator=(const WriteSlices&) = delete;

 private:
  timer_t timer_{};
  sigset_t before_{};
  bool armed_ = false;
};

// One write; a pipe whose reader is gone answers EPIPE instead of raising SIGPIPE,
// whose default action would end the program before it saves its settings.
ssize_t writeToSink(const OutputSink& sink, const char* bytes, std::size_t size) {
  if (sink.socket) return ::send(sink.fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  sigset_t brokenPipe, before, pending;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
  const ssize_t written = ::write(sink.fd, bytes, size);
  const int err = errno;
  if (written < 0 && err == EPIPE && !pendingBefore) {
    // The signal this write raised, held pending by the mask: taken here, never delivered.
    const struct timespec none {};
    while (sigtimedwait(&brokenPipe, nullptr, &none) < 0 && errno == EINTR) {}
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = err;
  return written;
}

// stdio's write of a cookie stream: all of size, waiting while the reader is slow, or
// what went before a failure (stdio marks the stream failed when it falls short).
ssize_t outputSinkWrite(void* cookie, const char* bytes, std::size_t size) {
  OutputSink& sink = *static_cast<OutputSink*>(cookie);
  std::optional<WriteSlices> slices;
  if (sink.blocking) slices.emplace();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = writeToSink(sink, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // EINTR: a blocking write's slice ended (or another signal came) while it waited.
    const bool waiting = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    if (waiting && outputWaitsStopped.load()) {
      waitAbandonedHere = true;
      errno = ECANCELED;
      break;
    }
    // A blocking write that took nothing returns EINTR only once it waited.
    if (n < 0 && errno == EINTR) {
      sayWaiting(sink);
      continue;
    }
    if (waiting) {
      struct pollfd writable = {sink.fd, POLLOUT, 0};
      if (::poll(&writable, 1, kOutputWaitSliceMs) == 0) sayWaiting(sink);
      continue;
    }
    if (n == 0) errno = EIO;
    break;
  }
  return static_cast<ssize_t>(done);
}

int outputSinkClose(void* cookie) {
  OutputSink* sink = static_cast<OutputSink*>(cookie);
  const int closed = ::close(sink->fd);
  delete sink;
  return closed;
}
}  // namespace

void noteGivenDescriptors() {
  std::vector<int>& given = givenDescriptors();
  given.clear();
  DIR* listing = ::opendir("/proc/self/fd");
  if (!listing) return;  // no /proc: any descriptor is taken, as before
  while (const dirent* entry = ::readdir(listing)) {
    std::optional<int> n = descriptorNumberOf(entry->d_name);
    if (n && *n != ::dirfd(listing)) given.push_back(*n);
  }
  ::closedir(listing);
  givenNoted.store(true);
}

void stopOutputWaits() { outputWaitsStopped.store(true); }
void allowOutputWaits() { outputWaitsStopped.store(false); }

namespace internal {

std::optional<int> ownDescriptorNamed(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal == "/dev/stdin") return 0;
  if (normal == "/dev/stdout") return 1;
  if (normal == "/dev/stderr") return 2;
  const std::string devFd = "/dev/fd/";
  if (normal.compare(0, devFd.size(), devFd) == 0) return descriptorNumberOf(normal.substr(devFd.size()));
  // /proc/P/fd/N or /proc/P/task/T/fd/N, P and T "self", "thread-self" or a thread of this
  // process: every thread's folder under /proc shows the process's one table.
  std::vector<std::string> parts;
  for (const auto& part : std::filesystem::path(normal)) parts.push_back(part.string());
  auto ours = [](const std::string& name) {
    if (name == "self" || name == "thread-self") return true;
    const std::optional<int> id = descriptorNumberOf(name);
    if (!id) return false;
    struct stat st {};
    return *id == ::getpid() || ::stat(("/proc/self/task/" + name).c_str(), &st) == 0;
  };
  if (parts.size() == 5 && parts[1] == "proc" && parts[3] == "fd" && ours(parts[2]))
    return descriptorNumberOf(parts[4]);
  if (parts.size() == 7 && parts[1] == "proc" && parts[3] == "task" && parts[5] == "fd" && parts[2] != "thread-self" &&
      ours(parts[2]) && ours(parts[4]))
    return descriptorNumberOf(parts[6]);
  return std::nullopt;
}

Result<int> openOwnDescriptor(int n, const std::string& shown) {
  // One the program opened for itself since (its database, a connection) is no output:
  // the picture would go into it.
  if (givenNoted.load()) {
    const std::vector<int>& given = givenDescriptors();
    if (std::find(given.begin(), given.end(), n) == given.end())
      return Result<int>::failure(shown + " names no descriptor the program was started with");
  }
  const int flags = ::fcntl(n, F_GETFL);
  if (flags < 0) return Result<int>::failure(shown + ": " + std::strerror(errno));
  if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0)
    return Result<int>::failure(shown + " is not open for writing");
  struct stat st {};
  if (::fstat(n, &st) != 0) return Result<int>::failure(shown + ": " + std::strerror(errno));
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    // Its own description, so that not blocking is this writer's alone: setting
    // O_NONBLOCK on n would reach the shell and every program sharing the terminal.
    const std::string own = "/proc/self/fd/" + std::to_string(n);
    const int fd = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
        opened.st_rdev == st.st_rdev)
      return fd;
    if (fd >= 0) ::close(fd);
  }
  // A file shares n's position and append mode; anything else written as n is.
  const int fd = ::fcntl(n, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return Result<int>::failure(shown + ": " + std::strerror(errno));
  return fd;
}

Result<int> openDeviceForOutput(int folderFd, const std::string& name, const std::string& shown, bool fifo,
                                bool throughProcessLink) {
  bool said = false;
  const int follow = throughProcessLink ? 0 : O_NOFOLLOW;
  for (;;) {
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_NONBLOCK | follow | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    // ENXIO: a named pipe no program has open for reading (from a device: no such device).
    if (errno != ENXIO || !fifo) return Result<int>::failure(shown + ": " + std::strerror(errno));
    if (outputWaitsStopped.load()) return Result<int>::failure(shown + kAbandonedText);
    if (!said) {
      logLine("%s: waiting for a program to read it (Ctrl-C gives up)", shown.c_str());
      said = true;
    }
    ::poll(nullptr, 0, kOutputWaitSliceMs);
  }
}

bool isProcessFileSystem(int folderFd) {
  struct statfs fs {};
  return ::fstatfs(folderFd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

Result<int> openProcessLink(int folderFd, const std::string& name, const std::string& shown) {
  using Failure = Result<int>;
  // Which process's folder this is: through a link of the user's, /dev/fd or /proc/self,
  // the walk reaches /proc/<this process>/fd, whose descriptors are the program's own.
  std::string folder(4096, '\0');
  const ssize_t length =
      ::readlink(("/proc/self/fd/" + std::to_string(folderFd)).c_str(), folder.data(), folder.size() - 1);
  if (length > 0) {
    folder.resize(static_cast<std::size_t>(length));
    if (std::optional<int> own = ownDescriptorNamed(folder + "/" + name)) return openOwnDescriptor(*own, shown);
  }
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, 0) != 0) {
    const int err = errno;
    struct stat process {};
    // Another user's process keeps its descriptors to itself.
    if (err == EACCES && ::fstat(folderFd, &process) == 0 && process.st_uid != ::geteuid())
      return Failure::failure(shown + ": " + std::strerror(err) + " (a process of " + ownerDescription(process.st_uid) +
                              ")");
    return Failure::failure(shown + ": " + std::strerror(err));
  }
  if (S_ISDIR(st.st_mode)) return Failure::failure(shown + " is a folder");
  if (S_ISBLK(st.st_mode)) return Failure::failure(shown + " is a disk; not written");
  if (S_ISSOCK(st.st_mode)) return Failure::failure(shown + " is a socket, which only its own process writes into");
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
    return Failure::failure(shown + " is not a file");
  if (S_ISREG(st.st_mode) ? st.st_uid != ::geteuid() : st.st_uid != 0 && st.st_uid != ::geteuid())
    return Failure::failure(shown + " belongs to " + ownerDescription(st.st_uid));
  int fd = -1;
  if (S_ISREG(st.st_mode)) {
    // Appended to, never emptied nor replaced: the process holding it keeps writing
    // into the same file, and what it wrote before stays.
    fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    const int err = errno;
    if (fd < 0) return Failure::failure(shown + ": " + std::strerror(err));
  } else {
    // An unnamed pipe opens whether or not anything reads it (what no longer does fails
    // the write: EPIPE); a named pipe nobody reads yet is waited for.
    Result<int> device = openDeviceForOutput(folderFd, name, shown, S_ISFIFO(st.st_mode), true);
    if (!device) return device;
    fd = *device;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    return Failure::failure(shown + " changed while it was opened; not written");
  }
  return fd;
}

std::FILE* openOutputStream(int fd, const std::string& shown) {
  waitAbandonedHere = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return nullptr;
  }
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      const int err = errno;
      ::close(fd);
      errno = err;
    }
    return file;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  const bool socket = S_ISSOCK(st.st_mode);  // sent to without waiting, whatever its flags
  OutputSink* sink = new OutputSink{fd, socket, !socket && flags >= 0 && (flags & O_NONBLOCK) == 0, shown};
  std::FILE* file =
      ::fopencookie(sink, "wb", cookie_io_functions_t{nullptr, outputSinkWrite, nullptr, outputSinkClose});
  if (!file) {
    const int err = errno;
    outputSinkClose(sink);
    errno = err;
  }
  return file;
}

bool lastWaitAbandoned() { return std::exchange(waitAbandonedHere, false); }

}  // namespace internal
}  // namespace velmora
