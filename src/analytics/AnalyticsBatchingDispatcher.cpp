/*
 * Filters hits, keeps them in the data store and sends them to the service one request at a time.
 * A queued hit passes opt-out and sampling, is saved by persist() and raises the has-hits flag.
 * That flag, the host's reachability and the dispatch interval decide whether a periodic timer
 * runs, and a change to one of them rebuilds it. A timer tick or an explicit dispatch leads to
 * dispatchOnThread(), which picks a batch and holds connection_ until didSendHits() has judged the
 * answer. Hits stay stored until that verdict, so a failed request leaves them for a later one.
 * Timers and the connection belong to the analytics thread, which is why methods post themselves
 * there before touching them.
 */
#include "analytics/AnalyticsBatchingDispatcher.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsThread.h"
#include "analytics/AnalyticsURLConnection.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {
namespace {

// "0" in "useSecure" marks a hit for plain HTTP.
bool isPlainHttp(const HitDescription& hit) {
  auto it = hit.parameters.find("useSecure");
  return it != hit.parameters.end() && it->second && *it->second == "0";
}

// Accepts the text only if the number uses all of it: "12.5" gives 12.5, while "", "50%" and " 50"
// give nothing. The caller then treats the hit as unsampled. from_chars ignores the locale, so the
// decimal separator is a point everywhere.
std::optional<double> completeDecimal(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

// Answers that say the service could not take the hits now: they stay for a later dispatch.
bool isServerFailure(int status) { return status >= 500 || status == 429 || status == 408; }

}  // namespace

AnalyticsServiceUrls AnalyticsServiceUrls::fromServer(const std::string& serverText) {
  AnalyticsServiceUrls urls;
  std::string server = serverText;
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (server.empty()) return urls;
  std::string secure, plain, rest;
  if (server.rfind("http://", 0) == 0) {
    // A plain service (the loopback one of the tests) serves both kinds of hits.
    rest = server.substr(7);
    secure = plain = server;
  } else {
    rest = server.rfind("https://", 0) == 0 ? server.substr(8) : server;
    secure = "https://" + rest;
    plain = "http://" + rest;
  }
  // A path in the base address stays in the endpoints but must not reach the host name:
  // "h:80/base" gives "h:80" here.
  std::string hostPort = rest.substr(0, rest.find('/'));
  // An IPv6 literal has colons of its own, so its host ends at the bracket and not at the first
  // colon: "[::1]:8080" gives "::1".
  if (!hostPort.empty() && hostPort.front() == '[') {
    urls.host = hostPort.substr(1, hostPort.find(']') - 1);
  } else {
    urls.host = hostPort.substr(0, hostPort.find(':'));
  }
  urls.httpsURL = secure + "/collect";
  urls.httpsBatchURL = secure + "/batch";
  urls.httpURL = plain + "/collect";
  urls.httpBatchURL = plain + "/batch";
  return urls;
}

AnalyticsServiceUrls AnalyticsServiceUrls::fromEnvironment() {
  const char* server = std::getenv("VELMORA_ANALYTICS_SERVER");
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  return fromServer(server ? server : "");
}

std::shared_ptr<AnalyticsBatchingDispatcher> AnalyticsBatchingDispatcher::dispatcher() {
  std::shared_ptr<AnalyticsDataStore> store = AnalyticsDataStore::dataStore();
  if (!store) return nullptr;
  return initWithDataStore(std::move(store));
}

std::shared_ptr<AnalyticsBatchingDispatcher> AnalyticsBatchingDispatcher::initWithDataStore(
    std::shared_ptr<AnalyticsDataStore> store, AnalyticsServiceUrls urls) {
  if (!store) return nullptr;
  // setUp() needs shared_from_this() and weak_from_this(), which work only once a shared_ptr owns
  // the object. It therefore runs after construction and cannot move into the constructor.
  std::shared_ptr<AnalyticsBatchingDispatcher> d(new AnalyticsBatchingDispatcher(std::move(store), std::move(urls)));
  d->setUp();
  return d;
}

AnalyticsBatchingDispatcher::AnalyticsBatchingDispatcher(std::shared_ptr<AnalyticsDataStore> store,
                                                         AnalyticsServiceUrls urls)
    : dataStore_(std::move(store)), urls_(std::move(urls)) {}

void AnalyticsBatchingDispatcher::setUp() {
  if (urls_.configured()) {
    reachability_ = AnalyticsReachabilityChecker::create(this, urls_.host);
    if (reachability_) reachability_->start();
  } else {
    // No service: hits are kept, nothing is sent.
    hostReachable_.store(false);
  }
  setupBatching();
  initialDispatch();
  // A good result starts the next dispatch, so a backlog larger than one batch drains request by
  // request. "No data" and "error" end the chain. The capture is weak because a strong one, held
  // in the dispatcher's own member, would keep the dispatcher alive for ever.
  std::weak_ptr<AnalyticsBatchingDispatcher> weak = weak_from_this();
  defaultCompletionHandler_ = [weak](int result) {
    if (result != kAnalyticsDispatchGood) return;
    if (auto self = weak.lock()) self->dispatch();
  };
}

void AnalyticsBatchingDispatcher::setupBatching() {
  compressionStrategy_ = 2;
  batchingStrategy_ = 2;
  serverBatchingDisabled_.store(false);
  batchRetryInterval_ = 3600.0;
}

AnalyticsBatchingDispatcher::~AnalyticsBatchingDispatcher() {
  // Timers hold the dispatcher weakly, so they only need to stop.
  if (timer_) timer_->invalidate();
  if (initialTimer_) initialTimer_->invalidate();
  if (reachability_) reachability_->stop();
  if (connection_) {
    // The posted task owns the connection, so cancel() can run on the analytics thread after this
    // object is gone.
    std::shared_ptr<AnalyticsURLConnection> connection = std::move(connection_);
    analyticsThread().post([connection] { connection->cancel(); });
  }
}

void AnalyticsBatchingDispatcher::teardown() {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  auto work = [self] {
    // Set before the timers are dropped: initialDispatch(), rescheduleDispatch() and
    // dispatchOnThread() test it, so work still queued behind this cannot start a timer or a
    // request again.
    self->tornDown_ = true;
    if (self->timer_) self->timer_->invalidate();
    self->timer_.reset();
    if (self->initialTimer_) self->initialTimer_->invalidate();
    self->initialTimer_.reset();
    if (self->connection_) self->connection_->cancel();
    self->connection_.reset();
  };
  if (reachability_) reachability_->stop();
  // Run directly when already on the analytics thread, since waiting there for a task of the same
  // thread would never end. Elsewhere the call returns only after the work is done.
  if (isOnAnalyticsThread()) {
    work();
  } else {
    analyticsThread().postAndWait(work);
  }
}

// Callers pass a closure that calls them again and return at once on true. On the second entry
// they are on the analytics thread, get false and go on with their body. The closures hold a
// shared_ptr, which keeps the dispatcher alive until they have run.
bool AnalyticsBatchingDispatcher::rescheduleIfNeeded(std::function<void()> work, bool wait) {
  if (isOnAnalyticsThread()) return false;
  if (wait) {
    analyticsThread().postAndWait(std::move(work));
  } else {
    analyticsThread().post(std::move(work));
  }
  return true;
}

// --- queueing --------------------------------------------------------------

void AnalyticsBatchingDispatcher::queueModel(const AnalyticsTrackerModel& model) {
  // Tested again when the posted call runs, so a model queued just before an opt-out is still
  // dropped. The closure holds its own copy of the model.
  if (optOut()) return;
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self, model] { self->queueModel(model); }, false)) return;
  queueDispatch(model.buildDictionary());
}

