/*
 * Runs one non-blocking TCP connection on a run loop and reports it through events. open() and
 * adopt() both end in watch(), and the first handleReady() normally tells Opened and
 * HasSpaceAvailable, or fails. After that, readable data, the end of the stream and errors are
 * found by a one-byte peek, while HasSpaceAvailable follows a write(). A handler may destroy the
 * stream, so handleReady() holds a copy of alive_ and checks it before touching members again.
 */
#include "platform/net/TcpStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/RunLoop.h"

namespace velmora {

// Takes numeric addresses only: "::1" fails as IPv4 and passes as IPv6, while a host name gives
// nullptr. So do port 0 and a failed socket call; connection errors arrive as events.
std::unique_ptr<TcpStream> TcpStream::open(const std::string& address, std::uint16_t port, RunLoop& loop) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    return nullptr;
  }
  if (port == 0) return nullptr;
  int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // Mount commands are a few bytes each and wait for their answer: send them at once.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::unique_ptr<TcpStream> stream(new TcpStream(fd, loop));
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&storage), length);
  if (rc != 0 && errno != EINPROGRESS) {
    // Refused at once (for example no route): reported as an error event on the loop,
    // like a refusal that comes later.
    int error = errno;
    stream->error_ = error;
  }
  stream->watch();
  return stream;
}

std::unique_ptr<TcpStream> TcpStream::adopt(int fd, RunLoop& loop) {
  if (fd < 0) return nullptr;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::unique_ptr<TcpStream> stream(new TcpStream(fd, loop));
  // Watched for space like a connection under way: the first turn finds it made.
  stream->watch();
  return stream;
}

TcpStream::TcpStream(int fd, RunLoop& loop) : fd_(fd), loop_(loop) {}

TcpStream::~TcpStream() {
  *alive_ = false;
  close();
}

void TcpStream::watch() {
  source_ = loop_.addFdSource(fd_, POLLOUT, [this](int, short revents) { handleReady(revents); });
}

void TcpStream::deliver(Event event) {
  if (handler_) handler_(*this, event);
}

// Closes before telling, so the handler finds a closed stream with errorDescription() already set.
void TcpStream::fail(int error) {
  error_ = error;
  close();
  deliver(Event::ErrorOccurred);
}

void TcpStream::handleReady(short revents) {
  std::shared_ptr<bool> alive = alive_;
  if (state_ == State::Connecting) {
    // An error kept by open() wins; otherwise SO_ERROR tells how the connection attempt ended.
    int error = error_;
    if (error == 0) {
      socklen_t size = sizeof error;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
    if (error != 0) {
      fail(error);
      return;
    }
    if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
    state_ = State::Open;
    wantsSpace_ = false;
    // A connected socket is writable most of the time, so watching POLLOUT while idle would wake
    // the loop over and over.
    loop_.setFdEvents(source_, POLLIN);
    deliver(Event::Opened);
    if (!*alive || state_ != State::Open) return;
    deliver(Event::HasSpaceAvailable);
    return;
  }
  if (state_ != State::Open) return;
  if (revents & (POLLIN | POLLHUP | POLLERR)) {
    // Look before reading: the handler reads, and an end is told once every byte is read.
    std::uint8_t probe;
    // MSG_PEEK leaves the byte in place for read(). Hang-ups come this way as well, so bytes that
    // arrived earlier are offered before the end is told.
    ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK);
    if (n > 0) {
      deliver(Event::HasBytesAvailable);
      if (!*alive || state_ != State::Open) return;
    } else if (n == 0) {
      close();
      deliver(Event::EndEncountered);
      return;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      fail(errno);
      return;
    }
  }
  if ((revents & POLLOUT) && wantsSpace_) {
    wantsSpace_ = false;
    loop_.setFdEvents(source_, POLLIN);
    deliver(Event::HasSpaceAvailable);
  }
}

// Returns 0 both when nothing waits and at the end of the stream; the end itself is told by
// EndEncountered. An error is stored and returned as -1, with no event from here.
ssize_t TcpStream::read(std::uint8_t* buffer, std::size_t capacity) {
  if (state_ != State::Open) return -1;
  ssize_t n = ::recv(fd_, buffer, capacity, 0);
  if (n >= 0) return n;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  error_ = errno;
  return -1;
}

// May take only a part: of 100 bytes with room for 60 it returns 60, and the caller offers the
// other 40 after HasSpaceAvailable. A full buffer gives 0.
ssize_t TcpStream::write(const std::uint8_t* bytes, std::size_t count) {
  if (state_ != State::Open) return -1;
  // Without MSG_NOSIGNAL, writing to a connection the peer closed could raise SIGPIPE.
  ssize_t n = ::send(fd_, bytes, count, MSG_NOSIGNAL);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      error_ = errno;
      return -1;
    }
    n = 0;
  }
  // Asks for one HasSpaceAvailable, even after a complete write.
  wantsSpace_ = true;
  loop_.setFdEvents(source_, POLLIN | POLLOUT);
  return n;
}

std::string TcpStream::errorDescription() const { return error_ ? std::strerror(error_) : std::string(); }

// Tells no event and can be repeated. error_ is kept for errorDescription().
void TcpStream::close() {
  if (source_) {
    loop_.removeFdSource(source_);
    source_ = 0;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  state_ = State::Closed;
}

}  // namespace velmora
