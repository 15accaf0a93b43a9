#pragma once
// Is the internet reachable, and is a local (link-local, ad-hoc) network reachable
// directly? Watched targets announce changes with
// kNetworkReachabilityChangedNotification on the default centre once the root view
// controller has switched notifications on. Main thread only.
//
//   Reachability::sharedReachability()
//   setNetworkStatusNotificationsEnabled / networkStatusNotificationsEnabled
//   internetConnectionStatus()     0 not reachable (or only an ad-hoc link), 1 transient, 2 reachable
//   localWiFiConnectionStatus()    2 when 169.254.0.0 is reachable directly, else 0
//   hostConnectionStatus(name)     the same question for a host name or dotted address
//   isReachableWithoutRequiringConnection(flags)
//   addressFromString(text, out)   dotted IPv4 to a socket address
//   ReachabilityQuery              one watched target and the run loops it is scheduled on
#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ReachabilityHandle.h"

namespace velmora {

class RunLoop;

inline constexpr const char* kNetworkReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

enum NetworkStatus : int {
  kNotReachable = 0,
  kReachableViaTransientConnection = 1,
  kReachable = 2,
};

class ReachabilityQuery {
 public:
  ReachabilityQuery(std::unique_ptr<ReachabilityHandle> handle, std::string hostNameOrAddress)
      : reachabilityRef(std::move(handle)), hostNameOrAddress(std::move(hostNameOrAddress)) {}

  // Watches the target on the loop (once per loop) while notifications are on.
  void scheduleOnRunLoop(RunLoop* loop);
  bool isScheduledOnRunLoop(RunLoop* loop) const;
  // Sets the change callback and schedules the handle; the loop, or nullptr when
  // either is missing or the loop cannot watch.
  RunLoop* startListeningForReachabilityChanges(ReachabilityHandle* handle, RunLoop* loop);

  std::unique_ptr<ReachabilityHandle> reachabilityRef;
  std::vector<RunLoop*> runLoops;
  std::string hostNameOrAddress;
};

class Reachability {
 public:
  static Reachability& sharedReachability();

  void setNetworkStatusNotificationsEnabled(bool enabled) { networkStatusNotificationsEnabled_ = enabled; }
  bool networkStatusNotificationsEnabled() const { return networkStatusNotificationsEnabled_; }

  int internetConnectionStatus();
  int localWiFiConnectionStatus();
  // Status of a named host or dotted address, by the rule of internetConnectionStatus.
  int hostConnectionStatus(const std::string& hostNameOrAddress);

  static bool isReachableWithoutRequiringConnection(uint32_t flags);
  static bool addressFromString(const std::string& text, sockaddr_in* address);

  // Status of the fixed addresses, with their flags.
  bool isNetworkAvailableFlags(uint32_t* flags);
  bool isAdHocWiFiNetworkAvailableFlags(uint32_t* flags);

  const std::string& hostName() const { return hostName_; }
  const std::string& address() const { return address_; }
  const std::map<std::string, std::unique_ptr<ReachabilityQuery>>& reachabilityQueries() const {
    return reachabilityQueries_;
  }
  // Back to the state of a fresh process: no query, notifications off (tests).
  void reset() {
    reachabilityQueries_.clear();
    networkStatusNotificationsEnabled_ = false;
  }

 private:
  Reachability() = default;
  ReachabilityQuery* queryFor(const std::string& target);
  bool flagsForTarget(const std::string& target, uint32_t* flags);

  bool networkStatusNotificationsEnabled_ = false;
  std::string hostName_, address_;
  std::map<std::string, std::unique_ptr<ReachabilityQuery>> reachabilityQueries_;
};

}  // namespace velmora
