#pragma once
// Takes the hits of the trackers, drops those that sampling or opt-out exclude, stores the
// rest, and sends them to the analytics service: one hit to "/collect" (GET when short,
// else POST), several in one gzip-compressed POST to "/batch". A hit is deleted once the
// service has taken it, or when it can never be sent.
//
//   dispatcher()                         a dispatcher over a new hit store
//   queueModel / queueDispatch / persist storing hits (sampling by "&sf" and the client id)
//   dispatch / dispatchWithCompletionHandler(h)   one request; h gets 0 nothing sent,
//                                        1 answered (or discarded), 2 failed or refused
//   dispatchInterval / setDispatchInterval        periodic dispatch (<= 0: off)
//   hitsForDispatch / nextPendingHits / batchByTimeGap / batchBySessionSplit / buildPayload
//
// All of its work runs on the analytics thread: an operation called elsewhere posts itself
// there. Completion handlers run on the analytics thread.
//
// The service's address is configuration: VELMORA_ANALYTICS_SERVER ("https://host[:port]",
// "http://host[:port]" or a bare host, taken as https). Without it hits are stored and
// nothing is sent.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsReachabilityChecker.h"
#include "analytics/AnalyticsRequestBuilder.h"
#include "analytics/AnalyticsTracker.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

class AnalyticsURLConnection;

inline constexpr const char* kAnalyticsWillDispatchNotification = "AnalyticsWillDispatchNotification";

enum AnalyticsDispatchResult : int {
  kAnalyticsDispatchNoData = 0,
  kAnalyticsDispatchGood = 1,
  kAnalyticsDispatchError = 2
};

// The service's endpoints; empty when no service is configured.
struct AnalyticsServiceUrls {
  std::string httpURL, httpsURL, httpBatchURL, httpsBatchURL;
  std::string host;  // host of the HTTPS collect URL
  bool configured() const { return !httpsURL.empty(); }
  // From a base address such as "https://host:port"; empty for "".
  static AnalyticsServiceUrls fromServer(const std::string& server);
  // From VELMORA_ANALYTICS_SERVER.
  static AnalyticsServiceUrls fromEnvironment();
};

