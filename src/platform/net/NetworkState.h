#pragma once
// What the kernel says about this machine's IPv4 networks: interface addresses and
// the main routing table, and the reachability flags derived from them.
//
//   NetworkState::current()           snapshot from getifaddrs and /proc/net/route
//   reachabilityFlagsForAddress()     flags of an IPv4 destination (host byte order)
//   reachabilityFlagsForHostName()    flags of a host name, without a DNS look-up
//   parseIPv4()                       dotted quad to host-order address
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Reachability flag bits, as the rest of the system tests them.
enum ReachabilityFlag : uint32_t {
  kReachabilityTransientConnection = 1u << 0,
  kReachabilityReachable = 1u << 1,
  kReachabilityConnectionRequired = 1u << 2,
  kReachabilityIsLocalAddress = 1u << 16,
  kReachabilityIsDirect = 1u << 17,
  kReachabilityIsWWAN = 1u << 18,
};

struct NetworkInterfaceAddress {
  std::string interface;
  uint32_t address = 0;  // host byte order
  uint32_t netmask = 0;  // host byte order
  bool running = false;  // IFF_UP and IFF_RUNNING
  bool loopback = false;
};

struct NetworkRoute {
  std::string interface;
  uint32_t destination = 0;  // host byte order
  uint32_t mask = 0;
  uint32_t gateway = 0;  // 0: directly attached
  bool usable = false;   // route up and its interface running
};

struct NetworkState {
  std::vector<NetworkInterfaceAddress> addresses;
  std::vector<NetworkRoute> routes;

  // Snapshot of this process's network namespace. Never fails: what cannot be read
  // is left out (and logged once).
  static NetworkState current();

  bool operator==(const NetworkState&) const = default;
};

// Reachability of an IPv4 destination. 0.0.0.0 stands for "the internet": reachable
// through a default route (direct when that route has no gateway) or, lacking one,
// reachable and direct over a link-local (169.254/16) only network. 169.254.0.0
// stands for "the local network": reachable and direct while any running interface
// other than loopback has an address.
uint32_t reachabilityFlagsForAddress(const NetworkState& state, uint32_t address);

// A host name is reached like the internet in general ("localhost" like loopback):
// no DNS request is made, the name is resolved when a connection is opened.
uint32_t reachabilityFlagsForHostName(const NetworkState& state, std::string_view name);

// "a.b.c.d" to a host-order address; nullopt for anything else.
std::optional<uint32_t> parseIPv4(std::string_view text);

}  // namespace velmora
