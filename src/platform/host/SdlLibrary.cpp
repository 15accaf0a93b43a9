#include "platform/host/internal/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <type_traits>

#include "platform/foundation/Log.h"

namespace velmora::host {

namespace {

// The soname of SDL 2, whose interface stays the same across its releases.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

const SdlLibrary* load() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    logLine("velmora: cannot load the window system library (%s); --headless runs without it",
            why ? why : kLibraryName);
    return nullptr;
  }
  static SdlLibrary library;
  std::string missing;
  auto find = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(handle, name));
    if (!pointer) missing += std::string(missing.empty() ? "" : ", ") + name;
  };
#define VELMORA_SDL_FIND(name) find(library.name, #name);
  VELMORA_SDL_ENTRY_POINTS(VELMORA_SDL_FIND)
#undef VELMORA_SDL_FIND
  find(library.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo");
  if (!missing.empty()) {
    logLine("velmora: the window system library %s lacks %s; --headless runs without it", kLibraryName,
            missing.c_str());
    dlclose(handle);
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
