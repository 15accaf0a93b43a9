#pragma once
// Searching the local network for the services of one type (DNS service discovery over
// multicast DNS, through the system's discovery daemon), on a run loop.
//
//   ServiceBrowser::start(type, domain, loop)   starts searching; nullptr (and a log
//                                   line) only when no discovery client can be made
//   setHandler                      found / removed by service name, and failures
//   resolve(name, handler)          the host, addresses and port of a found service:
//                                   handler runs once per address the service reports
//                                   (a computer on two networks reports two)
//   stop                            ends the search (also on destruction)
//
// A service seen on several interfaces is found once, and removed when the last of them
// goes. The search follows the daemon: when it stops, every found service is removed and
// Failed is told; when it comes back the search starts again by itself. A search started
// while there is no daemon tells Failed with kNoDaemonReason at the loop's next turn. Loop thread
// only; handlers may stop or destroy the browser.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class RunLoop;

struct ResolvedService {
  std::string name;
  std::string hostName;  // "computer.local"
  std::string address;   // numeric IPv4 or IPv6
  std::uint16_t port = 0;
};

// Why nothing can be found when the system has no discovery daemon running.
inline constexpr const char* kNoDaemonReason = "the network discovery service (avahi-daemon) is not running";

class ServiceBrowser {
 public:
  enum class Event { Found, Removed, Failed };
  // name: the service's name (Found, Removed) or the reason (Failed); moreComing: more
  // events of the same burst follow at once.
  using Handler = std::function<void(Event event, const std::string& name, bool moreComing)>;
  using ResolveHandler = std::function<void(const ResolvedService& service)>;

  // type such as "_velmoraMac._tcp." and domain "local." (trailing dots optional).
  static std::unique_ptr<ServiceBrowser> start(const std::string& type, const std::string& domain, RunLoop& loop);
  ~ServiceBrowser();
  ServiceBrowser(const ServiceBrowser&) = delete;
  ServiceBrowser& operator=(const ServiceBrowser&) = delete;

  void setHandler(Handler handler) { handler_ = std::move(handler); }
  // The names found now, in order of finding.
  std::vector<std::string> foundNames() const;
  // Resolves every instance of `name` known now; false when none is.
  bool resolve(const std::string& name, ResolveHandler handler);
  void stop();

  struct Impl;

 private:
  ServiceBrowser() = default;
  Handler handler_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
