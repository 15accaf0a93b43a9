#include "platform/net/internal/AvahiLoop.h"

#include <avahi-common/error.h>
#include <poll.h>
#include <sys/time.h>

#include <chrono>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/internal/AvahiLibrary.h"

// Avahi names these structures but leaves them to the poll provider.
struct AvahiWatch {
  velmora::RunLoop* loop = nullptr;
  velmora::RunLoop::FdSourceId source = 0;
  AvahiWatchCallback callback = nullptr;
  void* userdata = nullptr;
  AvahiWatchEvent happened = static_cast<AvahiWatchEvent>(0);
};

struct AvahiTimeout {
  velmora::RunLoop* loop = nullptr;
  AvahiTimeoutCallback callback = nullptr;
  void* userdata = nullptr;
  // Bumped at every update and at free: a pending firing of an older setting is void.
  std::shared_ptr<unsigned> generation = std::make_shared<unsigned>(0);
  std::shared_ptr<velmora::Timer> timer;
};

namespace velmora::avahi {

namespace {

short pollEvents(AvahiWatchEvent event) {
  return static_cast<short>((event & AVAHI_WATCH_IN ? POLLIN : 0) | (event & AVAHI_WATCH_OUT ? POLLOUT : 0));
}

AvahiWatch* watchNew(const AvahiPoll* api, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata) {
  auto* watch = new AvahiWatch;
  watch->loop = &static_cast<LoopPoll*>(api->userdata)->loop();
  watch->callback = callback;
  watch->userdata = userdata;
  watch->source = watch->loop->addFdSource(fd, pollEvents(event), [watch](int fd, short revents) {
    watch->happened = static_cast<AvahiWatchEvent>(revents & (POLLIN | POLLOUT | POLLERR | POLLHUP));
    // The callback may free the watch: nothing of it is touched afterwards.
    watch->callback(watch, fd, watch->happened, watch->userdata);
  });
  return watch;
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent event) {
  watch->loop->setFdEvents(watch->source, pollEvents(event));
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) { return watch->happened; }

void watchFree(AvahiWatch* watch) {
  watch->loop->removeFdSource(watch->source);
  delete watch;
}

void timeoutArm(AvahiTimeout* timeout, const struct timeval* when) {
  unsigned generation = ++*timeout->generation;
  if (timeout->timer) timeout->timer->invalidate();
  timeout->timer.reset();
  if (!when) return;
  timeval now{};
  gettimeofday(&now, nullptr);
  double delay = static_cast<double>(when->tv_sec - now.tv_sec) + (when->tv_usec - now.tv_usec) / 1e6;
  std::weak_ptr<unsigned> current = timeout->generation;
  auto fire = [timeout, current, generation] {
    auto live = current.lock();
    if (!live || *live != generation) return;
    // A fired timeout is disabled until updated again.
    ++*live;
    timeout->callback(timeout, timeout->userdata);
  };
  // Due now (the library's dispatch requests): the loop's next turn, whatever clock
  // the loop's timers follow. Later ones are rare (call time-outs, reconnection).
  if (delay <= 0)
    timeout->loop->post(fire);
  else
    timeout->timer = Timer::schedule(
        delay, false, [fire](Timer&) { fire(); }, *timeout->loop);
}

AvahiTimeout* timeoutNew(const AvahiPoll* api, const struct timeval* when, AvahiTimeoutCallback callback,
                         void* userdata) {
  auto* timeout = new AvahiTimeout;
  timeout->loop = &static_cast<LoopPoll*>(api->userdata)->loop();
  timeout->callback = callback;
  timeout->userdata = userdata;
  timeoutArm(timeout, when);
  return timeout;
}

void timeoutUpdate(AvahiTimeout* timeout, const struct timeval* when) { timeoutArm(timeout, when); }

void timeoutFree(AvahiTimeout* timeout) {
  timeoutArm(timeout, nullptr);
  delete timeout;
}

}  // namespace

LoopPoll::LoopPoll(RunLoop& loop) : loop_(loop) {
  api_.userdata = this;
  api_.watch_new = watchNew;
  api_.watch_update = watchUpdate;
  api_.watch_get_events = watchGetEvents;
  api_.watch_free = watchFree;
  api_.timeout_new = timeoutNew;
  api_.timeout_update = timeoutUpdate;
  api_.timeout_free = timeoutFree;
}

LoopPoll::~LoopPoll() = default;

std::unique_ptr<LoopClient> LoopClient::create(RunLoop& loop, StateHandler stateChanged) {
  if (!loadAvahiLibrary()) return nullptr;
  std::unique_ptr<LoopClient> self(new LoopClient(loop));
  self->stateChanged_ = std::move(stateChanged);
  int error = 0;
  // NO_FAIL: without a daemon the client waits for one instead of failing, so a search
  // started before the daemon runs still finds what is published later.
  self->client_ =
      discovery().avahi_client_new(self->poll_.api(), AVAHI_CLIENT_NO_FAIL, stateCallback, self.get(), &error);
  if (!self->client_) {
    logLine("Service discovery: no client for the discovery daemon: %s", discovery().avahi_strerror(error));
    return nullptr;
  }
  return self;
}

LoopClient::~LoopClient() {
  stateChanged_ = nullptr;
  if (client_) discovery().avahi_client_free(client_);
}

void LoopClient::stateCallback(AvahiClient* client, AvahiClientState state, void* data) {
  auto* self = static_cast<LoopClient*>(data);
  // The first call comes from inside avahi_client_new, before client_ is set.
  if (!self->client_) self->client_ = client;
  if (self->stateChanged_) self->stateChanged_(state);
}

bool LoopClient::isRunning() const {
  return client_ && discovery().avahi_client_get_state(client_) == AVAHI_CLIENT_S_RUNNING;
}

bool LoopClient::isWaitingForDaemon() const {
  return client_ && discovery().avahi_client_get_state(client_) == AVAHI_CLIENT_CONNECTING;
}

std::string LoopClient::lastError() const {
  return client_ ? discovery().avahi_strerror(discovery().avahi_client_errno(client_)) : "";
}

std::string withoutTrailingDot(std::string name) {
  while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

std::string domainName(const std::string& domain) {
  std::string name = withoutTrailingDot(domain);
  return name.empty() ? "local" : name;
}

}  // namespace velmora::avahi
