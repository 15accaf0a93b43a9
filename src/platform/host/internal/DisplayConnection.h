#pragma once
// Private to the window host: the descriptor of the window system's connection behind
// an SDL window, for a poll(2) that waits for its events together with other work.
// Kept apart because the X headers define words (None, Bool, Status) as macros.
#include <SDL.h>

namespace velmora::host {

// The X connection's descriptor; -1 on a driver without one the host can watch.
int displayConnectionDescriptor(SDL_Window* window);

}  // namespace velmora::host
