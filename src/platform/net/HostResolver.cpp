#include "platform/net/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadStart.h"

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

// The IPv4 address the hosts file gives `name` (as its name or an alias), read through the
// system's own walk of the hosts database: a file, never the network. The walk's position
// is the process's: called on the loop's thread only.
std::optional<std::string> hostsFileAddress(const std::string& name) {
  std::optional<std::string> address;
  hostent entry{};
  hostent* got = nullptr;
  std::vector<char> buffer(16384);
  int error = 0;
  sethostent(0);
  while (!address && gethostent_r(&entry, buffer.data(), buffer.size(), &got, &error) == 0 && got) {
    bool named = strcasecmp(got->h_name, name.c_str()) == 0;
    for (char** alias = got->h_aliases; !named && alias && *alias; ++alias)
      named = strcasecmp(*alias, name.c_str()) == 0;
    char text[INET6_ADDRSTRLEN] = {};
    if (named && got->h_addr_list && got->h_addr_list[0] &&
        inet_ntop(got->h_addrtype, got->h_addr_list[0], text, sizeof text))
      address = std::string(text);
  }
  endhostent();
  return address;
}

// Without a thread of its own the look-up is done here, but only where it cannot wait on
// the network: a numeric address, or a name the hosts file lists ("localhost" among them).
// Other names fail, saying why.
void resolveInPlace(const std::string& name, const std::string& refusal, std::optional<std::string>* address,
                    std::string* error) {
  if (isNumericAddress(name))
    resolve(name, address, error);  // nothing is looked up
  else
    *address = hostsFileAddress(name);
  if (!*address)
    *error = "no thread could be started to look it up (" + refusal + "), and the hosts file does not list it";
  logLine("Host look-up: no thread for the look-up of %s (%s); %s", logText(name).c_str(), refusal.c_str(),
          *address ? ("done here: " + **address).c_str() : "not in the hosts file, not looked up further");
}

}  // namespace

std::unique_ptr<HostResolution> HostResolution::start(const std::string& name, RunLoop& loop, Completion done) {
  auto state = std::make_shared<State>();
  state->done = std::move(done);
  std::shared_ptr<RunLoop> target = loop.shared();
  // The answer goes to the loop as a task, from the look-up's thread or from here alike:
  // the completion never runs inside start().
  auto deliver = [state, target](std::optional<std::string> address, std::string error) {
    target->post([state, address = std::move(address), error = std::move(error)] {
      if (state->cancelled.load()) return;
      Completion done = std::move(state->done);
      state->done = nullptr;
      if (done) done(address, error);
    });
  };
  // The thread keeps the state; a resolution given up while the lookup runs only
  // marks it, and the answer is then dropped on the loop.
  const std::optional<std::string> refusal = startThread(kHostLookUpThread, [name, deliver] {
    std::optional<std::string> address;
    std::string error;
    resolve(name, &address, &error);
    deliver(std::move(address), std::move(error));
  });
  if (refusal) {
    std::optional<std::string> address;
    std::string error;
    resolveInPlace(name, *refusal, &address, &error);
    deliver(std::move(address), std::move(error));
  }
  return std::unique_ptr<HostResolution>(new HostResolution(std::move(state)));
}

HostResolution::~HostResolution() {
  // On the loop's thread, like the delivery: what the completion holds goes here.
  state_->cancelled.store(true);
  state_->done = nullptr;
}

}  // namespace velmora
