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
//   LoopbackFramingServer   answers every request with raw bytes: an answer's start, then one
//                           piece of framing again and again (FramingForm), a body a few bytes
//                           at a time (TrickleForm), or any bytes of its caller's; see the class
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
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

// Answers that never end in their framing, not their body: what a hostile server or anyone on
// the path of a plain-HTTP answer can send to make a reader keep bytes, or wait, for ever.
enum class FramingForm {
  EndlessTrailers,        // a chunked answer: one data chunk ("x"), the last chunk, then trailer
                          // lines "X-Trailer: v" one after another
  EndlessChunkExtension,  // a chunked answer whose first chunk-size line "1;" has an extension
                          // that never ends: no byte of body ever comes
  EndlessChunkSizeZeros,  // a chunked answer whose first chunk-size line is zeros that never end
  EndlessHeaderLines,     // a status line, then header lines "X-Header: v" one after another
  EndlessInterimAnswers,  // interim answers "HTTP/1.1 103 Early Hints" (with a Link header line)
                          // one after another, no final answer
  EndlessHeaderLine,      // a status line, then one header line that never ends
};
// Every form, in a test's table.
inline constexpr FramingForm kFramingForms[] = {FramingForm::EndlessTrailers,       FramingForm::EndlessChunkExtension,
                                                FramingForm::EndlessChunkSizeZeros, FramingForm::EndlessHeaderLines,
                                                FramingForm::EndlessInterimAnswers, FramingForm::EndlessHeaderLine};
// How a test names the form: "trailer lines forever", ...
const char* framingFormLabel(FramingForm form);

// Bodies that come a few bytes at a time, each form framing them its own way: what a server
// (or anyone on the path of a plain-HTTP answer) sends to hold a reader with the least data.
enum class TrickleForm {
  PlainUntilClose,              // "HTTP/1.0 200 OK" with no length: the body ends where the
                                // connection closes, its pieces bare
  ChunkedBehindLongExtensions,  // a chunked answer, each piece of body a chunk behind a chunk
                                // extension of kTrickleExtensionBytes (within the framing's bound)
};
inline constexpr TrickleForm kTrickleForms[] = {TrickleForm::PlainUntilClose, TrickleForm::ChunkedBehindLongExtensions};
inline constexpr std::size_t kTrickleExtensionBytes = 128 * 1024;
// How a test names the form: "plain until the close", ...
const char* trickleFormLabel(TrickleForm form);

// A server on 127.0.0.1 that answers every request (any method, any path; the request's
// header and a body of the length it states are read first) with `start`, then `piece`
// again and again, as fast as the reader takes it or one piece per `pauseSeconds` (a
// trickle), until `mostBytes` bytes went out on that connection (kNoEndOfFraming: no end of
// its own), then closes it. It stops sending when the reader hangs up, and on destruction,
// which cuts every answer short at once (no pause outlives it). Connections are served side by
// side, each on a thread of its own: a program may open several at once.
//
//   LoopbackFramingServer(form, most, pause)   one of the endless framing forms
//   LoopbackFramingServer(form, bodyBytes, pieces, pause)   a trickle: `bodyBytes` of body a piece,
//                         `pieces` of them, then the close (a plain body is then whole)
//   LoopbackFramingServer(start, piece, most, pause)   any bytes (piece empty: start, then close)
//   base() / url(path)    where to send requests
//   connections           requests answered so far (counted before the answer goes out)
//   bytesSent             bytes sent so far, on every connection
//   answersEnded          answers ended before the server's end: the reader hung up (a
//                         reader that bounds what it takes), or `mostBytes` went out
inline constexpr std::size_t kNoEndOfFraming = std::numeric_limits<std::size_t>::max();

class LoopbackFramingServer {
 public:
  explicit LoopbackFramingServer(FramingForm form, std::size_t mostBytes = kNoEndOfFraming, double pauseSeconds = 0);
  LoopbackFramingServer(TrickleForm form, std::size_t bodyBytesPerPiece, std::size_t pieces, double pauseSeconds);
  LoopbackFramingServer(std::string start, std::string piece, std::size_t mostBytes = kNoEndOfFraming,
                        double pauseSeconds = 0);
  ~LoopbackFramingServer();
  LoopbackFramingServer(const LoopbackFramingServer&) = delete;
  LoopbackFramingServer& operator=(const LoopbackFramingServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return base() + path; }

  std::atomic<int> connections{0};
  std::atomic<long long> bytesSent{0};
  std::atomic<int> answersEnded{0};

 private:
  void serve(int client);

  std::string start_, piece_;
  std::size_t mostBytes_;
  double pauseSeconds_;
  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::vector<int> clients_;  // open connections, shut down on destruction
  std::vector<std::thread> servers_;
};

}  // namespace velmora::testing
