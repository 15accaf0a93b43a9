#pragma once
// Peers on 127.0.0.1 for network tests.
//
//   LoopbackHttpServer      a real HTTP server (cpp-httplib in its own threads)
//     server()                register handlers here before start()
//     reservePort()           takes a port where connections are refused until start()
//     start()                 serves (on the reserved port, else a free one); returns once
//                             the server has answered a request of its own
//     port() / base() / url(path)
//     holdFor(seconds)        a slow handler waits here; tear-down cuts the wait short
//     requestCount            requests seen by the handlers (the start-up one aside)
//     received()              each request as handled: method, path, headers, body
//                             (a gzip body arrives inflated; its Content-Encoding header
//                             says how it came), the status answered, and the target as
//                             sent (path and query, undecoded)
//     waitUntil(done, s)      blocks until done() holds, testing it after each request
//   LoopbackGarbageServer   answers every connection with bytes that are not HTTP
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

class LoopbackHttpServer {
 public:
  struct Request {
    std::string method, path;
    httplib::Headers headers;
    std::string body;
    int status = 0;
    std::string target;
    std::string header(const std::string& name) const;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  httplib::Server& server() { return server_; }

  int reservePort();
  void start();

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return base() + path; }

  void holdFor(double seconds);

  std::vector<Request> received() const;
  bool waitUntil(const std::function<bool()>& done, double seconds = 30.0);

  std::atomic<int> requestCount{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  int reservedFd_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<Request> received_;
  std::uint64_t generation_ = 0;  // requests recorded
};

class LoopbackGarbageServer {
 public:
  LoopbackGarbageServer();
  ~LoopbackGarbageServer();
  LoopbackGarbageServer(const LoopbackGarbageServer&) = delete;
  LoopbackGarbageServer& operator=(const LoopbackGarbageServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Connections answered so far (counted before the answer goes out).
  std::atomic<int> connections{0};

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace velmora::testing
