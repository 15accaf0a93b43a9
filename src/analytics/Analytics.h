#pragma once
// The entry point of the analytics client: the only way the rest of the system reaches it.
//
//   Analytics::sharedInstance()            the one instance (never destroyed)
//   trackerWithTrackingId(id) / trackerWithName(name, id) / defaultTracker / removeTrackerByName
//   dispatch / dispatchWithCompletionHandler / dispatchInterval / setDispatchInterval
//   setTrackUncaughtExceptions(on)         report the first uncaught failure before the process ends
//   setDryRun(on)                          requests succeed at once without the network
//   setOptOut(on)                          no hit is stored or sent; stored hits are deleted
//   logger / setLogger, clientId, reset, dispatcher, thread
//
// Callers may be on any thread: every operation runs under the instance's lock.
//
// Without its thread (none to be had: the process at its limit of threads) the client
// waits: no dispatcher, no tracker, nothing stored nor sent, said in one log line; each
// later call that needs them (defaultTracker, dispatch...) tries the thread again, and
// the trackers and dispatch interval asked for meanwhile are made then.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticsBatchingDispatcher.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsTracker.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

class Analytics {
 public:
  using TrackerFactory =
      std::function<std::shared_ptr<AnalyticsTracker>(std::shared_ptr<AnalyticsDispatchSender>, const std::string&)>;
  using OptOutObserver = std::function<void(bool optOut)>;

  static Analytics& sharedInstance();
  static std::shared_ptr<AnalyticsLogger> sharedLogger() { return sharedAnalyticsLogger(); }
  // The analytics thread's run loop.
  static RunLoop& thread();

  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  std::shared_ptr<AnalyticsTracker> defaultTracker();
  void setDefaultTracker(std::shared_ptr<AnalyticsTracker> tracker);
  std::shared_ptr<AnalyticsTracker> trackerWithName(const std::string& name, const std::string& trackingId);
  std::shared_ptr<AnalyticsTracker> trackerWithTrackingId(const std::string& trackingId);
  void removeTrackerByName(const std::string& name);

  void dispatch();
  void dispatchWithCompletionHandler(AnalyticsBatchingDispatcher::CompletionHandler handler);
  double dispatchInterval();
  void setDispatchInterval(double seconds);
  bool trackUncaughtExceptions();
  void setTrackUncaughtExceptions(bool track);
  bool dryRun();
  void setDryRun(bool dryRun);
  bool optOut();
  void setOptOut(bool optOut);
  std::shared_ptr<AnalyticsLogger> logger();
  void setLogger(std::shared_ptr<AnalyticsLogger> logger);
  std::optional<std::string> clientId();
  void reset();
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher();
  bool createDispatcher(std::string* error);

  // Observers of the opt-out switch, told the new value on every setOptOut.
  uint64_t addOptOutObserver(OptOutObserver observer);
  void removeOptOutObserver(uint64_t id);

  // Plain accessors.
  void setDispatcher(std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher);
  std::map<std::string, std::shared_ptr<AnalyticsTracker>> trackers();
  void setTrackerImplClass(TrackerFactory factory);

 private:
  Analytics();
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcherLocked();
  void makeWaitingTrackers();

  std::recursive_mutex mutex_;
  bool trackUncaughtExceptions_ = false;
  bool dryRun_ = false;
  bool optOut_ = false;
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher_;
  uint64_t dispatcherObserver_ = 0;
  std::map<std::string, std::shared_ptr<AnalyticsTracker>> trackers_;
  std::shared_ptr<AnalyticsTracker> defaultTracker_;
  TrackerFactory trackerImplClass_;
  std::map<uint64_t, OptOutObserver> optOutObservers_;
  uint64_t nextObserverId_ = 1;
  // Asked for while the client waited for its thread: trackers (name, tracking id), in
  // the order asked, and the dispatch interval.
  std::vector<std::pair<std::string, std::string>> waitingTrackers_;
  std::optional<double> waitingDispatchInterval_;
};

}  // namespace velmora
