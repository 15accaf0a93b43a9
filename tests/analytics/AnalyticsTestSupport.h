#pragma once
// Shared pieces of the analytics tests: a private home folder, a loopback stand-in for
// the analytics service, and waiting helpers.
#include <httplib.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/AnalyticsStringUtil.h"
#include "analytics/AnalyticsThread.h"
#include "platform/foundation/Paths.h"

namespace velmora::testing {

// A fresh home folder (Library and all) for one test, removed afterwards.
class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/velmora-analytics-XXXXXX";
    path_ = mkdtemp(pattern);
    Paths::setHome(path_);
  }
  ~TempHome() {
    // Work still queued on the analytics thread (a store being set up) would create the
    // folders again behind the removal.
    if (analyticsThreadStartCount() > 0) analyticsThread().postAndWait([] {});
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string library() const { return Paths::library(); }

 private:
  std::string path_;
};

// One hit as the service received it.
struct ReceivedHit {
  std::string path;    // "/collect" or "/batch"
  std::string method;  // "GET" or "POST"
  std::map<std::string, std::string> parameters;
};

// The analytics service on 127.0.0.1: "/collect" (GET query or POST body) and "/batch"
// (POST, gzip body of one hit per line). Answers `status`, after `delaySeconds`.
class AnalyticsTestService {
 public:
  AnalyticsTestService() { configure(); }
  ~AnalyticsTestService() { stop(); }

  // Picks a free loopback port where nobody listens yet (the service "down").
  int reservePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    port_ = ntohs(addr.sin_port);
    return port_;
  }

  // Binds a loopback port (kept across stop/start) and listens, without serving yet.
  int bind() {
    if (port_ == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
      server_->bind_to_port("127.0.0.1", port_);
    }
    return port_;
  }
  void serve() {
    // The socket listens from bind() on: early connections wait in its backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  void start() {
    bind();
    serve();
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
    if (server_->is_running()) server_->stop();
    if (thread_.joinable()) thread_.join();
    // A stopped server cannot listen again: the next start uses a new one on the same port.
    server_ = std::make_unique<httplib::Server>();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = false;
    }
    configure();
  }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::atomic<int> status{200};
  std::atomic<double> delaySeconds{0.0};
  std::atomic<int> requests{0};
  std::atomic<int> badRequests{0};  // malformed bodies or headers

  std::vector<ReceivedHit> hits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
  }
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }
  std::vector<std::string> contentEncodings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return encodings_;
  }

 private:
  void configure() {
    server_->set_keep_alive_max_count(1);
    server_->Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      record(req, res, {AnalyticsStringUtil::decodeParametersFromQuery(rawQuery(req))});
    });
    server_->Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      record(req, res, {AnalyticsStringUtil::decodeParametersFromQuery(req.body)});
    });
    server_->Post("/batch", [this](const httplib::Request& req, httplib::Response& res) {
      std::vector<std::map<std::string, std::string>> lines;
      size_t start = 0;
      while (start <= req.body.size()) {
        size_t end = req.body.find('\n', start);
        std::string line = req.body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines.push_back(AnalyticsStringUtil::decodeParametersFromQuery(line));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      record(req, res, lines);
    });
  }

  static std::string rawQuery(const httplib::Request& req) {
    // The hit is the whole query; rebuild it from the parsed parameters when the raw
    // target is not at hand.
    size_t q = req.target.find('?');
    return q == std::string::npos ? std::string() : req.target.substr(q + 1);
  }

  void record(const httplib::Request& req, httplib::Response& res,
              const std::vector<std::map<std::string, std::string>>& lines) {
    ++requests;
    double delay = delaySeconds.load();
    if (delay > 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      released_cv_.wait_for(lock, std::chrono::duration<double>(delay), [this] { return released_; });
      res.status = status.load();
      return;  // a reply that comes too late does not count as received
    }
    bool wellFormed = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded; charset=UTF-8" &&
                      req.get_header_value("User-Agent").rfind("VelmoraAnalytics/3.10 (", 0) == 0;
    if (req.method == "POST" && req.path == "/batch") {
      wellFormed = wellFormed && req.get_header_value("Content-Encoding") == "gzip";
    }
    for (const auto& line : lines) {
      wellFormed = wellFormed && line.count("v") && line.count("t") && line.count("ht") && line.count("z");
    }
    int answer = status.load();
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(req.method + " " + req.path);
    encodings_.push_back(req.get_header_value("Content-Encoding"));
    if (!wellFormed) {
      ++badRequests;
      res.status = 400;
      return;
    }
    res.status = answer;
    if (answer >= 200 && answer < 300) {
      for (const auto& line : lines) hits_.push_back(ReceivedHit{req.path, req.method, line});
    }
  }

  std::unique_ptr<httplib::Server> server_ = std::make_unique<httplib::Server>();
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<ReceivedHit> hits_;
  std::vector<std::string> paths_;
  std::vector<std::string> encodings_;
};

// A peer on 127.0.0.1 that answers every connection with bytes that are not HTTP.
class GarbageService {
 public:
  GarbageService() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] {
      for (;;) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        ++connections;  // counted before the answer: the client may finish as soon as it has it
        char buffer[4096];
        (void)::recv(c, buffer, sizeof buffer, 0);
        const char garbage[] = "\x01\x02 this is no answer \xff\xfe\r\n\r\n";
        (void)::send(c, garbage, sizeof garbage - 1, MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }
  ~GarbageService() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::atomic<int> connections{0};

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Waits up to `seconds` of real time for done().
inline bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace velmora::testing
