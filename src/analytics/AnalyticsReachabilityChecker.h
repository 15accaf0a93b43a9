#pragma once
// Watches whether the analytics service's host can be reached and tells its delegate
// when the status changes: 0 not yet determined, 1 not reachable, 2 reachable,
// 3 reachable through a cellular data network.
//
//   AnalyticsReachabilityApi   the five platform operations (create, callback, schedule,
//                              unschedule, release); tests may set another table
//   start / stop / isActive    the target is scheduled on the analytics thread's run loop,
//                              so status changes arrive on that thread
//   statusForFlags(flags)      reachability flag bits -> status
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class RunLoop;
class AnalyticsReachabilityChecker;

class AnalyticsReachabilityDelegate {
 public:
  virtual ~AnalyticsReachabilityDelegate() = default;
  virtual void reachabilityStatusChanged(AnalyticsReachabilityChecker& checker, int32_t status) = 0;
};

struct AnalyticsReachabilityApi {
  using Callback = void (*)(uint32_t flags, void* info);
  void* (*create)(const char* hostName);
  bool (*setCallback)(void* target, Callback callback, void* info);
  bool (*schedule)(void* target, RunLoop& loop);
  void (*unschedule)(void* target, RunLoop& loop);
  void (*release)(void* target);
};

// The table backed by the platform's reachability handles.
const AnalyticsReachabilityApi& defaultAnalyticsReachabilityApi();

enum AnalyticsReachabilityStatus : int32_t {
  kAnalyticsReachabilityNotDetermined = 0,
  kAnalyticsReachabilityNotReachable = 1,
  kAnalyticsReachabilityReachable = 2,
  kAnalyticsReachabilityReachableViaCellular = 3,
};

class AnalyticsReachabilityChecker {
 public:
  // None for a missing or empty host ("Invalid host specified.").
  static std::unique_ptr<AnalyticsReachabilityChecker> create(AnalyticsReachabilityDelegate* delegate,
                                                              const std::string& host);
  ~AnalyticsReachabilityChecker();

  bool start();
  void stop();
  bool isActive() const { return reachability_ != nullptr; }

  static int32_t statusForFlags(uint32_t flags);
  void reachabilityFlagsChanged(uint32_t flags);

  void setDelegate(AnalyticsReachabilityDelegate* delegate) { delegate_ = delegate; }
  // Refused while active.
  bool setReachabilityApi(const AnalyticsReachabilityApi* api);
  const AnalyticsReachabilityApi* reachabilityApi() const { return reachabilityApi_; }
  int32_t reachabilityStatus() const { return reachabilityStatus_; }
  const std::string& host() const { return host_; }

 private:
  AnalyticsReachabilityChecker(AnalyticsReachabilityDelegate* delegate, std::string host);
  static void callback(uint32_t flags, void* info);

  const AnalyticsReachabilityApi* reachabilityApi_;
  void* reachability_ = nullptr;
  int32_t reachabilityStatus_ = kAnalyticsReachabilityNotDetermined;
  std::string host_;
  AnalyticsReachabilityDelegate* delegate_ = nullptr;
};

}  // namespace velmora