void AnalyticsBatchingDispatcher::queueDispatch(const HitParameters& hit) {
  if (optOut()) return;
  auto sf = hit.find("&sf");
  if (sf != hit.end() && sf->second) {
    if (std::optional<double> rate = completeDecimal(*sf->second)) {
      auto cid = hit.find("&cid");
      std::string clientId = cid != hit.end() && cid->second ? *cid->second : std::string();
      // Sampling depends on the client id alone, so one client's hits are kept or dropped together
      // at a given rate. The remainder lies in 0 to 9999 and the rate is a percentage: "25" gives
      // a threshold of 2500, so remainder 2499 is kept and 2500 is dropped. A rate of 100 keeps
      // everything, 0 keeps nothing.
      uint32_t h = AnalyticsHitUtil::hitHash(clientId);
      float threshold = 100.0f * static_cast<float>(*rate);
      if (static_cast<float>(h % 10000) >= threshold) return;
    }
  }
  // The time is taken here, before persist() may post to the other thread, so waiting in the queue
  // does not shift the hit's timestamp.
  persist(AnalyticsHitToStore{hit, analyticsNowSince1970()});
}

void AnalyticsBatchingDispatcher::persist(const AnalyticsHitToStore& hit) {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self, hit] { self->persist(hit); }, false)) return;
  dataStore_->addHit(hit);
  AnalyticsError error;
  if (dataStore_->save(&error)) {
    ANALYTICS_LOG_VERBOSE("Saved hit: %s", AnalyticsDataStore::encodeParameters(hit.parameters).c_str());
  } else {
    ANALYTICS_LOG_ERROR("Failed to save hit: %s", AnalyticsUtil::descriptionFromError(&error)->c_str());
  }
  setHasHits(true);
}

