#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/host/internal/DisplayConnection.h"
#include "platform/host/internal/QuitSignals.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/host/internal/SdlLibrary.h"
#include "platform/host/internal/WindowFrame.h"
#include "platform/host/internal/WindowSession.h"
#include "platform/ui/ApplicationSwitches.h"
#include "platform/ui/GLView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace velmora::host {

namespace {

double now() { return Clock::current()->monotonic(); }

// Real seconds, whatever clock the program's timers run on.
double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// After another thread announced an event, the loop looks at the queue this often, for
// at least this long and until an event has come, rather than sleeping without limit
// (see watchDisplayConnection). An announcing thread held up on a loaded machine can
// queue its event well after the short window; the longest wait only bounds the looks
// for an event that never comes (a full queue drops it).
constexpr double kLookAgainEvery = 0.004;
constexpr double kLookAgainFor = 1.0;
constexpr double kLookAgainAtMost = 30.0;

std::uint64_t presentedInProcess = 0;

// How long the window manager is given to say what frame it puts around the window,
// before the window is first shown. One that runs answers at once; only one that never
// does (a busy or broken one) keeps the start waiting that long.
constexpr double kFrameAnswerWithin = 2.0;

FrameBorders frameBorders(SDL_Window* window) {
  FrameBorders b;
  if (sdl().SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
  return b;
}

}  // namespace

std::unique_ptr<WindowSession> WindowSession::open(const HostOptions& options, const std::function<void()>& launch) {
  ui::Screen& screen = ui::Screen::main();
  screen.configure(options.idiom, options.orientation, options.scale);
  // Without a display the program would find no window system, or one that shows
  // nothing: it says so rather than run unseen. SDL_VIDEODRIVER picks another driver.
  bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    logLine(
        "velmora: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
        "--headless runs without one and writes the screen to a PNG");
    return nullptr;
  }
  if (!loadSdlLibrary()) return nullptr;
  // The window's surface stays a plain bitmap: SDL must not back it with a GL context of
  // its own, which would take the thread from the GL views' contexts.
  sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl().SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The screen saver may start as on a device whose idle timer runs; work that must
  // keep the screen awake switches the idle timer off (ApplicationSwitches).
  sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGINT and SIGTERM are the host's (QuitSignals): SDL's own handlers would only
  // queue a quit that no sleeping loop sees until its next event.
  sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logLine("velmora: cannot open a window (%s); --headless runs without a display", sdl().SDL_GetError());
    return nullptr;
  }
  const char* driver = sdl().SDL_GetCurrentVideoDriver();
  if (!chosen && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    logLine("velmora: no display to open a window on (only SDL's %s driver); --headless runs without one", driver);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The device's screen at its own pixels, unless the display is smaller: a portrait
  // tablet is taller than a laptop's screen. Hidden until its first frame is drawn in it
  // (the first turn): it is shown once, at its final size, with its picture.
  SDL_Point first = fittedWindowSize(0, screen.pixelSize());
  SDL_Window* window = sdl().SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.x,
                                              first.y, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    logLine("host: cannot create the window (%s)", sdl().SDL_GetError());
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  sdl().SDL_SetWindowMinimumSize(window, kMinimumWindowSize, kMinimumWindowSize);
  auto applySwitches = [window] {
    auto& switches = ui::ApplicationSwitches::shared();
    if (switches.isOn(ui::ApplicationSwitch::IdleTimerDisabled)) {
      sdl().SDL_DisableScreenSaver();
    } else {
      sdl().SDL_EnableScreenSaver();
    }
    // No status bar to spin an indicator in: the title says that the network is in use.
    sdl().SDL_SetWindowTitle(window, switches.isOn(ui::ApplicationSwitch::NetworkActivityIndicator)
                                         ? "Velmora (network activity)"
                                         : "Velmora");
  };
  ui::ApplicationSwitches::shared().setObserver([applySwitches](ui::ApplicationSwitch, bool) { applySwitches(); });
  // A desktop has its keyboard: the on-screen keys show only when asked for (K).
  ui::Keyboard::shared().setHardwareKeyboard(true);
  // Where the program invites the user to turn the device, the window turns as with R
  // (after the event that asked, the window following at the end of the turn).
  ui::Application::shared().setRotationRequestHandler(
      [](ui::InterfaceOrientation to) { RunLoop::main().post([to] { ui::Application::shared().rotateTo(to); }); });
  applySwitches();
  auto session = std::unique_ptr<WindowSession>(new WindowSession(window));
  // A window manager frames the window once shown: the frame goes on the display too
  // (else a tall window's bottom, or its title bar, is off the screen), asked for before.
  session->placeWithItsFrame();
  session->watchDisplayConnection();
  // Letters are always text: on the map a typed name opens the search, and letters typed
  // quickly while it opens are not lost as bare key presses (SDL makes text of a key only
  // while asked to, as it reads the key from the display).
  sdl().SDL_StartTextInput();
  // The screen takes the window's scale before the program makes its views: they are
  // made, laid out and drawn once at the scale they are shown at, in the first turn,
  // rather than drawn at the device's scale and again at the window's.
  session->fitScreenToWindow();
  if (launch) launch();
  session->followTextEditing();
  return session;
}

