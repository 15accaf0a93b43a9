/*
 * Accepts TCP connections on a port chosen by the system and passes each to a handler as a
 * TcpStream. start() binds, listens and registers the descriptor with the run loop, which calls
 * acceptWaiting() when connections wait. That method goes on until accept4 yields no connection or
 * the handler has stopped or destroyed the listener, which it learns from alive_ and fd_.
 */
#include "platform/net/TcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

std::unique_ptr<TcpListener> TcpListener::start(RunLoop& loop) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    logLine("TcpListener: no socket: %s", std::strerror(errno));
    return nullptr;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  // getsockname overwrites address with the bound one; until then its port is the 0 that asks the
  // system to choose.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    logLine("TcpListener: cannot listen: %s", std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<TcpListener> listener(new TcpListener(fd, ntohs(address.sin_port), loop));
  TcpListener* self = listener.get();
  listener->source_ = loop.addFdSource(fd, POLLIN, [self](int, short) { self->acceptWaiting(); });
  return listener;
}

TcpListener::TcpListener(int fd, std::uint16_t port, RunLoop& loop) : fd_(fd), port_(port), loop_(loop) {}

TcpListener::~TcpListener() {
  *alive_ = false;
  stop();
}

// Can be repeated, as source_ and fd_ go back to their empty values. Removing the source first
// keeps the loop off a closed descriptor.
void TcpListener::stop() {
  if (source_) {
    loop_.removeFdSource(source_);
    source_ = 0;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void TcpListener::acceptWaiting() {
  std::shared_ptr<bool> alive = alive_;
  // The order matters: once the handler has destroyed the listener, fd_ may not be read, while
  // alive is a local copy.
  while (*alive && fd_ >= 0) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // Quiet cases: nothing left to accept, a signal, or a peer that gave up before it was
      // accepted.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
        logLine("TcpListener: accept failed: %s", std::strerror(errno));
      return;
    }
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof text);
    std::unique_ptr<TcpStream> stream = TcpStream::adopt(fd, loop_);
    // A copy: the handler may destroy this listener, and with it handler_.
    AcceptHandler handler = handler_;
    if (handler) handler(stream, text);
    // A stream the handler did not take closes here.
  }
}

}  // namespace velmora
