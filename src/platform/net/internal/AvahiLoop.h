#pragma once
// Avahi's client library on one of our run loops: its descriptors become the loop's
// fd sources and its timeouts the loop's tasks and timers, so that browsing and
// publishing call back on that loop and never block it.
//
//   AvahiLoopClient::create   a client that follows the daemon: it is made even when the
//                             daemon is not running, and comes back when the daemon
//                             (re)appears; stateChanged is told each state
//   client                    the AvahiClient (valid for the object's life)
//
// Loop thread only.
#include <avahi-client/client.h>
#include <avahi-common/watch.h>

#include <functional>
#include <memory>
#include <string>

namespace velmora {

class RunLoop;

namespace avahi {

// An AvahiPoll whose watches and timeouts live on a run loop.
class LoopPoll {
 public:
  explicit LoopPoll(RunLoop& loop);
  ~LoopPoll();
  LoopPoll(const LoopPoll&) = delete;
  LoopPoll& operator=(const LoopPoll&) = delete;
  const AvahiPoll* api() const { return &api_; }
  RunLoop& loop() const { return loop_; }

 private:
  AvahiPoll api_{};
  RunLoop& loop_;
};

class LoopClient {
 public:
  using StateHandler = std::function<void(AvahiClientState state)>;
  // nullptr (and a log line) only when the library cannot make a client at all.
  static std::unique_ptr<LoopClient> create(RunLoop& loop, StateHandler stateChanged);
  ~LoopClient();
  LoopClient(const LoopClient&) = delete;
  LoopClient& operator=(const LoopClient&) = delete;

  AvahiClient* client() const { return client_; }
  bool isRunning() const;
  // No daemon to talk to (none on the system bus, or no bus): the client waits for one.
  bool isWaitingForDaemon() const;
  std::string lastError() const;

 private:
  explicit LoopClient(RunLoop& loop) : poll_(loop) {}
  static void stateCallback(AvahiClient* client, AvahiClientState state, void* self);

  LoopPoll poll_;
  AvahiClient* client_ = nullptr;
  StateHandler stateChanged_;
};

// "_velmoraMac._tcp." -> "_velmoraMac._tcp", "local." -> "local".
std::string withoutTrailingDot(std::string name);
// The domain to hand the library: "local" when none is given.
std::string domainName(const std::string& domain);

}  // namespace avahi
}  // namespace velmora