// --- scheduling ------------------------------------------------------------

bool AnalyticsBatchingDispatcher::hasHits() const {
  std::lock_guard<std::mutex> lock(hasHitsMutex_);
  return hasHits_;
}

void AnalyticsBatchingDispatcher::setHasHits(bool hasHits) {
  {
    // The lock must end before rescheduleDispatch(), which can reach hasHits() on this same thread
    // and would deadlock on the non-recursive mutex. An unchanged flag returns early, so a stream
    // of new hits does not keep restarting the periodic timer.
    std::lock_guard<std::mutex> lock(hasHitsMutex_);
    if (hasHits_ == hasHits) return;
    hasHits_ = hasHits;
  }
  rescheduleDispatch();
}

void AnalyticsBatchingDispatcher::setHostReachable(bool reachable) {
  // exchange() compares and stores in one step, so repeated reports of the same state leave the
  // running timer alone.
  if (hostReachable_.exchange(reachable) == reachable) return;
  rescheduleDispatch();
}

void AnalyticsBatchingDispatcher::setDispatchInterval(double seconds) {
  if (dispatchInterval_.exchange(seconds) == seconds) return;
  rescheduleDispatch();
}

void AnalyticsBatchingDispatcher::reachabilityStatusChanged(AnalyticsReachabilityChecker&, int32_t status) {
  setHostReachable(status != kAnalyticsReachabilityNotReachable);
}

void AnalyticsBatchingDispatcher::initialDispatch() {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self] { self->initialDispatch(); }, false)) return;
  if (tornDown_) return;
  std::weak_ptr<AnalyticsBatchingDispatcher> weak = weak_from_this();
  // One early attempt, a second after set-up. The has-hits flag starts true without a look at the
  // store, and this dispatch corrects it if nothing is pending.
  initialTimer_ = Timer::schedule(
      1.0, false,
      [weak](Timer&) {
        if (auto d = weak.lock()) d->timerFired();
      },
      analyticsThread());
}

void AnalyticsBatchingDispatcher::rescheduleDispatch() {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self] { self->rescheduleDispatch(); }, false)) return;
  // The old timer goes first, so at most one periodic timer exists and a new interval counts from
  // now. This also drops the initial timer if it has not fired yet. With no interval, no reachable
  // host or no hits, no timer is left running.
  cancelDispatch();
  if (tornDown_ || !canScheduleDispatch()) return;
  std::weak_ptr<AnalyticsBatchingDispatcher> weak = weak_from_this();
  timer_ = Timer::schedule(
      dispatchInterval(), true,
      [weak](Timer& timer) {
        if (auto d = weak.lock()) {
          d->timerFired();
        } else {
          timer.invalidate();
        }
      },
      analyticsThread());
}

void AnalyticsBatchingDispatcher::cancelDispatch() {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self] { self->cancelDispatch(); }, true)) return;
  cancelPerformRequests();
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// Stops the initial timer only; a request already in flight goes on.
void AnalyticsBatchingDispatcher::cancelPerformRequests() {
  if (initialTimer_) initialTimer_->invalidate();
  initialTimer_.reset();
}

bool AnalyticsBatchingDispatcher::hasTimer() const { return timer_ && timer_->isValid(); }

