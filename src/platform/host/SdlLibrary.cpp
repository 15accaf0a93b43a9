#include "platform/host/internal/SdlLibrary.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/SystemLibrary.h"

namespace velmora::host {

namespace {

// The soname of SDL 2, whose interface stays the same across its releases.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

const SdlLibrary* load() {
  static SdlLibrary library;
  SystemLibrary system(kLibraryName);
#define VELMORA_SDL_FIND(name) system.find(library.name, #name);
  VELMORA_SDL_ENTRY_POINTS(VELMORA_SDL_FIND)
#undef VELMORA_SDL_FIND
  system.find(library.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo");
  if (!system.usable()) {
    logLine("velmora: the window system library %s; --headless runs without it", system.failure().c_str());
    return nullptr;
  }
  return &library;
}

}  // namespace

const SdlLibrary* loadSdlLibrary() {
  static const SdlLibrary* const library = load();
  return library;
}

const SdlLibrary& sdl() {
  const SdlLibrary* library = loadSdlLibrary();
  if (!library) std::abort();  // a window session exists only once the library was loaded
  return *library;
}

}  // namespace velmora::host
