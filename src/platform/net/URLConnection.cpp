#include "platform/net/URLConnection.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/net/internal/BodyInflater.h"

namespace velmora {

namespace {

class TransferEngine;

double monotonicNow() { return Clock::current()->monotonic(); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

URLErrorCode errorCodeFor(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return URLErrorCode::BadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLErrorCode::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return URLErrorCode::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return URLErrorCode::TimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return URLErrorCode::ConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return URLErrorCode::BadServerResponse;
    case CURLE_TOO_MANY_REDIRECTS: return URLErrorCode::TooManyRedirects;
    default: return URLErrorCode::Other;
  }
}

// Collects a whole answer for URLConnection::sendRequest.
class CollectingDelegate : public URLConnectionDelegate {
 public:
  explicit CollectingDelegate(URLConnection::Completion completion) : completion_(std::move(completion)) {}
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override {
    result_.response = response;
  }
  void connectionDidReceiveOwnedData(URLConnection&, std::string& data) override { appendTaking(result_.body, data); }
  void connectionDidFinishLoading(URLConnection&) override { finish(); }
  void connectionDidFail(URLConnection&, const URLError& error) override {
    result_.error = error;
    finish();
  }

 private:
  void finish() {
    // The completion may destroy the connection, and with it this object's owner:
    // take what it needs out first.
    URLConnection::Completion completion = std::move(completion_);
    URLConnection::Result result = std::move(result_);
    if (completion) completion(result);
  }
  URLConnection::Completion completion_;
  URLConnection::Result result_;
};

}  // namespace

struct URLConnection::Transfer {
  URLConnection* owner = nullptr;
  URLConnectionDelegate* delegate = nullptr;
  std::unique_ptr<URLConnectionDelegate> ownedDelegate;  // kept alive while delivering
  URLRequest request;
  TransferEngine* engine = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  bool running = false;
  bool responseDelivered = false;
  HeaderFields receivedHeaders;            // of the answer being received
  std::string pendingData;                 // received, not yet handed to the delegate
  std::size_t bodyBytes = 0;               // of the body taken so far, decoded
  bool bodyTooLarge = false;               // the body passed request.maximumBodyBytes: refused
  bool compressedTooLarge = false;         // its compressed bytes passed their bound: refused
  bool decodes = false;                    // the answer's body is decoded here (the request left its encoding to us)
  bool bodyStarted = false;                // the answer's first body bytes came (its encoding is known)
  std::unique_ptr<BodyInflater> inflater;  // of an encoded body: what waits compressed
  std::string encodingFault;               // the encoded body is refused (damaged, cut short): why
  // What came of the answer on the wire, for the bound on its framing (kMostFramingBytes):
  // every byte received (header lines, the body with its chunk framing, trailers), the
  // body's bytes among them (as they came: encoded, without chunk framing) once taken, and
  // how many framing bytes had come when the body's last byte came.
  long long receivedBytes = 0;
  long long bodyReceived = 0;
  long long framingAtBody = 0;
  std::size_t headerLineBytes = 0;  // status, header and trailer lines handed over, every answer
  int answerStatus = 0;             // of the answer whose header lines are coming
  bool headerEnded = false;         // the final answer's header ended (its blank line): its body follows
  bool framingTooLarge = false;     // the answer's framing passed kMostFramingBytes: refused
  bool paused = false;              // the library holds the body back until the delegate took pendingData
  bool resuming = false;            // the library hands over what it held back
  bool resumePosted = false;        // the loop's next turn takes the transfer up again

  double lastActivity = 0;  // monotonic clock, seconds
  long long bytesMoved = 0;
  std::shared_ptr<Timer> idleTimer;
  // The pace floor's clock, measured here on the monotonic clock whatever pauses and resumes
  // come between: the counts of paced bytes (the answer's body's as they came, and the
  // request's body's sent) at moments over the last period, oldest first, from the first of
  // those bytes on.
  struct PaceSample {
    double at;  // monotonic clock, seconds
    long long received, sent;
  };
  std::deque<PaceSample> paceSamples;
  long long bytesSent = 0;
  std::shared_ptr<Timer> paceTimer;
};

namespace {

void freeHandle(URLConnection::Transfer& transfer);

// One libcurl multi handle per thread, driven by that thread's run loop: libcurl
// names the sockets to watch and the next time-out; the loop's file-descriptor
// sources and a timer call back into libcurl. Callbacks to delegates are made only
// after libcurl returns, so a delegate may cancel anything.
class TransferEngine {
 public:
  static TransferEngine& forCurrentThread() {
    thread_local std::unique_ptr<TransferEngine> engine;
    if (!engine) engine.reset(new TransferEngine(RunLoop::current()));  // lives as long as the thread
    return *engine;
  }