bool AnalyticsBatchingDispatcher::isRequestInFlight() const { return connection_ != nullptr; }

void AnalyticsBatchingDispatcher::timerFired() {
  if (canScheduleDispatch()) dispatch();
}

// --- dispatching -------------------------------------------------------------

void AnalyticsBatchingDispatcher::dispatch() { dispatchWithCompletionHandler(nullptr); }

void AnalyticsBatchingDispatcher::dispatchWithCompletionHandler(CompletionHandler handler) {
  if (handler) {
    // An explicit dispatch takes over: periodic dispatch stops.
    setDispatchInterval(-1.0);
  } else {
    handler = defaultCompletionHandler_;
  }
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self, handler] { self->dispatchOnThread(handler); }, false)) return;
  dispatchOnThread(handler);
}

void AnalyticsBatchingDispatcher::report(const CompletionHandler& handler, int result) {
  if (handler) handler(result);
}

void AnalyticsBatchingDispatcher::dispatchOnThread(CompletionHandler handler) {
  if (tornDown_ || !canDispatch()) return report(handler, kAnalyticsDispatchNoData);
  // After a refused batch, single hits are sent until the retry interval has passed. With a
  // failure at 1000 and an interval of 3600, a dispatch at 4600 still sends one hit and a later
  // one tries a batch again. This must come before hitsForDispatch(), which reads the flag.
  if (serverBatchingDisabled() && analyticsNowSince2001() - batchFailedTime_ > batchRetryInterval_) {
    setServerBatchingDisabled(false);
  }
  std::vector<HitDescription> hits = hitsForDispatch();
  if (hits.empty()) {
    // Clearing the flag stops the periodic timer; the next persist() sets it and starts the timer
    // again.
    setHasHits(false);
    return report(handler, kAnalyticsDispatchNoData);
  }
  // Hits in flight are still in the store, so a second request now would send them twice. The
  // handler is told "no data" although hits may be waiting.
  if (connection_) return report(handler, kAnalyticsDispatchNoData);
  NotificationCenter::defaultCenter().post(kAnalyticsWillDispatchNotification, this);

  // The first hit can speak for the whole batch, because hitsForDispatch() returns hits of one
  // scheme only.
  bool secure = !isPlainHttp(hits.front());
  bool single = hits.size() == 1;
  const std::string& url =
      single ? (secure ? urls_.httpsURL : urls_.httpURL) : (secure ? urls_.httpsBatchURL : urls_.httpBatchURL);
  std::string payload = buildPayload(hits);
  std::optional<URLRequest> request;
  // A payload of nothing but left-out hits can never be sent.
  bool fits = !payload.empty() && (maxBodySize_ == 0 || payload.size() <= maxBodySize_);
  if (fits) {
    // One hit of 1999 bytes goes out as a GET, one of 2000 bytes as a POST. A single hit's POST is
    // given compression 0, whatever the strategy.
    if (single && payload.size() < 2000) {
      request = requestBuilder_.requestGetUrl(url, payload);
    } else {
      request = requestBuilder_.requestPostUrl(url, payload, single ? 0 : compressionStrategy_);
    }
  }
  // The limit is tested again on the finished body, which is what would be sent; a limit of 0
  // means none. Hits that yield no usable request are deleted, or they could be picked again at
  // every dispatch. Reporting "good" lets the default handler go on to the hits behind them.
  if (!request || (maxBodySize_ != 0 && request->body.size() > maxBodySize_)) {
    ANALYTICS_LOG_ERROR("Failed to generate request for hit(s).");
    deleteHits(hits);
    return report(handler, kAnalyticsDispatchGood);
  }
  ANALYTICS_LOG_VERBOSE("Sending hit(s) %s: %s", request->method.c_str(), urlForLog(request->url).c_str());
  std::weak_ptr<AnalyticsBatchingDispatcher> weak = weak_from_this();
  // A set connection_ marks the request as in flight. The callback keeps its own copies of the
  // hits and the URL, and holds the dispatcher weakly, so an answer arriving after its destruction
  // is ignored and the handler is not called.
  connection_ = AnalyticsURLConnection::create(
      std::move(*request), analyticsThread(),
      [weak, hits, url, handler](const std::optional<URLResponse>& response, const std::optional<std::string>& data,
                                 const std::optional<URLError>& error) {
        if (auto self = weak.lock()) self->didSendHits(hits, url, response, data, error, handler);
      });
}