SDL_Point WindowSession::fittedWindowSize(int display, graphics::Size pixels, SDL_Point frame) {
  SDL_Point size{std::max(1, int(std::lround(pixels.width))), std::max(1, int(std::lround(pixels.height)))};
  SDL_Rect usable;
  if (sdl().SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
  usable.w = std::max(1, usable.w - std::max(0, frame.x));
  usable.h = std::max(1, usable.h - std::max(0, frame.y));
  double fit = std::min({1.0, double(usable.w) / size.x, double(usable.h) / size.y});
  if (fit >= 1) return size;
  return {std::max(kMinimumWindowSize, int(std::floor(size.x * fit))),
          std::max(kMinimumWindowSize, int(std::floor(size.y * fit)))};
}

WindowSession::WindowSession(SDL_Window* window)
    : window_(window),
      shownOrientation_(ui::Screen::main().orientation()),
      deviceScale_(ui::Screen::main().scale()),
      input_(ui::Screen::main().scale(), int(ui::Screen::main().pixelSize().width),
             int(ui::Screen::main().pixelSize().height)) {}

void WindowSession::fitScreenToWindow() {
  int width = 0, height = 0;
  if (SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_)) {
    width = surface->w;
    height = surface->h;
  } else {
    sdl().SDL_GetWindowSize(window_, &width, &height);
  }
  fitScreenTo(width, height);
}

