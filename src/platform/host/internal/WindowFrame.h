#pragma once
// Private to the window host: what it asks of the X window system itself around SDL's
// window, so that the window is shown once, at its final size, with its picture.
//
//   askFrameBorders        the frame the window manager will put around a window not yet
//                          shown (its title bar included), asked before the window is sized
//   paintWithPicture       the picture the X server paints the window with from the moment
//                          it is mapped, before the program draws into it
//   stopPaintingWithPicture  back to no background once the program drew into the window
//   sizeOnTheServer        the window's size as the server has it now
//
// Kept apart because the X headers define words (None, Bool, Status) as macros. The X
// library is the one SDL's x11 driver already loaded; on another driver (Wayland, a test's
// own) each call answers that it could not, and the window is shown as SDL shows it.
#include <SDL.h>

#include <optional>
#include <utility>

namespace velmora::host {

// The widths of the window manager's frame around the window, in pixels (all 0 without
// one, or before it framed the window).
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool any() const { return top > 0 || left > 0 || bottom > 0 || right > 0; }
};

// The frame the window manager will put around `window` (not yet shown), as it answers
// the request for it, waiting at most `seconds` for the answer. Null when it cannot be
// known before the window is shown: not an X display, no window manager that answers
// such requests, or none in time (the answer of one that frames nothing is all 0).
std::optional<FrameBorders> askFrameBorders(SDL_Window* window, double seconds);

// Makes `picture` (in the window's format, of the window's size or of the size it is about
// to be given) the window's background, which the X server paints whenever the window is
// shown, uncovered or resized: shown from the moment it is mapped, without a black moment
// before the program's first frame reaches it; shown whole at the moment the window takes
// a size asked for, drawn at that size, without a moment of the picture of the size before.
// False where it cannot (another driver, a surface not in the window's own format).
bool paintWithPicture(SDL_Window* window, const SDL_Surface& picture);

// The window's size as the X server has it this moment (SDL learns a new size later, from
// the server's notice); none where it cannot be asked.
std::optional<std::pair<int, int>> sizeOnTheServer(SDL_Window* window);

// The window has no background again (as SDL makes it): a later exposure or resize shows
// what the program draws next, not the first picture again.
void stopPaintingWithPicture(SDL_Window* window);

}  // namespace velmora::host
