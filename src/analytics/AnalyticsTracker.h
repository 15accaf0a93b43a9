#pragma once
// What the rest of the system sends hits through.
//
//   AnalyticsTracker         set(name, value) / get(name) / send(parameters) / name()
//   AnalyticsDispatchSender  what a tracker needs of its dispatcher
//   AnalyticsTrackerImpl     parameters in a tracker model, throttled by tracking credits
//                            (a burst of 60 hits, then one every 2 s); accepted hits go to
//                            the dispatcher as a copy of the model overridden by the hit
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/AnalyticsHitParameters.h"
#include "analytics/AnalyticsTrackerModel.h"
#include "analytics/AnalyticsUsageTracker.h"

namespace velmora {

class AnalyticsDataStore;

class AnalyticsDispatchSender {
 public:
  virtual ~AnalyticsDispatchSender() = default;
  virtual void queueDispatch(const HitParameters& hit) = 0;
  virtual void queueModel(const AnalyticsTrackerModel& model) = 0;
  virtual std::shared_ptr<AnalyticsDataStore> dataStore() const = 0;
};

class AnalyticsTracker {
 public:
  virtual ~AnalyticsTracker() = default;
  virtual void set(std::string_view name, HitValue value) = 0;
  virtual std::optional<std::string> get(std::string_view name) = 0;
  virtual void send(const HitParameters& parameters) = 0;
  virtual std::string name() const = 0;
  virtual bool allowIDFACollection() const = 0;
  virtual void setAllowIDFACollection(bool allow) = 0;
  // The same without recording a usage letter.
  virtual void analytics_set(std::string_view name, HitValue value) = 0;
  virtual void analytics_send(const HitParameters& parameters) = 0;
};

class AnalyticsTrackerImpl : public AnalyticsTracker {
 public:
  // None without a dispatcher.
  static std::shared_ptr<AnalyticsTrackerImpl> trackerWithDispatcher(
      std::shared_ptr<AnalyticsDispatchSender> dispatcher, const std::string& name);

  void set(std::string_view name, HitValue value) override;
  std::optional<std::string> get(std::string_view name) override;
  void send(const HitParameters& parameters) override;
  std::string name() const override { return name_; }
  bool allowIDFACollection() const override;
  void setAllowIDFACollection(bool allow) override;
  void analytics_set(std::string_view name, HitValue value) override;
  void analytics_send(const HitParameters& parameters) override;
  void analytics_set(const HitParameters& parameters);
  std::optional<std::string> analytics_get(std::string_view name);

  // True when a hit must be refused now (call with the tracker's lock held).
  bool shouldRateLimit();

  double trackingCredits() const { return trackingCredits_; }
  void setTrackingCredits(double credits) { trackingCredits_ = credits; }
  // Seconds since 2001 (UTC) of the last throttled attempt; 0 = none yet.
  double lastTrackTime() const { return lastTrackTime_; }
  void setLastTrackTime(double time) { lastTrackTime_ = time; }
  uint64_t trackCount() const { return trackCount_; }
  void setTrackCount(uint64_t n) { trackCount_ = n; }
  uint64_t hitCount() const { return hitCount_; }
  void setHitCount(uint64_t n) { hitCount_ = n; }
  const std::shared_ptr<AnalyticsDispatchSender>& dispatcher() const { return dispatcher_; }
  AnalyticsTrackerModel model() const;

 private:
  AnalyticsTrackerImpl(std::shared_ptr<AnalyticsDispatchSender> dispatcher, std::string name);

  mutable std::mutex mutex_;
  bool allowIDFACollection_ = false;
  std::shared_ptr<AnalyticsDispatchSender> dispatcher_;
  std::string name_;
  AnalyticsTrackerModel model_;
  AnalyticsUsageTracker usageTracker_;
  double trackingCredits_ = 60.0;
  double lastTrackTime_ = 0.0;
  uint64_t trackCount_ = 0;
  uint64_t hitCount_ = 0;
};

}  // namespace velmora
