/*
 * Finds the file descriptor of the X11 connection behind an SDL window, or -1 when there is no
 * window or another video driver runs it.
 */
#include "platform/host/internal/DisplayConnection.h"

#include <SDL_syswm.h>

#include "platform/host/internal/SdlLibrary.h"

namespace velmora::host {

int displayConnectionDescriptor(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version and refuses the query unless it is filled in first.
  SDL_VERSION(&info.version);
  if (!window || !sdl().SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

}  // namespace velmora::host
