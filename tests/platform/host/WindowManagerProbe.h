#pragma once
// Whether a window manager on an X display manages new windows yet: a window the
// program maps before then may be left unmapped for ever, and the window library then
// waits for ever for its map notice. And a window's close, asked for as a window
// manager's close button asks for it.
#include <chrono>
#include <string>

namespace velmora::testing {

// Maps small windows on `display`, one after the other, until the window manager takes
// one in (puts it into a frame), at most `seconds` in all. False, with the reason in
// `problem`, when none was.
bool windowManagerTakesWindows(const std::string& display, double seconds, std::string& problem);

// Asks the shown window whose title begins with `titleStart` to close, as a window
// manager does when its close button is clicked (the WM_DELETE_WINDOW message of the
// window's protocols), waiting up to `seconds` for such a window to be shown; `askedAt`,
// when given, is when the message went. False, with the reason in `problem`, when none
// was or it does not take that message.
bool askWindowToClose(const std::string& display, const std::string& titleStart, double seconds, std::string& problem,
                      std::chrono::steady_clock::time_point* askedAt = nullptr);

}  // namespace velmora::testing