  ~TransferEngine() {
    // Connections still held elsewhere outlive their thread's engine: they end here.
    for (auto& [easy, transfer] : transfers_) {
      curl_multi_remove_handle(multi_, easy);
      release(*transfer);
      transfer->engine = nullptr;
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
    for (auto& [fd, id] : sources_) loop_.removeFdSource(id);
    sources_.clear();
    if (curlTimer_) curlTimer_->invalidate();
  }

  bool add(const std::shared_ptr<URLConnection::Transfer>& transfer);
  void remove(URLConnection::Transfer& transfer);
  RunLoop& loop() { return loop_; }
  // Where the loop's present turn began spending time on transfers; past kSliceSeconds
  // from it, a transfer pauses and the next turn takes it up.
  void startSlice() { sliceStart_ = std::chrono::steady_clock::now(); }
  bool sliceSpent() const;
  // Takes the transfer up at the loop's next turn (after the loop looked at its other
  // sources: a quit, a frame).
  void postResume(const std::shared_ptr<URLConnection::Transfer>& transfer);

 private:
  explicit TransferEngine(RunLoop& loop) : loop_(loop) {
    URLConnection::initialiseTransfers();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &TransferEngine::socketCallback);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &TransferEngine::timerCallback);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }

  static int socketCallback(CURL*, curl_socket_t fd, int what, void* userp, void*) {
    auto* self = static_cast<TransferEngine*>(userp);
    auto existing = self->sources_.find(fd);
    if (what == CURL_POLL_REMOVE) {
      if (existing != self->sources_.end()) {
        self->loop_.removeFdSource(existing->second);
        self->sources_.erase(existing);
      }
      return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    if (existing != self->sources_.end()) {
      self->loop_.setFdEvents(existing->second, events);
      return 0;
    }
    self->sources_.emplace(fd, self->loop_.addFdSource(fd, events, [self](int ready, short revents) {
      int mask = 0;
      if (revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
      if (revents & POLLOUT) mask |= CURL_CSELECT_OUT;
      if (revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
      self->drive(ready, mask);
    }));
    return 0;
  }

  static int timerCallback(CURLM*, long timeoutMs, void* userp) {
    auto* self = static_cast<TransferEngine*>(userp);
    if (self->curlTimer_) self->curlTimer_->invalidate();
    self->curlTimer_.reset();
    if (timeoutMs < 0) return 0;
    // libcurl must not be re-entered from here: even a zero time-out waits for the loop.
    self->curlTimer_ = Timer::schedule(
        timeoutMs / 1000.0, false, [self](Timer&) { self->drive(CURL_SOCKET_TIMEOUT, 0); }, self->loop_);
    return 0;
  }

  void drive(curl_socket_t fd, int mask) {
    startSlice();
    int running = 0;
    curl_multi_socket_action(multi_, fd, mask, &running);
    deliver();
  }

  void deliver();
  void finish(const std::shared_ptr<URLConnection::Transfer>& transfer, CURLcode result);
  void deliverPending(const std::shared_ptr<URLConnection::Transfer>& transfer);
  void resume(const std::shared_ptr<URLConnection::Transfer>& transfer);
  // Decodes and hands over what waits compressed while the delegate takes it; false when
  // the transfer ended on it (refused, damaged).
  bool deliverWaiting(const std::shared_ptr<URLConnection::Transfer>& transfer);
  void armIdleTimer(const std::shared_ptr<URLConnection::Transfer>& transfer, double delay);
  void armPaceTimer(const std::shared_ptr<URLConnection::Transfer>& transfer);
  // Ends the transfer as too slow once its pace over the last period fell below the floor.
  void checkPace(const std::shared_ptr<URLConnection::Transfer>& transfer);
  void release(URLConnection::Transfer& transfer);
  static URLResponse responseOf(const URLConnection::Transfer& transfer);

  RunLoop& loop_;
  CURLM* multi_ = nullptr;
  std::unordered_map<CURL*, std::shared_ptr<URLConnection::Transfer>> transfers_;
  std::map<curl_socket_t, RunLoop::FdSourceId> sources_;
  std::shared_ptr<Timer> curlTimer_;
  std::chrono::steady_clock::time_point sliceStart_;
};

// Real time a loop turn spends on its transfers before it lets the loop go on: a few
// milliseconds, well within a frame.
constexpr double kSliceSeconds = 0.004;

bool TransferEngine::sliceSpent() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - sliceStart_).count() > kSliceSeconds;
}

void TransferEngine::postResume(const std::shared_ptr<URLConnection::Transfer>& transfer) {
  if (transfer->resumePosted) return;
  transfer->resumePosted = true;
  std::weak_ptr<URLConnection::Transfer> weak = transfer;
  loop_.post([this, weak] {
    auto t = weak.lock();
    if (!t) return;
    t->resumePosted = false;
    if (!t->running || !t->easy || t->engine != this) return;
    startSlice();
    deliverPending(t);
    resume(t);
  });
}

std::atomic<std::size_t> largestBody{0};
std::atomic<bool> everyBodyWritePauses{false};

void noteBodyTaken(std::size_t bytes) {
  std::size_t seen = largestBody.load(std::memory_order_relaxed);
  while (bytes > seen && !largestBody.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {}
}

// Decoded body bytes a transfer holds for its delegate before the library is paused: a
// body goes to its delegate (to disk, for a file) a piece at a time, however large it is
// and however fast it comes.
constexpr std::size_t kHeldBodyBytes = 256 * 1024;
// Decoded bytes one step of the inflater adds to them: a compressed buffer can inflate to
// a thousand times its size, and is decoded a step at a time, as the delegate takes it.
constexpr std::size_t kInflateStep = 64 * 1024;

// Counts decoded bytes the transfer takes against its bound; false (the body refused)
// past it.
bool takeBody(URLConnection::Transfer& transfer, std::size_t bytes) {
  // The bound holds on the decoded bytes, piece by piece: a compressed answer of half a
  // megabyte can stand for gigabytes.
  const std::size_t bound = transfer.request.maximumBodyBytes;
  if (bound && bytes > bound - transfer.bodyBytes) {
    transfer.bodyTooLarge = true;
    return false;
  }
  transfer.bodyBytes += bytes;
  noteBodyTaken(transfer.bodyBytes);
  // For an encoded body, only decoded bytes are progress: a stream that decodes to nothing
  // is a stall, however many compressed bytes it brings.
  if (bytes > 0) transfer.lastActivity = monotonicNow();
  return true;
}

// Why an encoded body is refused, for the failure's message.
std::string encodingFaultOf(const BodyInflater& inflater) {
  switch (inflater.fault()) {
    case BodyInflater::Fault::CutShort:
      return "the answer's compressed body was cut short: its compressed stream ended early, after " +
             std::to_string(inflater.compressedBytes()) + " bytes";
    case BodyInflater::Fault::BytesAfterEnd:
      return "the answer's compressed body goes on after the end of its compressed stream";
    case BodyInflater::Fault::TooManyMembers:
      return "the answer's compressed body holds more than " + std::to_string(BodyInflater::kMostGzipMembers) +
             " gzip members";
    default: return "the answer's compressed body is damaged: " + inflater.error();
  }
}

// Decodes what waits compressed into pendingData, up to what the transfer holds; false
// when the body is refused (its bound, or a damaged stream).
bool inflateWaiting(URLConnection::Transfer& transfer) {
  while (transfer.inflater->waiting() && transfer.pendingData.size() < kHeldBodyBytes) {
    const std::size_t before = transfer.pendingData.size();
    const bool decoded = transfer.inflater->inflateInto(&transfer.pendingData, kInflateStep);
    const std::size_t added = transfer.pendingData.size() - before;
    if (!takeBody(transfer, added)) {
      transfer.pendingData.resize(before);
      return false;
    }
    if (!decoded) {
      transfer.encodingFault = encodingFaultOf(*transfer.inflater);
      return false;
    }
    if (added == 0) break;
  }
  return true;
}

// The answer's encoding, at its first body bytes; false when it is one we cannot decode.
bool startBody(URLConnection::Transfer& transfer) {
  transfer.bodyStarted = true;
  if (!transfer.decodes) return true;
  std::string_view encoding;
  for (const auto& [field, value] : transfer.receivedHeaders)
    if (equalsIgnoringCase(field, "Content-Encoding")) encoding = value;
  const BodyInflater::Encoding kind = BodyInflater::encodingOf(encoding);
  if (kind == BodyInflater::Encoding::Unknown) {
    transfer.encodingFault = "the answer's body has an encoding we did not ask for: " + logText(encoding);
    return false;
  }
  if (kind != BodyInflater::Encoding::None) transfer.inflater = std::make_unique<BodyInflater>(kind);
  return true;
}

// Framing bytes (all that is not body) that came since the body's last byte, or since the
// start: header lines, interim answers, chunk-size lines and their extensions, trailers.
long long framingSinceBody(const URLConnection::Transfer& transfer) {
  return transfer.receivedBytes - transfer.bodyReceived - transfer.framingAtBody;
}

// False (the answer refused) once its framing passed its bound: between two bytes of body,
// or in header lines over the whole transfer.
bool framingWithinBound(URLConnection::Transfer& transfer) {
  if (framingSinceBody(transfer) <= static_cast<long long>(kMostFramingBytes) &&
      transfer.headerLineBytes <= kMostFramingBytes)
    return true;
  transfer.framingTooLarge = true;
  return false;
}

// The pace floor: fewer than request.lowSpeedBytesPerSecond bytes of the exchange a second over
// its period ends the transfer as too slow. The period is never shorter than the time-out,
// so that a body may pause as long as a server may think. Judged every tenth of the period,
// and at least every second: a body below the floor ends within a second of its period.
constexpr int kPaceChecksPerPeriod = 10;
constexpr double kLongestPaceStep = 1.0;

bool hasPaceFloor(const URLRequest& request) {
  return request.lowSpeedBytesPerSecond > 0 && request.lowSpeedSeconds > 0;
}

double pacePeriod(const URLRequest& request) {
  return std::clamp(std::max(request.lowSpeedSeconds, request.timeoutInterval), 0.01, 1e6);
}

// What the floor judges: the body's bytes as they came (encoded, without chunk framing) once
// taken, and the request's bytes sent (a large upload on a slow link is progress too; it is
// ours, and ends). Framing never counts, however much of it comes.
URLConnection::Transfer::PaceSample paceSample(const URLConnection::Transfer& transfer) {
  return {monotonicNow(), transfer.bodyReceived, transfer.bytesSent};
}

// The floor's clock starts at the first byte it judges: the answer's body's (a server may
// think up to its time-out before it answers), or the request's body's, sent from the start.
void startPace(URLConnection::Transfer& transfer) {
  if (transfer.paceSamples.empty() && hasPaceFloor(transfer.request))
    transfer.paceSamples.push_back(paceSample(transfer));
}

// The body's bytes, as they came, once taken: the framing counts afresh from here.
void noteBodyReceived(URLConnection::Transfer& transfer, std::size_t bytes) {
  transfer.bodyReceived += static_cast<long long>(bytes);
  transfer.framingAtBody = transfer.receivedBytes - transfer.bodyReceived;
}

size_t writeCallback(char* data, size_t size, size_t count, void* userp) {
  auto* transfer = static_cast<URLConnection::Transfer*>(userp);
  const std::size_t bytes = size * count;
  // The framing before these bytes (a chunk-size line, its extension) is bounded here, as it
  // ends: the library may read and drop much of it between two of our other callbacks.
  if (!framingWithinBound(*transfer)) return 0;                   // the library stops the transfer with a write error
  if (!transfer->bodyStarted && !startBody(*transfer)) return 0;  // the library stops with a write error
  startPace(*transfer);
  if (!transfer->inflater) transfer->lastActivity = monotonicNow();
  // Paused, the library keeps these bytes (as they came: it decodes nothing itself) and
  // hands them over again once resumed; what it held back is then taken whole. So it is
  // once this turn of the loop spent its time: the next one takes the transfer up.
  const bool waiting = transfer->inflater && transfer->inflater->waiting();
  const bool turnSpent = transfer->engine->sliceSpent() || everyBodyWritePauses.load(std::memory_order_relaxed);
  if ((transfer->pendingData.size() >= kHeldBodyBytes || waiting || turnSpent) && !transfer->resuming) {
    transfer->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (transfer->inflater) {
    const std::size_t bound = compressedBodyBound(transfer->request.maximumBodyBytes);
    if (bound && bytes > bound - std::min(bound, transfer->inflater->compressedBytes())) {
      transfer->compressedTooLarge = true;
      return 0;  // the library stops the transfer at once with a write error
    }
    // Compressed bytes wait as they are; only what the delegate will take next is decoded.
    transfer->inflater->feed(std::string_view(data, bytes));
    noteBodyReceived(*transfer, bytes);
    return inflateWaiting(*transfer) ? bytes : 0;
  }
  if (!takeBody(*transfer, bytes)) return 0;  // the library stops the transfer at once with a write error
  transfer->pendingData.append(data, bytes);
  noteBodyReceived(*transfer, bytes);
  return bytes;
}

// Status, header and trailer lines, of interim answers too. They are no progress: a
// server that sends header lines or trailers for ever keeps no transfer alive, and their
// bytes count against the framing's bound, past which the transfer stops at once.
size_t headerCallback(char* data, size_t size, size_t count, void* userp) {
  auto* transfer = static_cast<URLConnection::Transfer*>(userp);
  std::string_view line(data, size * count);
  transfer->headerLineBytes += line.size();
  if (!framingWithinBound(*transfer)) return 0;  // the library stops the transfer with a write error
  if (line.starts_with("HTTP/")) {
    transfer->receivedHeaders.clear();  // a new answer (after a redirect or an interim answer)
    transfer->bodyStarted = false;
    transfer->inflater.reset();
    transfer->headerEnded = false;
    const std::size_t space = line.find(' ');
    transfer->answerStatus =
        space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
  } else if (trim(line).empty()) {
    // The blank line that ends a header; an interim answer's is followed by another answer.
    if (transfer->answerStatus >= 200) transfer->headerEnded = true;
  } else if (transfer->headerEnded) {
    // A trailer: counted, not kept (the answer's header fields were handed over).
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    transfer->receivedHeaders.emplace_back(std::string(trim(line.substr(0, colon))),
                                           std::string(trim(line.substr(colon + 1))));
  }
  return size * count;
}

// Every byte received from the peer, as it came: the header lines, then the body with its
// chunk framing and trailers (the library shows the body to this callback before it takes
// the chunk framing off). Their count, less the body's, is the answer's framing.
int debugCallback(CURL*, curl_infotype type, char*, size_t size, void* userp) {
  if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
    static_cast<URLConnection::Transfer*>(userp)->receivedBytes += static_cast<long long>(size);
  return 0;
}

// Bytes of the body received and any sent count as progress for the idle time-out, but
// those of an encoded body, which count as they decode (takeBody); header lines and chunk
// framing never do. Called after each read of the library: the framing that brings no
// body nor header line (a chunk extension that never ends) is bounded here.
int progressCallback(void* userp, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* transfer = static_cast<URLConnection::Transfer*>(userp);
  if (!framingWithinBound(*transfer)) return 1;  // the library stops the transfer, aborted by us
  transfer->bytesSent = static_cast<long long>(ulnow);
  curl_off_t moved = (transfer->inflater ? 0 : dlnow) + ulnow;
  if (moved != transfer->bytesMoved) {
    transfer->bytesMoved = moved;
    transfer->lastActivity = monotonicNow();
  }
  return 0;
}

URLResponse TransferEngine::responseOf(const URLConnection::Transfer& t) {
  URLResponse response;
  long status = 0;
  char* url = nullptr;
  curl_off_t length = -1;
  if (t.easy) {
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  }
  response.statusCode = static_cast<int>(status);
  response.url = url ? url : t.request.url;
  response.headers = t.receivedHeaders;
  response.expectedContentLength = length;
  return response;
}

bool TransferEngine::add(const std::shared_ptr<URLConnection::Transfer>& transfer) {
  const URLRequest& request = transfer->request;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  transfer->easy = easy;
  transfer->engine = this;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maximumRedirects)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Velmora/0.1");
  long timeoutMs = static_cast<long>(std::clamp(request.timeoutInterval, 0.001, 1e6) * 1000.0);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // The pace floor is ours (checkPace), not the library's: the library starts its own clock
  // afresh at each resume of a paused transfer, and a loop that runs past its slice at every
  // turn (a busy machine) would keep a trickle open for ever; it would count chunk framing
  // as pace, too.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &headerCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &progressCallback);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  // The library shows what it receives only to a debug callback, and only when verbose;
  // with a callback of ours, it writes nothing of it anywhere.
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &debugCallback);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);

