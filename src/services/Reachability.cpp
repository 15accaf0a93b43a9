/*
 * Each status question finds or creates one cached query for its target, tries to schedule it on
 * the current run loop, then reads the flags anew. The status methods share that path through
 * flagsForTarget and differ in how they read the direct and transient bits. The cache owns the
 * queries and their handles, so a target asked about while notifications are on stays scheduled
 * after the answer is returned.
 */
#include "services/Reachability.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/net/NetworkState.h"

namespace velmora {

namespace {
constexpr const char* kInternetAddress = "0.0.0.0";
constexpr const char* kLinkLocalAddress = "169.254.0.0";
}  // namespace

void ReachabilityQuery::scheduleOnRunLoop(RunLoop* loop) {
  // While notifications are off nothing is recorded either, so the next question about the target
  // after they are switched on schedules it.
  if (!Reachability::sharedReachability().networkStatusNotificationsEnabled() || !loop) return;
  if (isScheduledOnRunLoop(loop)) return;
  // Only a loop that accepted the handle is remembered; after a refusal the next question tries
  // again.
  if (RunLoop* scheduled = startListeningForReachabilityChanges(reachabilityRef.get(), loop))
    runLoops.push_back(scheduled);
}

bool ReachabilityQuery::isScheduledOnRunLoop(RunLoop* loop) const {
  return std::find(runLoops.begin(), runLoops.end(), loop) != runLoops.end();
}

RunLoop* ReachabilityQuery::startListeningForReachabilityChanges(ReachabilityHandle* handle, RunLoop* loop) {
  if (!handle || !loop) return nullptr;
  // Listeners ask for the status again: the notification carries nothing.
  handle->setCallback(
      [](uint32_t) { NotificationCenter::defaultCenter().post(kNetworkReachabilityChangedNotification); });
  return handle->scheduleWithRunLoop(*loop) ? loop : nullptr;
}

Reachability& Reachability::sharedReachability() {
  static std::atomic<Reachability*> reachability{nullptr};
  return SharedInstances::obtain(reachability, [] { return new Reachability(); });
}

bool Reachability::isReachableWithoutRequiringConnection(uint32_t flags) {
  bool reachable = flags & kReachabilityReachable;
  bool noConnectionRequired = !(flags & kReachabilityConnectionRequired);
  bool isWWAN = flags & kReachabilityIsWWAN;
  // A required connection rules the target out except on WWAN: reachable plus connection-required
  // gives false, and the same flags with the WWAN bit give true.
  return reachable && (noConnectionRequired || isWWAN);
}

bool Reachability::addressFromString(const std::string& text, sockaddr_in* address) {
  if (text.empty() || !address) return false;
  auto parsed = parseIPv4(text);
  if (!parsed) return false;
  std::memset(address, 0, sizeof *address);
  address->sin_family = AF_INET;
  address->sin_port = 0;
  address->sin_addr.s_addr = htonl(*parsed);
  return true;
}

ReachabilityQuery* Reachability::queryFor(const std::string& target) {
  auto found = reachabilityQueries_.find(target);
  if (found != reachabilityQueries_.end()) return found->second.get();
  std::unique_ptr<ReachabilityHandle> handle;
  sockaddr_in address{};
  if (addressFromString(target, &address))
    handle = ReachabilityHandle::createWithAddress(address);
  else
    handle = ReachabilityHandle::createWithName(target);
  // A failed creation is not cached, so the next question for this target tries afresh.
  if (!handle) return nullptr;
  auto query = std::make_unique<ReachabilityQuery>(std::move(handle), target);
  // Taken before the move empties query; the pointer stays valid until reset() clears the map.
  ReachabilityQuery* raw = query.get();
  reachabilityQueries_.emplace(target, std::move(query));
  return raw;
}

bool Reachability::flagsForTarget(const std::string& target, uint32_t* flags) {
  ReachabilityQuery* query = queryFor(target);
  if (!query) return false;
  query->scheduleOnRunLoop(&RunLoop::current());
  std::optional<uint32_t> read = query->reachabilityRef->flags();
  if (!read) return false;
  // The flags are handed out even when the result is false; they stay untouched only when there is
  // no query or no reading.
  if (flags) *flags = *read;
  return isReachableWithoutRequiringConnection(*read);
}

bool Reachability::isNetworkAvailableFlags(uint32_t* flags) { return flagsForTarget(kInternetAddress, flags); }

bool Reachability::isAdHocWiFiNetworkAvailableFlags(uint32_t* flags) {
  return flagsForTarget(kLinkLocalAddress, flags);
}

int Reachability::internetConnectionStatus() {
  uint32_t flags = 0;
  // A direct route here means just the local link answers, which does not count as internet.
  if (!isNetworkAvailableFlags(&flags) || (flags & kReachabilityIsDirect)) return kNotReachable;
  return (flags & kReachabilityTransientConnection) ? kReachableViaTransientConnection : kReachable;
}

int Reachability::localWiFiConnectionStatus() {
  uint32_t flags = 0;
  if (isAdHocWiFiNetworkAvailableFlags(&flags) && (flags & kReachabilityIsDirect)) return kReachable;
  return kNotReachable;
}

int Reachability::hostConnectionStatus(const std::string& hostNameOrAddress) {
  uint32_t flags = 0;
  if (!flagsForTarget(hostNameOrAddress, &flags)) return kNotReachable;
  return (flags & kReachabilityTransientConnection) ? kReachableViaTransientConnection : kReachable;
}

}  // namespace velmora
