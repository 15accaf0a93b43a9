#pragma once
// A real HTTP server on 127.0.0.1 for network tests (cpp-httplib in its own threads).
// Register handlers on server() before start(); url("/path") names a resource.
// Slow handlers wait with holdFor(), which the destructor cuts short so that
// tear-down never waits for them.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::testing {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    server_.set_keep_alive_max_count(1);  // one request per connection: quick shutdown
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requestCount;
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  ~LoopbackHttpServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Server& server() { return server_; }

  // Binds an ephemeral port on loopback and serves until destruction.
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket listens from here on: early connections wait in its backlog. The
    // server only honours stop() once its loop runs, so wait for that.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return base() + path; }

  // Blocks a handler for up to `seconds`, or until the server is torn down.
  void holdFor(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    released.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return released_; });
  }

  std::atomic<int> requestCount{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released;
  bool released_ = false;
};

}  // namespace velmora::testing
