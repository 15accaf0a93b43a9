/*
 * Registers one service with the Avahi daemon through an entry group and reports how that went.
 * start() makes the client; once it runs, publish() creates the group, adds the service and
 * commits it, and groupCallback turns the group's state into Published or Failed. Failures after
 * the client is made go through fail(), which frees the group before telling the handler. Events
 * raised while start() is still running are posted to the loop.
 */
#include "platform/net/ServicePublisher.h"

#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <unistd.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/internal/AvahiLibrary.h"
#include "platform/net/internal/AvahiLoop.h"

namespace velmora {

struct ServicePublisher::Impl {
  ServicePublisher* outer = nullptr;
  std::string type, domain;
  std::uint16_t port = 0;
  RunLoop* loop = nullptr;
  bool starting = true;
  std::unique_ptr<avahi::LoopClient> client;
  AvahiEntryGroup* group = nullptr;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  ~Impl() {
    *alive = false;
    // The group goes first, because freeing the client also frees its groups. dropGroup() writes
    // to outer, which therefore still has to be alive.
    dropGroup();
    client.reset();
  }

  void dropGroup() {
    if (group) discovery().avahi_entry_group_free(group);
    group = nullptr;
    outer->published_ = false;
  }

  void tell(Event event, const std::string& reason) {
    if (starting) {
      // Refused inside start(): told on the next turn, once the caller set its handler.
      std::weak_ptr<bool> live = alive;
      // By then starting is false, so this second tell() reaches the handler. If Impl is destroyed
      // first, the weak pointer has expired and the event is dropped.
      loop->post([this, live, event, reason] {
        if (live.lock()) tell(event, reason);
      });
      return;
    }
    Handler handler = outer->handler_;
    if (handler) handler(event, reason);
  }

  // With the group gone, isPublished() is false when the handler runs, and the next running state
  // publishes anew.
  void fail(const std::string& reason) {
    logLine("ServicePublisher: \"%s\" (%s) is not published: %s", outer->name_.c_str(), type.c_str(), reason.c_str());
    dropGroup();
    tell(Event::Failed, reason);
  }

  void clientStateChanged(AvahiClientState state) {
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING:
        if (!group) publish();
        break;
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // The host's own name is being (re)negotiated: our records go out again after.
        if (group) discovery().avahi_entry_group_reset(group);
        break;
      case AVAHI_CLIENT_FAILURE: fail(client ? client->lastError() : "discovery daemon lost"); break;
      case AVAHI_CLIENT_CONNECTING: break;
    }
  }

  void publish() {
    if (!client || !client->client()) return;
    group = discovery().avahi_entry_group_new(client->client(), groupCallback, this);
    if (!group) {
      fail(client->lastError());
      return;
    }
    // The null host stands for the daemon's own host name; the last null ends an empty list of TXT
    // strings.
    int error = discovery().avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                          static_cast<AvahiPublishFlags>(0), outer->name_.c_str(),
                                                          type.c_str(), domain.c_str(), nullptr, port, nullptr);
    // Nothing is announced until the commit, which is skipped if adding failed. Either error is
    // negative and ends in fail().
    if (error >= 0) error = discovery().avahi_entry_group_commit(group);
    if (error < 0) fail(discovery().avahi_strerror(error));
  }

  static void groupCallback(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
    auto* self = static_cast<Impl*>(data);
    // The first call may come from inside avahi_entry_group_new.
    if (!self->group) self->group = group;
    switch (state) {
      case AVAHI_ENTRY_GROUP_ESTABLISHED:
        // Set first, so that isPublished() is already true inside the handler.
        self->outer->published_ = true;
        self->tell(Event::Published, "");
        break;
      case AVAHI_ENTRY_GROUP_COLLISION: self->fail("the name is taken by another service"); break;
      case AVAHI_ENTRY_GROUP_FAILURE: self->fail(self->client->lastError()); break;
      case AVAHI_ENTRY_GROUP_UNCOMMITED:
      case AVAHI_ENTRY_GROUP_REGISTERING: break;
    }
  }
};

std::unique_ptr<ServicePublisher> ServicePublisher::start(const std::string& name, const std::string& type,
                                                          const std::string& domain, std::uint16_t port,
                                                          RunLoop& loop) {
  std::unique_ptr<ServicePublisher> publisher(new ServicePublisher());
  publisher->name_ = name;
  publisher->impl_ = std::make_unique<Impl>();
  Impl* impl = publisher->impl_.get();
  impl->outer = publisher.get();
  impl->type = avahi::withoutTrailingDot(type);
  impl->domain = avahi::domainName(domain);
  impl->port = port;
  impl->loop = &loop;
  impl->client = avahi::LoopClient::create(loop, [impl](AvahiClientState state) { impl->clientStateChanged(state); });
  if (!impl->client) return nullptr;
  // Needed when the daemon was already running: publish() does nothing as long as client is null,
  // as it is inside create().
  if (impl->client->isRunning() && !impl->group) impl->publish();
  impl->starting = false;
  return publisher;
}

ServicePublisher::~ServicePublisher() { stop(); }

void ServicePublisher::stop() {
  impl_.reset();
  published_ = false;
}

std::string deviceName() {
  // gethostname is offered one byte less than the buffer, so the last stays zero and a cut-off
  // name is still terminated.
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  std::string name = host;
  std::size_t dot = name.find('.');
  // "studio.office.lan" gives "studio"; a name that starts with a dot is kept whole, as cutting
  // would leave nothing.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace velmora
