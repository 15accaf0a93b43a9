/*
 * Keeps the state of the analytics client behind one recursive mutex: the dispatcher, the trackers
 * by name, the default tracker, the opt-out switch and its observers. Calls that need the
 * dispatcher go through dispatcherLocked, which has createDispatcher make it on demand and tries
 * again on later calls while there is none. Trackers and a dispatch interval asked for before the
 * thread can be had are set aside: createDispatcher applies the interval, and defaultTracker has
 * the trackers made. Locked methods call one another, so the mutex has to stay recursive.
 */
#include "analytics/Analytics.h"

#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsStoreContext.h"
#include "analytics/AnalyticsStringUtil.h"
#include "analytics/AnalyticsThread.h"
#include "analytics/AnalyticsURLConnection.h"
#include "analytics/AnalyticsUncaughtExceptionHandler.h"
#include "analytics/AnalyticsUsageTracker.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

Analytics& Analytics::sharedInstance() {
  static std::atomic<Analytics*> instance{nullptr};
  return SharedInstances::obtain(instance, [] { return new Analytics(); });
}

RunLoop& Analytics::thread() { return analyticsThread(); }

// Asks for the dispatcher at once, so a first failure shows here. The factory set first is only a
// default, which setTrackerImplClass can replace for trackers made later.
Analytics::Analytics() {
  trackerImplClass_ = [](std::shared_ptr<AnalyticsDispatchSender> dispatcher, const std::string& name) {
    return std::shared_ptr<AnalyticsTracker>(AnalyticsTrackerImpl::trackerWithDispatcher(std::move(dispatcher), name));
  };
  // Without its thread the client waits, which the thread's start said.
  if (!dispatcher() && analyticsThreadStartCount() > 0)
    ANALYTICS_LOG_ERROR("Dispatcher initialization failed: %s", "no hit store");
}

std::shared_ptr<AnalyticsBatchingDispatcher> Analytics::dispatcher() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return dispatcherLocked();
}

// The caller holds mutex_. A failed attempt leaves dispatcher_ null, so the result can be null and
// the next call starts over.
std::shared_ptr<AnalyticsBatchingDispatcher> Analytics::dispatcherLocked() {
  // Without its thread no dispatcher is made: each later call tries the thread again.
  if (!dispatcher_ && startAnalyticsThread()) {
    std::string error;
    if (!createDispatcher(&error)) ANALYTICS_LOG_ERROR("Cannot initiate dispatcher: %s", error.c_str());
  }
  return dispatcher_;
}

// Returns true without touching anything when a dispatcher is already there. On failure nothing is
// stored, and the reason goes to error, which may be null.
bool Analytics::createDispatcher(std::string* error) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (dispatcher_) return true;
  if (!startAnalyticsThread()) {
    if (error) *error = "no thread for the usage reports";
    return false;
  }
  std::shared_ptr<AnalyticsBatchingDispatcher> d = AnalyticsBatchingDispatcher::dispatcher();
  if (!d) {
    if (error) *error = "the hit store could not be created";
    return false;
  }
  // The observer below hears only later changes, so the present opt-out value is handed over here,
  // before the dispatcher can be used.
  d->setOptOut(optOut_);
  // The exchange empties the waiting interval as it is read, so it is applied to one dispatcher
  // only.
  if (waitingDispatchInterval_) d->setDispatchInterval(*std::exchange(waitingDispatchInterval_, std::nullopt));
  // A strong pointer in the observer would keep the dispatcher alive for as long as the observer
  // stays registered, even after dispatcher_ lets go of it.
  std::weak_ptr<AnalyticsBatchingDispatcher> weak = d;
  dispatcherObserver_ = addOptOutObserver([weak](bool optOut) {
    if (auto strong = weak.lock()) strong->optOutChanged(optOut);
  });
  dispatcher_ = std::move(d);
  return true;
}

