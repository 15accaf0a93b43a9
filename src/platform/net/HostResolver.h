#pragma once
// Host names turned into numeric addresses without blocking a run loop: the system
// resolver (getaddrinfo: the hosts file, DNS, multicast DNS where the system has it)
// runs on a thread of its own and the answer comes back as a task on the loop. When no
// thread can be started (the process at its limit of threads), a numeric address or a
// name the hosts file lists is looked up in place, and any other name fails, saying so;
// one log line tells which.
//
//   HostResolution::start(name, loop, done)   done(address, error) on the loop, once;
//                                             an IPv4 address preferred to an IPv6 one
//   kHostLookUpThread                         the purpose its threads start under
//   ~HostResolution                           the answer is dropped if not yet delivered
//   isNumericAddress(text)                    a dotted IPv4 or an IPv6 literal
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class RunLoop;

inline constexpr char kHostLookUpThread[] = "host look-up";

bool isNumericAddress(const std::string& text);

class HostResolution {
 public:
  // `address` is the numeric address found, or nullopt with `error` saying why.
  using Completion = std::function<void(const std::optional<std::string>& address, const std::string& error)>;

  static std::unique_ptr<HostResolution> start(const std::string& name, RunLoop& loop, Completion done);
  ~HostResolution();
  HostResolution(const HostResolution&) = delete;
  HostResolution& operator=(const HostResolution&) = delete;

  struct State;

 private:
  explicit HostResolution(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace velmora
