#pragma once
// Publishing one service on the local network (DNS service discovery over multicast
// DNS, through the system's discovery daemon), on a run loop.
//
//   ServicePublisher::start(name, type, domain, port, loop)   publishes, now or as soon
//                             as the daemon runs; nullptr (and a log line) only when no
//                             discovery client can be made
//   setHandler                Published once the name is ours on the network; Failed with
//                             the reason (the name taken by another, the daemon gone)
//   stop                      withdraws the service (also on destruction)
//
// The name is kept as given: a name taken by another service fails rather than being
// renamed, because peers look for the exact name. Loop thread only; the handler may
// stop or destroy the publisher.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora {

class RunLoop;

class ServicePublisher {
 public:
  enum class Event { Published, Failed };
  using Handler = std::function<void(Event event, const std::string& reason)>;

  static std::unique_ptr<ServicePublisher> start(const std::string& name, const std::string& type,
                                                 const std::string& domain, std::uint16_t port, RunLoop& loop);
  ~ServicePublisher();
  ServicePublisher(const ServicePublisher&) = delete;
  ServicePublisher& operator=(const ServicePublisher&) = delete;

  void setHandler(Handler handler) { handler_ = std::move(handler); }
  const std::string& name() const { return name_; }
  bool isPublished() const { return published_; }
  void stop();

  struct Impl;

 private:
  ServicePublisher() = default;
  Handler handler_;
  std::string name_;
  bool published_ = false;
  std::unique_ptr<Impl> impl_;
};

// The name this device shows on the network: the host name without its domain.
std::string deviceName();

}  // namespace velmora