void Analytics::setDispatcher(std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  dispatcher_ = std::move(dispatcher);
}

// Returns a copy of the map, so a caller can walk it without the lock; the trackers in it are the
// shared ones.
std::map<std::string, std::shared_ptr<AnalyticsTracker>> Analytics::trackers() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return trackers_;
}

void Analytics::setTrackerImplClass(TrackerFactory factory) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  trackerImplClass_ = std::move(factory);
}

// Null when no tracker has been made or set, or while the client still waits for its thread.
std::shared_ptr<AnalyticsTracker> Analytics::defaultTracker() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("defaultTracker");
  if (!defaultTracker_ && !waitingTrackers_.empty()) makeWaitingTrackers();
  return defaultTracker_;
}

void Analytics::makeWaitingTrackers() {
  if (!dispatcherLocked()) return;  // still no thread
  // The list is taken out before the loop because trackerWithName may append to waitingTrackers_.
  // Order matters: with no default yet, the first tracker made becomes it. If a name was asked for
  // twice, the second turn finds the first tracker, and the first tracking id stands.
  for (const auto& [name, trackingId] : std::exchange(waitingTrackers_, {})) trackerWithName(name, trackingId);
}

void Analytics::setDefaultTracker(std::shared_ptr<AnalyticsTracker> tracker) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("setDefaultTracker:");
  defaultTracker_ = std::move(tracker);
}

// Names are compared after trimming, so " a " and "a" give the same tracker. For a name already
// known, the existing tracker comes back and trackingId is ignored.
std::shared_ptr<AnalyticsTracker> Analytics::trackerWithName(const std::string& nameText,
                                                             const std::string& trackingId) {
  std::string name = AnalyticsStringUtil::trim(nameText);
  if (name.empty()) {
    ANALYTICS_LOG_ERROR("Nil or empty name supplied. Cannot create tracker.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("trackerWithName:trackingId:");
  auto it = trackers_.find(name);
  if (it != trackers_.end()) return it->second;
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher = dispatcherLocked();
  // Only a thread that has never started puts the request on the waiting list. If it has started
  // but there is no dispatcher, the factory is called with a null one.
  if (!dispatcher && analyticsThreadStartCount() == 0) {
    // Made once the client's thread can be had (defaultTracker asks for it again).
    waitingTrackers_.emplace_back(name, trackingId);
    return nullptr;
  }
  std::shared_ptr<AnalyticsTracker> tracker = trackerImplClass_(std::move(dispatcher), name);
  if (!tracker) return nullptr;
  // The tracking id is set before the tracker enters the map, so no other caller can get it from
  // there without its id.
  tracker->analytics_set("&tid", trackingId);
  trackers_[name] = tracker;
  if (!defaultTracker_) defaultTracker_ = tracker;
  return tracker;
}

std::shared_ptr<AnalyticsTracker> Analytics::trackerWithTrackingId(const std::string& trackingId) {
  return trackerWithName(trackingId, trackingId);
}

void Analytics::removeTrackerByName(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("removeTrackerByName:");
  auto it = trackers_.find(name);
  if (it == trackers_.end()) return;
  // This reference keeps the tracker alive through the erase, for its name and for the comparison
  // with the default.
  std::shared_ptr<AnalyticsTracker> tracker = it->second;
  trackers_.erase(tracker->name());
  // No remaining tracker takes over as default; the next one newly made by trackerWithName does.
  if (tracker == defaultTracker_) defaultTracker_.reset();
}

void Analytics::dispatch() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("dispatch");
  if (auto d = dispatcherLocked()) d->dispatch();
}

void Analytics::dispatchWithCompletionHandler(AnalyticsBatchingDispatcher::CompletionHandler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("dispatchWithCompletionHandler:");
  if (auto d = dispatcherLocked()) d->dispatchWithCompletionHandler(std::move(handler));
}

// Gives 0 without a dispatcher, even when an interval is waiting to be applied.
double Analytics::dispatchInterval() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("dispatchInterval");
  auto d = dispatcherLocked();
  return d ? d->dispatchInterval() : 0.0;
}