  bool hasAcceptEncoding = false;
  for (const auto& [field, value] : request.headers) {
    if (equalsIgnoringCase(field, "Accept-Encoding")) hasAcceptEncoding = true;
    transfer->headerList = curl_slist_append(transfer->headerList, (field + ": " + value).c_str());
  }
  // Answers are decoded (gzip, deflate) unless the caller negotiates the encoding itself;
  // here, not by the library, which would decode all it holds back while paused.
  if (!hasAcceptEncoding) {
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    transfer->decodes = true;
  }
  transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "POST" || !request.body.empty()) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
  }

  transfer->running = true;
  transfer->lastActivity = monotonicNow();
  transfers_.emplace(easy, transfer);
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    transfers_.erase(easy);
    release(*transfer);
    transfer->engine = nullptr;
    return false;
  }
  armIdleTimer(transfer, request.timeoutInterval);
  if (!request.body.empty()) startPace(*transfer);
  armPaceTimer(transfer);
  return true;
}

void TransferEngine::armPaceTimer(const std::shared_ptr<URLConnection::Transfer>& transfer) {
  if (!hasPaceFloor(transfer->request)) return;
  std::weak_ptr<URLConnection::Transfer> weak = transfer;
  transfer->paceTimer = Timer::schedule(
      std::min(pacePeriod(transfer->request) / kPaceChecksPerPeriod, kLongestPaceStep), true,
      [this, weak](Timer&) {
        if (auto t = weak.lock(); t && t->running && t->easy) checkPace(t);
      },
      loop_);
}