namespace {
// How the usage reports name themselves among the requesters that say once why they gave up.
constexpr char kRequester[] = "Usage reports";

// An answer the transfer refused (beyond its bounds, or not HTTP as it should be) is the
// service's or the path's fault, said at the level the program logs at. A service that
// cannot be reached, or that stalls or trickles, fails every dispatch: its first give-up
// says why at that level, the next ones (until it answers whole) only at the info level.
void logDispatchError(const std::string& url, const URLError& error) {
  if (error.code == URLErrorCode::AnswerTooLarge || error.code == URLErrorCode::BadServerResponse)
    ANALYTICS_LOG_WARNING("Dispatch answer refused: %s", error.message.c_str());
  else if (isNewServerFailure(url, kRequester))
    ANALYTICS_LOG_WARNING("Dispatch to %s failed: %s", urlForLog(url).c_str(), error.message.c_str());
  else
    ANALYTICS_LOG_INFO("Dispatch error: %s", error.message.c_str());
}
}  // namespace

void AnalyticsBatchingDispatcher::didSendHits(const std::vector<HitDescription>& hits, const std::string& url,
                                              const std::optional<URLResponse>& response,
                                              const std::optional<std::string>&, const std::optional<URLError>& error,
                                              const CompletionHandler& handler) {
  // Released before any report(), because the default handler dispatches again at once and would
  // otherwise find a request still in flight.
  connection_.reset();
  // Only a whole answer (an error status too) says the service answers: one that began and
  // then stalled or trickled is no answer, and the next dispatch's give-up is not news.
  if (response && response->statusCode > 0 && !error) noteServerAnswered(url, kRequester);
  if (!response || response->statusCode <= 0) {
    // No answer (failure, cancellation or not HTTP): the hits stay for the next dispatch.
    if (error) logDispatchError(url, *error);
    return report(handler, kAnalyticsDispatchError);
  }
  long status = response->statusCode;
  // Tested before isServerFailure() because 502 matches both, and a refused batch has to switch to
  // single hits instead of being repeated as a batch. A batch of five answered with 404 stays
  // stored, and the next dispatch sends its first hit alone. A single hit answered with 404 falls
  // through and is deleted below.
  if (hits.size() > 1 && !serverBatchingDisabled() && (status == 302 || status == 404 || status == 502)) {
    setServerBatchingDisabled(true);
    batchFailedTime_ = analyticsNowSince2001();
    ANALYTICS_LOG_INFO("Hit(s) not dispatched, falling back to non-batching mode: HTTP status %ld", status);
    return report(handler, kAnalyticsDispatchError);
  }
  if (isServerFailure(static_cast<int>(status))) {
    // The service could not take the hits: they stay stored for the next dispatch.
    ANALYTICS_LOG_INFO("Hit(s) not dispatched, kept for later: HTTP status %ld", status);
    return report(handler, kAnalyticsDispatchError);
  }
  // Any other status, 400 included, counts as delivered. The hits go even if an error came with
  // the status, since keeping them would send them a second time. The error is still reported,
  // which stops the default handler from dispatching again at once.
  didSendHits(hits);
  if (error) {
    logDispatchError(url, *error);
    return report(handler, kAnalyticsDispatchError);
  }
  ANALYTICS_LOG_INFO("Hit(s) dispatched: HTTP status %ld", status);
  report(handler, kAnalyticsDispatchGood);
}

void AnalyticsBatchingDispatcher::didSendHits(const std::vector<HitDescription>& hits) {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self, hits] { self->didSendHits(hits); }, false)) return;
  deleteHits(hits);
  connection_.reset();
  ANALYTICS_LOG_INFO("%lu hit(s) sent", static_cast<unsigned long>(hits.size()));
}

