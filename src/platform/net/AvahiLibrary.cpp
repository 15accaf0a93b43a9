#include "platform/net/internal/AvahiLibrary.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/SystemLibrary.h"

namespace velmora {

namespace {

constexpr const char* kLibraryName = "libavahi-client.so.3";

const AvahiLibrary* load() {
  static AvahiLibrary library;
  SystemLibrary system(kLibraryName);
#define VELMORA_AVAHI_FIND(name) system.find(library.name, #name);
  VELMORA_AVAHI_ENTRY_POINTS(VELMORA_AVAHI_FIND)
#undef VELMORA_AVAHI_FIND
  if (!system.usable()) {
    logLine("Service discovery: the discovery client library %s", system.failure().c_str());
    return nullptr;
  }
  return &library;
}

}  // namespace

const AvahiLibrary* loadAvahiLibrary() {
  static const AvahiLibrary* const library = load();
  return library;
}

const AvahiLibrary& discovery() {
  const AvahiLibrary* library = loadAvahiLibrary();
  if (!library) std::abort();  // a discovery client exists only once the library was loaded
  return *library;
}

}  // namespace velmora
