/*
 * Fills the table of Avahi client entry points, and hands it out as a pointer that may be missing
 * or as a reference for code that already has a client.
 */
#include "platform/net/internal/AvahiLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SystemLibrary.h"

namespace velmora {

namespace {

constexpr const char* kLibraryName = "libavahi-client.so.3";

// The list macro expands to one find per name; success is judged after the last.
bool fill(AvahiLibrary& library) {
  SystemLibrary system(kLibraryName);
#define VELMORA_AVAHI_FIND(name) system.find(library.name, #name);
  VELMORA_AVAHI_ENTRY_POINTS(VELMORA_AVAHI_FIND)
#undef VELMORA_AVAHI_FIND
  if (system.usable()) return true;
  logLine("Service discovery: the discovery client library %s", system.failure().c_str());
  return false;
}

}  // namespace

const AvahiLibrary* loadAvahiLibrary() { return entryPointsOnce<AvahiLibrary, fill>(); }

// A discovery client exists only once the library was loaded.
const AvahiLibrary& discovery() { return filledEntryPoints<AvahiLibrary, fill>(); }

}  // namespace velmora