// Does not post itself to the analytics thread, so it has to be called there, as its callers in
// this class do.
void AnalyticsBatchingDispatcher::deleteHits(const std::vector<HitDescription>& hits) {
  std::vector<AnalyticsHitId> ids;
  ids.reserve(hits.size());
  for (const auto& hit : hits) ids.push_back(hit.objectID);
  AnalyticsError error;
  dataStore_->deleteHitsWithIds(ids, &error);
  // Recounted from the store, since hits outside this batch may remain. Reaching zero stops the
  // periodic timer.
  setHasHits(dataStore_->hitCount(nullptr) > 0);
  ANALYTICS_LOG_INFO("hit(s) Successfully deleted");
  AnalyticsError saveError;
  if (!dataStore_->save(&saveError) && saveError.code != 0) {
    ANALYTICS_LOG_ERROR("Unable to save after deleting hit(s): %s",
                        AnalyticsUtil::descriptionFromError(&saveError)->c_str());
  }
}

void AnalyticsBatchingDispatcher::deleteAllHits() {
  std::shared_ptr<AnalyticsBatchingDispatcher> self = shared_from_this();
  if (rescheduleIfNeeded([self] { self->deleteAllHits(); }, false)) return;
  AnalyticsError error;
  if (!dataStore_->deleteAllHits(&error) && error.code != 0) {
    ANALYTICS_LOG_ERROR("Failed to delete all hits for opt-out: %s",
                        AnalyticsUtil::descriptionFromError(&error)->c_str());
  }
  AnalyticsError saveError;
  if (!dataStore_->save(&saveError) && saveError.code != 0) {
    ANALYTICS_LOG_ERROR("Failed to save after updating opt-out property %s: %s", "and deleting pending hits",
                        AnalyticsUtil::descriptionFromError(&saveError)->c_str());
  }
  setHasHits(false);
}

void AnalyticsBatchingDispatcher::optOutChanged(bool optOut) {
  bool was = optOut_.exchange(optOut);
  // Only the change from off to on deletes the stored hits. A repeated "on" does nothing, and
  // "off" merely lets new hits in again.
  if (!was && optOut) deleteAllHits();
}

// --- batch selection ---------------------------------------------------------

std::vector<HitDescription> AnalyticsBatchingDispatcher::nextPendingHits() {
  // Fetches a page, deletes its stale hits and fetches again until a page has none, so old hits
  // cannot crowd out fresh ones behind them. With the default age of 2592000 seconds (30 days) and
  // a time of 3000000 the cutoff is 408000: a hit from 408000 is deleted, one from 408001 stays.
  // Hits without a timestamp never count as stale.
  double cutoff = analyticsNowSince1970() - maxHitAge_;
  std::vector<AnalyticsHitId> deleted;
  for (;;) {
    AnalyticsError error;
    std::optional<std::vector<HitDescription>> hits = dataStore_->fetchHitsWithLimit(maxHitsPerDispatch_, &error);
    if (!hits) {
      ANALYTICS_LOG_ERROR("Failed to load pending hits: %s", AnalyticsUtil::descriptionFromError(&error)->c_str());
      return {};
    }
    if (hits->empty()) return {};
    std::vector<HitDescription> stale;
    for (const auto& hit : *hits) {
      if (!hit.timestamp || *hit.timestamp > cutoff) continue;
      if (std::find(deleted.begin(), deleted.end(), hit.objectID) != deleted.end()) {
        // The store did not let go of a stale hit: stop rather than go round for ever.
        ANALYTICS_LOG_ERROR("Failed to load pending hits: %s", "stale hits cannot be deleted");
        return {};
      }
      stale.push_back(hit);
      deleted.push_back(hit.objectID);
    }
    if (stale.empty()) return std::move(*hits);
    deleteHits(stale);
  }
}