SDL_Rect WindowSession::screenRectIn(int width, int height) {
  graphics::Rect bounds = ui::Screen::main().bounds();
  // The screen keeps its shape: as large as the window allows, centred, black around.
  double fit = std::min(width / bounds.width(), height / bounds.height());
  // Whole pixels counted as the composed screen counts them (rounded up).
  int shownWidth = std::max(1, int(std::ceil(bounds.width() * fit - 1e-6)));
  int shownHeight = std::max(1, int(std::ceil(bounds.height() * fit - 1e-6)));
  return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

void WindowSession::fitScreenTo(int width, int height) {
  if (width <= 0 || height <= 0) return;
  ui::Screen& screen = ui::Screen::main();
  graphics::Rect bounds = screen.bounds();
  double fit = std::min(width / bounds.width(), height / bounds.height());
  screenRect_ = screenRectIn(width, height);
  // Drawn at the window's pixels, so that nothing is stretched; only beyond the
  // largest scale the views are drawn at is the picture enlarged.
  ui::Application::shared().setScreenScale(std::min(fit, kLargestScale));
  input_.setWindowSize(width, height);
  input_.setScreenPlacement(screenRect_.x, screenRect_.y, fit);
  exposed_ = true;
}

// The X connection's descriptor joins the main loop's: a sleep of the loop then ends at
// the next event as well as at the next task or timer.
// Events other threads queue (SDL_PushEvent) come by no descriptor: each one writes a
// byte to a pipe the loop watches too. SDL calls its event watch before it puts the
// event in its queue, so the byte can wake the loop a moment before the event is there;
// for a while after a byte the loop therefore looks at the queue again every few
// milliseconds instead of sleeping until the next timer (which may never come).
// (Ctrl-C and SIGTERM wake the loop through a pipe of their own: QuitSignals.)
void WindowSession::watchDisplayConnection() {
  int fd = displayConnectionDescriptor(window_);
  if (fd < 0 || ::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) return;
  mainThread_ = pthread_self();
  RunLoop& loop = RunLoop::main();
  displaySource_ = loop.addFdSource(fd, POLLIN, [](int, short) {});
  wakeSource_ = loop.addFdSource(wakePipe_[0], POLLIN, [this](int pipe, short) {
    char bytes[64];
    bool announced = false;
    while (::read(pipe, bytes, sizeof bytes) > 0) announced = true;
    if (announced) {
      lastAnnounced_ = realNow();
      lookAgainUntil_ = lastAnnounced_ + kLookAgainFor;
      foundSinceAnnounced_ = false;
    }
  });
  sdl().SDL_AddEventWatch(&WindowSession::eventQueued, this);
}

int WindowSession::eventQueued(void* session, SDL_Event*) {
  auto* self = static_cast<WindowSession*>(session);
  if (!pthread_equal(pthread_self(), self->mainThread_)) (void)!::write(self->wakePipe_[1], "e", 1);
  return 0;
}

WindowSession::~WindowSession() {
  if (displaySource_) {
    sdl().SDL_DelEventWatch(&WindowSession::eventQueued, this);
    RunLoop::main().removeFdSource(*displaySource_);
    RunLoop::main().removeFdSource(*wakeSource_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
  }
  ui::ApplicationSwitches::shared().setObserver(nullptr);
  ui::Application::shared().setRotationRequestHandler(nullptr);
  ui::Keyboard::shared().setHardwareKeyboard(false);
  sdl().SDL_DestroyWindow(window_);
  sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowSession::apply(const SDL_Event& event) {
  ui::Screen& screen = ui::Screen::main();
  std::vector<std::vector<ui::TouchInput>> touches;
  followTextEditing();
  HostAction action = input_.translate(event, touches);
  double at = now();
  // A click held back lets go before anything else touches the screen.
  if (!touches.empty() || action == HostAction::Wheel) sendHeldClick(at, true);
  clicks_.filter(touches, at);
  for (auto& t : touches) ui::Application::shared().sendTouches(t, at);
  switch (action) {
    case HostAction::Quit: running_ = false; break;
    case HostAction::Back: backOut(); break;
    case HostAction::Wheel: {
      const WheelTurn& w = input_.wheel();
      ui::Application::shared().scrollWheel(w.location, w.dx, w.dy, at);
      break;
    }
    case HostAction::ToggleKeyboard: ui::Keyboard::shared().toggle(); break;
    case HostAction::Rotate:
      ui::Application::shared().rotateTo(nextOrientation(screen.orientation()));
      followOrientation();
      break;
    case HostAction::TypeText: ui::Application::shared().typeText(input_.typedText()); break;
    case HostAction::Backspace: ui::Application::shared().pressKey(ui::KeyboardKey::Backspace); break;
    case HostAction::Return: ui::Application::shared().pressKey(ui::KeyboardKey::Return); break;
    case HostAction::EndEditing:
      // Esc ends the editing; at a search field shown but not edited, it backs out.
      if (!ui::Application::shared().pressKey(ui::KeyboardKey::Escape)) backOut();
      break;
    case HostAction::None: break;
  }
  if (event.type == SDL_WINDOWEVENT) {
    // The frame a window manager puts around the window is known once it framed it.
    if (!frameKnown_ && frameBorders(window_).any()) keepFrameOnDisplay();
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      // Out of full screen, or no longer maximised, with the device turned meanwhile: the
      // window takes the turned device's size, not the one of the other shape it had (a
      // size the user gave it, of the screen's shape, stays).
      if (turnedInItsOwnSize_ && !hasSizeOfItsOwn()) {
        turnedInItsOwnSize_ = false;
        int w = 0, h = 0;
        sdl().SDL_GetWindowSize(window_, &w, &h);
        if ((w > h) != ui::isLandscape(ui::Screen::main().orientation())) takeDeviceSize();
      }
      // A size asked for is taken at the turn's end, the screen drawn for it already.
      if (!sizeToTake_) fitScreenToWindow();
      rememberWindowedSize();
      backgroundLags_ = true;
    }
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
  }
}

// Esc: the on-screen keys the user asked for (K) lie over everything, so they go first;
// then the program backs out of what it has open.
void WindowSession::backOut() {
  ui::Keyboard& keys = ui::Keyboard::shared();
  if (keys.isVisible() && !keys.inputView())
    keys.toggle();
  else
    ui::Application::shared().goBack();
}

// While a text field edits or a search field that takes the letters is shown, Backspace,
// Return and Escape go to the field.
void WindowSession::followTextEditing() { input_.setEditingText(ui::Application::shared().takesTyping()); }

// Maximised or full screen: the window's size is the user's, not the device's. The window
// manager's own full screen (asked for from its menu or by a tool) is not one SDL knows
// of: SDL reports neither flag for it, and a size asked for then is refused without a
// word, SDL keeping the size it asked for while the window stays as large as the display
// (the turned screen was drawn at one side, the rest of the window left as it was). A
// window that covers its whole display counts as full screen.
bool WindowSession::hasSizeOfItsOwn() const {
  if (sdl().SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return true;
  SDL_Rect display;
  if (sdl().SDL_GetDisplayBounds(std::max(0, sdl().SDL_GetWindowDisplayIndex(window_)), &display) != 0) return false;
  int w = 0, h = 0;
  sdl().SDL_GetWindowSize(window_, &w, &h);
  return display.w > 0 && display.h > 0 && w >= display.w && h >= display.h;
}

void WindowSession::rememberWindowedSize() {
  if (hasSizeOfItsOwn()) return;
  int w = 0, h = 0;
  sdl().SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) windowedSize_ = SDL_Point{w, h};
}

// The window turns with the device, unless the user gave it a size of its own
// (maximised, full screen): then the turned screen is fitted into it, centred, and the
// window turns once it leaves that size (apply).
void WindowSession::followOrientation() {
  ui::Screen& screen = ui::Screen::main();
  if (screen.orientation() == shownOrientation_) return;
  shownOrientation_ = screen.orientation();
  if (hasSizeOfItsOwn())
    turnedInItsOwnSize_ = true;
  else
    takeDeviceSize();
  if (!sizeToTake_) fitScreenToWindow();
}

void WindowSession::takeDeviceSize() {
  int display = sdl().SDL_GetWindowDisplayIndex(window_);
  // The device's own pixels (the screen's scale now follows the window).
  graphics::Size device = ui::Screen::main().bounds().size;
  device.width *= deviceScale_;
  device.height *= deviceScale_;
  FrameBorders b = frameBorders(window_);
  SDL_Point size = fittedWindowSize(display < 0 ? 0 : display, device, {b.left + b.right, b.top + b.bottom});
  int w = 0, h = 0;
  sdl().SDL_GetWindowSize(window_, &w, &h);
  if (shownOnce_ && (w != size.x || h != size.y)) {
    // Shown: the screen is laid out and drawn at the new size in this turn, and the
    // window asked for it at the turn's end, with that frame (takeSizeWithItsFrame).
    sizeToTake_ = size;
    fitScreenTo(size.x, size.y);
    return;
  }
  sdl().SDL_SetWindowSize(window_, size.x, size.y);
  // Kept on the display with its frame: a window taller than wide may otherwise start
  // below its top, or have its title bar above it.
  keepFrameOnDisplay();
}

// The window manager gives the window the size asked for in its own time, and the X
// server then shows the window's background where the window has no picture of that size
// yet (what it held before, kept in its corner, or nothing: black): the screen just drawn
// for the size becomes that background first, so that the window shows it from the moment
// it takes the size.
void WindowSession::takeSizeWithItsFrame() {
  const SDL_Point size = *sizeToTake_;
  sizeToTake_.reset();
  if (auto image = ui::Application::shared().composeScreen()) {
    paintScreenAtSize(*image, size);
    backgroundAt_ = realNow();
  }
  sdl().SDL_SetWindowSize(window_, size.x, size.y);
  keepFrameOnDisplay();
  fitScreenToWindow();
}

bool WindowSession::paintScreenAtSize(const graphics::Image& image, SDL_Point size) {
  // The composition's pixels are only read.
  SDL_Surface* source =
      sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.row(0)), image.pixelWidth(),
                                               image.pixelHeight(), 32, image.stride(), SDL_PIXELFORMAT_ARGB8888);
  if (!source) return false;
  const bool painted = paintScreenAtSize(*source, SDL_Rect{0, 0, image.pixelWidth(), image.pixelHeight()}, size);
  sdl().SDL_FreeSurface(source);
  return painted;
}

