#include "platform/host/internal/SdlLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SystemLibrary.h"

namespace velmora::host {

namespace {

// The soname of SDL 2, whose interface stays the same across its releases.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

bool fill(SdlLibrary& library) {
  SystemLibrary system(kLibraryName);
#define VELMORA_SDL_FIND(name) system.find(library.name, #name);
  VELMORA_SDL_ENTRY_POINTS(VELMORA_SDL_FIND)
#undef VELMORA_SDL_FIND
  system.find(library.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo");
  if (system.usable()) return true;
  logLine("velmora: the window system library %s; --headless runs without it", system.failure().c_str());
  return false;
}

}  // namespace

const SdlLibrary* loadSdlLibrary() { return entryPointsOnce<SdlLibrary, fill>(); }

// A window session exists only once the library was loaded.
const SdlLibrary& sdl() { return filledEntryPoints<SdlLibrary, fill>(); }

}  // namespace velmora::host
