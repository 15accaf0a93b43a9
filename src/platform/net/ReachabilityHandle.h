#pragma once
// A watched reachability target: an IPv4 address or a host name whose flags are read
// from the kernel's view of the network (NetworkState) and re-read whenever the
// kernel announces a change of links, addresses or routes (rtnetlink), on the run
// loops the handle is scheduled on.
//
//   createWithAddress / createWithName
//   flags()                 the current flags, or nothing when they cannot be known
//   setCallback()           called with the new flags when they change
//   scheduleWithRunLoop / unscheduleFromRunLoop
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class RunLoop;
struct NetworkState;

class ReachabilityHandle {
 public:
  // An IPv4 socket address (family AF_INET); nullptr for any other family.
  static std::unique_ptr<ReachabilityHandle> createWithAddress(const sockaddr_in& address);
  static std::unique_ptr<ReachabilityHandle> createWithName(std::string hostName);
  ~ReachabilityHandle();
  ReachabilityHandle(const ReachabilityHandle&) = delete;
  ReachabilityHandle& operator=(const ReachabilityHandle&) = delete;

  std::optional<uint32_t> flags() const;

  using Callback = std::function<void(uint32_t flags)>;
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // Starts watching on the loop (which must be the calling thread's loop); false when
  // the kernel's change announcements cannot be received.
  bool scheduleWithRunLoop(RunLoop& loop);
  void unscheduleFromRunLoop(RunLoop& loop);

  // Internal: the monitor of a loop tells its handles that the network changed.
  void networkChanged(uint32_t flags);
  uint32_t flagsIn(const NetworkState& state) const;

 private:
  ReachabilityHandle() = default;
  bool isName_ = false;
  uint32_t address_ = 0;  // host byte order
  std::string name_;
  Callback callback_;
  std::optional<uint32_t> lastFlags_;
  std::vector<RunLoop*> loops_;
};

}  // namespace velmora
