#pragma once
// Shared by the transfer tests: a loopback file server whose answers a test scripts
// per path, delegates that record what downloaders report, and the loop helper.
//
//   Answer / FileServer        each path answers a scripted sequence (the last answer
//                              repeats): a file, a status, a cut body, a stall, an
//                              oversized body, an encoded (compressed) body, with its
//                              length or until the connection closes; files under
//                              "/base/" and "/cdn/"
//   FileEvents                 a FileDownloaderDelegate that records its reports
//   PackageEvents              a PackageDownloaderDelegate that records its reports
//   ShortTimeouts              content time-outs of 0.5 s for the life of the object
//   treeOf                     what a folder holds (files with their bytes, links with
//                              their targets, folders), to compare before and after
//   WorkingFolder              the process's working folder changed for a scope
//   runUntil                   turns the main loop until a condition holds
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "content/PackageDownloader.h"
#include "content/TransferTimeouts.h"
#include "platform/foundation/RunLoop.h"
#include "support/CompressedBodies.h"
#include "support/FolderTree.h"
#include "support/LoopbackHttpServer.h"

namespace velmora::testing {

inline bool runUntil(const std::function<bool()>& done, double seconds = 20.0) {
  return RunLoop::current().runUntil(done, seconds);
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Every file below a folder, as paths relative to it, sorted.
inline std::vector<std::string> filesUnder(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

// Relative paths in what a program is told are taken from its working folder.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

struct Answer {
  enum Kind { File, Status, Cut, Stall, Oversized, Encoded, EncodedUntilClose };
  Kind kind = File;
  std::string body;
  int status = 200;
  BodyEncoding encoding = BodyEncoding::Gzip;
  static Answer file(std::string body) { return {File, std::move(body), 200}; }
  static Answer status_(int code) { return {Status, "<html>error page</html>", code}; }
  // Announces the whole body, sends its first half, then drops the connection.
  static Answer cut(std::string body) { return {Cut, std::move(body), 200}; }
  // Sends nothing until the server goes away (or 1.5 s pass: far beyond a shortened time-out).
  static Answer stall() { return {Stall, {}, 200}; }
  // A body of `bytes` sent in chunks without a length.
  static Answer oversized(std::size_t bytes) { return {Oversized, std::string(bytes, 'x'), 200}; }
  // A body already compressed, sent as it is with its Content-Encoding.
  static Answer encoded(std::string body, BodyEncoding encoding) { return {Encoded, std::move(body), 200, encoding}; }
  // The same without a length: the body ends where the server closes the connection.
  static Answer encodedUntilClose(std::string body, BodyEncoding encoding) {
    return {EncodedUntilClose, std::move(body), 200, encoding};
  }
};

class FileServer {
 public:
  FileServer() {
    server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    server_.start();
  }

  void script(const std::string& path, std::vector<Answer> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path] = std::move(answers);
  }
  void serve(const std::string& path, std::string body) { script(path, {Answer::file(std::move(body))}); }

  std::string url(const std::string& path) const { return server_.url(path); }
  LoopbackHttpServer& http() { return server_; }
  // Paths in the order they were asked for.
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& r : server_.received()) out.push_back(r.path);
    return out;
  }
  int timesAsked(const std::string& path) const {
    int n = 0;
    for (const auto& r : server_.received()) n += r.path == path;
    return n;
  }
  int mostAtOnce() const { return mostAtOnce_.load(); }

 private:
  void answer(const httplib::Request& req, httplib::Response& res) {
    int now = ++inFlight_;
    int seen = mostAtOnce_.load();
    while (now > seen && !mostAtOnce_.compare_exchange_weak(seen, now)) {}
    Answer a = next(req.path);
    switch (a.kind) {
      case Answer::File: res.set_content(a.body, "application/octet-stream"); break;
      case Answer::Encoded: serveCompressed(res, a.body, a.encoding); break;
      case Answer::EncodedUntilClose: serveCompressedUntilClose(res, a.body, a.encoding); break;
      case Answer::Status:
        res.status = a.status;
        res.set_content(a.body, "text/html");
        break;
      case Answer::Cut: {
        auto body = std::make_shared<std::string>(a.body);
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset > 0) return false;
                                   sink.write(body->data(), body->size() / 2);
                                   return true;
                                 });
        break;
      }
      case Answer::Stall:
        server_.holdFor(1.5);
        res.set_content("late", "application/octet-stream");
        break;
      case Answer::Oversized: {
        auto body = std::make_shared<std::string>(a.body);
        res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
          if (offset >= body->size()) {
            sink.done();
            return true;
          }
          std::size_t n = std::min<std::size_t>(65536, body->size() - offset);
          return sink.write(body->data() + offset, n);
        });
        break;
      }
    }
    --inFlight_;
  }

  Answer next(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scripts_.find(path);
    if (it == scripts_.end() || it->second.empty()) return Answer::status_(404);
    Answer a = it->second.front();
    if (it->second.size() > 1) it->second.erase(it->second.begin());
    return a;
  }

  std::mutex mutex_;
  std::map<std::string, std::vector<Answer>> scripts_;
  std::atomic<int> inFlight_{0};
  std::atomic<int> mostAtOnce_{0};
  LoopbackHttpServer server_;  // last: its threads stop before the scripts go
};

struct FileEvents : FileDownloaderDelegate {
  std::uint64_t bytes = 0;
  int finished = 0, failed = 0;
  std::string reason;
  std::vector<std::string> order;  // local file names, as they ended
  bool ended() const { return finished + failed > 0; }
  void fileDownloaderReceivedDataSize(FileDownloader&, std::uint32_t n) override { bytes += n; }
  void fileDownloaderDidFinishLoading(FileDownloader& d) override {
    ++finished;
    order.push_back(d.localFilename());
  }
  void fileDownloaderDidFail(FileDownloader& d, const std::string& why) override {
    ++failed;
    reason = why;
    order.push_back(d.localFilename() + " failed");
  }
};

struct PackageEvents : PackageDownloaderDelegate {
  int downloaded = 0, failed = 0, updates = 0;
  std::vector<float> progress;
  bool ended() const { return downloaded + failed > 0; }
  void packageDownloaderDidDownload(PackageDownloader&) override { ++downloaded; }
  void packageDownloaderDidFailed(PackageDownloader&) override { ++failed; }
  void packageDownloaderStatusUpdate(PackageDownloader& p) override {
    ++updates;
    progress.push_back(p.downloadProgress());
  }
};

struct ShortTimeouts {
  // Short enough that a stall (held 1.5 s) always times out, long enough that a loaded
  // machine still answers a good request within it.
  explicit ShortTimeouts(double seconds = 0.5) { setTransferTimeoutOverride(seconds); }
  ~ShortTimeouts() { setTransferTimeoutOverride(std::nullopt); }
};

}  // namespace velmora::testing
