#include "platform/host/internal/WindowFrame.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/SystemLibrary.h"
#include "platform/host/internal/SdlLibrary.h"

namespace velmora::host {

namespace {

// The X library's entry points the host calls itself (SDL's x11 driver has it loaded).
struct XLibrary {
  decltype(&::XInternAtom) XInternAtom = nullptr;
  decltype(&::XGetWindowProperty) XGetWindowProperty = nullptr;
  decltype(&::XFree) XFree = nullptr;
  decltype(&::XSendEvent) XSendEvent = nullptr;
  decltype(&::XFlush) XFlush = nullptr;
  decltype(&::XSync) XSync = nullptr;
  decltype(&::XEventsQueued) XEventsQueued = nullptr;
  decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
  decltype(&::XGetWindowAttributes) XGetWindowAttributes = nullptr;
  decltype(&::XCreatePixmap) XCreatePixmap = nullptr;
  decltype(&::XFreePixmap) XFreePixmap = nullptr;
  decltype(&::XCreateGC) XCreateGC = nullptr;
  decltype(&::XFreeGC) XFreeGC = nullptr;
  decltype(&::XInitImage) XInitImage = nullptr;
  decltype(&::XPutImage) XPutImage = nullptr;
  decltype(&::XSetWindowBackgroundPixmap) XSetWindowBackgroundPixmap = nullptr;
  decltype(&::XChangeWindowAttributes) XChangeWindowAttributes = nullptr;
};

bool fill(XLibrary& x) {
  SystemLibrary library("libX11.so.6");
  library.find(x.XInternAtom, "XInternAtom");
  library.find(x.XGetWindowProperty, "XGetWindowProperty");
  library.find(x.XFree, "XFree");
  library.find(x.XSendEvent, "XSendEvent");
  library.find(x.XFlush, "XFlush");
  library.find(x.XSync, "XSync");
  library.find(x.XEventsQueued, "XEventsQueued");
  library.find(x.XSetErrorHandler, "XSetErrorHandler");
  library.find(x.XGetWindowAttributes, "XGetWindowAttributes");
  library.find(x.XCreatePixmap, "XCreatePixmap");
  library.find(x.XFreePixmap, "XFreePixmap");
  library.find(x.XCreateGC, "XCreateGC");
  library.find(x.XFreeGC, "XFreeGC");
  library.find(x.XInitImage, "XInitImage");
  library.find(x.XPutImage, "XPutImage");
  library.find(x.XSetWindowBackgroundPixmap, "XSetWindowBackgroundPixmap");
  library.find(x.XChangeWindowAttributes, "XChangeWindowAttributes");
  if (library.usable()) return true;
  logLine("host: the X library %s: the window is shown as the window library shows it", library.failure().c_str());
  return false;
}

// The X display and window behind an SDL window, and the X library to speak to them.
struct XWindow {
  const XLibrary* x = nullptr;
  Display* display = nullptr;
  Window window = 0;
};

std::optional<XWindow> xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !sdl().SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return std::nullopt;
  const XLibrary* x = entryPointsOnce<XLibrary, fill>();
  if (!x) return std::nullopt;
  return XWindow{x, info.info.x11.display, info.info.x11.window};
#else
  return std::nullopt;
#endif
}

// One property of a window, in 32-bit items (Xlib hands them over as longs).
std::vector<long> property(const XWindow& w, Window of, Atom name, Atom type, long most) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (w.x->XGetWindowProperty(w.display, of, name, 0, most, False, type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data && actualType == type && format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) w.x->XFree(data);
  return items;
}

// Errors of the requests made while it is installed are counted, not fatal (a window
// manager's window named on the root may be gone by the time it is asked about).
int xErrors = 0;
int countError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// A running window manager that says it answers requests for a window's frame: the
// window it names on the root names itself (the root's word is not a stale one), and the
// request is among those it supports.
bool managerAnswersFrameRequests(const XWindow& w) {
  Window root = DefaultRootWindow(w.display);
  Atom check = w.x->XInternAtom(w.display, "_NET_SUPPORTING_WM_CHECK", False);
  std::vector<long> named = property(w, root, check, XA_WINDOW, 1);
  if (named.size() != 1) return false;
  xErrors = 0;
  auto previous = w.x->XSetErrorHandler(countError);
  std::vector<long> itself = property(w, Window(named[0]), check, XA_WINDOW, 1);
  w.x->XSync(w.display, False);
  w.x->XSetErrorHandler(previous);
  if (xErrors > 0 || itself != named) return false;
  Atom request = w.x->XInternAtom(w.display, "_NET_REQUEST_FRAME_EXTENTS", False);
  std::vector<long> supported = property(w, root, w.x->XInternAtom(w.display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), long(request)) != supported.end();
}

}  // namespace