void TransferEngine::checkPace(const std::shared_ptr<URLConnection::Transfer>& t) {
  auto& samples = t->paceSamples;
  if (samples.empty()) return;  // no byte the floor judges came yet
  const double period = pacePeriod(t->request);
  samples.push_back(paceSample(*t));
  const double now = samples.back().at;
  // The window: from the latest moment at least a period ago (a timer late on a busy loop
  // makes it longer, never shorter), the older ones no longer needed.
  const double since = now - period + 1e-6;
  if (samples.front().at > since) return;  // not a period yet
  while (samples.size() > 1 && samples[1].at <= since) samples.pop_front();
  const double elapsed = now - samples.front().at;
  const long long came = samples.back().received - samples.front().received;
  const long long sent = samples.back().sent - samples.front().sent;
  if (static_cast<double>(came + sent) >= static_cast<double>(t->request.lowSpeedBytesPerSecond) * elapsed) return;
  curl_multi_remove_handle(multi_, t->easy);
  transfers_.erase(t->easy);
  // What came is the answer's alone; the request's own bytes, sent meanwhile, apart.
  const std::string sentMeanwhile =
      sent > 0 ? ", while " + std::to_string(sent) + " bytes of the request's body went out" : std::string();
  std::snprintf(t->errorBuffer, sizeof t->errorBuffer,
                "the answer came slower than %ld bytes/s for %g s (%lld bytes of it in %.3g s%s)",
                t->request.lowSpeedBytesPerSecond, period, came, elapsed, sentMeanwhile.c_str());
  finish(t, CURLE_OPERATION_TIMEDOUT);
}

