// Plain Xlib, compiled on its own: its headers define Bool, None, Status... as macros.
#include "WindowManagerProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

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

namespace {

// Requests about windows another program may destroy at any moment answer an error then,
// which is let pass rather than ending the process (Xlib's default): such a window is
// simply not the one looked for. Its end waits for the server's answers so far.
int letErrorPass(Display*, XErrorEvent*) { return 0; }
struct LettingErrorsPass {
  Display* x;
  int (*previous)(Display*, XErrorEvent*);
  explicit LettingErrorsPass(Display* display) : x(display), previous(XSetErrorHandler(letErrorPass)) {}
  ~LettingErrorsPass() {
    XSync(x, False);
    XSetErrorHandler(previous);
  }
};

std::vector<long> longs(Display* x, Window w, const char* name, Atom type, long most) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, most, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && actual == type && format == 32)
    items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return items;
}

bool titled(Display* x, Window w, const std::string& titleStart) {
  char* name = nullptr;
  bool match = XFetchName(x, w, &name) && name && std::string(name).rfind(titleStart, 0) == 0;
  if (name) XFree(name);
  return match;
}

}  // namespace

std::optional<std::uint32_t> WindowLook::pixel(int px, int py) const {
  const int col = px - pictureX, row = py - pictureY;
  if (col < 0 || row < 0 || col >= pictureWidth || row >= pictureHeight) return std::nullopt;
  return picture[std::size_t(row) * std::size_t(pictureWidth) + std::size_t(col)];
}

struct WindowWatch::State {
  Display* x = nullptr;
  std::vector<Window> created;  // every window created since the watch began
  Window shown = 0;             // the window looked at
  std::pair<int, int> size{0, 0};
  std::vector<std::pair<int, int>> sizes;

  void take(const XEvent& e) {
    if (e.type == CreateNotify) {
      // Its map and exposure come to the watch too (it may be the program's window).
      XSelectInput(x, e.xcreatewindow.window, StructureNotifyMask | ExposureMask);
      created.push_back(e.xcreatewindow.window);
    } else if (e.type == ConfigureNotify && shown && e.xconfigure.window == shown && e.xconfigure.event == shown) {
      const std::pair<int, int> now{e.xconfigure.width, e.xconfigure.height};
      if (now != size) sizes.push_back(size = now);
    }
  }
  void takeAll() {
    // A window created a moment ago may be gone before it is watched.
    LettingErrorsPass errors(x);
    while (XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      take(e);
    }
  }
  Window shownTitled(const std::string& titleStart) {
    LettingErrorsPass errors(x);
    for (Window w : created) {
      XWindowAttributes a{};
      if (titled(x, w, titleStart) && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) return w;
    }
    return 0;
  }
  void look(Window w, WindowLook& out) {
    LettingErrorsPass errors(x);
    XWindowAttributes a{};
    XGetWindowAttributes(x, w, &a);
    Window child = 0;
    XTranslateCoordinates(x, w, a.root, 0, 0, &out.x, &out.y, &child);
    out.width = a.width;
    out.height = a.height;
    size = {a.width, a.height};
    // The picture first: what the window shows this moment.
    const int screenW = WidthOfScreen(a.screen), screenH = HeightOfScreen(a.screen);
    out.pictureX = std::max(0, -out.x);
    out.pictureY = std::max(0, -out.y);
    out.pictureWidth = std::min(a.width, screenW - out.x) - out.pictureX;
    out.pictureHeight = std::min(a.height, screenH - out.y) - out.pictureY;
    // And what its parent (the window manager's frame) lets show: a frame resized after
    // the window in it hides the window's new part for a moment.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, w, &root, &parent, &children, &count)) {
      if (children) XFree(children);
      XWindowAttributes p{};
      if (parent && parent != a.root && XGetWindowAttributes(x, parent, &p)) {
        const int left = std::max(out.pictureX, -a.x), top = std::max(out.pictureY, -a.y);
        out.pictureWidth = std::min(out.pictureX + out.pictureWidth, p.width - a.x) - left;
        out.pictureHeight = std::min(out.pictureY + out.pictureHeight, p.height - a.y) - top;
        out.pictureX = left;
        out.pictureY = top;
      }
    }
    if (out.pictureWidth > 0 && out.pictureHeight > 0)
      if (XImage* image = XGetImage(x, w, out.pictureX, out.pictureY, unsigned(out.pictureWidth),
                                    unsigned(out.pictureHeight), AllPlanes, ZPixmap)) {
        out.picture.reserve(std::size_t(out.pictureWidth) * std::size_t(out.pictureHeight));
        for (int row = 0; row < out.pictureHeight; ++row)
          for (int col = 0; col < out.pictureWidth; ++col)
            out.picture.push_back(std::uint32_t(XGetPixel(image, col, row) & 0xFFFFFF));
        XDestroyImage(image);
      }
    if (out.picture.empty()) out.pictureWidth = out.pictureHeight = 0;
    const std::vector<long> frame = longs(x, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (frame.size() == 4) {
      out.frameLeft = int(frame[0]);
      out.frameRight = int(frame[1]);
      out.frameTop = int(frame[2]);
      out.frameBottom = int(frame[3]);
    }
    const std::vector<long> area = longs(x, a.root, "_NET_WORKAREA", XA_CARDINAL, 4);
    if (area.size() == 4) {
      out.areaX = int(area[0]);
      out.areaY = int(area[1]);
      out.areaWidth = int(area[2]);
      out.areaHeight = int(area[3]);
    } else {
      out.areaWidth = screenW;
      out.areaHeight = screenH;
    }
  }
};