void Analytics::setDispatchInterval(double seconds) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("setDispatchInterval:");
  // While there is no dispatcher, a later value replaces the earlier one: after 30 and then 60,
  // createDispatcher applies 60.
  if (auto d = dispatcherLocked())
    d->setDispatchInterval(seconds);
  else
    waitingDispatchInterval_ = seconds;
}

bool Analytics::trackUncaughtExceptions() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("trackUncaughtExceptions");
  return trackUncaughtExceptions_;
}

void Analytics::setTrackUncaughtExceptions(bool track) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("setTrackUncaughtExceptions:");
  if (track) {
    installAnalyticsUncaughtExceptionHandler();
  } else {
    removeAnalyticsUncaughtExceptionHandler();
  }
  trackUncaughtExceptions_ = track;
}

bool Analytics::dryRun() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("dryRun");
  return dryRun_;
}

void Analytics::setDryRun(bool dryRun) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("setDryRun:");
  dryRun_ = dryRun;
  AnalyticsURLConnection::setDryRun(dryRun);
}

bool Analytics::optOut() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("optOut");
  return optOut_;
}

void Analytics::setOptOut(bool optOut) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("setOptOut:");
  optOut_ = optOut;
  // Observers run on the caller's thread with the lock held, in the order they were added, even if
  // the value is unchanged. An observer must not remove itself from within this call, since the
  // loop stands on its entry.
  for (const auto& [id, observer] : optOutObservers_) observer(optOut);
}

uint64_t Analytics::addOptOutObserver(OptOutObserver observer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Ids start at 1, which lets 0 in dispatcherObserver_ mean that none is registered.
  uint64_t id = nextObserverId_++;
  optOutObservers_[id] = std::move(observer);
  return id;
}

void Analytics::removeOptOutObserver(uint64_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  optOutObservers_.erase(id);
}

std::shared_ptr<AnalyticsLogger> Analytics::logger() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("logger");
  return sharedAnalyticsLogger();
}

void Analytics::setLogger(std::shared_ptr<AnalyticsLogger> logger) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Setting the logger already in use does nothing and is not recorded as a usage action.
  if (logger == sharedAnalyticsLogger()) return;
  AnalyticsUsageTracker::trackAction("setLogger:");
  setSharedAnalyticsLogger(std::move(logger));
}

std::optional<std::string> Analytics::clientId() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AnalyticsUsageTracker::trackAction("clientId");
  auto d = dispatcherLocked();
  return d ? d->clientId() : std::nullopt;
}

// Drops trackers, dispatcher and waiting requests, then deletes the store files. The opt-out and
// dry-run switches, the tracker factory and other observers stay as they were.
void Analytics::reset() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Has to come before the dispatcher is released and the waiting interval cleared: without a
    // dispatcher the value lands in waitingDispatchInterval_, which is emptied below.
    setDispatchInterval(-1.0);
    trackers_.clear();
    defaultTracker_.reset();
    if (dispatcherObserver_) removeOptOutObserver(dispatcherObserver_);
    dispatcherObserver_ = 0;
    dispatcher_.reset();
    waitingTrackers_.clear();
    waitingDispatchInterval_.reset();
  }
  // Everything queued on the analytics thread (the released store's closing among it)
  // runs before the files go.
  analyticsThread().postAndWait([] {});
  // Covers the store under its old name as well as the current one; a name that yields no path is
  // skipped.
  for (const char* name : {kAnalyticsOldStoreName, kAnalyticsCurrentStoreName}) {
    std::string path = AnalyticsDataStore::databaseFullPath(name);
    if (!path.empty()) AnalyticsStoreContext::removeStoreFiles(path);
  }
}

}  // namespace velmora