void TransferEngine::armIdleTimer(const std::shared_ptr<URLConnection::Transfer>& transfer, double delay) {
  std::weak_ptr<URLConnection::Transfer> weak = transfer;
  if (transfer->idleTimer) transfer->idleTimer->invalidate();
  transfer->idleTimer = Timer::schedule(
      std::max(delay, 0.0), false,
      [this, weak](Timer&) {
        auto t = weak.lock();
        if (!t || !t->running) return;
        double idle = monotonicNow() - t->lastActivity;
        double left = t->request.timeoutInterval - idle;
        if (left > 1e-6) {
          armIdleTimer(t, left);
          return;
        }
        // A pace floor whose period has run judges this stall at the same moment (its period
        // is never shorter than the time-out) and tells more of it, what came of the answer
        // and what of the request went out: it speaks first, whichever timer the loop turned
        // first.
        if (!t->paceSamples.empty()) {
          checkPace(t);
          if (!t->running) return;
        }
        curl_multi_remove_handle(multi_, t->easy);
        transfers_.erase(t->easy);
        if (t->inflater)
          std::snprintf(t->errorBuffer, sizeof t->errorBuffer,
                        "the answer's compressed body decoded to nothing new for %.3g s (%zu compressed bytes came)",
                        t->request.timeoutInterval, t->inflater->compressedBytes());
        else if (framingSinceBody(*t) > 0)
          std::snprintf(t->errorBuffer, sizeof t->errorBuffer,
                        "no progress for %.3g s: no byte of body came, only %lld bytes of header lines or framing",
                        t->request.timeoutInterval, framingSinceBody(*t));
        else
          std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "no progress for %.3g s", t->request.timeoutInterval);
        finish(t, CURLE_OPERATION_TIMEDOUT);
      },
      loop_);
}

