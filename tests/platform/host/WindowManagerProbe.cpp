// Plain Xlib, compiled on its own: its headers define Bool, None, Status... as macros.
#include "WindowManagerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

// The first shown window under `w` (itself included) whose title begins with titleStart: a
// program's window is a child of the root, or of the frame a window manager put it in.
Window shownWindowTitled(Display* x, Window w, const std::string& titleStart, int depth) {
  char* name = nullptr;
  if (XFetchName(x, w, &name) && name) {
    const bool match = std::string(name).rfind(titleStart, 0) == 0;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) return w;
  }
  if (depth == 0) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(x, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = shownWindowTitled(x, children[i], titleStart, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

bool askWindowToClose(const std::string& display, const std::string& titleStart, double seconds, std::string& problem,
                      std::chrono::steady_clock::time_point* askedAt) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    problem = "cannot connect to " + display;
    return false;
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Window w = 0;
  // Polled: the window is another program's, and its map comes to that program.
  while (!(w = shownWindowTitled(x, DefaultRootWindow(x), titleStart, 3)) && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bool sent = false;
  if (!w) {
    problem = "no window titled \"" + titleStart + "...\" was shown on " + display;
  } else {
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False), close = XInternAtom(x, "WM_DELETE_WINDOW", False);
    Atom* taken = nullptr;
    int count = 0;
    bool takesClose = false;
    if (XGetWMProtocols(x, w, &taken, &count)) {
      takesClose = std::find(taken, taken + count, close) != taken + count;
      XFree(taken);
    }
    if (!takesClose) {
      problem = "the window takes no WM_DELETE_WINDOW message";
    } else {
      XEvent e = {};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(close);
      e.xclient.data.l[1] = CurrentTime;
      if (askedAt) *askedAt = Clock::now();
      sent = XSendEvent(x, w, False, NoEventMask, &e) != 0;
      XSync(x, False);
      if (!sent) problem = "the close message could not be sent";
    }
  }
  XCloseDisplay(x);
  return sent;
}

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
