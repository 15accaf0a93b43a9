#pragma once
// Shared pieces of the analytics tests: a private home folder, and a loopback stand-in
// for the analytics service (on the shared loopback server).
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsStringUtil.h"
#include "analytics/AnalyticsThread.h"
#include "platform/foundation/Paths.h"
#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

// A fresh home folder (Library and all) for one test, removed afterwards.
class AnalyticsHome : public TemporaryHome {
 public:
  AnalyticsHome() : TemporaryHome("analytics") {}
  ~AnalyticsHome() {
    // Work still queued on the analytics thread (a store being set up) would create the
    // folders again behind the removal.
    if (analyticsThreadStartCount() > 0) analyticsThread().postAndWait([] {});
  }
  std::string library() const { return Paths::library(); }
};

// The shared store, once its set-up on the analytics thread has finished.
inline std::shared_ptr<AnalyticsDataStore> openStore() {
  std::shared_ptr<AnalyticsDataStore> store = AnalyticsDataStore::dataStore();
  store->clientId();  // waits for the set-up
  return store;
}

// One hit as the service received it.
struct ReceivedHit {
  std::string path;    // "/collect" or "/batch"
  std::string method;  // "GET" or "POST"
  std::map<std::string, std::string> parameters;
};

// The analytics service on 127.0.0.1: "/collect" (GET query or POST body) and "/batch"
// (POST, gzip body of one hit per line). Answers `status`, after `delaySeconds`; a hit
// counts as received when it was well formed and answered in time with a success.
class AnalyticsTestService {
 public:
  AnalyticsTestService() {
    server_.server().Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      size_t q = req.target.find('?');  // the hit is the whole raw query
      record(req, res,
             {AnalyticsStringUtil::decodeParametersFromQuery(q == std::string::npos ? "" : req.target.substr(q + 1))});
    });
    server_.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      record(req, res, {AnalyticsStringUtil::decodeParametersFromQuery(req.body)});
    });
    server_.server().Post("/batch", [this](const httplib::Request& req, httplib::Response& res) {
      std::vector<std::map<std::string, std::string>> lines;
      size_t start = 0;
      for (;;) {
        size_t end = req.body.find('\n', start);
        lines.push_back(AnalyticsStringUtil::decodeParametersFromQuery(req.body.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      record(req, res, lines);
    });
  }

  // A port where nobody listens until start() (the service "down").
  int reservePort() { return server_.reservePort(); }
  void start() { server_.start(); }
  std::string base() const { return server_.base(); }

  std::atomic<int> status{200};
  std::atomic<double> delaySeconds{0.0};
  std::atomic<int> requests{0};
  std::atomic<int> badRequests{0};  // malformed bodies or headers
  // A gzip body the service answers hits with (none when empty); set before it starts.
  std::string answerBody;

  std::vector<ReceivedHit> hits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
  }
  // "METHOD /path" and Content-Encoding of each request to the service, in order.
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const auto& r : serviceRequests()) paths.push_back(r.method + " " + r.path);
    return paths;
  }
  std::vector<std::string> contentEncodings() const {
    std::vector<std::string> encodings;
    for (const auto& r : serviceRequests()) encodings.push_back(r.header("Content-Encoding"));
    return encodings;
  }
  // Requests whose hits were received.
  size_t successfulRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return successfulRequests_;
  }
  // Waits until the service has received `count` hits.
  bool waitForHits(size_t count, double seconds = 30.0) {
    return server_.waitUntil([&] { return hits().size() >= count; }, seconds);
  }

 private:
  std::vector<LoopbackHttpServer::Request> serviceRequests() const {
    std::vector<LoopbackHttpServer::Request> mine;
    for (auto& r : server_.received())
      if (r.path == "/collect" || r.path == "/batch") mine.push_back(std::move(r));
    return mine;
  }

  void record(const httplib::Request& req, httplib::Response& res,
              const std::vector<std::map<std::string, std::string>>& lines) {
    ++requests;
    double delay = delaySeconds.load();
    if (delay > 0) {
      server_.holdFor(delay);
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
    if (!wellFormed) {
      ++badRequests;
      res.status = 400;
      return;
    }
    int answer = status.load();
    res.status = answer;
    if (answer >= 200 && answer < 300) {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& line : lines) hits_.push_back(ReceivedHit{req.path, req.method, line});
      ++successfulRequests_;
    }
    if (!answerBody.empty()) serveCompressed(res, answerBody);
  }

  LoopbackHttpServer server_;
  mutable std::mutex mutex_;
  std::vector<ReceivedHit> hits_;
  size_t successfulRequests_ = 0;
};

}  // namespace velmora::testing
