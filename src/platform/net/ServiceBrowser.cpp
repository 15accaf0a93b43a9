/*
 * Follows an Avahi service browser and boils its per-interface reports down to one Found and one
 * Removed per service name. Client state drives it: a running daemon starts the browser, whose
 * callback fills instances, and a client failure empties them and tells the handler. resolve()
 * opens one resolver per matching instance, and resolveCallback passes on the address and port.
 * Impl is handed to Avahi and to posted tasks as a raw pointer, so code that goes on after a
 * handler call has to check alive first.
 */
#include "platform/net/ServiceBrowser.h"

#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

#include <algorithm>
#include <list>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/internal/AvahiLibrary.h"
#include "platform/net/internal/AvahiLoop.h"

namespace velmora {

namespace {

// One sighting of a service, told apart by name, interface and protocol: a service on two
// interfaces over IPv4 and IPv6 gives four.
struct Instance {
  std::string name;
  AvahiIfIndex interfaceIndex;
  AvahiProtocol protocol;
  std::string type, domain;
};

// Its address is the user data of its resolver, so it has to stay put; std::list keeps elements in
// place while others come and go.
struct Resolution {
  ServiceBrowser::Impl* owner = nullptr;
  AvahiServiceResolver* resolver = nullptr;
  ServiceBrowser::ResolveHandler handler;
};

}  // namespace

struct ServiceBrowser::Impl {
  ServiceBrowser* outer = nullptr;
  std::string type, domain;
  RunLoop* loop = nullptr;
  std::unique_ptr<avahi::LoopClient> client;
  AvahiServiceBrowser* browser = nullptr;
  std::vector<Instance> instances;
  std::list<Resolution> resolutions;
  // Set to false by the destructor. tell() keeps a shared copy to read after the handler; posted
  // tasks hold a weak one, which expires with Impl.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  ~Impl() {
    *alive = false;
    // Lookups go before the client, because freeing an Avahi client also frees its browsers and
    // resolvers and would leave these pointers dangling.
    dropLookups();
    client.reset();
  }

  // Pending resolve handlers are discarded without a call. The null browser lets the next running
  // state start a new search.
  void dropLookups() {
    for (Resolution& r : resolutions)
      if (r.resolver) discovery().avahi_service_resolver_free(r.resolver);
    resolutions.clear();
    if (browser) discovery().avahi_service_browser_free(browser);
    browser = nullptr;
  }

  // Tells the handler; false when the browser went away meanwhile.
  bool tell(Event event, const std::string& name) {
    std::shared_ptr<bool> stillAlive = alive;
    // Copied, since the handler may replace handler_ or destroy the browser while it runs.
    Handler handler = outer->handler_;
    if (handler) handler(event, name, false);
    return *stillAlive;
  }

  bool knows(const std::string& name) const {
    return std::any_of(instances.begin(), instances.end(), [&](const Instance& i) { return i.name == name; });
  }

  void clientStateChanged(AvahiClientState state) {
    if (state == AVAHI_CLIENT_S_RUNNING) {
      if (!browser) startBrowsing();
    } else if (state == AVAHI_CLIENT_FAILURE) {
      // The daemon went away: what it reported is no longer known to be there.
      std::string reason = client ? client->lastError() : "discovery daemon lost";
      logLine("ServiceBrowser: the search for %s stopped: %s", type.c_str(), reason.c_str());
      dropLookups();
      // Emptied before the first call, so a handler that asks foundNames() no longer sees the lost
      // services.
      std::vector<Instance> gone = std::move(instances);
      instances.clear();
      std::vector<std::string> names;
      for (const Instance& i : gone)
        if (std::find(names.begin(), names.end(), i.name) == names.end()) names.push_back(i.name);
      // Stops as soon as a handler has destroyed this object.
      for (const std::string& name : names)
        if (!tell(Event::Removed, name)) return;
      tell(Event::Failed, reason);
    }
  }

  void startBrowsing() {
    if (!client || !client->client()) return;
    browser =
        discovery().avahi_service_browser_new(client->client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.c_str(),
                                              domain.c_str(), static_cast<AvahiLookupFlags>(0), browseCallback, this);
    if (!browser) {
      std::string reason = client->lastError();
      logLine("ServiceBrowser: cannot search for %s: %s", type.c_str(), reason.c_str());
      // Refused inside start(): told on the next turn, once the caller set its handler.
      std::weak_ptr<bool> live = alive;
      loop->post([this, live, reason] {
        if (live.lock()) tell(Event::Failed, reason);
      });
    }
  }

