#include "support/LoopbackHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

const char* framingFormLabel(FramingForm form) {
  switch (form) {
    case FramingForm::EndlessTrailers: return "trailer lines forever";
    case FramingForm::EndlessChunkExtension: return "a chunk extension forever";
    case FramingForm::EndlessChunkSizeZeros: return "a chunk-size line of endless zeros";
    case FramingForm::EndlessHeaderLines: return "header lines forever";
    case FramingForm::EndlessInterimAnswers: return "interim answers forever";
    case FramingForm::EndlessHeaderLine: return "a header line that never ends";
  }
  return "?";
}

const char* trickleFormLabel(TrickleForm form) {
  switch (form) {
    case TrickleForm::PlainUntilClose: return "plain until the close";
    case TrickleForm::ChunkedBehindLongExtensions: return "chunked behind long extensions";
  }
  return "?";
}

namespace {

constexpr const char* kChunkedStart =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";

std::string framingStart(FramingForm form) {
  switch (form) {
    case FramingForm::EndlessTrailers: return std::string(kChunkedStart) + "1\r\nx\r\n0\r\n";
    case FramingForm::EndlessChunkExtension: return std::string(kChunkedStart) + "1;";
    case FramingForm::EndlessChunkSizeZeros: return kChunkedStart;
    case FramingForm::EndlessHeaderLines: return "HTTP/1.1 200 OK\r\n";
    case FramingForm::EndlessInterimAnswers: return "";
    case FramingForm::EndlessHeaderLine: return "HTTP/1.1 200 OK\r\nX-Long: ";
  }
  return "";
}

std::string framingPiece(FramingForm form) {
  switch (form) {
    case FramingForm::EndlessTrailers: return "X-Trailer: v\r\n";
    case FramingForm::EndlessChunkExtension: return "x";
    case FramingForm::EndlessChunkSizeZeros: return "0";
    case FramingForm::EndlessHeaderLines: return "X-Header: v\r\n";
    case FramingForm::EndlessInterimAnswers: return "HTTP/1.1 103 Early Hints\r\nLink: </sky.css>; rel=preload\r\n\r\n";
    case FramingForm::EndlessHeaderLine: return "v";
  }
  return "";
}

// One piece of a trickled body: `bytes` of body ('t'), framed as the form frames them.
std::string tricklePiece(TrickleForm form, std::size_t bytes) {
  const std::string body(bytes, 't');
  if (form == TrickleForm::PlainUntilClose) return body;
  char size[24];
  std::snprintf(size, sizeof size, "%zx", bytes);
  return size + (";wait=" + std::string(kTrickleExtensionBytes - 6, 'w')) + "\r\n" + body + "\r\n";
}

std::string trickleStart(TrickleForm form) {
  if (form == TrickleForm::PlainUntilClose) return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  return kChunkedStart;
}

// The value of the request's Content-Length, 0 when it has none.
std::size_t statedLength(const std::string& head) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoull(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

LoopbackFramingServer::LoopbackFramingServer(FramingForm form, std::size_t mostBytes, double pauseSeconds)
    : LoopbackFramingServer(framingStart(form), framingPiece(form), mostBytes, pauseSeconds) {}

LoopbackFramingServer::LoopbackFramingServer(TrickleForm form, std::size_t bodyBytesPerPiece, std::size_t pieces,
                                             double pauseSeconds)
    : LoopbackFramingServer(trickleStart(form), tricklePiece(form, bodyBytesPerPiece),
                            trickleStart(form).size() + pieces * tricklePiece(form, bodyBytesPerPiece).size(),
                            pauseSeconds) {}

LoopbackFramingServer::LoopbackFramingServer(std::string start, std::string piece, std::size_t mostBytes,
                                             double pauseSeconds)
    : start_(std::move(start)), piece_(std::move(piece)), mostBytes_(mostBytes), pauseSeconds_(pauseSeconds) {
  fd_ = boundLoopbackSocket(port_);
  if (::listen(fd_, 64) != 0) {
    int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "listen");
  }
  acceptor_ = std::thread([this] {
    for (;;) {
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // shut down
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        ::close(client);
        return;
      }
      clients_.push_back(client);
      servers_.emplace_back([this, client] { serve(client); });
    }
  });
}

LoopbackFramingServer::~LoopbackFramingServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (int client : clients_) ::shutdown(client, SHUT_RDWR);  // a blocked send or recv returns
  }
  stopped_.notify_all();
  ::shutdown(fd_, SHUT_RDWR);
  acceptor_.join();
  for (std::thread& server : servers_) server.join();  // no new one: the acceptor has ended
  ::close(fd_);
}

void LoopbackFramingServer::serve(int client) {
  // The request: its header, then as many bytes of body as it states (a reader that sends
  // a body takes the answer only once it sent it).
  std::string request;
  char buffer[16384];
  bool open = true;
  std::size_t end = std::string::npos;
  while (open && (end = request.find("\r\n\r\n")) == std::string::npos && request.size() < (1u << 20)) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0)
      open = false;
    else
      request.append(buffer, static_cast<std::size_t>(n));
  }
  if (open && end != std::string::npos) {
    std::size_t body = request.size() - end - 4;
    const std::size_t length = std::min<std::size_t>(statedLength(request.substr(0, end + 2)), std::size_t(64) << 20);
    while (open && body < length) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0)
        open = false;
      else
        body += static_cast<std::size_t>(n);
    }
  }
  if (open) {
    ++connections;  // before the answer: the reader may end as soon as it has it
    // Pieces go out in blocks of about 64 KiB, or one at a time for a trickle.
    std::string block = piece_;
    while (pauseSeconds_ <= 0 && !block.empty() && block.size() < 65536) block += piece_;
    std::size_t sent = 0;
    const auto send = [&](const std::string& bytes) {
      const std::size_t most = std::min(bytes.size(), mostBytes_ - sent);
      for (std::size_t at = 0; at < most;) {
        const ssize_t n = ::send(client, bytes.data() + at, most - at, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the reader hung up, or the server stops
        at += static_cast<std::size_t>(n);
        sent += static_cast<std::size_t>(n);
        bytesSent += n;
      }
      return sent < mostBytes_;
    };
    bool going = send(start_);
    while (going && !block.empty()) {
      if (pauseSeconds_ > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_.wait_for(lock, std::chrono::duration<double>(pauseSeconds_), [this] { return stopping_; })) break;
      }
      going = send(block);
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (open && !stopping_) ++answersEnded;
  clients_.erase(std::find(clients_.begin(), clients_.end(), client));
  ::close(client);
}

}  // namespace velmora::testing