void TransferEngine::release(URLConnection::Transfer& transfer) {
  transfer.running = false;
  freeHandle(transfer);
}

void freeHandle(URLConnection::Transfer& transfer) {
  if (transfer.idleTimer) transfer.idleTimer->invalidate();
  if (transfer.paceTimer) transfer.paceTimer->invalidate();
  if (transfer.easy) curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
  if (transfer.headerList) curl_slist_free_all(transfer.headerList);
  transfer.headerList = nullptr;
}

void TransferEngine::remove(URLConnection::Transfer& transfer) {
  if (!transfer.easy) {
    transfer.running = false;
    return;
  }
  auto keep = transfers_.find(transfer.easy);
  std::shared_ptr<URLConnection::Transfer> hold;
  if (keep != transfers_.end()) {
    hold = keep->second;
    transfers_.erase(keep);
  }
  curl_multi_remove_handle(multi_, transfer.easy);
  release(transfer);
}

void TransferEngine::deliverPending(const std::shared_ptr<URLConnection::Transfer>& t) {
  if (!t->running || !t->owner) return;
  if (!t->responseDelivered) {
    t->responseDelivered = true;
    t->delegate->connectionDidReceiveResponse(*t->owner, responseOf(*t));
    if (!t->running) return;
  }
  if (!t->pendingData.empty()) {
    std::string data;
    data.swap(t->pendingData);
    t->delegate->connectionDidReceiveOwnedData(*t->owner, data);
    // A delegate that wrote the piece out leaves its block: the next piece goes into it,
    // so a large body takes no new block per piece.
    if (t->pendingData.empty()) {
      data.clear();
      t->pendingData.swap(data);
    }
  }
}

bool TransferEngine::deliverWaiting(const std::shared_ptr<URLConnection::Transfer>& t) {
  while (t->running && t->easy && t->pendingData.empty() && t->inflater && t->inflater->waiting()) {
    if (sliceSpent()) {
      postResume(t);
      return true;
    }
    if (!inflateWaiting(*t)) {
      curl_multi_remove_handle(multi_, t->easy);
      transfers_.erase(t->easy);
      finish(t, CURLE_WRITE_ERROR);
      return false;
    }
    deliverPending(t);
  }
  return true;
}

void TransferEngine::resume(const std::shared_ptr<URLConnection::Transfer>& t) {
  // What waits compressed goes first, a bounded piece at a time as the delegate takes it.
  if (!deliverWaiting(t)) return;
  if (!t->paused || !t->running || !t->easy || !t->pendingData.empty()) return;
  if (t->inflater && t->inflater->waiting()) return;  // the next turn goes on decoding
  if (sliceSpent()) {
    postResume(t);
    return;
  }
  t->paused = false;
  t->resuming = true;
  // The held-back bytes come through writeCallback before this returns; the library then
  // asks for a turn (its timer) to read on.
  const CURLcode result = curl_easy_pause(t->easy, CURLPAUSE_CONT);
  t->resuming = false;
  if (result != CURLE_OK) {
    // The held-back bytes passed the bound, or could not be handed over: the transfer ends.
    curl_multi_remove_handle(multi_, t->easy);
    transfers_.erase(t->easy);
    finish(t, result);
    return;
  }
  deliverPending(t);
  deliverWaiting(t);
}

