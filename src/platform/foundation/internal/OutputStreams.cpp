#include "platform/foundation/internal/OutputStreams.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// An output into a pipe, a socket or a terminal, written without blocking.
struct OutputSink {
  int fd = -1;
  bool socket = false;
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
  const OutputSink& sink = *static_cast<OutputSink*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = writeToSink(sink, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (outputWaitsStopped.load()) {
        waitAbandonedHere = true;
        errno = ECANCELED;
        break;
      }
      struct pollfd writable = {sink.fd, POLLOUT, 0};
      ::poll(&writable, 1, kOutputWaitSliceMs);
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
  const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                  "/proc/" + std::to_string(::getpid()) + "/fd/"};
  for (const std::string& prefix : prefixes)
    if (normal.compare(0, prefix.size(), prefix) == 0) return descriptorNumberOf(normal.substr(prefix.size()));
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

Result<int> openDeviceForOutput(int folderFd, const std::string& name, const std::string& shown, bool fifo) {
  bool said = false;
  for (;;) {
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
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

std::FILE* openOutputStream(int fd) {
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
  OutputSink* sink = new OutputSink{fd, S_ISSOCK(st.st_mode)};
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
