#pragma once
// HTTP(S) requests on the run loop of the thread that starts them.
//
//   URLRequest              URL, method, header fields, body, time-out, redirects
//   URLResponse             status code, final URL, header fields of the final answer
//   URLError                why a request failed
//   URLConnectionDelegate   response, data chunks, completion or failure
//   appendTaking            a body that a delegate keeps grows by taking each piece handed to it
//   URLConnection::start    stream the answer to a delegate
//   URLConnection::sendRequest  whole-body completion in one callback
//   URLConnection::cancel   no callback is delivered after it (also on destruction)
//   URLConnection::initialiseTransfers  the transfer library's one-time set-up, ahead of the first request
//   compressedBodyBound     the most compressed bytes a body bound to so many decoded bytes may take
//   kMostFramingBytes       the most bytes of an answer's framing (header lines, chunk framing,
//                           trailers) between two bytes of its body
//   urlForLog               what a log line may show of a URL: no query, no user or password
//   isNewServerFailure / noteServerAnswered   one log line per requester and failing server, not
//                           per request
//   largestBodyTaken        the most answer bytes one transfer took (tests and benchmarks)
//   pauseEveryBodyWrite     tests: every piece of body finds its loop turn spent
//
// Every byte an answer sends is bounded as it arrives, whatever carries it: its body by the
// request's maximumBodyBytes, and all else by kMostFramingBytes: its status and header lines,
// interim answers (1xx), chunk-size lines and their extensions, trailers. An answer past
// either fails at once as URLErrorCode::AnswerTooLarge, its message naming the bound it met;
// so does one with a header line longer than the transfer library keeps. Only body bytes
// are progress, for the idle time-out and the pace floor alike, and both run on the clock,
// whatever pauses a busy loop puts between the body's pieces.
//
// Answers come gzip- or deflate-encoded when the request leaves the encoding to us (no
// Accept-Encoding of its own) and are decoded here, a bounded piece at a time; a loop turn
// spends a few milliseconds at most on a transfer, however fast its bytes come, and takes
// up the rest at its next turn, so that a quit or a frame never waits for an answer. Such a body
// is taken only whole: its compressed stream reached its end (gzip: its last member), and
// nothing else follows; one that ends inside its stream fails as ConnectionLost, whatever
// length the answer stated, and one that goes on after it as BadServerResponse.
//
// Every run loop that starts requests drives its own transfer engine, fed by the
// loop's file-descriptor sources and timers; callbacks always arrive on that loop,
// never inside another call of this interface. A delegate may cancel or destroy the
// connection from inside any callback.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct URLRequest {
  std::string url;
  std::string method = "GET";
  HeaderFields headers;
  std::string body;
  // Seconds without any progress (connecting, sending, or receiving body bytes; for an
  // encoded body, decoded bytes, whatever compressed bytes arrive; header lines, interim
  // answers, chunk framing and trailers are no progress) before the request fails with
  // URLErrorCode::TimedOut.
  double timeoutInterval = 60.0;
  bool followRedirects = true;
  int maximumRedirects = 10;
  // Most bytes of the answer's body the requester takes, counted after decoding (answers
  // may come gzip- or deflate-encoded) as they arrive: a body that passes it stops the
  // transfer at once, which fails with URLErrorCode::AnswerTooLarge. An encoded body's
  // compressed bytes are bounded too, by compressedBodyBound(maximumBodyBytes): a stream
  // that decodes to little or nothing (empty gzip members, empty deflate blocks, a gzip
  // header that never ends) fails alike once it passes that. 0: no bound.
  std::size_t maximumBodyBytes = 0;
  // The slowest pace an answer may keep: fewer than lowSpeedBytesPerSecond bytes of body a
  // second (as they come on the wire, encoded; chunk framing is no body) over lowSpeedSeconds
  // (and at least timeoutInterval) ends the transfer with URLErrorCode::TimedOut, "the answer
  // came slower than ... (N bytes of it in S s[, while M bytes of the request's body went
  // out])". Measured here from the body's first byte (a request's own body counts too, from
  // the start, and is told apart), on the clock, whatever pauses and resumes come between. A
  // floor, not a deadline: a large answer on a slow link above it completes however long it
  // takes. 0: no floor.
  long lowSpeedBytesPerSecond = 256;
  double lowSpeedSeconds = 30.0;

  URLRequest() = default;
  explicit URLRequest(std::string u, double timeout = 60.0) : url(std::move(u)), timeoutInterval(timeout) {}
  void setValue(std::string value, std::string field) { headers.emplace_back(std::move(field), std::move(value)); }
};

struct URLResponse {
  int statusCode = 0;                    // HTTP status of the final answer (after redirects)
  std::string url;                       // the URL that answered
  HeaderFields headers;                  // header fields of the final answer, in order
  long long expectedContentLength = -1;  // bytes, -1 when unknown
  // First value of a header field, compared without case; empty when absent.
  std::string valueForHeader(std::string_view field) const;
};

