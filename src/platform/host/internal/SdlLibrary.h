#pragma once
// Private to the window host: the window system library, loaded when a window is first
// opened. A headless run never needs it, and loading it with the thirty libraries
// behind it (sound servers, Wayland, X, codecs) cost every start some 10 ms of
// processor time before main. Its headers give the types; its entry points are looked
// up here, all at once, so that a library without one of them is refused whole.
#include <SDL.h>

struct SDL_SysWMinfo;

// Every entry point the host calls, by its real name (SDL_BlitSurface and
// SDL_BlitScaled are macros for the two Upper ones).
#define VELMORA_SDL_ENTRY_POINTS(X)     \
  X(SDL_AddEventWatch)                  \
  X(SDL_ConvertSurfaceFormat)           \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateWindow)                   \
  X(SDL_DelEventWatch)                  \
  X(SDL_DestroyWindow)                  \
  X(SDL_DisableScreenSaver)             \
  X(SDL_EnableScreenSaver)              \
  X(SDL_FillRect)                       \
  X(SDL_FreeSurface)                    \
  X(SDL_GetCurrentVideoDriver)          \
  X(SDL_GetDisplayBounds)               \
  X(SDL_GetDisplayUsableBounds)         \
  X(SDL_GetError)                       \
  X(SDL_GetWindowBordersSize)           \
  X(SDL_GetWindowDisplayIndex)          \
  X(SDL_GetWindowFlags)                 \
  X(SDL_GetWindowPosition)              \
  X(SDL_GetWindowSize)                  \
  X(SDL_GetWindowSurface)               \
  X(SDL_HasEvents)                      \
  X(SDL_InitSubSystem)                  \
  X(SDL_LockSurface)                    \
  X(SDL_MapRGB)                         \
  X(SDL_PollEvent)                      \
  X(SDL_PumpEvents)                     \
  X(SDL_QuitSubSystem)                  \
  X(SDL_SetHint)                        \
  X(SDL_SetSurfaceBlendMode)            \
  X(SDL_SetWindowMinimumSize)           \
  X(SDL_SetWindowPosition)              \
  X(SDL_SetWindowSize)                  \
  X(SDL_SetWindowTitle)                 \
  X(SDL_ShowWindow)                     \
  X(SDL_StartTextInput)                 \
  X(SDL_UnlockSurface)                  \
  X(SDL_UpdateWindowSurface)            \
  X(SDL_UpdateWindowSurfaceRects)       \
  X(SDL_UpperBlit)                      \
  X(SDL_UpperBlitScaled)                \
  X(SDL_WaitEventTimeout)

namespace velmora::host {

struct SdlLibrary {
#define VELMORA_SDL_POINTER(name) decltype(&::name) name = nullptr;
  VELMORA_SDL_ENTRY_POINTS(VELMORA_SDL_POINTER)
#undef VELMORA_SDL_POINTER
  // Declared by the window-manager header, which brings the X headers' macros along.
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Loads the library once, with every entry point; null when it cannot be (the reason is
// logged once). Thread-safe.
const SdlLibrary* loadSdlLibrary();

// The library, once loadSdlLibrary() has returned it: the window host calls it only
// on a session it opened.
const SdlLibrary& sdl();

}  // namespace velmora::host
