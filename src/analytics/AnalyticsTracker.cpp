/*
 * Keeps the parameters that callers set in a model and turns each accepted send into a queued copy
 * of that model, overlaid with the hit's own parameters. The set, get and send entry points record
 * a usage letter and then go on to the analytics_ variants, which do the work. One mutex guards
 * the model during these calls, and in analytics_send also the credits. It stays held while the
 * dispatcher's queueModel runs, so a dispatcher that called back into a locking method of the same
 * tracker on that thread would deadlock.
 */
#include "analytics/AnalyticsTracker.h"

#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsLogger.h"

namespace velmora {

std::shared_ptr<AnalyticsTrackerImpl> AnalyticsTrackerImpl::trackerWithDispatcher(
    std::shared_ptr<AnalyticsDispatchSender> dispatcher, const std::string& name) {
  if (!dispatcher) {
    ANALYTICS_LOG_ERROR("initialization failed: dispatcher is required.");
    return nullptr;
  }
  return std::shared_ptr<AnalyticsTrackerImpl>(new AnalyticsTrackerImpl(std::move(dispatcher), name));
}

// The model takes its store from the member dispatcher_, since the argument has been moved from by
// then. This relies on dispatcher_ being declared before model_.
AnalyticsTrackerImpl::AnalyticsTrackerImpl(std::shared_ptr<AnalyticsDispatchSender> dispatcher, std::string name)
    : dispatcher_(std::move(dispatcher)), name_(std::move(name)), model_(dispatcher_->dataStore()) {}

void AnalyticsTrackerImpl::set(std::string_view name, HitValue value) {
  usageTracker_.track("set:value:");
  analytics_set(name, std::move(value));
}

void AnalyticsTrackerImpl::analytics_set(std::string_view name, HitValue value) {
  std::lock_guard<std::mutex> lock(mutex_);
  model_.setValue(std::move(value), name);
}

void AnalyticsTrackerImpl::analytics_set(const HitParameters& parameters) {
  // The lock is taken inside the called overload, once per entry. Taking it here as well would
  // deadlock, as std::mutex is not recursive.
  for (const auto& [k, v] : parameters) analytics_set(k, v);
}

std::optional<std::string> AnalyticsTrackerImpl::get(std::string_view name) {
  usageTracker_.track("get:");
  return analytics_get(name);
}

std::optional<std::string> AnalyticsTrackerImpl::analytics_get(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return model_.objectForKeyedSubscript(name);
}

void AnalyticsTrackerImpl::send(const HitParameters& parameters) {
  usageTracker_.track("send:");
  analytics_send(parameters);
}

bool AnalyticsTrackerImpl::allowIDFACollection() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allowIDFACollection_;
}

void AnalyticsTrackerImpl::setAllowIDFACollection(bool allow) {
  std::lock_guard<std::mutex> lock(mutex_);
  allowIDFACollection_ = allow;
  model_.setAllowIDFACollection(allow);
}

AnalyticsTrackerModel AnalyticsTrackerImpl::model() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return model_;
}

bool AnalyticsTrackerImpl::shouldRateLimit() {
  double now = analyticsNowSince2001();
  // The very first attempt has no earlier time to measure from, so nothing is refilled. Otherwise
  // half a credit comes back per second, up to 60: with 0 credits and 3 s elapsed there are 1.5,
  // so one hit passes and 0.5 remains.
  if (lastTrackTime_ != 0.0 && trackingCredits_ < 60.0) {
    double elapsed = now - lastTrackTime_;
    if (elapsed > 0.0) {
      trackingCredits_ += elapsed * 0.5;
      if (trackingCredits_ > 60.0) trackingCredits_ = 60.0;
    }
  }
  // Moves on for refused attempts too. The fraction earned so far stays in the credits, so
  // frequent refused calls do not delay the next accepted hit.
  lastTrackTime_ = now;
  if (trackingCredits_ >= 1.0) {
    trackingCredits_ -= 1.0;
    return false;
  }
  return true;
}

void AnalyticsTrackerImpl::analytics_send(const HitParameters& parameters) {
  auto type = parameters.find("&t");
  bool hasType = type != parameters.end() && type->second && !type->second->empty();
  if (!hasType) ANALYTICS_LOG_WARNING("Bad or missing hit type.");
  std::lock_guard<std::mutex> lock(mutex_);
  // Hits of these two types neither spend a credit nor touch the refill time. The type must come
  // with the hit itself; one stored in the model does not exempt it.
  bool exempt = hasType && (*type->second == "transaction" || *type->second == "item");
  if (!exempt && shouldRateLimit()) {
    ANALYTICS_LOG_INFO("Excessive tracking detected and throttled.");
    return;
  }
  // A null type in the hit falls back to the model's, but an empty one is kept and so does not
  // count as a screen view. With no type in either place the hit does count as one.
  std::optional<std::string> effective =
      type != parameters.end() && type->second ? type->second : model_.objectForKeyedSubscript("&t");
  if (!effective || *effective == "appview" || *effective == "screenview") model_.willSendScreenView();
  // Taking the sequence empties it for the whole process, so this comes after the throttle: a
  // refused hit leaves its letters to the next accepted one.
  model_.setValue(AnalyticsUsageTracker::getUsageSequence(), "&_u");
  dispatcher_->queueModel(model_.copyWithOverride(parameters));
}

}  // namespace velmora