void TransferEngine::finish(const std::shared_ptr<URLConnection::Transfer>& t, CURLcode result) {
  // A body that came whole may still wait compressed: handed over a bounded piece at a time.
  while (result == CURLE_OK && t->inflater && t->inflater->waiting()) {
    if (t->pendingData.size() >= kHeldBodyBytes) {
      deliverPending(t);
      if (!t->running || !t->owner) {
        t->running = false;
        freeHandle(*t);
        return;
      }
    }
    if (!inflateWaiting(*t)) result = CURLE_WRITE_ERROR;
  }
  // The library took the body as whole: as it came on the wire, by its length or the
  // connection's close. Encoded, it is whole only if its stream reached its end there.
  if (result == CURLE_OK && t->inflater && !t->inflater->finish()) {
    t->encodingFault = encodingFaultOf(*t->inflater);
    // A body cut short is a lost connection, as the same cut of a plain body is: a file is
    // asked for again.
    result = t->inflater->fault() == BodyInflater::Fault::CutShort ? CURLE_PARTIAL_FILE : CURLE_BAD_CONTENT_ENCODING;
  }
  // The handle has left the multi handle; what it knows is read before it is freed.
  URLResponse response = responseOf(*t);
  std::string data;
  data.swap(t->pendingData);
  bool owesResponse = !t->responseDelivered;
  t->responseDelivered = true;
  // A body refused at its bound: the server did answer, and the delegate hears that
  // answer and the body's start, as with any answer, before the failure. So it is when the
  // framing passed its bound once the answer's header ended (chunk framing, trailers).
  const bool bodyRefused = result == CURLE_WRITE_ERROR && (t->bodyTooLarge || t->compressedTooLarge);
  const bool framingRefused =
      !bodyRefused && t->framingTooLarge && (result == CURLE_WRITE_ERROR || result == CURLE_ABORTED_BY_CALLBACK);
  // The library keeps a header or trailer line whole until its end, up to its bound, past
  // which it says it ran out of memory: the line is refused as too large, as the framing's
  // bound refuses too many of them.
  const std::string_view libraryError(t->errorBuffer);
  const bool trailerTooLong = result == CURLE_RECV_ERROR && libraryError.starts_with("Out of memory") &&
                              libraryError.ends_with("chunked-encoding");
  const bool lineTooLong = result == CURLE_OUT_OF_MEMORY || trailerTooLong;
  const bool refused = bodyRefused || framingRefused || lineTooLong;
  const bool answered = bodyRefused || (framingRefused && t->headerEnded);
  const bool undecodable = result != CURLE_OK && !refused && !t->encodingFault.empty();
  // The library's own words for a chunk framing it cannot read.
  const bool badChunks = !lineTooLong && result == CURLE_RECV_ERROR && libraryError.ends_with("chunked-encoding");
  std::string reason =
      bodyRefused && t->bodyTooLarge
          ? "the answer's body grew beyond " + std::to_string(t->request.maximumBodyBytes) + " bytes (decoded)"
      : bodyRefused ? "the answer's compressed body grew beyond " +
                          std::to_string(compressedBodyBound(t->request.maximumBodyBytes)) + " bytes, for " +
                          std::to_string(t->bodyBytes) + " decoded"
      : framingRefused && !t->headerEnded ? "the answer's header lines (interim answers included) grew beyond " +
                                                std::to_string(kMostFramingBytes) + " bytes of framing"
      : framingRefused ? "the answer's chunk framing and trailers grew beyond " + std::to_string(kMostFramingBytes) +
                             " bytes of framing with no byte of body"
      : lineTooLong && !t->headerEnded ? "a header line of the answer reached " + std::to_string(CURL_MAX_HTTP_HEADER) +
                                             " bytes, more than the transfer library takes"
      : lineTooLong       ? "a trailer line of the answer grew longer than the transfer library takes"
      : badChunks         ? std::string("the answer's chunk framing is malformed: ") + t->errorBuffer
      : undecodable       ? t->encodingFault
      : t->errorBuffer[0] ? t->errorBuffer
                          : curl_easy_strerror(result);
  if (undecodable && result == CURLE_WRITE_ERROR) result = CURLE_BAD_CONTENT_ENCODING;
  if (badChunks) result = CURLE_WEIRD_SERVER_REPLY;
  freeHandle(*t);
  if (result == CURLE_OK || answered) {
    if (owesResponse) t->delegate->connectionDidReceiveResponse(*t->owner, response);
    if (!t->running) return;
    if (!data.empty()) t->delegate->connectionDidReceiveOwnedData(*t->owner, data);
    if (!t->running) return;
    if (result == CURLE_OK) {
      t->running = false;
      t->delegate->connectionDidFinishLoading(*t->owner);
      return;
    }
  } else if (!owesResponse && !data.empty()) {
    // A transfer that broke off mid-answer hands over what it had, then fails.
    t->delegate->connectionDidReceiveOwnedData(*t->owner, data);
    if (!t->running) return;
  }
  t->running = false;
  t->delegate->connectionDidFail(*t->owner,
                                 URLError{refused ? URLErrorCode::AnswerTooLarge : errorCodeFor(result), reason});
}

