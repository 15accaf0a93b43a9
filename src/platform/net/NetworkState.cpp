/*
 * Takes a snapshot of the IPv4 interfaces and routes, then answers reachability questions from
 * that snapshot alone, without sending anything. Interfaces are read first, because a route counts
 * as usable only if its interface was seen running. Addresses are turned to host byte order on the
 * way in, so the masks and constants here compare directly. Host names end up in the address
 * look-up too, as a literal, as loopback or as the internet in general.
 */
#include "platform/net/NetworkState.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/Log.h"

namespace velmora {

namespace {

constexpr uint32_t kLinkLocalNet = 0xA9FE0000u;  // 169.254.0.0
constexpr uint32_t kLinkLocalMask = 0xFFFF0000u;
constexpr uint32_t kLoopbackNet = 0x7F000000u;  // 127.0.0.0/8
constexpr uint32_t kLoopbackMask = 0xFF000000u;

bool isLinkLocal(uint32_t a) { return (a & kLinkLocalMask) == kLinkLocalNet; }

int prefixLength(uint32_t mask) { return __builtin_popcount(mask); }

void logOnce(std::atomic<bool>& flag, const char* message) {
  // exchange returns the old value, so only the first caller logs, even with several threads.
  if (!flag.exchange(true)) logLine("%s", message);
}

}  // namespace

NetworkState NetworkState::current() {
  NetworkState state;
  std::map<std::string, bool> running;  // interface name -> up and running

  ifaddrs* list = nullptr;
  static std::atomic<bool> ifaddrsLogged{false};
  if (getifaddrs(&list) != 0) {
    logOnce(ifaddrsLogged, "Reachability: the network interfaces cannot be listed");
  } else {
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
      if (!ifa->ifa_name) continue;
      bool isRunning = (ifa->ifa_flags & IFF_UP) && (ifa->ifa_flags & IFF_RUNNING);
      // An interface is listed once per address, so the entries are combined. This comes before
      // the IPv4 filter so that one without an IPv4 address is still known to the routes.
      running[ifa->ifa_name] = running[ifa->ifa_name] || isRunning;
      if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
      NetworkInterfaceAddress entry;
      entry.interface = ifa->ifa_name;
      entry.address = ntohl(reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr);
      if (ifa->ifa_netmask && ifa->ifa_netmask->sa_family == AF_INET)
        entry.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(ifa->ifa_netmask)->sin_addr.s_addr);
      entry.running = isRunning;
      entry.loopback = (ifa->ifa_flags & IFF_LOOPBACK) != 0;
      state.addresses.push_back(entry);
    }
    freeifaddrs(list);
  }

  // The kernel's text view of the main IPv4 table: one line per route, addresses as
  // the hexadecimal value of the network-order word.
  static std::atomic<bool> routesLogged{false};
  std::ifstream in("/proc/net/route");
  if (!in) {
    logOnce(routesLogged, "Reachability: the routing table cannot be read");
  } else {
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string iface, dest, gw, flags, refcnt, use, metric, mask;
      // The middle columns are read only to reach the mask; a line with too few fields is skipped.
      if (!(fields >> iface >> dest >> gw >> flags >> refcnt >> use >> metric >> mask)) continue;
      auto hex = [](const std::string& s, uint32_t& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
        // The whole field must be a hexadecimal number that fits 32 bits, or the line is skipped.
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
      };
      uint32_t d = 0, g = 0, f = 0, m = 0;
      if (!hex(dest, d) || !hex(gw, g) || !hex(flags, f) || !hex(mask, m)) continue;
      NetworkRoute route;
      route.interface = iface;
      route.destination = ntohl(d);
      route.gateway = (f & RTF_GATEWAY) ? ntohl(g) : 0;
      route.mask = ntohl(m);
      // An interface not in the map reads as not running, so without an interface list no route is
      // usable.
      route.usable = (f & RTF_UP) && running[iface];
      state.routes.push_back(route);
    }
  }
  return state;
}

uint32_t reachabilityFlagsForAddress(const NetworkState& state, uint32_t address) {
  const uint32_t reachable = kReachabilityReachable;
  if (address == 0) {
    // The internet in general: a default route, else an ad-hoc link-local network.
    bool viaGateway = false, direct = false;
    for (const NetworkRoute& r : state.routes) {
      if (!r.usable || r.mask != 0) continue;
      (r.gateway ? viaGateway : direct) = true;
    }
    // A gateway wins over a direct default route, whatever their order in the table.
    if (viaGateway) return reachable;
    if (direct) return reachable | kReachabilityIsDirect;
    for (const NetworkInterfaceAddress& a : state.addresses)
      if (a.running && !a.loopback && isLinkLocal(a.address)) return reachable | kReachabilityIsDirect;
    return 0;
  }
  if (address == kLinkLocalNet) {
    // The link-local network itself stands for "the local network": any running
    // interface but loopback with an address, wired or wireless, self-assigned or
    // given by a router, puts the machine on one (a mount's Wi-Fi bridge or a desktop
    // on the same network is reached directly there).
    for (const NetworkInterfaceAddress& a : state.addresses)
      if (a.running && !a.loopback && a.address != 0) return reachable | kReachabilityIsDirect;
    return 0;
  }
  // Answered without the snapshot, so loopback is reachable even if no interface could be listed.
  if ((address & kLoopbackMask) == kLoopbackNet) return reachable | kReachabilityIsLocalAddress | kReachabilityIsDirect;
  for (const NetworkInterfaceAddress& a : state.addresses)
    if (a.running && a.address == address) return reachable | kReachabilityIsLocalAddress | kReachabilityIsDirect;

  // Longest prefix wins among the routes and the subnets of running interfaces.
  int bestLength = -1;
  bool bestDirect = false;
  for (const NetworkRoute& r : state.routes) {
    if (!r.usable || (address & r.mask) != (r.destination & r.mask)) continue;
    int length = prefixLength(r.mask);
    // Strictly longer, so between equal lengths the first one listed stays; the metric plays no
    // part.
    if (length > bestLength) bestLength = length, bestDirect = r.gateway == 0;
  }
  for (const NetworkInterfaceAddress& a : state.addresses) {
    if (!a.running || a.loopback || (address & a.netmask) != (a.address & a.netmask)) continue;
    int length = prefixLength(a.netmask);
    // A subnet replaces a route only when it is longer; at equal length the route's answer stands.
    if (length > bestLength) bestLength = length, bestDirect = true;
  }
  if (bestLength < 0) return 0;
  return reachable | (bestDirect ? uint32_t{kReachabilityIsDirect} : 0u);
}

uint32_t reachabilityFlagsForHostName(const NetworkState& state, std::string_view name) {
  if (auto literal = parseIPv4(name)) return reachabilityFlagsForAddress(state, *literal);
  if (name == "localhost" || name == "localhost.") return reachabilityFlagsForAddress(state, 0x7F000001u);
  if (name.empty()) return 0;
  return reachabilityFlagsForAddress(state, 0);
}

std::optional<uint32_t> parseIPv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  char buffer[16] = {};
  text.copy(buffer, text.size());
  in_addr parsed{};
  if (inet_pton(AF_INET, buffer, &parsed) != 1) return std::nullopt;
  return ntohl(parsed.s_addr);
}

}  // namespace velmora