  static void browseCallback(AvahiServiceBrowser*, AvahiIfIndex interfaceIndex, AvahiProtocol protocol,
                             AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                             AvahiLookupResultFlags, void* data) {
    auto* self = static_cast<Impl*>(data);
    switch (event) {
      case AVAHI_BROWSER_NEW: {
        // Asked before the push, or the name would be known already. Traced for two interfaces:
        // the first NEW tells Found, the second nothing; the first REMOVE leaves one instance and
        // tells nothing, the second tells Removed.
        bool first = !self->knows(name);
        self->instances.push_back({name, interfaceIndex, protocol, type, domain});
        if (first) self->tell(Event::Found, name);
        break;
      }
      case AVAHI_BROWSER_REMOVE: {
        auto& v = self->instances;
        auto it = std::find_if(v.begin(), v.end(), [&](const Instance& i) {
          return i.name == name && i.interfaceIndex == interfaceIndex && i.protocol == protocol;
        });
        if (it == v.end()) break;
        v.erase(it);
        if (!self->knows(name)) self->tell(Event::Removed, name);
        break;
      }
      case AVAHI_BROWSER_FAILURE: {
        std::string reason = self->client->lastError();
        logLine("ServiceBrowser: the search for %s failed: %s", self->type.c_str(), reason.c_str());
        self->tell(Event::Failed, reason);
        break;
      }
      case AVAHI_BROWSER_ALL_FOR_NOW:
      case AVAHI_BROWSER_CACHE_EXHAUSTED: break;
    }
  }

  static void resolveCallback(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                              const char* name, const char*, const char*, const char* hostName,
                              const AvahiAddress* address, uint16_t port, AvahiStringList*, AvahiLookupResultFlags,
                              void* data) {
    auto* resolution = static_cast<Resolution*>(data);
    Impl* self = resolution->owner;
    // Moved out because the Resolution that holds it is erased below.
    ResolveHandler handler = std::move(resolution->handler);
    // One answer per resolver: it is freed before the handler runs, which may stop everything.
    discovery().avahi_service_resolver_free(resolver);
    self->resolutions.remove_if([resolution](const Resolution& r) { return &r == resolution; });
    // A failed resolution is only logged; the handler is not called.
    if (event != AVAHI_RESOLVER_FOUND || !address) {
      logLine("ServiceBrowser: \"%s\" could not be resolved: %s", name ? name : "",
              self->client ? self->client->lastError().c_str() : "");
      return;
    }
    char text[AVAHI_ADDRESS_STR_MAX] = "";
    discovery().avahi_address_snprint(text, sizeof text, address);
    if (handler) handler({name ? name : "", hostName ? hostName : "", text, port});
  }
};

std::unique_ptr<ServiceBrowser> ServiceBrowser::start(const std::string& type, const std::string& domain,
                                                      RunLoop& loop) {
  std::unique_ptr<ServiceBrowser> browser(new ServiceBrowser());
  browser->impl_ = std::make_unique<Impl>();
  Impl* impl = browser->impl_.get();
  impl->outer = browser.get();
  impl->type = avahi::withoutTrailingDot(type);
  impl->domain = avahi::domainName(domain);
  impl->loop = &loop;
  impl->client = avahi::LoopClient::create(loop, [impl](AvahiClientState state) { impl->clientStateChanged(state); });
  if (!impl->client) return nullptr;
  // A running state that arrives inside create() finds client still null and starts nothing, so
  // the search is started here. The browser test prevents a second one.
  if (impl->client->isRunning() && !impl->browser) impl->startBrowsing();
  if (impl->client->isWaitingForDaemon()) {
    // Nothing can be found until the daemon comes (the search then starts by itself):
    // told on the next turn, once the caller set its handler.
    logLine("ServiceBrowser: cannot search for %s yet: %s", impl->type.c_str(), kNoDaemonReason);
    std::weak_ptr<bool> live = impl->alive;
    loop.post([impl, live] {
      if (live.lock()) impl->tell(Event::Failed, kNoDaemonReason);
    });
  }
  return browser;
}

ServiceBrowser::~ServiceBrowser() = default;

void ServiceBrowser::stop() { impl_.reset(); }

std::vector<std::string> ServiceBrowser::foundNames() const {
  std::vector<std::string> names;
  if (!impl_) return names;
  // Instances are in order of arrival, so the first sighting of a name fixes its place.
  for (const auto& i : impl_->instances)
    if (std::find(names.begin(), names.end(), i.name) == names.end()) names.push_back(i.name);
  return names;
}

bool ServiceBrowser::resolve(const std::string& name, ResolveHandler handler) {
  if (!impl_ || !impl_->client) return false;
  bool started = false;
  for (const auto& i : impl_->instances) {
    if (i.name != name) continue;
    // Filled before the resolver is made, since its address goes along as user data.
    Resolution& r = impl_->resolutions.emplace_back();
    r.owner = impl_.get();
    r.handler = handler;
    // The second i.protocol asks for an address of the same family the service was seen on, so an
    // IPv6 sighting asks for an IPv6 address.
    r.resolver = discovery().avahi_service_resolver_new(impl_->client->client(), i.interfaceIndex, i.protocol,
                                                        i.name.c_str(), i.type.c_str(), i.domain.c_str(), i.protocol,
                                                        static_cast<AvahiLookupFlags>(0), Impl::resolveCallback, &r);
    if (!r.resolver) {
      logLine("ServiceBrowser: cannot resolve \"%s\": %s", name.c_str(), impl_->client->lastError().c_str());
      impl_->resolutions.pop_back();
      continue;
    }
    started = true;
  }
  // True once one resolver started, even if others were refused.
  return started;
}

}  // namespace velmora