std::vector<HitDescription> AnalyticsBatchingDispatcher::hitsForDispatch() {
  std::vector<HitDescription> pending = nextPendingHits();
  if (pending.empty()) {
    ANALYTICS_LOG_INFO("No pending hits.");
    return {};
  }
  if (batchingStrategy_ == 0 || serverBatchingDisabled()) return {pending.front()};
  // One request goes to one endpoint, so hits of the other scheme stay in the store until a hit of
  // their kind comes first.
  bool plain = isPlainHttp(pending.front());
  std::vector<HitDescription> hits;
  for (auto& hit : pending) {
    if (isPlainHttp(hit) == plain) hits.push_back(std::move(hit));
  }
  std::vector<size_t> totals;
  size_t total = 0, k = 0;
  for (const auto& hit : hits) {
    total += requestBuilder_.parametersForHit(hit).size();
    totals.push_back(total);
    // Running totals never shrink, so k ends as the number of leading hits that fit. With a limit
    // of 8192 and hits of 3000 bytes each, the totals are 3000, 6000 and 9000, and k is 2.
    if (total <= maxBodySize_) ++k;
  }
  // The strategy matters only when the hits do not all fit. With no limit (0), k counted nothing
  // useful and is replaced by the full number below.
  if (maxBodySize_ != 0 && total > maxBodySize_) {
    switch (batchingStrategy_) {
      case 1: break;
      case 2: k = batchByTimeGap(hits, k); break;
      case 3:
        if (total < 2 * static_cast<size_t>(maxBodySize_)) {
          size_t half = total / 2, found = 0;
          for (size_t i = 1; i < totals.size(); ++i) {
            if (totals[i] <= half) found = i;
          }
          k = found;
        }
        break;
      // Takes at most half of the hits: of ten hits with seven fitting, five are sent.
      case 4: k = std::min(k, hits.size() / 2); break;
      case 5: k = batchBySessionSplit(hits, k); break;
      default:
        ANALYTICS_LOG_ERROR("unexpected batch strategy: %lu", static_cast<unsigned long>(batchingStrategy_));
        k = 0;
        break;
    }
  } else {
    k = hits.size();
  }
  // At least one hit is returned, even if the first alone exceeds the limit. dispatchOnThread()
  // then discards it instead of meeting it again at every dispatch.
  hits.resize(std::max<size_t>(k, 1));
  return hits;
}

// Cuts the batch at the longest pause between neighbours. Hits at 0, 1, 10 and 11 seconds have
// gaps of 1000, 9000 and 1000 ms, so the result is 2 and the later pair waits. Without a usable
// pair of timestamps the full n is returned.
size_t AnalyticsBatchingDispatcher::batchByTimeGap(const std::vector<HitDescription>& hits, size_t maxHits) {
  size_t n = std::min(maxHits, hits.size());
  if (n <= 1) return n;
  size_t result = n;
  uint64_t largest = 0;
  for (size_t i = 1; i < n; ++i) {
    const auto& a = hits[i - 1].timestamp;
    const auto& b = hits[i].timestamp;
    // A pair with a missing time, or with a clock that went back, is skipped; a negative gap could
    // not be converted to an unsigned number.
    if (!a || !b || *b < *a) continue;
    uint64_t gap = static_cast<uint64_t>((*b - *a) * 1000.0);
    // On a tie the later gap wins, which gives the larger batch: hits at 0, 1, 2 and 3 seconds
    // give 3.
    if (gap >= largest) {
      largest = gap;
      result = i;
    }
  }
  return result;
}

size_t AnalyticsBatchingDispatcher::batchBySessionSplit(const std::vector<HitDescription>& hits, size_t maxHits) {
  size_t m = std::min(maxHits, hits.size());
  // Walks back from the last fitting hit to index 1, so the latest session boundary wins. A
  // "start" at index 3 returns 3 and leaves that hit to open the next batch; an "end" at index 3
  // returns 4 and closes this one. Index 0 is not examined, as a "start" there would give an empty
  // batch.
  for (size_t i = m; i-- > 1;) {
    auto sc = hits[i].parameters.find("&sc");
    if (sc == hits[i].parameters.end() || !sc->second) continue;
    if (*sc->second == "start") return i;
    if (*sc->second == "end") return i + 1;
  }
  return maxHits;
}

std::string AnalyticsBatchingDispatcher::buildPayload(const std::vector<HitDescription>& hits) const {
  std::string payload;
  bool first = true;
  for (const auto& hit : hits) {
    std::string line = requestBuilder_.parametersForHit(hit);
    // A hit left out here is still in the caller's list, so it is deleted together with the others
    // once the request is answered. A maxHitSize_ of 0 means no limit.
    if (line.empty() || (maxHitSize_ != 0 && line.size() > maxHitSize_)) continue;
    // The separator goes before each line but the first one written, so skipped hits leave no
    // blank lines and the payload has no trailing newline.
    if (!first) payload += '\n';
    payload += line;
    first = false;
  }
  return payload;
}

}  // namespace velmora
