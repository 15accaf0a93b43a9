/*
 * Watches one host through a table of platform operations and reports status changes to a
 * delegate. start creates a target, gives it a callback carrying the checker's own pointer and
 * schedules it on the analytics thread. Flag updates then run from callback through
 * reachabilityFlagsChanged and statusForFlags to the delegate, which hears only of real changes.
 * stop undoes this in reverse and resets the status. A target must be released through the table
 * that created it, so the table cannot be exchanged while the checker is active.
 */
#include "analytics/AnalyticsReachabilityChecker.h"

#include <arpa/inet.h>

#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkState.h"
#include "platform/net/ReachabilityHandle.h"

namespace velmora {
namespace {

// The bit positions match those of SCNetworkReachabilityFlags in the SystemConfiguration
// framework.
constexpr uint32_t kFlagReachable = 1u << 1;
constexpr uint32_t kFlagConnectionRequired = 1u << 2;
constexpr uint32_t kFlagConnectionOnTraffic = 1u << 3;
constexpr uint32_t kFlagInterventionRequired = 1u << 4;
constexpr uint32_t kFlagConnectionOnDemand = 1u << 5;
constexpr uint32_t kFlagIsWWAN = 1u << 18;

// Ownership of the handle passes to the caller as a bare pointer, to be given back through
// platformRelease. A null name becomes empty text, since a std::string cannot be built from null.
void* platformCreate(const char* hostName) {
  std::string host = hostName ? hostName : "";
  std::unique_ptr<ReachabilityHandle> handle;
  // An address literal (the loopback service of the tests, say) is judged as an address.
  if (std::optional<uint32_t> address = parseIPv4(host)) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // sockaddr_in holds the address in network byte order.
    in.sin_addr.s_addr = htonl(*address);
    handle = ReachabilityHandle::createWithAddress(in);
  } else {
    handle = ReachabilityHandle::createWithName(host);
  }
  return handle.release();
}

bool platformSetCallback(void* target, AnalyticsReachabilityApi::Callback callback, void* info) {
  // Wraps the C-style function and its info pointer in one callable. The info is not owned, so it
  // has to outlive the target's use of it.
  static_cast<ReachabilityHandle*>(target)->setCallback([callback, info](uint32_t flags) { callback(flags, info); });
  return true;
}

bool platformSchedule(void* target, RunLoop& loop) {
  return static_cast<ReachabilityHandle*>(target)->scheduleWithRunLoop(loop);
}

void platformUnschedule(void* target, RunLoop& loop) {
  static_cast<ReachabilityHandle*>(target)->unscheduleFromRunLoop(loop);
}

void platformRelease(void* target) { delete static_cast<ReachabilityHandle*>(target); }

// Runs work on the analytics thread, where the targets are scheduled.
template <class F>
void onAnalyticsThread(F&& work) {
  // Already on the analytics thread the work runs directly; posting and waiting there would make
  // the thread wait for itself.
  if (isOnAnalyticsThread()) {
    work();
  } else {
    // The wait is essential: start and stop pass lambdas that capture by reference, so the
    // caller's frame must last until the work is done.
    analyticsThread().postAndWait(std::forward<F>(work));
  }
}

}  // namespace

const AnalyticsReachabilityApi& defaultAnalyticsReachabilityApi() {
  static const AnalyticsReachabilityApi api{platformCreate, platformSetCallback, platformSchedule, platformUnschedule,
                                            platformRelease};
  return api;
}

std::unique_ptr<AnalyticsReachabilityChecker> AnalyticsReachabilityChecker::create(
    AnalyticsReachabilityDelegate* delegate, const std::string& host) {
  if (host.empty()) {
    ANALYTICS_LOG_ERROR("Invalid host specified.");
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<AnalyticsReachabilityChecker>(new AnalyticsReachabilityChecker(delegate, host));
}

AnalyticsReachabilityChecker::AnalyticsReachabilityChecker(AnalyticsReachabilityDelegate* delegate, std::string host)
    : reachabilityApi_(&defaultAnalyticsReachabilityApi()), host_(std::move(host)), delegate_(delegate) {}

// The target's callback holds a raw pointer to this object, so the target must be gone before the
// object is.
AnalyticsReachabilityChecker::~AnalyticsReachabilityChecker() { stop(); }

bool AnalyticsReachabilityChecker::setReachabilityApi(const AnalyticsReachabilityApi* api) {
  if (isActive()) {
    ANALYTICS_LOG_ERROR("Cannot change reachability API while reachability running; call stop first.");
    return false;
  }
  // Null restores the platform's table. Only the pointer is kept, so a table passed in must
  // outlive its use here.
  reachabilityApi_ = api ? api : &defaultAnalyticsReachabilityApi();
  return true;
}

// Calling it while active returns true and creates no second target. When any step fails the
// result is false and the checker stays inactive, so start can be tried again.
bool AnalyticsReachabilityChecker::start() {
  if (isActive()) return true;
  bool started = false;
  onAnalyticsThread([&] {
    void* target = reachabilityApi_->create(host_.c_str());
    if (!target) return;
    // The callback is set before scheduling, so that the first update already finds its receiver.
    if (!reachabilityApi_->setCallback(target, &AnalyticsReachabilityChecker::callback, this) ||
        !reachabilityApi_->schedule(target, analyticsThread())) {
      reachabilityApi_->release(target);
      return;
    }
    reachability_ = target;
    started = true;
  });
  return started;
}

void AnalyticsReachabilityChecker::stop() {
  if (!isActive()) return;
  onAnalyticsThread([&] {
    // The delegate is not told of this reset. Since statusForFlags does not return 0, the first
    // update after a new start counts as a change and is reported.
    reachabilityStatus_ = kAnalyticsReachabilityNotDetermined;
    reachabilityApi_->unschedule(reachability_, analyticsThread());
    reachabilityApi_->release(reachability_);
    reachability_ = nullptr;
  });
}

void AnalyticsReachabilityChecker::callback(uint32_t flags, void* info) {
  static_cast<AnalyticsReachabilityChecker*>(info)->reachabilityFlagsChanged(flags);
}

// Reachable alone (0x2) gives 2, and with the cellular bit (0x40002) 3. A required connection
// (0x6) gives 1 unless it comes up by itself: with on-traffic added (0xE) the result is 2, but
// with intervention as well (0x1E) it is 1 again.
int32_t AnalyticsReachabilityChecker::statusForFlags(uint32_t flags) {
  bool reachable = (flags & kFlagReachable) != 0;
  bool required = (flags & kFlagConnectionRequired) != 0;
  bool automatic = (flags & (kFlagConnectionOnTraffic | kFlagConnectionOnDemand)) != 0;
  bool intervention = (flags & kFlagInterventionRequired) != 0;
  if (!reachable || (required && (!automatic || intervention))) return kAnalyticsReachabilityNotReachable;
  return (flags & kFlagIsWWAN) ? kAnalyticsReachabilityReachableViaCellular : kAnalyticsReachabilityReachable;
}

void AnalyticsReachabilityChecker::reachabilityFlagsChanged(uint32_t flags) {
  ANALYTICS_LOG_INFO("Reachability flags update: %#08X", flags);
  int32_t status = statusForFlags(flags);
  if (status == reachabilityStatus_) return;
  // Stored before the delegate is told, so that reachabilityStatus already returns the new value
  // inside the delegate's method.
  reachabilityStatus_ = status;
  if (delegate_) delegate_->reachabilityStatusChanged(*this, status);
}

}  // namespace velmora