std::optional<FrameBorders> askFrameBorders(SDL_Window* window, double seconds) {
  std::optional<XWindow> w = xWindowOf(window);
  if (!w || !managerAnswersFrameRequests(*w)) return std::nullopt;
  const Atom extents = w->x->XInternAtom(w->display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = w->window;
  request.xclient.message_type = w->x->XInternAtom(w->display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  w->x->XSendEvent(w->display, DefaultRootWindow(w->display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
  w->x->XFlush(w->display);
  // The answer is the property set on the window. Its notice is left in the queue for
  // SDL, which learns the frame from it too: the property is read again whenever
  // something came from the server, the connection watched in between.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int queued = -1;
  for (;;) {
    std::vector<long> e = property(*w, w->window, extents, XA_CARDINAL, 4);
    if (e.size() == 4) return FrameBorders{int(e[2]), int(e[0]), int(e[3]), int(e[1])};
    // Read with the last answer: look again without waiting on the connection.
    const int now = w->x->XEventsQueued(w->display, QueuedAlready);
    if (now != queued) {
      queued = now;
      continue;
    }
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(w->display), POLLIN, 0};
    ::poll(&p, 1, int(std::ceil(left * 1000)));
  }
}

bool paintWithPicture(SDL_Window* window, const SDL_Surface& picture) {
  std::optional<XWindow> w = xWindowOf(window);
  XWindowAttributes attributes{};
  if (!w || !w->x->XGetWindowAttributes(w->display, w->window, &attributes) || !attributes.visual) return false;
  const SDL_PixelFormat& f = *picture.format;
  // The surface is in the window's own format: the visual's pixels, 32 bits each.
  if (f.BitsPerPixel != 32 || f.Rmask != attributes.visual->red_mask || f.Gmask != attributes.visual->green_mask ||
      f.Bmask != attributes.visual->blue_mask || picture.w <= 0 || picture.h <= 0)
    return false;
  XImage image{};
  image.width = picture.w;
  image.height = picture.h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(picture.pixels);
  image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = attributes.depth;
  image.bytes_per_line = picture.pitch;
  image.bits_per_pixel = 32;
  image.red_mask = f.Rmask;
  image.green_mask = f.Gmask;
  image.blue_mask = f.Bmask;
  if (!w->x->XInitImage(&image)) return false;
  Pixmap pixmap =
      w->x->XCreatePixmap(w->display, w->window, unsigned(picture.w), unsigned(picture.h), unsigned(attributes.depth));
  GC gc = w->x->XCreateGC(w->display, pixmap, 0, nullptr);
  w->x->XPutImage(w->display, pixmap, gc, &image, 0, 0, 0, 0, unsigned(picture.w), unsigned(picture.h));
  w->x->XFreeGC(w->display, gc);
  // The window holds the pixmap while it is its background. A change of size then shows
  // it whole from the window's corner, not what the window held before kept in place.
  w->x->XSetWindowBackgroundPixmap(w->display, w->window, pixmap);
  XSetWindowAttributes gravity{};
  gravity.bit_gravity = ForgetGravity;
  w->x->XChangeWindowAttributes(w->display, w->window, CWBitGravity, &gravity);
  w->x->XFreePixmap(w->display, pixmap);
  w->x->XFlush(w->display);
  return true;
}

std::optional<std::pair<int, int>> sizeOnTheServer(SDL_Window* window) {
  std::optional<XWindow> w = xWindowOf(window);
  XWindowAttributes attributes{};
  if (!w || !w->x->XGetWindowAttributes(w->display, w->window, &attributes)) return std::nullopt;
  return std::pair{attributes.width, attributes.height};
}

void stopPaintingWithPicture(SDL_Window* window) {
  std::optional<XWindow> w = xWindowOf(window);
  if (!w) return;
  w->x->XSetWindowBackgroundPixmap(w->display, w->window, None);
  w->x->XFlush(w->display);
}

}  // namespace velmora::host