class AnalyticsBatchingDispatcher : public AnalyticsDispatchSender,
                                    public AnalyticsReachabilityDelegate,
                                    public std::enable_shared_from_this<AnalyticsBatchingDispatcher> {
 public:
  using CompletionHandler = std::function<void(int result)>;

  static std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher();
  static std::shared_ptr<AnalyticsBatchingDispatcher> initWithDataStore(
      std::shared_ptr<AnalyticsDataStore> store, AnalyticsServiceUrls urls = AnalyticsServiceUrls::fromEnvironment());
  ~AnalyticsBatchingDispatcher() override;
  // Stops timers, reachability and the request in flight (the owner lets go afterwards).
  void teardown();

  // AnalyticsDispatchSender
  void queueDispatch(const HitParameters& hit) override;
  void queueModel(const AnalyticsTrackerModel& model) override;
  std::shared_ptr<AnalyticsDataStore> dataStore() const override { return dataStore_; }

  void dispatch();
  void dispatchWithCompletionHandler(CompletionHandler handler);
  double dispatchInterval() const { return dispatchInterval_.load(); }
  void setDispatchInterval(double seconds);
  std::optional<std::string> clientId() { return dataStore_->clientId(); }
  bool optOut() const { return optOut_.load(); }
  void setOptOut(bool optOut) { optOut_.store(optOut); }
  // The opt-out switch of Analytics changed (called on the thread that changed it).
  void optOutChanged(bool optOut);

  // AnalyticsReachabilityDelegate
  void reachabilityStatusChanged(AnalyticsReachabilityChecker& checker, int32_t status) override;

  void persist(const AnalyticsHitToStore& hit);
  void deleteHits(const std::vector<HitDescription>& hits);
  void deleteAllHits();
  void didSendHits(const std::vector<HitDescription>& hits);
  void didSendHits(const std::vector<HitDescription>& hits, const std::string& url,
                   const std::optional<URLResponse>& response, const std::optional<std::string>& data,
                   const std::optional<URLError>& error, const CompletionHandler& handler);

  // Batch selection (analytics thread).
  std::vector<HitDescription> nextPendingHits();
  std::vector<HitDescription> hitsForDispatch();
  static size_t batchByTimeGap(const std::vector<HitDescription>& hits, size_t maxHits);
  static size_t batchBySessionSplit(const std::vector<HitDescription>& hits, size_t maxHits);
  std::string buildPayload(const std::vector<HitDescription>& hits) const;

  bool canDispatch() const { return hostReachable() && hasHits(); }
  bool canScheduleDispatch() const { return dispatchInterval() > 0.0 && canDispatch(); }
  bool hasHits() const;
  void setHasHits(bool hasHits);
  bool hostReachable() const { return hostReachable_.load(); }
  void setHostReachable(bool reachable);
  bool hasTimer() const;  // analytics thread

  // Settings (tests and tuning).
  uint32_t batchingStrategy() const { return batchingStrategy_; }
  void setBatchingStrategy(uint32_t s) { batchingStrategy_ = s; }
  uint32_t compressionStrategy() const { return compressionStrategy_; }
  void setCompressionStrategy(uint32_t s) { compressionStrategy_ = s; }
  uint32_t maxHitsPerDispatch() const { return maxHitsPerDispatch_; }
  void setMaxHitsPerDispatch(uint32_t n) { maxHitsPerDispatch_ = n; }
  uint32_t maxBodySize() const { return maxBodySize_; }
  void setMaxBodySize(uint32_t n) { maxBodySize_ = n; }
  uint32_t maxHitSize() const { return maxHitSize_; }
  void setMaxHitSize(uint32_t n) { maxHitSize_ = n; }
  double maxHitAge() const { return maxHitAge_; }
  void setMaxHitAge(double seconds) { maxHitAge_ = seconds; }
  bool serverBatchingDisabled() const { return serverBatchingDisabled_.load(); }
  void setServerBatchingDisabled(bool d) { serverBatchingDisabled_.store(d); }
  double batchFailedTime() const { return batchFailedTime_; }
  double batchRetryInterval() const { return batchRetryInterval_; }
  void setBatchRetryInterval(double s) { batchRetryInterval_ = s; }
  const AnalyticsServiceUrls& urls() const { return urls_; }
  AnalyticsRequestBuilder& requestBuilder() { return requestBuilder_; }
  AnalyticsReachabilityChecker* reachability() { return reachability_.get(); }
  bool isRequestInFlight() const;  // analytics thread

 private:
  AnalyticsBatchingDispatcher(std::shared_ptr<AnalyticsDataStore> store, AnalyticsServiceUrls urls);
  void setUp();
  void setupBatching();
  void initialDispatch();
  void rescheduleDispatch();
  void cancelDispatch();
  void cancelPerformRequests();
  void timerFired();
  void dispatchOnThread(CompletionHandler handler);
  void report(const CompletionHandler& handler, int result);
  // Runs work on the analytics thread; true when it was posted (the caller returns).
  bool rescheduleIfNeeded(std::function<void()> work, bool wait);

  mutable std::mutex hasHitsMutex_;
  bool hasHits_ = true;
  std::atomic<bool> optOut_{false};
  std::atomic<bool> hostReachable_{true};
  std::atomic<bool> serverBatchingDisabled_{false};
  uint32_t batchingStrategy_ = 2;
  uint32_t compressionStrategy_ = 2;
  std::shared_ptr<AnalyticsDataStore> dataStore_;
  AnalyticsRequestBuilder requestBuilder_;
  uint32_t maxHitsPerDispatch_ = 20;
  uint32_t maxBodySize_ = 8192;
  uint32_t maxHitSize_ = 8192;
  std::unique_ptr<AnalyticsReachabilityChecker> reachability_;
  AnalyticsServiceUrls urls_;
  // Analytics thread only.
  std::shared_ptr<AnalyticsURLConnection> connection_;
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<Timer> initialTimer_;
  CompletionHandler defaultCompletionHandler_;
  std::atomic<double> dispatchInterval_{120.0};
  double maxHitAge_ = 2592000.0;
  double batchFailedTime_ = 0.0;  // seconds since 2001 (UTC)
  double batchRetryInterval_ = 3600.0;
  bool tornDown_ = false;
};

}  // namespace velmora