bool WindowSession::paintScreenAtSize(SDL_Surface& source, SDL_Rect from, SDL_Point size) {
  SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_);
  if (!surface || size.x <= 0 || size.y <= 0) return false;
  std::vector<std::uint32_t> pixels(std::size_t(size.x) * std::size_t(size.y), 0);
  SDL_Surface* picture =
      sdl().SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size.x, size.y, 32, size.x * 4, surface->format->format);
  if (!picture) return false;
  sdl().SDL_SetSurfaceBlendMode(&source, SDL_BLENDMODE_NONE);
  sdl().SDL_FillRect(picture, nullptr, sdl().SDL_MapRGB(picture->format, 0, 0, 0));
  SDL_Rect to = screenRectIn(size.x, size.y);
  if (from.w == to.w && from.h == to.h)
    sdl().SDL_UpperBlit(&source, &from, picture, &to);
  else
    sdl().SDL_UpperBlitScaled(&source, &from, picture, &to);
  const bool painted = paintWithPicture(window_, *picture);
  if (painted) paintedWithPicture_ = true;
  sdl().SDL_FreeSurface(picture);
  return painted;
}

// A window manager resizes the window in its own time (the user asks it for full screen,
// or back), the server showing then what the window held, kept in its corner, and black
// (or what lay there) around it until the program's next frame: the picture of the last
// frame placed as the size likely to come shows it is painted instead. Painted again at
// most every kBackgroundEvery while frames follow, and once they stop.
void WindowSession::paintForTheNextSize() {
  backgroundLags_ = false;
  backgroundAt_ = realNow();
  // The window's own picture: the screen as last put on it.
  SDL_Surface* shown = sdl().SDL_GetWindowSurface(window_);
  if (!shown || screenRect_.w <= 0 || screenRect_.x + screenRect_.w > shown->w ||
      screenRect_.y + screenRect_.h > shown->h)
    return;
  SDL_Point size{0, 0};
  if (hasSizeOfItsOwn()) {
    if (!windowedSize_) return;
    size = *windowedSize_;
  } else {
    SDL_Rect display;
    if (sdl().SDL_GetDisplayBounds(std::max(0, sdl().SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
    size = {display.w, display.h};
  }
  if (!paintScreenAtSize(*shown, screenRect_, size) && paintedWithPicture_) {
    stopPaintingWithPicture(window_);
    paintedWithPicture_ = false;
  }
}

// A frame is put on the window only at the size the server has the window at: one drawn
// for the size before (or for the size asked for, not taken yet) would show cropped, or
// beside what the window held. The notice of the new size ends the wait; a server that
// never tells it is given kSizeAwaitedAtMost.
bool WindowSession::sizeSettled() {
  SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_);
  const std::optional<std::pair<int, int>> server = sizeOnTheServer(window_);
  if (!surface || !server || (server->first == surface->w && server->second == surface->h)) {
    sizeAwaitedSince_.reset();
    return true;
  }
  const double at = realNow();
  if (!sizeAwaitedSince_) sizeAwaitedSince_ = at;
  if (at - *sizeAwaitedSince_ < kSizeAwaitedAtMost) return false;
  logLine("host: the window is %dx%d on the server, %dx%d in the window library after %.1f s: shown as it is",
          server->first, server->second, surface->w, surface->h, kSizeAwaitedAtMost);
  sizeAwaitedSince_.reset();
  return true;
}

// Before the window is first shown: the window manager is asked what frame it will put
// around it, and the window sized and placed with that frame on the display's usable area,
// centred there, the device's screen scaled down where it does not fit. Where the frame
// cannot be known before, the window is fitted once it was framed (apply).
void WindowSession::placeWithItsFrame() {
  const double asked = realNow();
  const std::optional<FrameBorders> frame = askFrameBorders(window_, kFrameAnswerWithin);
  if (!frame) {
    if (realNow() - asked >= kFrameAnswerWithin)
      logLine(
          "host: the window manager did not say within %.0f s what frame it puts around the window: the window "
          "is fitted to the screen once it framed it",
          kFrameAnswerWithin);
    keepFrameOnDisplay();
    return;
  }
  frameKnown_ = true;
  // SDL reads the frame from the same answer: it places the window's own area, the frame
  // around it.
  sdl().SDL_PumpEvents();
  const int display = std::max(0, sdl().SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable;
  if (sdl().SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  graphics::Size device = ui::Screen::main().bounds().size;
  device.width *= deviceScale_;
  device.height *= deviceScale_;
  const SDL_Point size = fittedWindowSize(display, device, {frame->left + frame->right, frame->top + frame->bottom});
  int w = 0, h = 0;
  sdl().SDL_GetWindowSize(window_, &w, &h);
  if (w != size.x || h != size.y) sdl().SDL_SetWindowSize(window_, size.x, size.y);
  const int roomW = usable.w - frame->left - frame->right, roomH = usable.h - frame->top - frame->bottom;
  sdl().SDL_SetWindowPosition(window_, usable.x + frame->left + std::max(0, (roomW - size.x) / 2),
                              usable.y + frame->top + std::max(0, (roomH - size.y) / 2));
}

// The first frame is drawn in the window before it is shown. Drawn into a window not yet
// shown, it reaches no screen: it becomes the picture the X server paints the window with
// (its background), from the moment the window is mapped, until the program has drawn
// into the shown window (turn). Where the server cannot be given the picture, the frame is
// drawn again at once once the window is shown.
void WindowSession::showWithFirstFrame(bool drawn) {
  SDL_Surface* surface = drawn ? sdl().SDL_GetWindowSurface(window_) : nullptr;
  paintedWithPicture_ = surface && paintWithPicture(window_, *surface);
  sdl().SDL_ShowWindow(window_);
  shownOnce_ = true;
  if (!paintedWithPicture_) exposed_ = true;
}

void WindowSession::keepFrameOnDisplay() {
  if (hasSizeOfItsOwn()) return;
  int display = std::max(0, sdl().SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable;
  if (sdl().SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const FrameBorders b = frameBorders(window_);
  frameKnown_ = frameKnown_ || b.any();
  int w = 0, h = 0;
  sdl().SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;
  // Too large with its frame: smaller, keeping its shape (the screen's).
  const int roomW = std::max(1, usable.w - b.left - b.right), roomH = std::max(1, usable.h - b.top - b.bottom);
  if (w > roomW || h > roomH) {
    double fit = std::min(double(roomW) / w, double(roomH) / h);
    w = std::max(kMinimumWindowSize, int(std::floor(w * fit)));
    h = std::max(kMinimumWindowSize, int(std::floor(h * fit)));
    sdl().SDL_SetWindowSize(window_, w, h);
  }
  // SDL places the window's own area: the frame lies around it.
  int x = 0, y = 0;
  sdl().SDL_GetWindowPosition(window_, &x, &y);
  const int left = usable.x + b.left, top = usable.y + b.top;
  int nx = std::clamp(x, left, std::max(left, usable.x + usable.w - b.right - w));
  int ny = std::clamp(y, top, std::max(top, usable.y + usable.h - b.bottom - h));
  if (nx != x || ny != y) sdl().SDL_SetWindowPosition(window_, nx, ny);
}

void WindowSession::runReady() {
  // As runFor(0): what is ready now, and what that makes ready, for a frame at most. A
  // loop kept busy at every turn (a transfer taking bytes as fast as they come, framing
  // that never ends) stops after the turn in which a quit came, and at the frame's end
  // hands back to the turn, which reads the window's keys and close.
  RunLoop::main().runReady(RunLoop::kFrameSeconds, [this] { return stopping(); });
}

bool WindowSession::waitForWork(double maxWait) {
  if (!displaySource_) {
    // No descriptor to watch: SDL's wait, in slices short enough for the loop's timers.
    SDL_Event event;
    double slice = maxWait < 0 ? 1.0 / 120 : std::min(maxWait, 1.0 / 120);
    bool any = sdl().SDL_WaitEventTimeout(&event, int(std::ceil(slice * 1000))) != 0;
    if (any) {
      apply(event);
      drainEvents();
    }
    runReady();
    return any;
  }
  // Events the last look at the connection already read (drawing reads replies too)
  // wait in SDL's queue rather than on the descriptor.
  sdl().SDL_PumpEvents();
  if (sdl().SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    foundSinceAnnounced_ = true;
    return drainEvents();
  }
  double at = realNow();
  bool announcedNotYetQueued = !foundSinceAnnounced_ && at < lastAnnounced_ + kLookAgainAtMost;
  if (at < lookAgainUntil_ || announcedNotYetQueued)
    maxWait = maxWait < 0 ? kLookAgainEvery : std::min(maxWait, kLookAgainEvery);
  RunLoop::main().runOnce(maxWait);
  bool any = drainEvents();
  if (any) foundSinceAnnounced_ = true;
  runReady();
  return any;
}

bool WindowSession::turn(double idleWait) {
  {
    // Everything asked for during the turn, by the events or by the timers, is drawn
    // once at its end.
    ui::FrameTurn frames;
    hadInput_ = drainEvents();
    hadInput_ = sendHeldClick(now()) || hadInput_;
    runReady();
    followTextEditing();
    followOrientation();
    // A click held back is let go in time, however long the loop would idle.
    if (std::optional<double> due = clicks_.dueAt()) {
      double untilDue = std::max(1e-3, *due - now());
      idleWait = idleWait < 0 ? untilDue : std::min(idleWait, untilDue);
    }
    // Idle: sleep until there is something to do, unless what the main loop just ran
    // changed the screen. A task or timer may have made a view (the map's release at the
    // end of the turn that removed it brings the space view): it gets its layout and
    // first frame now, since no event may come for a long while to end the sleep.
    // Waiting for the window's new size, the loop sleeps until the server's notice of it
    // (or, a moment later, looks again).
    const bool awaiting = sizeAwaitedSince_.has_value();
    if (awaiting) idleWait = idleWait < 0 ? kSizeLookAgain : std::min(idleWait, kSizeLookAgain);
    if (!hadInput_ && idleWait != 0 && !stopping() && !ui::screenNeedsDisplay() && (!exposed_ || awaiting)) {
      if (backgroundLags_ && shownOnce_ && !awaiting) paintForTheNextSize();
      if (waitForWork(idleWait)) hadInput_ = true;
      hadInput_ = sendHeldClick(now()) || hadInput_;
      // What the click let go just now set going (a view released at the end of the
      // turn that removed it, and the one that replaces it) happens before this turn's
      // frame, so that the frame never shows the screen half-way through the change.
      runReady();
      followTextEditing();
      followOrientation();
    }
    // Views that asked for layout get it once, at the end of the turn that asked.
    ui::Application::shared().layoutIfNeeded();
  }
  // Asked to quit: the window goes as it is, without one more frame (composing the
  // screen is the longest part of a turn).
  if (stopping()) return false;
  if (sizeToTake_) takeSizeWithItsFrame();
  bool wanted = ui::takeScreenNeedsDisplay() || exposed_;
  if (wanted && shownOnce_ && !sizeSettled()) {
    exposed_ = true;  // shown whole once the window has its size
    wanted = false;
  }
  if (wanted) {
    // A frame that could not be shown leaves the window's picture behind the composition:
    // the next one is shown whole.
    const bool afterExposure = exposed_;
    const bool shown = present();
    if (shown) {
      ++framesPresented_;
      ++presentedInProcess;
    } else
      logLine("host: cannot present the screen (%s)", sdl().SDL_GetError());
    exposed_ = false;
    showWholeNext_ = !shown;
    if (!shownOnce_) {
      showWithFirstFrame(shown);
      rememberWindowedSize();
    } else if (shown) {
      // The picture of the size the window had is no longer needed as its background
      // once the program painted it whole: the next size's takes its place.
      backgroundLags_ = true;
      if (paintedWithPicture_ && afterExposure) paintForTheNextSize();
    }
  }
  // Frames kept coming, or events without a frame: the background follows the last frame
  // all the same, however busy the loop.
  if (shownOnce_ && backgroundLags_ && !exposed_ && !sizeAwaitedSince_ && realNow() - backgroundAt_ >= kBackgroundEvery)
    paintForTheNextSize();
  return running_;
}

bool WindowSession::sendHeldClick(double at, bool force) {
  std::vector<ui::TouchInput> release = clicks_.releaseDue(at, force);
  if (release.empty()) return false;
  ui::Application::shared().sendTouches(release, at);
  return true;
}

bool WindowSession::drainEvents() {
  bool any = false;
  SDL_Event event;
  // A poll answers nothing at the end of what the last look at the window system
  // found (SDL marks it in the queue); the next poll looks again. So the queue is
  // empty after two polls in a row without an event.
  for (int empty = 0; empty < 2;) {
    if (sdl().SDL_PollEvent(&event)) {
      any = true;
      empty = 0;
      apply(event);
    } else {
      ++empty;
    }
  }
  return any;
}

// Copies the composed screen onto the window's surface (no GL: the GL views were read back).
// When the composition drew only parts anew over the one this window shows, and the
// window's surface still holds that one, only those parts are copied and shown.
bool WindowSession::present() {
  ui::Application& app = ui::Application::shared();
  auto image = app.composeScreen();
  SDL_Surface* target = sdl().SDL_GetWindowSurface(window_);
  if (!image || !target) return false;
  SDL_Surface* source = sdl().SDL_CreateRGBSurfaceWithFormatFrom(
      image->data(), image->pixelWidth(), image->pixelHeight(), 32, image->stride(), SDL_PIXELFORMAT_ARGB8888);
  if (!source) return false;
  // The composition is opaque (black below every window) and already premultiplied: it
  // is copied, not blended over what the window showed before.
  sdl().SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect to = screenRect_;
  const auto& parts = app.lastComposedParts();
  const bool follows = app.compositionCount() == presentedComposition_ + 1;
  presentedComposition_ = app.compositionCount();
  if (parts && follows && !exposed_ && !showWholeNext_ && image->pixelWidth() == to.w && image->pixelHeight() == to.h) {
    std::vector<SDL_Rect> shown;
    shown.reserve(parts->size());
    for (const ui::Application::PixelRect& p : *parts) {
      SDL_Rect from{p.x, p.y, p.width, p.height};
      SDL_Rect into{to.x + p.x, to.y + p.y, p.width, p.height};
      sdl().SDL_UpperBlit(source, &from, target, &into);
      shown.push_back({to.x + p.x, to.y + p.y, p.width, p.height});
    }
    sdl().SDL_FreeSurface(source);
    return sdl().SDL_UpdateWindowSurfaceRects(window_, shown.data(), int(shown.size())) == 0;
  }
  // Black only around the screen, where the window is larger than the screen's shape.
  const Uint32 black = sdl().SDL_MapRGB(target->format, 0, 0, 0);
  const SDL_Rect around[] = {{0, 0, target->w, to.y},
                             {0, to.y + to.h, target->w, target->h - (to.y + to.h)},
                             {0, to.y, to.x, to.h},
                             {to.x + to.w, to.y, target->w - (to.x + to.w), to.h}};
  for (const SDL_Rect& bar : around)
    if (bar.w > 0 && bar.h > 0) sdl().SDL_FillRect(target, &bar, black);
  if (image->pixelWidth() == to.w && image->pixelHeight() == to.h)
    sdl().SDL_BlitSurface(source, nullptr, target, &to);
  else
    sdl().SDL_BlitScaled(source, nullptr, target, &to);
  sdl().SDL_FreeSurface(source);
  return sdl().SDL_UpdateWindowSurface(window_) == 0;
}

// What the window shows, read back from its surface.
bool WindowSession::writeScreenshot(const std::string& path) const {
  SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_);
  if (!surface) return false;
  SDL_Surface* argb = sdl().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return false;
  auto image = graphics::Image::create(argb->w, argb->h, ui::Screen::main().scale());
  bool ok = false;
  if (image) {
    sdl().SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                              std::size_t(y) * argb->pitch);
      std::uint32_t* out = image->row(y);
      for (int x = 0; x < argb->w; ++x) out[x] = in[x] | 0xFF000000u;  // the window is opaque
    }
    sdl().SDL_UnlockSurface(argb);
    ok = image->writePNG(path);
  }
  sdl().SDL_FreeSurface(argb);
  return ok;
}

std::uint64_t windowFramesPresented() { return presentedInProcess; }

int runWindow(const HostOptions& options, const std::function<void()>& launch) {
  // Ctrl-C or SIGTERM closes the window as its close button does (the signal wakes the loop).
  QuitSignals quit;
  auto session = WindowSession::open(options, launch);
  if (!session) return 1;
  session->setStopRequested([&quit] { return quit.received() != 0; });
  double start = now();
  // A turn without events sleeps until the next event, task, timer or descriptor of the
  // main loop (or the end of the run asked for); while events keep coming, turns follow
  // each other at once.
  const bool bounded = options.seconds && *options.seconds > 0;
  for (;;) {
    double wait = bounded ? std::max(1e-3, start + *options.seconds - now()) : -1;
    if (!session->turn(wait) || quit.received() != 0) break;
    if (bounded && now() - start >= *options.seconds) break;
  }
  if (options.screenshot.empty()) return 0;
  const bool written = session->writeScreenshot(options.screenshot);
  if (!written) logLine("host: cannot write %s", options.screenshot.c_str());
  return quit.statusAfterScreenshot(written, options.screenshot);
}

}  // namespace velmora::host
