// Plain Xlib, compiled on its own: its headers define Bool, None, Status... as macros.
#include "WindowManagerProbe.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace velmora::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the window manager put the window into a frame of its own, or `until`
// passes. (A window mapped before any manager took the display is shown as it is.)
bool takenIn(Display* x, Window w, Clock::time_point until) {
  for (;;) {
    while (XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == ReparentNotify && e.xreparent.window == w) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    poll(&p, 1, int(left));
  }
}

}  // namespace

bool windowManagerTakesWindows(const std::string& display, double seconds, std::string& problem) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    problem = "cannot connect to " + display;
    return false;
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  bool taken = false;
  while (!taken && Clock::now() < end) {
    Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
    XSelectInput(x, w, StructureNotifyMask);
    XMapWindow(x, w);
    XFlush(x);
    // A window asked for while the manager was still taking the display may never be
    // taken in: another one is asked for after a while.
    taken = takenIn(x, w, std::min(end, Clock::now() + std::chrono::seconds(2)));
    XDestroyWindow(x, w);
    XSync(x, False);
  }
  XCloseDisplay(x);
  if (!taken) problem = "the window manager took no window in on " + display;
  return taken;
}

}  // namespace velmora::testing
