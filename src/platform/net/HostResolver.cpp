#include "platform/net/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace velmora {

struct HostResolution::State {
  std::atomic<bool> cancelled{false};
  Completion done;  // touched on the loop's thread only
};

bool isNumericAddress(const std::string& text) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

namespace {

// Runs on the resolver's own thread.
void resolve(const std::string& name, std::optional<std::string>* address, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (rc != 0) {
    *error = rc == EAI_SYSTEM ? std::string("system error") : std::string(gai_strerror(rc));
    return;
  }
  const addrinfo* chosen = nullptr;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      chosen = a;
      break;
    }
    if (a->ai_family == AF_INET6 && !chosen) chosen = a;
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (chosen && getnameinfo(chosen->ai_addr, chosen->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
    *address = std::string(text);
  else
    *error = "no address";
  freeaddrinfo(found);
}

}  // namespace

std::unique_ptr<HostResolution> HostResolution::start(const std::string& name, RunLoop& loop, Completion done) {
  auto state = std::make_shared<State>();
  state->done = std::move(done);
  std::shared_ptr<RunLoop> target = loop.shared();
  // The thread keeps the state; a resolution given up while the lookup runs only
  // marks it, and the answer is then dropped on the loop.
  std::thread([name, state, target] {
    std::optional<std::string> address;
    std::string error;
    resolve(name, &address, &error);
    target->post([state, address, error] {
      if (state->cancelled.load()) return;
      Completion done = std::move(state->done);
      state->done = nullptr;
      if (done) done(address, error);
    });
  }).detach();
  return std::unique_ptr<HostResolution>(new HostResolution(std::move(state)));
}

HostResolution::~HostResolution() {
  // On the loop's thread, like the delivery: what the completion holds goes here.
  state_->cancelled.store(true);
  state_->done = nullptr;
}

}  // namespace velmora
