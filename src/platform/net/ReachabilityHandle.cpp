/*
 * Turns kernel announcements of network changes into callbacks that carry new reachability flags.
 * Scheduling a handle stores its present flags and enters it in the monitor of that run loop; when
 * the netlink socket wakes, the monitor reads NetworkState once and gives the handles still
 * registered the flags computed from it. A handle calls back only if they differ from lastFlags_.
 * Monitors live in a thread-local map, so a handle has to be scheduled and unscheduled on the same
 * thread.
 */
#include "platform/net/ReachabilityHandle.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkState.h"

namespace velmora {

namespace {

// One rtnetlink socket per run loop, listening to link, IPv4 address and IPv4 route
// changes; a burst of kernel messages is drained and answered with one re-read.
class NetworkMonitor {
 public:
  static NetworkMonitor* forLoop(RunLoop& loop) {
    thread_local std::map<RunLoop*, std::unique_ptr<NetworkMonitor>> monitors;
    auto it = monitors.find(&loop);
    // A monitor whose socket could not be opened stays in the map, so later calls on this thread
    // return nullptr without trying again.
    if (it != monitors.end()) return it->second->fd_ >= 0 ? it->second.get() : nullptr;
    auto monitor = std::unique_ptr<NetworkMonitor>(new NetworkMonitor(loop));
    NetworkMonitor* raw = monitor.get();
    monitors.emplace(&loop, std::move(monitor));
    return raw->fd_ >= 0 ? raw : nullptr;
  }

  ~NetworkMonitor() {
    if (fd_ >= 0) {
      // The source goes before the descriptor, so the loop is not left polling a closed or reused
      // number.
      loop_.removeFdSource(source_);
      close(fd_);
    }
  }

  void add(ReachabilityHandle* handle) {
    if (std::find(handles_.begin(), handles_.end(), handle) == handles_.end()) handles_.push_back(handle);
  }
  void remove(ReachabilityHandle* handle) { std::erase(handles_, handle); }

 private:
  explicit NetworkMonitor(RunLoop& loop) : loop_(loop) {
    fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      logLine("Reachability: network changes cannot be watched (rtnetlink unavailable)");
      if (fd_ >= 0) close(fd_);
      fd_ = -1;
      return;
    }
    source_ = loop_.addFdSource(fd_, POLLIN, [this](int, short) { readChanges(); });
  }

  void readChanges() {
    // Message contents are not parsed, only their arrival counts, so one cut off at the buffer's
    // end does no harm.
    char buffer[8192];
    bool changed = false;
    for (;;) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        changed = true;
        continue;
      }
      // ENOBUFS (the kernel dropped messages) still means something changed.
      if (n < 0 && errno == ENOBUFS) {
        changed = true;
        continue;
      }
      break;
    }
    if (!changed) return;
    NetworkState state = NetworkState::current();
    // Callbacks may change handles_, so the walk uses a copy and looks each pointer up in the live
    // list before following it.
    std::vector<ReachabilityHandle*> snapshot = handles_;
    for (ReachabilityHandle* handle : snapshot) {
      // A callback may unschedule or destroy other handles.
      if (std::find(handles_.begin(), handles_.end(), handle) == handles_.end()) continue;
      handle->networkChanged(handle->flagsIn(state));
    }
  }

  RunLoop& loop_;
  int fd_ = -1;
  RunLoop::FdSourceId source_ = 0;
  std::vector<ReachabilityHandle*> handles_;
};

}  // namespace

std::unique_ptr<ReachabilityHandle> ReachabilityHandle::createWithAddress(const sockaddr_in& address) {
  if (address.sin_family != AF_INET) return nullptr;
  std::unique_ptr<ReachabilityHandle> handle(new ReachabilityHandle());
  handle->address_ = ntohl(address.sin_addr.s_addr);
  return handle;
}

std::unique_ptr<ReachabilityHandle> ReachabilityHandle::createWithName(std::string hostName) {
  if (hostName.empty()) return nullptr;
  std::unique_ptr<ReachabilityHandle> handle(new ReachabilityHandle());
  handle->isName_ = true;
  handle->name_ = std::move(hostName);
  return handle;
}

ReachabilityHandle::~ReachabilityHandle() {
  // unscheduleFromRunLoop erases from loops_, so a copy is walked.
  std::vector<RunLoop*> loops = loops_;
  for (RunLoop* loop : loops) unscheduleFromRunLoop(*loop);
}

uint32_t ReachabilityHandle::flagsIn(const NetworkState& state) const {
  return isName_ ? reachabilityFlagsForHostName(state, name_) : reachabilityFlagsForAddress(state, address_);
}

std::optional<uint32_t> ReachabilityHandle::flags() const { return flagsIn(NetworkState::current()); }

bool ReachabilityHandle::scheduleWithRunLoop(RunLoop& loop) {
  NetworkMonitor* monitor = NetworkMonitor::forLoop(loop);
  if (!monitor) return false;
  if (std::find(loops_.begin(), loops_.end(), &loop) != loops_.end()) return true;
  // The baseline for later comparisons. It survives unscheduling, so a handle scheduled again
  // compares with the flags it last knew.
  if (!lastFlags_) lastFlags_ = flags();
  monitor->add(this);
  loops_.push_back(&loop);
  return true;
}

void ReachabilityHandle::unscheduleFromRunLoop(RunLoop& loop) {
  auto it = std::find(loops_.begin(), loops_.end(), &loop);
  if (it == loops_.end()) return;
  loops_.erase(it);
  if (NetworkMonitor* monitor = NetworkMonitor::forLoop(loop)) monitor->remove(this);
}

// A handle on two loops hears of one change twice, but the second call finds lastFlags_ already
// equal and stays silent. An announcement that leaves the flags as they were is dropped the same
// way.
void ReachabilityHandle::networkChanged(uint32_t flags) {
  if (lastFlags_ && *lastFlags_ == flags) return;
  lastFlags_ = flags;
  if (callback_) callback_(flags);
}

}  // namespace velmora
