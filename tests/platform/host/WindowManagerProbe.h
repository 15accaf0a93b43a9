#pragma once
// Whether a window manager on an X display manages new windows yet: a window the
// program maps before then may be left unmapped for ever, and the window library then
// waits for ever for its map notice.
#include <string>

namespace velmora::testing {

// Maps small windows on `display`, one after the other, until the window manager takes
// one in (puts it into a frame), at most `seconds` in all. False, with the reason in
// `problem`, when none was.
bool windowManagerTakesWindows(const std::string& display, double seconds, std::string& problem);

}  // namespace velmora::testing