WindowWatch::WindowWatch(const std::string& display) : state_(std::make_unique<State>()) {
  state_->x = XOpenDisplay(display.c_str());
  if (!state_->x) {
    problem_ = "cannot connect to " + display;
    return;
  }
  // Every window created on the root from now on is announced, the program's among them.
  XSelectInput(state_->x, DefaultRootWindow(state_->x), SubstructureNotifyMask);
  XSync(state_->x, False);
}

WindowWatch::~WindowWatch() {
  lookingAtEachSize();
  if (!state_->x) return;
  { LettingErrorsPass errors(state_->x); }  // what is still to come about windows now gone
  XCloseDisplay(state_->x);
}

bool WindowWatch::firstLook(const std::string& titleStart, double seconds, WindowLook& look, std::string& problem) {
  if (!state_->x) {
    problem = problem_;
    return false;
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    state_->takeAll();
    // Looked at whenever the server announced something (a map, an exposure, a frame's
    // map): the window is looked at in the moment it is found shown.
    if (Window w = state_->shownTitled(titleStart)) {
      state_->shown = w;
      state_->look(w, look);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{ConnectionNumber(state_->x), POLLIN, 0};
    poll(&p, 1, int(left));
  }
  problem = "no window titled \"" + titleStart + "...\" was shown";
  return false;
}

struct WindowWatch::SizeLooks {
  State watcher;  // its own connection, used by its thread alone
  std::thread thread;
  int stopPipe[2] = {-1, -1};
  std::vector<WindowLook> looks;
};

bool WindowWatch::startLookingAtEachSize(const std::string& titleStart, std::string& problem) {
  if (!state_->x) {
    problem = problem_;
    return false;
  }
  state_->takeAll();
  if (!state_->shown) state_->shown = state_->shownTitled(titleStart);
  if (!state_->shown) {
    problem = "no window titled \"" + titleStart + "...\" is shown";
    return false;
  }
  auto looks = std::make_unique<SizeLooks>();
  looks->watcher.x = XOpenDisplay(DisplayString(state_->x));
  if (!looks->watcher.x || pipe(looks->stopPipe) != 0) {
    if (looks->watcher.x) XCloseDisplay(looks->watcher.x);
    problem = "cannot connect again to the display";
    return false;
  }
  const Window w = state_->shown;
  {
    LettingErrorsPass errors(looks->watcher.x);
    XSelectInput(looks->watcher.x, w, StructureNotifyMask);
    XWindowAttributes a{};
    XGetWindowAttributes(looks->watcher.x, w, &a);
    looks->watcher.size = {a.width, a.height};
  }
  SizeLooks* l = looks.get();
  looks->thread = std::thread([l, w] {
    Display* x = l->watcher.x;
    for (;;) {
      while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type != ConfigureNotify || e.xconfigure.window != w) continue;
        const std::pair<int, int> now{e.xconfigure.width, e.xconfigure.height};
        if (now == l->watcher.size) continue;
        // Later notices already queued say the window is no longer at this size: the
        // look is taken at the last one.
        bool later = false;
        XEvent next;
        while (XCheckTypedWindowEvent(x, w, ConfigureNotify, &next)) {
          e = next;
          later = true;
        }
        if (later && std::pair{e.xconfigure.width, e.xconfigure.height} == l->watcher.size) continue;
        // A window the window manager is moving may lie off the screen for a moment:
        // looked at again a moment later (an instant beside what a frame takes to draw).
        WindowLook look;
        for (int attempt = 0; attempt < 20; ++attempt) {
          look = WindowLook();
          l->watcher.look(w, look);
          if (!look.picture.empty()) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        l->looks.push_back(std::move(look));
      }
      pollfd p[2] = {{ConnectionNumber(x), POLLIN, 0}, {l->stopPipe[0], POLLIN, 0}};
      poll(p, 2, 1000);
      if (p[1].revents) return;
    }
  });
  sizeLooks_ = std::move(looks);
  return true;
}

std::vector<WindowLook> WindowWatch::lookingAtEachSize() {
  if (!sizeLooks_) return {};
  const char stop = 1;
  [[maybe_unused]] const ssize_t sent = write(sizeLooks_->stopPipe[1], &stop, 1);
  sizeLooks_->thread.join();
  XCloseDisplay(sizeLooks_->watcher.x);
  close(sizeLooks_->stopPipe[0]);
  close(sizeLooks_->stopPipe[1]);
  std::vector<WindowLook> looks = std::move(sizeLooks_->looks);
  sizeLooks_.reset();
  return looks;
}

WindowLook WindowWatch::lookNow() {
  WindowLook look;
  if (state_->x && state_->shown) state_->look(state_->shown, look);
  return look;
}

std::vector<std::pair<int, int>> WindowWatch::sizesAfterFirstLook() {
  if (!state_->x) return {};
  {
    LettingErrorsPass errors(state_->x);  // everything the server has to say so far
  }
  state_->takeAll();
  return state_->sizes;
}

}  // namespace velmora::testing
