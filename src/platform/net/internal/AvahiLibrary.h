#pragma once
// Private to service discovery: the discovery daemon's client library, loaded when a
// search or a publication first starts. Most runs never need it, and it brought eight
// libraries (the bus's, systemd's, a cipher library) into every start.
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

// Every entry point service discovery calls (the last two from the common library the
// client library depends on).
#define VELMORA_AVAHI_ENTRY_POINTS(X) \
  X(avahi_client_new)                 \
  X(avahi_client_free)                \
  X(avahi_client_get_state)           \
  X(avahi_client_errno)               \
  X(avahi_service_browser_new)        \
  X(avahi_service_browser_free)       \
  X(avahi_service_resolver_new)       \
  X(avahi_service_resolver_free)      \
  X(avahi_entry_group_new)            \
  X(avahi_entry_group_free)           \
  X(avahi_entry_group_reset)          \
  X(avahi_entry_group_commit)         \
  X(avahi_entry_group_add_service)    \
  X(avahi_strerror)                   \
  X(avahi_address_snprint)

namespace velmora {

struct AvahiLibrary {
#define VELMORA_AVAHI_POINTER(name) decltype(&::name) name = nullptr;
  VELMORA_AVAHI_ENTRY_POINTS(VELMORA_AVAHI_POINTER)
#undef VELMORA_AVAHI_POINTER
};

// Loads the library once, with every entry point; null when it cannot be (the reason is
// logged once). Thread-safe.
const AvahiLibrary* loadAvahiLibrary();

// The library, once loadAvahiLibrary() has returned it: called only by a client made
// after that.
const AvahiLibrary& discovery();

}  // namespace velmora
