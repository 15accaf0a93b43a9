#include "support/LoopbackHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace velmora::testing {
namespace {

// Answered by the server itself, so that start() knows its loop runs.
constexpr const char* kReadyPath = "/.loopback-ready";

// A TCP socket bound to a free port of 127.0.0.1 (not listening yet).
int boundLoopbackSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "bind 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

std::string LoopbackHttpServer::Request::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

LoopbackHttpServer::LoopbackHttpServer() {
  server_.set_keep_alive_max_count(1);  // one request per connection: quick shutdown
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.path == kReadyPath) {
      res.status = 204;
      return httplib::Server::HandlerResponse::Handled;
    }
    ++requestCount;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Runs once the handler is done and before the answer goes out: a client that has
  // its answer finds its request recorded.
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.path == kReadyPath) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back(Request{req.method, req.path, req.headers, req.body, res.status, req.target});
      ++generation_;
    }
    changed_.notify_all();
  });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
  server_.stop();
  if (thread_.joinable()) thread_.join();
  if (reservedFd_ >= 0) ::close(reservedFd_);
}

int LoopbackHttpServer::reservePort() {
  if (reservedFd_ < 0 && !thread_.joinable()) reservedFd_ = boundLoopbackSocket(port_);
  return port_;
}

void LoopbackHttpServer::start() {
  if (reservedFd_ >= 0) {
    // Bound but never listening, so nobody holds the port in a waiting state.
    ::close(reservedFd_);
    reservedFd_ = -1;
    if (!server_.bind_to_port("127.0.0.1", port_)) throw std::runtime_error("cannot listen on the reserved port");
  } else {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // The socket listens from here on: early connections wait in its backlog. The server
  // only honours stop() once its loop runs, so wait for its answer to a request.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(60);
  client.set_read_timeout(60);
  httplib::Result ready = client.Get(kReadyPath);
  if (!ready || ready->status != 204) throw std::runtime_error("the loopback server does not answer");
}

void LoopbackHttpServer::holdFor(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return released_; });
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool LoopbackHttpServer::waitUntil(const std::function<bool()>& done, double seconds) {
  // done() runs unlocked: it may well ask received().
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(seconds));
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::uint64_t seen = generation_;
    lock.unlock();
    if (done()) return true;
    lock.lock();
    if (!changed_.wait_until(lock, deadline, [&] { return generation_ != seen; })) {
      lock.unlock();
      return done();
    }
  }
}

LoopbackGarbageServer::LoopbackGarbageServer() {
  fd_ = boundLoopbackSocket(port_);
  if (::listen(fd_, 8) != 0) {
    int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "listen");
  }
  thread_ = std::thread([this] {
    for (;;) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;  // shut down
      ++connections;      // before the answer: the client may finish as soon as it has it
      char buffer[4096];
      (void)::recv(c, buffer, sizeof buffer, 0);
      const char garbage[] = "\x01\x02 this is no answer \xff\xfe\r\n\r\n";
      (void)::send(c, garbage, sizeof garbage - 1, MSG_NOSIGNAL);
      ::close(c);
    }
  });
}

LoopbackGarbageServer::~LoopbackGarbageServer() {
  ::shutdown(fd_, SHUT_RDWR);
  thread_.join();
  ::close(fd_);
}

}  // namespace velmora::testing