void TransferEngine::deliver() {
  // Completed transfers first leave the multi handle, then every transfer with news
  // hears from us, in no particular order between transfers.
  std::vector<std::pair<std::shared_ptr<URLConnection::Transfer>, CURLcode>> done;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(message->easy_handle);
    if (it == transfers_.end()) continue;
    done.emplace_back(it->second, message->data.result);
    curl_multi_remove_handle(multi_, message->easy_handle);
    transfers_.erase(it);
  }
  // An answer whose body began is heard at once, though that body decoded to nothing yet
  // (a gzip header, empty deflate blocks): its delegate learns the server answered while
  // the body still comes, not only at its end.
  std::vector<std::shared_ptr<URLConnection::Transfer>> active;
  active.reserve(transfers_.size());
  for (auto& [easy, transfer] : transfers_)
    if (!transfer->pendingData.empty() || transfer->paused || (transfer->inflater && transfer->inflater->waiting()) ||
        (transfer->bodyStarted && !transfer->responseDelivered))
      active.push_back(transfer);
  for (auto& transfer : active) {
    deliverPending(transfer);
    resume(transfer);
  }
  for (auto& [transfer, result] : done)
    if (transfer->running && transfer->owner) finish(transfer, result);
}

}  // namespace

std::size_t compressedBodyBound(std::size_t maximumBodyBytes) {
  if (maximumBodyBytes == 0) return 0;
  constexpr std::size_t kSlack = 64 * 1024;
  if (maximumBodyBytes > (SIZE_MAX - kSlack) / 2) return SIZE_MAX;
  return 2 * maximumBodyBytes + kSlack;
}

std::string urlForLog(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = url.find("://");
  const std::size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t path = url.find('/', authority);
  const std::size_t at = url.substr(0, path).rfind('@');
  if (at == std::string_view::npos || at < authority) return std::string(url);
  return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

namespace {
std::mutex& serverFailuresMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::set<std::string>& failingServers() {
  static std::set<std::string>& s = *new std::set<std::string>;
  return s;
}
std::string serverOf(std::string_view url) {
  std::string shown = urlForLog(url);
  const std::size_t scheme = shown.find("://");
  const std::size_t path = shown.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return path == std::string::npos ? shown : shown.substr(0, path);
}
// A requester's failures at a server: the requester's name, then the server's.
std::string failureKey(std::string_view url, std::string_view requester) {
  return std::string(requester) + '\n' + serverOf(url);
}
}  // namespace

bool isNewServerFailure(std::string_view url, std::string_view requester) {
  bool first = false, isNew = false;
  {
    std::lock_guard<std::mutex> lock(serverFailuresMutex());
    first = failingServers().empty();
    isNew = failingServers().insert(failureKey(url, requester)).second;
  }
  // A test harness starting afresh forgets them, as a new process would.
  if (first) SharedInstances::onReset(resetServerFailures);
  return isNew;
}

void noteServerAnswered(std::string_view url, std::string_view requester) {
  std::lock_guard<std::mutex> lock(serverFailuresMutex());
  failingServers().erase(failureKey(url, requester));
}

void resetServerFailures() {
  std::lock_guard<std::mutex> lock(serverFailuresMutex());
  failingServers().clear();
}

std::size_t largestBodyTaken() { return largestBody.load(std::memory_order_relaxed); }

void resetLargestBodyTaken() { largestBody.store(0, std::memory_order_relaxed); }

void pauseEveryBodyWrite(bool on) { everyBodyWritePauses.store(on, std::memory_order_relaxed); }

std::string URLResponse::valueForHeader(std::string_view field) const {
  for (const auto& [name, value] : headers)
    if (equalsIgnoringCase(name, field)) return value;
  return {};
}

std::unique_ptr<URLConnection> URLConnection::start(URLRequest request, URLConnectionDelegate* delegate) {
  std::unique_ptr<URLConnection> connection(new URLConnection());
  auto transfer = std::make_shared<Transfer>();
  transfer->owner = connection.get();
  transfer->delegate = delegate;
  transfer->request = std::move(request);
  connection->transfer_ = transfer;
  TransferEngine& engine = TransferEngine::forCurrentThread();
  if (!engine.add(transfer)) {
    // Reported like any other failure: on the loop, after start returns.
    logLine("URLConnection: cannot start %s", urlForLog(transfer->request.url).c_str());
    std::weak_ptr<Transfer> weak = transfer;
    transfer->running = true;
    engine.loop().post([weak] {
      auto t = weak.lock();
      if (!t || !t->running || !t->owner) return;
      t->running = false;
      t->delegate->connectionDidFail(*t->owner, URLError{URLErrorCode::Other, "transfer could not start"});
    });
  }
  return connection;
}

std::unique_ptr<URLConnection> URLConnection::sendRequest(URLRequest request, Completion completion) {
  auto delegate = std::make_unique<CollectingDelegate>(std::move(completion));
  auto connection = start(std::move(request), delegate.get());
  connection->transfer_->ownedDelegate = std::move(delegate);
  return connection;
}

void URLConnection::initialiseTransfers() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

URLConnection::~URLConnection() {
  cancel();
  if (transfer_) transfer_->owner = nullptr;
}

void URLConnection::cancel() {
  if (!transfer_ || !transfer_->running) return;
  if (transfer_->engine) transfer_->engine->remove(*transfer_);
  transfer_->running = false;
}

bool URLConnection::isRunning() const { return transfer_ && transfer_->running; }

const URLRequest& URLConnection::request() const { return transfer_->request; }

}  // namespace velmora