enum class URLErrorCode {
  BadURL,             // malformed or unsupported URL
  CannotFindHost,     // name resolution failed
  CannotConnect,      // connection refused or unreachable
  TimedOut,           // no progress within the time-out
  ConnectionLost,     // the peer closed or reset the connection mid-answer (truncated body), or
                      // a compressed body ended inside its stream (cut, whatever length it stated)
  BadServerResponse,  // not an HTTP answer, or a body in an encoding not asked for, damaged, or
                      // going on after its compressed stream's end
  TooManyRedirects,
  AnswerTooLarge,  // the decoded body passed the request's maximumBodyBytes, or its compressed
                   // bytes their bound, or the framing kMostFramingBytes, or a header line
                   // the transfer library's longest
  Other,
};

struct URLError {
  URLErrorCode code = URLErrorCode::Other;
  std::string message;  // one line, for logs
};

class URLConnection;

// The most compressed bytes an encoded body may take for a bound of decoded bytes (0: no
// bound): a useful answer is never many times larger encoded than decoded (deflate adds
// a few bytes per 64 KiB to data it cannot shrink), so twice the bound and a little more.
std::size_t compressedBodyBound(std::size_t maximumBodyBytes);

// The most bytes an answer may send that carry none of its body, between two bytes of its
// body (before the first, after the last), and the most bytes of its header lines (with
// those of interim answers and trailers) over the whole transfer: a real answer's header
// takes a few KiB, and its chunk framing a few bytes per chunk. An answer that sends header
// lines, interim answers, trailers or a chunk-size line for ever is stopped there, its
// memory bounded, however fast or slowly it comes.
inline constexpr std::size_t kMostFramingBytes = 256 * 1024;

// Scheme, host, port and path of a URL; its user and password, query and fragment are
// left out, for they carry passwords, keys, device codes and places. Log lines name a
// request by this and its answer by its status.
std::string urlForLog(std::string_view url);

// A server that cannot be reached, or that stalls or trickles, fails every request sent to
// it: a requester's first failure there is worth a log line, its next ones are not. Each
// requester (the towns, the conditions, a product list: `requester` names it) says its own,
// since each gives up on its own transfer. isNewServerFailure(url, requester) is true for the
// requester's first failure at url's server (scheme, host and port) since it last had an
// answer there, or ever; noteServerAnswered(url, requester) says it had one (a whole answer,
// or an error status). Safe from any thread.
bool isNewServerFailure(std::string_view url, std::string_view requester = {});
void noteServerAnswered(std::string_view url, std::string_view requester = {});
// Forgets every failure (a fresh process's state, for tests).
void resetServerFailures();

// The most body bytes (decoded) that one transfer of this process took from the network
// since the start or the last reset: what a transfer held at most of an answer before
// its requester could refuse it. For tests and benchmarks; safe from any thread.
std::size_t largestBodyTaken();
void resetLargestBodyTaken();

// Tests: while on, every piece of an answer's body that comes finds its loop turn spent, as
// on a busy machine where a turn runs past its slice: the transfer pauses there and its next
// turn takes it up again (resumes it). Off by default; safe from any thread.
void pauseEveryBodyWrite(bool on);

class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  // The final answer's status line and header fields; once, before any data, at the
  // latest once its body begins (though it decode to nothing yet).
  virtual void connectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
  virtual void connectionDidReceiveData(URLConnection&, std::string_view) {}
  // The same data, which the delegate may take (leaving `data` empty) instead of copying
  // it: a delegate that keeps a whole body then holds one copy of it, not two. By default
  // handed to connectionDidReceiveData.
  virtual void connectionDidReceiveOwnedData(URLConnection& connection, std::string& data) {
    connectionDidReceiveData(connection, data);
  }
  virtual void connectionDidFinishLoading(URLConnection&) {}
  virtual void connectionDidFail(URLConnection&, const URLError&) {}
};

// Appends `data` to `body`, taking it whole (no copy) while the body is still empty.
inline void appendTaking(std::string& body, std::string& data) {
  if (body.empty())
    body.swap(data);
  else
    body.append(data);
}

class URLConnection {
 public:
  struct Result {
    URLResponse response;
    std::string body;
    std::optional<URLError> error;  // set when the transfer failed
  };
  using Completion = std::function<void(const Result&)>;

  // Starts the request at once on the current thread's run loop. The delegate is not
  // owned and must outlive the connection (or cancel it first).
  static std::unique_ptr<URLConnection> start(URLRequest request, URLConnectionDelegate* delegate);
  // Collects the whole answer and calls completion once. An HTTP error status is an
  // answer, not a failure: check response.statusCode.
  static std::unique_ptr<URLConnection> sendRequest(URLRequest request, Completion completion);

  // The transfer and TLS libraries' one-time set-up, which the first request otherwise
  // does. For a program's start, before threads that load libraries begin: the TLS
  // library's set-up takes the dynamic loader's lock, and would wait on the main thread
  // for as long as another thread loads a large library (the GL driver, 40 ms).
  static void initialiseTransfers();

  ~URLConnection();  // cancels
  URLConnection(const URLConnection&) = delete;
  URLConnection& operator=(const URLConnection&) = delete;

  // Stops the transfer; no callback follows. Safe to call repeatedly and from callbacks.
  void cancel();
  bool isRunning() const;
  const URLRequest& request() const;

  struct Transfer;

 private:
  URLConnection() = default;
  std::shared_ptr<Transfer> transfer_;
  std::unique_ptr<URLConnectionDelegate> ownedDelegate_;
};

}  // namespace velmora
