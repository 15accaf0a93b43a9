// The hosts: options, the headless host's screenshot, SDL input translation, and the
// window host on a virtual X server.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "DemoScene.h"
#include "WindowManagerProbe.h"
#include "platform/foundation/Clock.h"
#include "platform/host/Host.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/host/internal/WindowSession.h"
#include "platform/ui/ApplicationSwitches.h"
#include "platform/ui/GLView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualDisplay.h"

using namespace velmora;
using namespace velmora::host;
using graphics::RGBA8;
using velmora::testing::VirtualDisplay;

namespace {

void expectSky(const graphics::Image& image, int x, int y) {
  RGBA8 p = image.pixel(x, y);
  EXPECT_NEAR(p.r, demo::kSkyRed, 1) << x << "," << y;
  EXPECT_NEAR(p.g, demo::kSkyGreen, 1) << x << "," << y;
  EXPECT_NEAR(p.b, demo::kSkyBlue, 1) << x << "," << y;
}

// Counts the pixels of the GL view that are much brighter than its sky (the points).
int brightPixels(const graphics::Image& image) {
  int n = 0;
  for (int y = 0; y < image.pixelHeight(); y += 1)
    for (int x = 0; x < image.pixelWidth(); x += 1)
      if (image.pixel(x, y).r > 200 && image.pixel(x, y).b > 60) ++n;
  return n;
}

}  // namespace

TEST(HostOptions, ParsesTheHostArgumentsAndKeepsTheRest) {
  const char* argv[] = {"velmora", "--headless", "--seconds", "2.5",           "--screenshot",
                        "out.png", "--device",   "iphone",    "--orientation", "portrait",
                        "--scale", "2",          "--home",    "/tmp/h"};
  HostOptions o;
  std::string error;
  ASSERT_TRUE(parseHostOptions(14, argv, o, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.idiom, ui::UserInterfaceIdiom::Phone);
  EXPECT_EQ(o.orientation, ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.remaining, (std::vector<std::string>{"--home", "/tmp/h"}));
  struct Bad {
    std::vector<const char*> args;
    const char* message;
  } bad[] = {{{"x", "--seconds", "soon"}, "--seconds"},
             {{"x", "--seconds", "-1"}, "--seconds"},
             {{"x", "--device", "watch"}, "ipad or iphone"},
             {{"x", "--scale", "3"}, "1 or 2"},
             {{"x", "--orientation"}, "needs a value"}};
  for (auto& b : bad) {
    HostOptions ignored;
    error.clear();
    EXPECT_FALSE(parseHostOptions(int(b.args.size()), b.args.data(), ignored, error));
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

TEST(HeadlessHost, WritesTheComposedScreenOfTheExpectedSize) {
  struct Case {
    std::vector<const char*> args;
    int width, height;
  } cases[] = {{{"v", "--headless", "--seconds", "0.2"}, 1024, 768},
               {{"v", "--headless", "--device", "iphone", "--orientation", "portrait", "--scale", "2"}, 750, 1334}};
  velmora::testing::TemporaryFolder folder("host");
  for (auto& c : cases) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parseHostOptions(int(c.args.size()), c.args.data(), o, error));
    o.screenshot = folder.file("headless.png");
    ASSERT_EQ(runHeadless(o, demo::launchDemo), 0);
    auto image = graphics::Image::load(o.screenshot);
    std::filesystem::remove(o.screenshot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->pixelHeight(), c.height);
    int inset = int(demo::kSkyInset * o.scale);
    expectSky(*image, inset + 3, c.height - inset - 3);               // a corner of the GL view
    EXPECT_EQ(image->pixel(2, c.height - 2), (RGBA8{0, 0, 0, 255}));  // the root view around it
    EXPECT_GT(brightPixels(*image), 20);                              // the points
  }
  HostOptions unwritable;
  unwritable.headless = true;
  unwritable.screenshot = "/nonexistent/dir/shot.png";
  EXPECT_EQ(runHeadless(unwritable, demo::launchDemo), 1);
  demo::closeDemo();
}

// A view that asks to be drawn again each time it is drawn, as a spinning wheel does.
class HostSelfRedrawingView : public ui::View {
 public:
  using ui::View::View;
  int draws = 0;
  void drawRect(graphics::Context&, const ui::Rect&) override {
    ++draws;
    setNeedsDisplay();
  }
};

// The headless host composes the screen whenever it needs display, at most 60 times a
// second, and not while nothing changes.
TEST(HeadlessHost, ComposesWhatNeedsDisplayAtMostSixtyTimesASecond) {
  static std::shared_ptr<ui::Window> window;
  static std::shared_ptr<HostSelfRedrawingView> spinner;
  HostOptions o;
  o.headless = true;
  o.seconds = 0.5;
  auto launch = [] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    spinner = std::make_shared<HostSelfRedrawingView>(ui::Rect(10, 10, 50, 50));
    window->addSubview(spinner);
    window->makeKeyAndVisible();
  };
  const auto before = headlessFramesComposed();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runHeadless(o, launch), 0);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto frames = headlessFramesComposed() - before;
  // Composing a screen takes its time on a loaded machine, and a loaded machine also
  // stretches the run: more than one frame is all that is certain, and never more than
  // sixty a second of the time the run really took.
  EXPECT_GE(frames, 2u);
  EXPECT_LE(double(frames), 60 * elapsed + 2) << "over " << elapsed << " s";
  EXPECT_GE(spinner->draws, int(frames));

  // Nothing moving: after the first frames, nothing more is composed.
  spinner->removeFromSuperview();
  o.seconds = 0.5;
  const auto idleBefore = headlessFramesComposed();
  ASSERT_EQ(runHeadless(o, [] {}), 0);
  EXPECT_LE(headlessFramesComposed() - idleBefore, 2u);
  window.reset();
  spinner.reset();
}

TEST(WindowHostInput, MouseButtonsBecomeTouchesTheWheelAndKeysActions) {
  SdlEventTranslator input(2, 2048, 1536);
  std::vector<std::vector<ui::TouchInput>> events;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 200;
  e.button.y = 100;
  EXPECT_EQ(input.translate(e, events), HostAction::None);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 260;
  e.motion.y = 100;
  input.translate(e, events);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.x = 260;
  input.translate(e, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0][0].phase, ui::TouchPhase::Began);
  EXPECT_EQ(events[0][0].location, (ui::Point{100, 50}));  // window pixels to points
  EXPECT_EQ(events[1][0].phase, ui::TouchPhase::Moved);
  EXPECT_EQ(events[2][0].phase, ui::TouchPhase::Ended);
  // Right drag upward: two fingers about the press point, spreading.
  events.clear();
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 400;
  e.button.y = 400;
  input.translate(e, events);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 400;
  e.motion.y = 100;  // 150 points up
  input.translate(e, events);
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0].size(), 2u);
  EXPECT_NEAR(events[0][1].location.x - events[0][0].location.x, 100, 1e-9);
  EXPECT_NEAR(events[1][1].location.x - events[1][0].location.x, 100 * std::exp(1.0), 1e-6);
  EXPECT_NEAR((events[1][1].location.x + events[1][0].location.x) / 2, 200, 1e-9);
  // The wheel is no pinch (a list would take it for a tap): a wheel action at the pointer,
  // in notches the way the content scrolls, a touchpad's fractions kept.
  events.clear();
  e.type = SDL_MOUSEBUTTONUP;
  input.translate(e, events);
  events.clear();
  struct Wheel {
    int x, y;
    float preciseX, preciseY;
    Uint32 direction;
    double dx, dy;                                           // expected notches: dy > 0 towards the content's end
  } wheels[] = {{0, -1, 0, 0, SDL_MOUSEWHEEL_NORMAL, 0, 1},  // turned towards the user: down
                {0, 2, 0, 0, SDL_MOUSEWHEEL_NORMAL, 0, -2},  // away: up
                {0, 1, 0, 0, SDL_MOUSEWHEEL_FLIPPED, 0, 1},  // "natural" scrolling
                {1, 0, 0, 0, SDL_MOUSEWHEEL_NORMAL, 1, 0},   // sideways
                {0, 0, 0, -0.25f, SDL_MOUSEWHEEL_NORMAL, 0, 0.25}};  // a touchpad's fraction
  for (const Wheel& w : wheels) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = w.x;
    wheel.wheel.y = w.y;
    wheel.wheel.preciseX = w.preciseX;
    wheel.wheel.preciseY = w.preciseY;
    wheel.wheel.direction = w.direction;
    wheel.wheel.mouseX = 300;
    wheel.wheel.mouseY = 120;
    ASSERT_EQ(input.translate(wheel, events), HostAction::Wheel);
    EXPECT_EQ(input.wheel().location, (ui::Point{150, 60}));
    EXPECT_DOUBLE_EQ(input.wheel().dx, w.dx);
    EXPECT_DOUBLE_EQ(input.wheel().dy, w.dy);
  }
  EXPECT_TRUE(events.empty()) << "no touch from the wheel";
  // Keys: Esc backs out and never quits; the commands take Ctrl (Ctrl+Q quits, Ctrl+R
  // turns, Ctrl+K shows the keys); bare letters are no commands (their text comes apart),
  // nor are letters with Alt or the system key.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  for (auto [sym, mod, action] : {std::tuple{SDLK_r, KMOD_LCTRL, HostAction::Rotate},
                                  {SDLK_k, KMOD_RCTRL, HostAction::ToggleKeyboard},
                                  {SDLK_ESCAPE, KMOD_NONE, HostAction::Back},
                                  {SDLK_q, KMOD_NONE, HostAction::None},
                                  {SDLK_q, KMOD_LCTRL, HostAction::Quit},
                                  {SDLK_r, KMOD_NONE, HostAction::None},
                                  {SDLK_k, KMOD_NONE, HostAction::None},
                                  {SDLK_r, SDL_Keymod(KMOD_LCTRL | KMOD_LALT), HostAction::None},
                                  {SDLK_r, KMOD_LGUI, HostAction::None},
                                  {SDLK_a, KMOD_NONE, HostAction::None}}) {
    key.key.keysym.sym = sym;
    key.key.keysym.mod = Uint16(mod);
    EXPECT_EQ(input.translate(key, events), action) << SDL_GetKeyName(sym) << " " << mod;
  }
  EXPECT_EQ(nextOrientation(ui::InterfaceOrientation::LandscapeRight), ui::InterfaceOrientation::Portrait);
}

// Letters are text whether a field edits or not (the application places them), never
// commands: R and K turn nothing and show nothing; the commands take Ctrl whatever has
// the keys; while a field edits, Escape ends the editing.
TEST(SdlInput, KeysTypeIntoTheEditedField) {
  SdlEventTranslator input(1, 1024, 768);
  std::vector<std::vector<ui::TouchInput>> events;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "rq\xC3\xA9");
  for (bool editing : {false, true}) {
    input.setEditingText(editing);
    EXPECT_EQ(input.translate(text, events), HostAction::TypeText) << (editing ? "editing" : "no field edits");
    EXPECT_EQ(input.typedText(), "rq\xC3\xA9");
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool repeat;
    HostAction editing, notEditing;
  } cases[] = {
      {SDLK_r, KMOD_NONE, false, HostAction::None, HostAction::None},
      {SDLK_k, KMOD_NONE, false, HostAction::None, HostAction::None},
      {SDLK_r, KMOD_LCTRL, false, HostAction::Rotate, HostAction::Rotate},
      {SDLK_r, KMOD_LCTRL, true, HostAction::None, HostAction::None},  // held: turned once
      {SDLK_k, KMOD_LCTRL, false, HostAction::ToggleKeyboard, HostAction::ToggleKeyboard},
      {SDLK_q, KMOD_NONE, false, HostAction::None, HostAction::None},
      {SDLK_q, KMOD_RCTRL, false, HostAction::Quit, HostAction::Quit},
      {SDLK_ESCAPE, KMOD_NONE, false, HostAction::EndEditing, HostAction::Back},
      {SDLK_BACKSPACE, KMOD_NONE, false, HostAction::Backspace, HostAction::None},
      {SDLK_BACKSPACE, KMOD_NONE, true, HostAction::Backspace, HostAction::None},  // held: it repeats
      {SDLK_RETURN, KMOD_NONE, false, HostAction::Return, HostAction::None},
      {SDLK_KP_ENTER, KMOD_NONE, false, HostAction::Return, HostAction::None},
      {SDLK_RETURN, KMOD_NONE, true, HostAction::None, HostAction::None},
  };
  for (const Case& c : cases) {
    key.key.keysym.sym = c.sym;
    key.key.keysym.mod = c.mod;
    key.key.repeat = c.repeat;
    input.setEditingText(true);
    EXPECT_EQ(input.translate(key, events), c.editing) << SDL_GetKeyName(c.sym);
    input.setEditingText(false);
    EXPECT_EQ(input.translate(key, events), c.notEditing) << SDL_GetKeyName(c.sym);
  }
  EXPECT_TRUE(events.empty());
}

TEST(WindowHost, ShowsTheComposedScreenInAnXWindow) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  HostOptions o;
  o.seconds = 0.5;
  velmora::testing::TemporaryFolder folder("host");
  o.screenshot = folder.file("window.png");
  ASSERT_EQ(runWindow(o, demo::launchDemo), 0);
  auto image = graphics::Image::load(o.screenshot);
  ASSERT_NE(image, nullptr);  // read back from the window's surface
  EXPECT_EQ(image->pixelWidth(), 1024);
  EXPECT_EQ(image->pixelHeight(), 768);
  expectSky(*image, 45, 768 - 45);
  EXPECT_GT(brightPixels(*image), 20);
  demo::closeDemo();
}

namespace {

// A GL view that draws, as the sky map does, on every move of a finger: a navy sky
// with a white square at the finger. Counts its frames and the moves it saw.
class FingerMark : public ui::GLView {
 public:
  static constexpr int kHalf = 4;  // the square is 9 x 9 pixels

  explicit FingerMark(ui::Rect frame) : GLView(frame), context_(graphics::GLContext::create()) {}
  ~FingerMark() override {
    if (context_ && context_->makeCurrent()) release();
  }
  void layoutSubviews() override {
    if (!context_ || !context_->makeCurrent()) return;
    release();
    glGenFramebuffersOES(1, &framebuffer_);
    glGenRenderbuffersOES(1, &renderbuffer_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    if (!context_->renderbufferStorage(GL_RENDERBUFFER_OES, drawable())) return;
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer_);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width_);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height_);
    draw();
  }
  void touchesMoved(const ui::TouchSet& touches, const ui::Event&) override {
    ++moves;
    finger = touches.front()->locationInView(this);
    if (!deferFrame()) draw();
  }
  void drawDeferredFrame() override { draw(); }

  int frames = 0, moves = 0;
  ui::Point finger{-100, -100};

 private:
  void draw() {
    if (!framebuffer_ || !context_->makeCurrent()) return;
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(demo::kSkyRed / 255.0f, demo::kSkyGreen / 255.0f, demo::kSkyBlue / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    double s = contentScaleFactor();
    int x = int(std::lround(finger.x * s)), y = height_ - 1 - int(std::lround(finger.y * s));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x - kHalf, y - kHalf, 2 * kHalf + 1, 2 * kHalf + 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    context_->presentRenderbuffer(GL_RENDERBUFFER_OES);
    ++frames;
  }
  void release() {
    if (framebuffer_) glDeleteFramebuffersOES(1, &framebuffer_);
    if (renderbuffer_) glDeleteRenderbuffersOES(1, &renderbuffer_);
    framebuffer_ = renderbuffer_ = 0;
  }
  std::unique_ptr<graphics::GLContext> context_;
  GLuint framebuffer_ = 0, renderbuffer_ = 0;
  GLint width_ = 0, height_ = 0;
};

// The whole screen as one FingerMark in a window that lives until the process ends.
std::shared_ptr<FingerMark> launchFingerMark() {
  static std::shared_ptr<ui::Window>& window = *new std::shared_ptr<ui::Window>;
  window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  auto mark = std::make_shared<FingerMark>(window->bounds());
  mark->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  auto controller = std::make_shared<ui::ViewController>();
  controller->setView(mark);
  window->setRootViewController(controller);
  window->makeKeyAndVisible();
  return mark;
}

void pushMouse(Uint32 type, int x, int y) {
  SDL_Event e = leftMouseEvent(type, x, y);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST(WindowHost, DragBurstsAreAppliedEveryOneAndShownAsOneFrameEach) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  auto clock = std::make_shared<ManualClock>(0.0);
  Clock::setCurrent(clock);
  std::shared_ptr<FingerMark> mark;
  auto session = WindowSession::open(HostOptions{}, [&] { mark = launchFingerMark(); });
  ASSERT_NE(session, nullptr);
  // The window's own events (shown, exposed, focus) come first.
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  velmora::testing::TemporaryFolder folder("host");
  std::string shot = folder.file("drag.png");

  pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  int moves = 0;
  ui::Point last;
  // Bursts of 1 to 60 motion events, each followed by one turn of the loop.
  for (int burst : {1, 60, 7, 30, 2}) {
    int frames = mark->frames;
    std::uint64_t presented = session->framesPresented();
    for (int k = 0; k < burst; ++k) {
      ++moves;
      last = {100.0 + 3 * (moves % 200), 100.0 + 2 * (moves % 150)};
      pushMouse(SDL_MOUSEMOTION, int(last.x), int(last.y));
    }
    clock->advance(0.016);
    session->turn();
    EXPECT_EQ(mark->moves, moves) << "every motion event reaches the view";
    EXPECT_EQ(mark->frames - frames, 1) << "burst of " << burst;
    EXPECT_EQ(session->framesPresented() - presented, 1u) << "burst of " << burst;
    ASSERT_TRUE(session->writeScreenshot(shot));
    auto image = graphics::Image::load(shot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(int(last.x), int(last.y)), (RGBA8{255, 255, 255, 255})) << "burst of " << burst;
    expectSky(*image, int(last.x) + 3 * FingerMark::kHalf, int(last.y));
  }
  // The drag stops: nothing more is drawn or presented.
  int frames = mark->frames;
  std::uint64_t presented = session->framesPresented();
  pushMouse(SDL_MOUSEBUTTONUP, int(last.x), int(last.y));
  for (int k = 0; k < 5; ++k) {
    clock->advance(0.016);
    session->turn();
  }
  EXPECT_EQ(mark->frames, frames);
  EXPECT_EQ(session->framesPresented(), presented);
  session.reset();
  Clock::setCurrent(nullptr);
}

TEST(WindowHost, ResizedWindowShowsTheScreenScaledToFitAtItsOwnPixels) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  std::shared_ptr<FingerMark> mark;
  auto session = WindowSession::open(HostOptions{}, [&] { mark = launchFingerMark(); });
  ASSERT_NE(session, nullptr);
  // Resizable and maximisable: no largest size.
  EXPECT_TRUE(SDL_GetWindowFlags(session->window()) & SDL_WINDOW_RESIZABLE);
  int largestWidth = -1, largestHeight = -1;
  SDL_GetWindowMaximumSize(session->window(), &largestWidth, &largestHeight);
  EXPECT_EQ(largestWidth, 0);
  EXPECT_EQ(largestHeight, 0);
  velmora::testing::TemporaryFolder folder("host");
  std::string shot = folder.file("resized.png");

  struct Case {
    int width, height;   // the window
    SDL_Rect shown;      // where the 1024 x 768 screen lies in it
    ui::Point from, to;  // a drag, in window pixels
  } cases[] = {
      {1600, 900, {200, 0, 1200, 900}, {700, 450}, {901, 333}},  // wider: bars left and right
      {800, 1000, {0, 200, 800, 600}, {400, 500}, {123, 321}},   // taller: bars above and below
      {1024, 768, {0, 0, 1024, 768}, {500, 400}, {777, 555}},    // the screen's own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SDL_SetWindowSize(session->window(), c.width, c.height);
    // The window system answers with a size event.
    for (int k = 0; k < 40 && session->screenRect().w != c.shown.w; ++k) session->turn(0.05);
    SDL_Rect shown = session->screenRect();
    EXPECT_EQ(shown.x, c.shown.x);
    EXPECT_EQ(shown.y, c.shown.y);
    ASSERT_EQ(shown.w, c.shown.w);
    EXPECT_EQ(shown.h, c.shown.h);
    // Drawn at the window's pixels, not enlarged from the screen's own size.
    EXPECT_DOUBLE_EQ(ui::Screen::main().scale(), c.shown.w / 1024.0);
    EXPECT_EQ(mark->drawablePixelWidth(), c.shown.w);
    EXPECT_EQ(mark->drawablePixelHeight(), c.shown.h);
    // The finger goes where the pointer is.
    pushMouse(SDL_MOUSEBUTTONDOWN, int(c.from.x), int(c.from.y));
    pushMouse(SDL_MOUSEMOTION, int(c.to.x), int(c.to.y));
    pushMouse(SDL_MOUSEBUTTONUP, int(c.to.x), int(c.to.y));
    session->turn();
    ASSERT_TRUE(session->writeScreenshot(shot));
    auto image = graphics::Image::load(shot);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), c.width);
    ASSERT_EQ(image->pixelHeight(), c.height);
    const RGBA8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(image->pixel(int(c.to.x), int(c.to.y)), white);
    // The mark keeps its 9 pixels: nothing was stretched.
    int across = 0;
    for (int dx = -20; dx <= 20; ++dx) across += image->pixel(int(c.to.x) + dx, int(c.to.y)) == white;
    EXPECT_EQ(across, 2 * FingerMark::kHalf + 1);
    expectSky(*image, shown.x + 2, shown.y + 2);
    expectSky(*image, shown.x + shown.w - 3, shown.y + shown.h - 3);
    // Black around the screen.
    if (shown.x > 0) {
      EXPECT_EQ(image->pixel(shown.x - 1, c.height / 2), black);
      EXPECT_EQ(image->pixel(c.width - shown.x, c.height / 2), black);
    }
    if (shown.y > 0) {
      EXPECT_EQ(image->pixel(c.width / 2, shown.y - 1), black);
      EXPECT_EQ(image->pixel(c.width / 2, c.height - shown.y), black);
    }
  }
  session.reset();
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

namespace {

// Bright dots over a dark ground, drawn straight into the composition and moved by hand;
// each step marks only the parts it changed (as the catalogue's drifting star field does).
class DriftingDots : public ui::View {
 public:
  explicit DriftingDots(ui::Rect frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColor(std::nullopt);
    setDrawsIntoComposition(true);
    for (int i = 0; i < 80; ++i) dots.push_back({40 + (i * 71) % 900 + 0.3 * i, 30 + (i * 97) % 650 + 0.6});
  }
  void drawRect(graphics::Context& c, const ui::Rect&) override {
    c.setFillColor(graphics::Color::rgba(1, 0.9, 0.5, 0.9));
    for (ui::Point p : dots) c.fillEllipseInRect({p.x, p.y, 7, 7});
  }
  void step(double dx) {
    std::vector<ui::Rect> changed;
    for (ui::Point& p : dots) {
      p.x -= dx;
      changed.push_back({p.x - 1, p.y - 1, 9 + dx, 9});
    }
    setNeedsDisplayInRects(changed);
  }
  std::vector<ui::Point> dots;
};

}  // namespace

// Steps that change only parts of the screen are composed and put on the window as those
// parts alone, and the window then shows the whole screen as it is: the same picture as
// the screen drawn whole, in a window of the screen's size and in a larger one (the screen
// centred at a fraction of a pixel a point); the whole window again once exposed.
TEST(WindowHost, PartsChangedAloneAreShownAndTheWindowShowsTheWholeScreen) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<DriftingDots> dots;
  auto session = WindowSession::open(HostOptions{}, [&] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setBackgroundColor(graphics::Color::rgba(0.05, 0.1, 0.2));
    auto label = std::make_shared<ui::View>(ui::Rect{300, 200, 300, 120});
    label->setBackgroundColor(graphics::Color::rgba(0.2, 0.6, 0.9));
    label->setAlpha(0.6);
    dots = std::make_shared<DriftingDots>(window->bounds());
    window->addSubview(dots);
    window->addSubview(label);
    window->makeKeyAndVisible();
  });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  velmora::testing::TemporaryFolder folder("host");
  const std::string shot = folder.file("parts.png");
  for (ui::Size size : {ui::Size{1024, 768}, ui::Size{1100, 800}}) {
    SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    SDL_SetWindowSize(session->window(), int(size.width), int(size.height));
    for (int k = 0; k < 40 && session->screenRect().h != int(size.height); ++k) session->turn(0.05);
    ASSERT_EQ(session->screenRect().h, int(size.height));
    for (int k = 0; k < 5; ++k) session->turn(0.02);
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      dots->step(2.5);
      const std::uint64_t presented = session->framesPresented();
      session->turn(0.02);
      ASSERT_EQ(session->framesPresented(), presented + 1);
      ASSERT_TRUE(ui::Application::shared().lastComposedParts().has_value()) << "the whole screen was composed";
      // What the window shows, against the screen drawn whole on its own.
      ASSERT_TRUE(session->writeScreenshot(shot));
      auto shown = graphics::Image::load(shot);
      auto whole = window->snapshot();
      ASSERT_NE(shown, nullptr);
      ASSERT_NE(whole, nullptr);
      const SDL_Rect at = session->screenRect();
      ASSERT_EQ(whole->pixelWidth(), at.w);
      // The screen's last column is a fraction of a pixel at 800 / 768: compared are the
      // pixels it covers whole (that column shows on black in the window, on nothing in
      // the picture drawn apart).
      const ui::Rect screen = ui::Screen::main().bounds();
      const double scale = ui::Screen::main().scale();
      const int wide = int(std::floor(screen.width() * scale + 1e-9)),
                high = int(std::floor(screen.height() * scale + 1e-9));
      int differing = 0;
      for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x) {
          const RGBA8 a = shown->pixel(at.x + x, at.y + y), b = whole->pixel(x, y);
          differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
        }
      EXPECT_EQ(differing, 0) << "the window shows pixels of before, or misplaced";
    }
  }
  session.reset();
  dots.reset();
  window.reset();
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

// Work that keeps the screen awake holds the idle timer off: the window inhibits the
// screen saver until the last hold goes, and its title tells network activity.
TEST(WindowHost, TheScreenSaverWaitsWhileTheIdleTimerIsOff) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  auto session = WindowSession::open(HostOptions{}, nullptr);
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  {
    ui::SwitchHold transfer(ui::ApplicationSwitch::IdleTimerDisabled);
    ui::SwitchHold story(ui::ApplicationSwitch::IdleTimerDisabled);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    transfer.release();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());  // the story still holds it
  }
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  {
    ui::SwitchHold network(ui::ApplicationSwitch::NetworkActivityIndicator);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(session->window())), "Velmora (network activity)");
  }
  EXPECT_EQ(std::string(SDL_GetWindowTitle(session->window())), "Velmora");
  session.reset();
}

// Idle, the window's loop sleeps until there is something to do: the main loop's next
// timer, or an event another thread queues. Counted in turns, not timed: a loop that
// looked every 8 ms would take over 35 turns that find nothing to reach a 0.3 s timer
// (turns that apply the window's own late events are not counted). Each turn sleeps at
// most kLongestSleep, and each part ends by then: a loop that slept past its timer or an
// event (which must end the sleep within half that bound) fails the case rather than
// hanging it.
TEST(WindowHost, AnIdleWindowSleepsUntilTheNextTimerOrEvent) {
  constexpr double kLongestSleep = 20;
  using Steady = std::chrono::steady_clock;
  const auto secondsSince = [](Steady::time_point t) {
    return std::chrono::duration<double>(Steady::now() - t).count();
  };
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  auto session = WindowSession::open(HostOptions{}, nullptr);
  ASSERT_NE(session, nullptr);
  for (int settle = 0; settle < 20 && session->turn(0.05) && session->hadInput();)
    ++settle;  // the window's first events

  // The timer is set by a task of the turn that is then to sleep. On a machine so busy that
  // the timer is nonetheless due before that turn looks for work (its frame drawn late, or
  // the turn itself), the turn runs it and then sleeps with nothing left to do: the event
  // the timer queues ends that sleep, which would otherwise last to the turn's bound, and the
  // timer is set again, until one ended a sleep itself (then that event is only queued).
  bool sleptToTheTimer = false;
  for (int attempt = 0; attempt < 10 && !sleptToTheTimer; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    bool fired = false;
    double firedAfter = 0;
    Steady::time_point scheduled = Steady::now();
    std::shared_ptr<Timer> timer;
    RunLoop::main().post([&] {
      scheduled = Steady::now();
      timer = Timer::schedule(
          0.3, false,
          [&](Timer&) {
            fired = true;
            firedAfter = secondsSince(scheduled);
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
          },
          RunLoop::main());
    });
    int idleTurns = 0;
    for (int turn = 0; turn < 200 && !fired && secondsSince(scheduled) < kLongestSleep; ++turn) {
      session->turn(kLongestSleep);
      if (!fired && !session->hadInput()) ++idleTurns;
      if (fired) sleptToTheTimer = !session->hadInput();  // not woken by the timer's event
    }
    if (timer) timer->invalidate();  // one that never fired outlives none of what it sets
    ASSERT_TRUE(fired);
    EXPECT_LT(firedAfter, kLongestSleep / 2) << "the loop slept past its 0.3 s timer";
    EXPECT_LE(idleTurns, 10) << "turns that found nothing to do before a 0.3 s timer";
    SDL_FlushEvent(SDL_USEREVENT);
  }
  EXPECT_TRUE(sleptToTheTimer) << "no sleep of ten ended at its timer: each began with the timer due";

  // An event another thread queues ends the sleep, however the threads interleave: SDL tells of the event (its event
  // watch) before it is in the queue, and a loop that looked at the queue in between must not then sleep on. A loop
  // that did would sleep to the turn's bound. Once a turn applied input and the push is over, the event was taken or
  // is still queued (the input may have been the window's own, the event queued just after).
  for (int round = 0; round < 20; ++round) {
    const Steady::time_point start = Steady::now();
    std::thread pusher([] {
      SDL_Event e{};
      e.type = SDL_USEREVENT;
      SDL_PushEvent(&e);
    });
    bool pushed = false, woken = false;
    for (int turn = 0; turn < 1000 && !woken && secondsSince(start) < kLongestSleep; ++turn) {
      if (!session->turn(kLongestSleep)) break;
      if (!session->hadInput()) continue;
      if (!pushed) pusher.join();
      pushed = true;
      woken = !SDL_HasEvent(SDL_USEREVENT);
    }
    if (!pushed) pusher.join();
    EXPECT_TRUE(woken) << "round " << round;
    EXPECT_LT(secondsSince(start), kLongestSleep / 2) << "round " << round << ": the event did not end the sleep";
  }
  session.reset();
}

namespace {

// Records what reaches the field.
class TypingLog : public ui::TextFieldDelegate {
 public:
  int returns = 0;
  bool textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    return true;
  }
};

}  // namespace

// Keys typed on the X server (xdotool, through the XTEST extension) reach the edited field:
// text, Backspace and Return; the R key types an "r" rather than turning the device.
TEST(WindowHost, KeysTypedOnTheDisplayReachTheEditedField) {
  const char* xdotool = "/usr/bin/xdotool";
  if (access(xdotool, X_OK) != 0) GTEST_SKIP() << "window host typing not tested: xdotool is not installed";
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TextField> field;
  TypingLog log;
  auto session = WindowSession::open(HostOptions{}, [&] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setBackgroundColor(ui::Color::whiteColor());
    field = std::make_shared<ui::TextField>(ui::Rect{100, 100, 400, 40});
    field->setDelegate(&log);
    window->addSubview(field);
    window->makeKeyAndVisible();
  });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  ASSERT_TRUE(field->becomeFirstResponder());
  session->turn(0.05);
  // No window manager gives the focus: xdotool moves the pointer over the window (the
  // server's focus follows the pointer) and types there.
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // "type" takes the rest of its command line as text: the keys go in a second run.
    std::string script = std::string(xdotool) + " mousemove 300 300 sleep 0.2 type --delay 30 'Vrga 7' && " + xdotool +
                         " key --delay 30 BackSpace BackSpace BackSpace BackSpace BackSpace e g a space r Return";
    execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = -1;
  for (int k = 0; k < 400; ++k) {
    session->turn(0.025);
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      break;
    }
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  for (int k = 0; k < 20; ++k) session->turn(0.02);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
  EXPECT_EQ(field->text(), "Vega r");
  EXPECT_EQ(log.returns, 1);
  EXPECT_EQ(ui::Screen::main().orientation(), HostOptions{}.orientation) << "R typed, the device not turned";
  field->setDelegate(nullptr);
  session.reset();
}

namespace {

// Records each one-finger gesture as the sky map judges a tap: how long the finger was
// down, and whether it moved.
class TapWatcher : public ui::View {
 public:
  using ui::View::View;
  void touchesBegan(const ui::TouchSet&, const ui::Event& event) override {
    began = event.timestamp();
    moved = false;
    ended.reset();
  }
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override { moved = true; }
  void touchesEnded(const ui::TouchSet&, const ui::Event& event) override { ended = event.timestamp(); }
  double began = -1;
  std::optional<double> ended;
  bool moved = false;
};

}  // namespace

// A mouse click, however quick (a touchpad tap lets go after a few milliseconds), lasts
// as long as the shortest tap of a finger; a drag and a long press keep their own length.
TEST(WindowHost, QuickClicksLastAsLongAsATap) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  auto clock = std::make_shared<ManualClock>(100.0);
  Clock::setCurrent(clock);
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<TapWatcher> watcher;
  auto session = WindowSession::open(HostOptions{}, [&] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    watcher = std::make_shared<TapWatcher>(window->bounds());
    window->addSubview(watcher);
    window->makeKeyAndVisible();
  });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  struct Case {
    double pressed;  // seconds between press and release
    int drag;        // pixels moved before the release
    double lasts;    // seconds the view sees the finger down
  } cases[] = {{0, 0, 0.1}, {0.01, 0, 0.1}, {0.05, 0, 0.1}, {0.2, 0, 0.2}, {0.01, 40, 0.01}, {0.05, 3, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pressed " + std::to_string(c.pressed) + " s, dragged " + std::to_string(c.drag) + " px");
    clock->advance(1);  // apart from the last: no double click
    const double start = clock->monotonic();
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    session->turn();
    clock->advance(c.pressed);
    if (c.drag) pushMouse(SDL_MOUSEMOTION, 300 + c.drag, 300);
    pushMouse(SDL_MOUSEBUTTONUP, 300 + c.drag, 300);
    session->turn();
    // The loop turns on, 20 ms at a time, as it does while the window idles.
    for (int k = 0; k < 15 && !watcher->ended; ++k) {
      clock->advance(0.02);
      session->turn();
    }
    ASSERT_TRUE(watcher->ended) << "the click never let go";
    EXPECT_DOUBLE_EQ(watcher->began, start);
    EXPECT_NEAR(*watcher->ended - watcher->began, c.lasts, 0.021);
    EXPECT_GE(*watcher->ended - watcher->began, std::min(c.lasts, 0.1) - 1e-9);
    EXPECT_EQ(watcher->moved, c.drag != 0);
  }
  // A second press while a quick click is held back: the first lets go at once, before it.
  clock->advance(1);
  pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  pushMouse(SDL_MOUSEBUTTONUP, 300, 300);
  session->turn();
  EXPECT_FALSE(watcher->ended);
  clock->advance(0.03);
  pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  session->turn();
  EXPECT_DOUBLE_EQ(watcher->began, clock->monotonic()) << "the second press began";
  pushMouse(SDL_MOUSEBUTTONUP, 300, 300);
  clock->advance(0.1);
  session->turn();
  EXPECT_TRUE(watcher->ended);
  session.reset();
  window.reset();
  Clock::setCurrent(nullptr);
}

namespace {

// A screen that a tap replaces as the map makes way for the space view: the tapped view
// leaves at once, and a task of the main loop puts its replacement in its place (the
// old view is let go at the end of the turn, and its going brings the new one).
class ReplacedOnTap : public ui::View {
 public:
  ReplacedOnTap(ui::Rect frame, std::shared_ptr<ui::View> replacement)
      : View(frame), replacement_(std::move(replacement)) {
    setBackgroundColor(graphics::Color::red_());
  }
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {
    if (!superview()) return;
    ui::View* parent = superview();
    RunLoop::main().post([parent, next = replacement_] { parent->addSubview(next); });
    tapped = true;
    removeFromSuperview();
  }
  bool tapped = false;

 private:
  std::shared_ptr<ui::View> replacement_;
};

}  // namespace

// The frame shown after a click that replaces the screen is the new screen, drawn, and not
// the screen half-way through the change (nothing where the old view was); and the window
// does not sleep before showing it. The click lets go after the loop waited for it, as a
// quick click held as long as a tap does.
TEST(WindowHost, AScreenReplacedByAClickIsShownWholeInTheClicksFrame) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ReplacedOnTap> old;
  auto session = WindowSession::open(HostOptions{}, [&] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto next = std::make_shared<ui::View>(window->bounds());
    next->setBackgroundColor(graphics::Color::rgba(0, 1, 0));
    old = std::make_shared<ReplacedOnTap>(window->bounds(), next);
    window->addSubview(old);
    window->makeKeyAndVisible();
  });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  velmora::testing::TemporaryFolder folder("host");
  const std::string shot = folder.file("replaced.png");
  auto shown = [&] {
    EXPECT_TRUE(session->writeScreenshot(shot));
    auto image = graphics::Image::load(shot);
    return image ? image->pixel(300, 300) : RGBA8{};
  };
  ASSERT_EQ(shown(), (RGBA8{255, 0, 0, 255}));

  pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  pushMouse(SDL_MOUSEBUTTONUP, 300, 300);
  // Each turn sleeps at most until the held click is due.
  for (int k = 0; k < 20 && !old->tapped; ++k) session->turn(-1);
  ASSERT_TRUE(old->tapped) << "the click never let go";
  EXPECT_EQ(shown(), (RGBA8{0, 255, 0, 255})) << "the click's frame shows the new screen";
  session.reset();
  old.reset();
  window.reset();
}

namespace {

// A view that records the wheel turned over it.
class WheelWatcher : public ui::View {
 public:
  using ui::View::View;
  bool scrollWheel(const ui::WheelInput& wheel) override {
    turns.push_back(wheel);
    return true;
  }
  std::vector<ui::WheelInput> turns;
};

void pushWheel(int x, int y, int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

// The wheel scrolls what is under the pointer and selects nothing there; Esc backs out
// of what is open and never quits, Ctrl+Q quits; letters typed while a search field is
// shown go into it instead of turning the device (synthetic events, manual clock).
TEST(WindowHost, TheWheelScrollsEscBacksOutAndLettersGoToTheShownSearchField) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  auto clock = std::make_shared<ManualClock>(100.0);
  Clock::setCurrent(clock);
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ScrollView> list;
  std::shared_ptr<TapWatcher> row;
  std::shared_ptr<WheelWatcher> map;
  std::shared_ptr<ui::TextField> search;
  auto session = WindowSession::open(HostOptions{}, [&] {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    list = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 400, 600});
    list->setContentSize({400, 3000});
    row = std::make_shared<TapWatcher>(ui::Rect{0, 0, 400, 3000});
    list->addSubview(row);
    window->addSubview(list);
    map = std::make_shared<WheelWatcher>(ui::Rect{400, 0, 624, 600});
    window->addSubview(map);
    search = std::make_shared<ui::TextField>(ui::Rect{400, 650, 400, 40});
    window->addSubview(search);
    window->makeKeyAndVisible();
  });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  auto turnFor = [&](double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      clock->advance(0.02);
      if (!session->turn()) return false;
    }
    return true;
  };

  // Three notches towards the user over the list, one away: it scrolls, nothing is touched.
  pushWheel(200, 300, -3);
  ASSERT_TRUE(turnFor(0.5));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * ui::ScrollView::kWheelStep);
  pushWheel(200, 300, 1);
  ASSERT_TRUE(turnFor(0.5));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 2 * ui::ScrollView::kWheelStep);
  EXPECT_EQ(row->began, -1) << "the wheel touched the row under the pointer";
  // Over another view (the map), the wheel reaches it at the pointer, in notches.
  pushWheel(800, 200, 2);
  ASSERT_TRUE(turnFor(0.1));
  ASSERT_EQ(map->turns.size(), 1u);
  EXPECT_EQ(map->turns[0].location, (ui::Point{800, 200}));
  EXPECT_DOUBLE_EQ(map->turns[0].dy, -2);

  // Esc asks the program to back out, and the window stays.
  int backs = 0;
  ui::Application::shared().setBackHandler([&] { return ++backs == 1; });
  pushKey(SDLK_ESCAPE);
  ASSERT_TRUE(turnFor(0.1)) << "Esc quit";
  pushKey(SDLK_ESCAPE);
  pushKey(SDLK_q);
  ASSERT_TRUE(turnFor(0.1)) << "Esc with nothing open, or Q, quit";
  EXPECT_EQ(backs, 2);
  // The keys shown on request (Ctrl+K) lie over everything: Esc puts them away first.
  pushKey(SDLK_k, KMOD_LCTRL);
  ASSERT_TRUE(turnFor(0.1));
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  pushKey(SDLK_ESCAPE);
  ASSERT_TRUE(turnFor(0.4));
  EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "Esc left the keys shown";
  EXPECT_EQ(backs, 2);

  // A search field shown: the letters go into it, R turns nothing.
  const auto orientation = ui::Screen::main().orientation();
  ui::Application::shared().setTypingTarget(search, [&]() -> ui::View* {
    search->setText("");
    return search->becomeFirstResponder() ? search.get() : nullptr;
  });
  ASSERT_TRUE(turnFor(0.05));
  pushKey(SDLK_r);
  pushText("r");
  pushKey(SDLK_k);
  pushText("k");
  ASSERT_TRUE(turnFor(0.1));
  EXPECT_EQ(search->text(), "rk");
  EXPECT_EQ(ui::Screen::main().orientation(), orientation);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  // Esc ends the editing, the next backs out; Ctrl+Q quits.
  pushKey(SDLK_ESCAPE);
  ASSERT_TRUE(turnFor(0.05));
  EXPECT_FALSE(ui::Application::shared().isEditingText());
  EXPECT_EQ(backs, 2);
  pushKey(SDLK_ESCAPE);
  ASSERT_TRUE(turnFor(0.05));
  EXPECT_EQ(backs, 3);
  // A quit asked for (Ctrl+Q, or a signal the loop read) ends the turn without another
  // frame, however much the screen would change (a spinning view).
  auto spinner = std::make_shared<HostSelfRedrawingView>(ui::Rect{900, 650, 40, 40});
  window->addSubview(spinner);
  ASSERT_TRUE(turnFor(0.1));
  std::uint64_t presented = session->framesPresented();
  ASSERT_TRUE(turnFor(0.04));
  EXPECT_GT(session->framesPresented(), presented) << "the spinner does not redraw";
  presented = session->framesPresented();
  bool signalled = true;
  session->setStopRequested([&] { return signalled; });
  clock->advance(0.02);
  EXPECT_FALSE(session->turn(5)) << "a signal read did not end the turn";
  EXPECT_EQ(session->framesPresented(), presented);
  signalled = false;
  ASSERT_TRUE(turnFor(0.04));
  presented = session->framesPresented();
  pushKey(SDLK_q, KMOD_LCTRL);
  clock->advance(0.02);
  EXPECT_FALSE(session->turn()) << "Ctrl+Q did not quit";
  EXPECT_EQ(session->framesPresented(), presented);
  session->setStopRequested(nullptr);
  ui::Application::shared().setBackHandler(nullptr);
  ui::Application::shared().setTypingTarget(nullptr, nullptr);
  session.reset();
  window.reset();
  Clock::setCurrent(nullptr);
}

// A tablet held upright is taller than a laptop's screen: the window's first size is
// scaled down to the display, and turning the device (Ctrl+R, or the program's invitation to
// hold it upright) keeps the turned window on the display too.
TEST(WindowHost, TheWindowFitsASmallDisplayUprightAndTurned) {
  VirtualDisplay x("1366x768x24");
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  HostOptions upright;
  upright.orientation = ui::InterfaceOrientation::Portrait;
  std::shared_ptr<FingerMark> mark;
  auto session = WindowSession::open(upright, [&] { mark = launchFingerMark(); });
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);
  auto windowSize = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(session->window(), &w, &h);
    return std::pair{w, h};
  };
  auto expectOnTheDisplay = [&](int width, int height) {
    auto [w, h] = windowSize();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(session->window(), &wx, &wy);
    EXPECT_GE(wx, 0);
    EXPECT_GE(wy, 0);
    EXPECT_LE(wx + w, 1366);
    EXPECT_LE(wy + h, 768);
    // The whole screen is shown in it, keeping its shape.
    SDL_Rect shown = session->screenRect();
    EXPECT_EQ(shown.w, w);
    EXPECT_EQ(shown.h, h);
  };
  // 768 x 1024 points upright: 576 x 768 pixels on a 768-pixel-high display.
  expectOnTheDisplay(576, 768);
  EXPECT_EQ(mark->drawablePixelHeight(), 768);
  // Ctrl+R: landscape, the device's own size fits.
  SDL_Event r{};
  r.type = SDL_KEYDOWN;
  r.key.keysym.sym = SDLK_r;
  r.key.keysym.mod = KMOD_LCTRL;
  ASSERT_EQ(SDL_PushEvent(&r), 1);
  for (int k = 0; k < 40 && windowSize().first != 1024; ++k) session->turn(0.05);
  EXPECT_EQ(ui::Screen::main().orientation(), ui::InterfaceOrientation::LandscapeLeft);
  expectOnTheDisplay(1024, 768);
  // Asked to turn upright (a click on the invitation): the window turns and fits again.
  ASSERT_TRUE(ui::Application::shared().canTurnScreen());
  ui::Application::shared().requestRotation(ui::InterfaceOrientation::Portrait);
  for (int k = 0; k < 40 && windowSize().first != 576; ++k) session->turn(0.05);
  EXPECT_EQ(ui::Screen::main().orientation(), ui::InterfaceOrientation::Portrait);
  expectOnTheDisplay(576, 768);
  session.reset();
  EXPECT_FALSE(ui::Application::shared().canTurnScreen()) << "no window left to turn";
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

namespace {

// A window manager (openbox) on a virtual display, stopped by its process id: it frames
// the windows with a title bar, as a desktop does.
struct WindowManager {
  pid_t pid = -1;
  std::string problem;
  bool missing = false;  // openbox is not installed: the one reason to skip the case
  explicit WindowManager(const std::string& display) {
    const char* openbox = "/usr/bin/openbox";
    if (access(openbox, X_OK) != 0) {
      problem = "openbox is not installed";
      missing = true;
      return;
    }
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv("DISPLAY", display.c_str(), 1);
      execl(openbox, "openbox", "--sm-disable", nullptr);
      _exit(127);
    }
    if (pid < 0) problem = "cannot start openbox";
  }
  ~WindowManager() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Waits for the window manager (openbox) to take windows in on the display, then opens a
// session of `options` showing one FingerMark, until the window manager framed it; null
// (the failure added) when it never does.
std::unique_ptr<WindowSession> openFramedWindow(const std::string& display, const HostOptions& options,
                                                std::shared_ptr<FingerMark>& mark,
                                                std::shared_ptr<FingerMark> (*launch)() = launchFingerMark) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The window manager takes the display once it runs: a window opened before would go
  // unframed, and one mapped while it is taking the display can wait for ever for its
  // map notice (the window library waits for it). No window opens before the manager
  // took in a window of a probe's. 30 s at most, a bound only a fault reaches.
  std::string problem;
  if (!velmora::testing::windowManagerTakesWindows(display, 30, problem)) {
    ADD_FAILURE() << problem;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ADD_FAILURE() << SDL_GetError();
    return nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::unique_ptr<WindowSession> session;
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int attempt = 0; attempt < 50 && top == 0; ++attempt) {
    session = WindowSession::open(options, [&] { mark = launch(); });
    if (!session) {
      ADD_FAILURE() << "no window";
      return nullptr;
    }
    for (int k = 0; k < 40 && top == 0; ++k) {
      session->turn(0.05);
      SDL_GetWindowBordersSize(session->window(), &top, &left, &bottom, &right);
    }
    if (top == 0) {
      session.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // openbox still starting
    }
  }
  if (top == 0) ADD_FAILURE() << "the window manager never framed the window";
  return top > 0 ? std::move(session) : nullptr;
}

}  // namespace

// With a window manager, the whole window, its frame (title bar) included, lies on a
// 1366 x 768 display: at first, upright (taller than the display), and after each turn.
TEST(WindowHost, TheFramedWindowStaysOnTheDisplayUprightAndTurned) {
  VirtualDisplay x("1366x768x24");
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  WindowManager wm(x.display);
  if (wm.missing) GTEST_SKIP() << "framed window not tested: " << wm.problem;
  ASSERT_TRUE(wm.problem.empty()) << wm.problem;
  HostOptions upright;
  upright.orientation = ui::InterfaceOrientation::Portrait;
  std::shared_ptr<FingerMark> mark;
  std::unique_ptr<WindowSession> session = openFramedWindow(x.display, upright, mark);
  ASSERT_NE(session, nullptr);
  int top = 0, left = 0, bottom = 0, right = 0;
  // Each size or place the window asks for goes through the window manager, which
  // answers in its own time, and a frame's size known sets off another request: turn
  // until the window has the shape of its orientation and lies framed on the display
  // (what is then checked), for 10 s at most, a bound only a fault reaches.
  auto framedOnTheDisplay = [&](bool landscape) {
    int w = 0, h = 0, wx = 0, wy = 0, t = 0, l = 0, b = 0, r = 0;
    SDL_GetWindowSize(session->window(), &w, &h);
    SDL_GetWindowPosition(session->window(), &wx, &wy);
    SDL_GetWindowBordersSize(session->window(), &t, &l, &b, &r);
    SDL_Rect shown = session->screenRect();
    return t > 0 && (w > h) == landscape && wx - l >= 0 && wy - t >= 0 && wx + w + r <= 1366 && wy + h + b <= 768 &&
           std::abs(shown.w - w) + std::abs(shown.h - h) <= 1;
  };
  auto settle = [&](bool landscape) {
    for (int k = 0; k < 500 && !framedOnTheDisplay(landscape); ++k) session->turn(0.02);
    for (int k = 0; k < 5; ++k) session->turn(0.02);  // anything that still follows
  };
  auto expectFramedOnTheDisplay = [&](const char* when) {
    SCOPED_TRACE(when);
    int w = 0, h = 0, wx = 0, wy = 0;
    SDL_GetWindowSize(session->window(), &w, &h);
    SDL_GetWindowPosition(session->window(), &wx, &wy);
    SDL_GetWindowBordersSize(session->window(), &top, &left, &bottom, &right);
    EXPECT_GT(top, 0);
    EXPECT_GE(wx - left, 0);
    EXPECT_GE(wy - top, 0) << "the title bar is above the display";
    EXPECT_LE(wx + w + right, 1366);
    EXPECT_LE(wy + h + bottom, 768) << "the window's bottom is below the display";
    // The whole screen is still shown in it, keeping its shape.
    SDL_Rect shown = session->screenRect();
    EXPECT_LE(std::abs(shown.w - w) + std::abs(shown.h - h), 1) << w << "x" << h;
  };
  settle(false);
  expectFramedOnTheDisplay("upright at first");
  SDL_Event r{};
  r.type = SDL_KEYDOWN;
  r.key.keysym.sym = SDLK_r;
  r.key.keysym.mod = KMOD_LCTRL;
  ASSERT_EQ(SDL_PushEvent(&r), 1);
  settle(true);
  EXPECT_EQ(ui::Screen::main().orientation(), ui::InterfaceOrientation::LandscapeLeft);
  expectFramedOnTheDisplay("turned to landscape");
  ui::Application::shared().requestRotation(ui::InterfaceOrientation::Portrait);
  settle(false);
  EXPECT_EQ(ui::Screen::main().orientation(), ui::InterfaceOrientation::Portrait);
  expectFramedOnTheDisplay("turned upright again");
  session.reset();
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

// A window the window manager made full screen (its own full screen, as wmctrl asks for
// it, which SDL does not report as full screen): Ctrl+R turns the screen within the
// window, drawn centred and whole, the window keeping the display's size, and back. Turned
// there and then out of full screen, the window takes the turned screen's shape (not the
// size it had before, of the other shape), framed on the display.
TEST(WindowHost, AWindowFullScreenByTheWindowManagerTurnsCentredAndWhole) {
  const char* wmctrl = "/usr/bin/wmctrl";
  if (access(wmctrl, X_OK) != 0) GTEST_SKIP() << "full screen not tested: wmctrl is not installed";
  VirtualDisplay x("1366x768x24");
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  WindowManager wm(x.display);
  if (wm.missing) GTEST_SKIP() << "full screen not tested: " << wm.problem;
  ASSERT_TRUE(wm.problem.empty()) << wm.problem;
  std::shared_ptr<FingerMark> mark;
  std::unique_ptr<WindowSession> session = openFramedWindow(x.display, HostOptions{}, mark);
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 20; ++k) session->turn(0.02);
  const std::string fullScreen = std::string(wmctrl) + " -r Velmora -b add,fullscreen";
  ASSERT_EQ(std::system(fullScreen.c_str()), 0) << fullScreen;
  auto windowSize = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(session->window(), &w, &h);
    return std::pair{w, h};
  };
  // The window manager answers in its own time: 10 s at most, a bound only a fault reaches.
  for (int k = 0; k < 500 && windowSize() != std::pair{1366, 768}; ++k) session->turn(0.02);
  ASSERT_EQ(windowSize(), (std::pair{1366, 768})) << "the window manager did not make the window full screen";
  velmora::testing::TemporaryFolder folder("host");
  const std::string shot = folder.file("fullscreen.png");
  struct Step {
    ui::InterfaceOrientation orientation;
    SDL_Rect shown;
  } steps[] = {{ui::InterfaceOrientation::Portrait, {395, 0, 576, 768}},
               {ui::InterfaceOrientation::LandscapeLeft, {171, 0, 1024, 768}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(ui::isLandscape(step.orientation) ? "back to landscape" : "turned upright");
    SDL_Event r{};
    r.type = SDL_KEYDOWN;
    r.key.keysym.sym = SDLK_r;
    r.key.keysym.mod = KMOD_LCTRL;
    ASSERT_EQ(SDL_PushEvent(&r), 1);
    for (int k = 0; k < 100 && ui::Screen::main().orientation() != step.orientation; ++k) session->turn(0.02);
    ASSERT_EQ(ui::Screen::main().orientation(), step.orientation);
    // A size asked of the window manager would be refused in its own time: the window
    // is given a moment to show any.
    for (int k = 0; k < 25; ++k) session->turn(0.02);
    EXPECT_EQ(windowSize(), (std::pair{1366, 768})) << "the window was asked for the device's size";
    const SDL_Rect shown = session->screenRect();
    EXPECT_EQ(shown.x, step.shown.x);
    EXPECT_EQ(shown.y, step.shown.y);
    EXPECT_EQ(shown.w, step.shown.w);
    EXPECT_EQ(shown.h, step.shown.h);
    // What the window shows: the screen (the mark's sky) in the middle, black bars beside.
    ASSERT_TRUE(session->writeScreenshot(shot));
    auto image = graphics::Image::load(shot);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 1366);
    expectSky(*image, 683, 384);
    expectSky(*image, step.shown.x + 2, 384);
    expectSky(*image, step.shown.x + step.shown.w - 3, 384);
    for (int xb : {step.shown.x - 3, step.shown.x + step.shown.w + 2}) {
      const RGBA8 p = image->pixel(xb, 384);
      EXPECT_EQ(p.r + p.g + p.b, 0) << "beside the screen at x " << xb;
    }
  }
  SDL_Event turn{};
  turn.type = SDL_KEYDOWN;
  turn.key.keysym.sym = SDLK_r;
  turn.key.keysym.mod = KMOD_LCTRL;
  ASSERT_EQ(SDL_PushEvent(&turn), 1);
  for (int k = 0; k < 100 && ui::isLandscape(ui::Screen::main().orientation()); ++k) session->turn(0.02);
  ASSERT_FALSE(ui::isLandscape(ui::Screen::main().orientation()));
  const std::string windowed = std::string(wmctrl) + " -r Velmora -b remove,fullscreen";
  ASSERT_EQ(std::system(windowed.c_str()), 0) << windowed;
  // The window manager gives back the size of before, which the window then leaves for
  // the turned one: 10 s at most, a bound only a fault reaches.
  auto upright = [&] {
    auto [w, h] = windowSize();
    return h > w && h < 768;
  };
  for (int k = 0; k < 500 && !upright(); ++k) session->turn(0.02);
  for (int k = 0; k < 5; ++k) session->turn(0.02);  // anything that still follows
  auto [w, h] = windowSize();
  EXPECT_GT(h, w) << "out of full screen, the upright screen in a window of the other shape";
  int wx = 0, wy = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(session->window(), &wx, &wy);
  SDL_GetWindowBordersSize(session->window(), &top, &left, &bottom, &right);
  EXPECT_GE(wx - left, 0);
  EXPECT_GE(wy - top, 0);
  EXPECT_LE(wx + w + right, 1366);
  EXPECT_LE(wy + h + bottom, 768);
  const SDL_Rect shown = session->screenRect();
  EXPECT_LE(std::abs(shown.w - w) + std::abs(shown.h - h), 1)
      << w << "x" << h << " shows " << shown.w << "x" << shown.h;
  session.reset();
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

namespace {

// The screen with a band of the rim's colour round its edges, the FingerMark's sky within:
// a picture of the screen drawn for another size or shape than the window's shows the band
// elsewhere than round where the window shows the screen.
constexpr std::uint32_t kRimColour = 0xF0A014;
constexpr double kRimPoints = 8;
std::shared_ptr<FingerMark> launchRimmedMark() {
  static std::shared_ptr<ui::Window>& window = *new std::shared_ptr<ui::Window>;
  window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  auto rim = std::make_shared<ui::View>(window->bounds());
  rim->setBackgroundColor(graphics::Color::rgba(0xF0 / 255.0, 0xA0 / 255.0, 0x14 / 255.0));
  rim->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  const ui::Rect b = window->bounds();
  auto mark = std::make_shared<FingerMark>(
      ui::Rect{{kRimPoints, kRimPoints}, {b.width() - 2 * kRimPoints, b.height() - 2 * kRimPoints}});
  mark->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  rim->addSubview(mark);
  auto controller = std::make_shared<ui::ViewController>();
  controller->setView(rim);
  window->setRootViewController(controller);
  window->makeKeyAndVisible();
  return mark;
}

// What is wrong with `look` as the tablet's rimmed screen (upright or not) drawn for the
// look's size: the band round where a window of that size shows the screen, the sky within
// it, black beside it; empty when nothing is.
std::string wrongWithTheRimmedScreen(const velmora::testing::WindowLook& look, bool landscape) {
  const double bw = landscape ? 1024 : 768, bh = landscape ? 768 : 1024;
  const double fit = std::min(look.width / bw, look.height / bh);
  const int w = int(std::ceil(bw * fit - 1e-6)), h = int(std::ceil(bh * fit - 1e-6));
  const int x0 = (look.width - w) / 2, y0 = (look.height - h) / 2;
  const int band = int(kRimPoints * fit), sky = (demo::kSkyRed << 16) | (demo::kSkyGreen << 8) | demo::kSkyBlue;
  struct Spot {
    int x, y;
    std::uint32_t colour;
    const char* what;
  };
  std::vector<Spot> spots = {{x0 + 2, y0 + 2, kRimColour, "the band's top left"},
                             {x0 + w - 3, y0 + 2, kRimColour, "the band's top right"},
                             {x0 + 2, y0 + h - 3, kRimColour, "the band's bottom left"},
                             {x0 + w - 3, y0 + h - 3, kRimColour, "the band's bottom right"},
                             {x0 + w - 3, y0 + h / 2, kRimColour, "the band's right"},
                             {x0 + w / 2, y0 + h - 3, kRimColour, "the band's bottom"},
                             {x0 + w / 2, y0 + h / 2, std::uint32_t(sky), "the middle"},
                             {x0 + w - band - 4, y0 + h / 2, std::uint32_t(sky), "the sky by the band's right"},
                             {x0 + w / 2, y0 + h - band - 4, std::uint32_t(sky), "the sky above the band's bottom"}};
  if (x0 >= 3) {
    spots.push_back({x0 - 3, look.height / 2, 0, "beside the screen on the left"});
    spots.push_back({x0 + w + 2, look.height / 2, 0, "beside the screen on the right"});
  }
  char said[200];
  if (look.picture.empty()) {
    std::snprintf(said, sizeof said, "%dx%d: nothing of it could be looked at", look.width, look.height);
    return said;
  }
  for (const Spot& s : spots) {
    const std::optional<std::uint32_t> p = look.pixel(s.x, s.y);
    if (!p) continue;  // off the display
    int off = 0;
    for (int shift : {16, 8, 0})
      off = std::max(off, std::abs(int((*p >> shift) & 0xFF) - int((s.colour >> shift) & 0xFF)));
    if (off > 8) {
      std::snprintf(said, sizeof said, "%dx%d: %s (%d,%d) is %06x, not %06x", look.width, look.height, s.what, s.x, s.y,
                    unsigned(*p), unsigned(s.colour));
      return said;
    }
  }
  return {};
}

}  // namespace

// Every picture the window shows after it turns (Ctrl+R) and as the window manager puts
// it in full screen and back is the screen drawn for the window's size at that moment:
// looked at the moment the server gives the window each new size, and after each frame
// the program puts on it, none is black, none the picture of the size before (kept in
// the window's corner, or cropped in it) nor one drawn for another size.
TEST(WindowHost, EveryPictureShownAfterATurnOrFullScreenIsDrawnAtTheWindowsSize) {
  const char* wmctrl = "/usr/bin/wmctrl";
  if (access(wmctrl, X_OK) != 0) GTEST_SKIP() << "full screen not tested: wmctrl is not installed";
  VirtualDisplay x("1366x768x24");
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  WindowManager wm(x.display);
  if (wm.missing) GTEST_SKIP() << "pictures on a change of size not tested: " << wm.problem;
  ASSERT_TRUE(wm.problem.empty()) << wm.problem;
  velmora::testing::WindowWatch watch(x.display);
  ASSERT_TRUE(watch.problem().empty()) << watch.problem();
  std::shared_ptr<FingerMark> mark;
  std::unique_ptr<WindowSession> session = openFramedWindow(x.display, HostOptions{}, mark, launchRimmedMark);
  ASSERT_NE(session, nullptr);
  for (int k = 0; k < 20; ++k) session->turn(0.02);
  std::string problem;
  ASSERT_TRUE(watch.startLookingAtEachSize("Velmora", problem)) << problem;
  auto windowSize = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(session->window(), &w, &h);
    return std::pair{w, h};
  };
  // Turned until the window has the size looked for, each frame it shows looked at; the
  // window manager answers in its own time: 10 s at most, a bound only a fault reaches.
  std::vector<std::pair<std::string, velmora::testing::WindowLook>> afterFrames;
  auto turnUntil = [&](const char* step, auto done) {
    for (int k = 0; k < 500 && !done(); ++k) {
      const std::uint64_t before = session->framesPresented();
      session->turn(0.02);
      if (session->framesPresented() != before) afterFrames.emplace_back(step, watch.lookNow());
    }
    for (int k = 0; k < 10; ++k) {  // anything that still follows
      const std::uint64_t before = session->framesPresented();
      session->turn(0.02);
      if (session->framesPresented() != before) afterFrames.emplace_back(step, watch.lookNow());
    }
    EXPECT_TRUE(done()) << step;
  };
  // Turned as Ctrl+R turns it, without the turn's animation: every picture after it is of
  // the upright screen.
  ui::Application::shared().rotateTo(ui::InterfaceOrientation::Portrait, 0);
  turnUntil("turned upright", [&] {
    auto [w, h] = windowSize();
    return ui::Screen::main().orientation() == ui::InterfaceOrientation::Portrait && h > w;
  });
  const std::pair<int, int> upright = windowSize();
  ASSERT_EQ(std::system((std::string(wmctrl) + " -r Velmora -b add,fullscreen").c_str()), 0);
  turnUntil("full screen", [&] { return windowSize() == std::pair{1366, 768}; });
  ASSERT_EQ(std::system((std::string(wmctrl) + " -r Velmora -b remove,fullscreen").c_str()), 0);
  turnUntil("out of full screen", [&] { return windowSize() == upright; });
  const std::vector<velmora::testing::WindowLook> atEachSize = watch.lookingAtEachSize();
  // The turn, full screen and back: three sizes at least, each looked at as it came.
  EXPECT_GE(atEachSize.size(), 3u);
  for (const auto& look : atEachSize)
    if (std::string wrong = wrongWithTheRimmedScreen(look, false); !wrong.empty())
      ADD_FAILURE() << "the moment the window took the size " << wrong;
  EXPECT_GE(afterFrames.size(), 3u);
  for (const auto& [step, look] : afterFrames)
    if (std::string wrong = wrongWithTheRimmedScreen(look, false); !wrong.empty())
      ADD_FAILURE() << step << ", after a frame: " << wrong;
  session.reset();
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

// The window is shown once, as it is to stay: from the moment it is mapped it has its
// final size (the device's screen, scaled down keeping its shape where it does not fit the
// screen's usable area with the window manager's frame, title bar included), its frame
// lies on the screen, and it shows its first frame, never black; it keeps that size after.
TEST(WindowHost, TheWindowIsFirstShownAtItsFinalSizeWithItsFirstFrame) {
  VirtualDisplay x("1366x768x24");
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  WindowManager wm(x.display);
  if (wm.missing) GTEST_SKIP() << "first look not tested: " << wm.problem;
  ASSERT_TRUE(wm.problem.empty()) << wm.problem;
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string problem;
  ASSERT_TRUE(velmora::testing::windowManagerTakesWindows(x.display, 30, problem)) << problem;
  struct Case {
    const char* device;
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    double scale;
    int width, height;  // the device's screen, pixels
  } cases[] = {
      {"tablet", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1, 1024, 768},
      {"tablet upright", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1, 768, 1024},
      {"phone (fits as it is)", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1, 375, 667},
      {"phone at 2 pixels a point", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeRight, 2, 1334,
       750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    velmora::testing::WindowWatch watch(x.display);
    ASSERT_TRUE(watch.problem().empty()) << watch.problem();
    HostOptions options;
    options.idiom = c.idiom;
    options.orientation = c.orientation;
    options.scale = c.scale;
    std::shared_ptr<FingerMark> mark;
    auto session = WindowSession::open(options, [&] { mark = launchFingerMark(); });
    ASSERT_NE(session, nullptr);
    // The turn that draws the first frame shows the window (a few turns at most: the
    // bound is only reached by a fault).
    for (int k = 0; k < 50 && (SDL_GetWindowFlags(session->window()) & SDL_WINDOW_HIDDEN); ++k) session->turn(0.02);
    velmora::testing::WindowLook look;
    ASSERT_TRUE(watch.firstLook("Velmora", 30, look, problem)) << problem;
    ASSERT_GT(look.frameTop, 0) << "the window manager did not frame the window";
    const int roomW = look.areaWidth - look.frameLeft - look.frameRight;
    const int roomH = look.areaHeight - look.frameTop - look.frameBottom;
    // Its frame on the usable area.
    EXPECT_GE(look.x - look.frameLeft, look.areaX);
    EXPECT_GE(look.y - look.frameTop, look.areaY) << "the title bar is above the screen";
    EXPECT_LE(look.x + look.width + look.frameRight, look.areaX + look.areaWidth);
    EXPECT_LE(look.y + look.height + look.frameBottom, look.areaY + look.areaHeight)
        << "the bottom is below the screen";
    // The device's screen, keeping its shape (to a pixel), as large as it is or as fits.
    EXPECT_LE(std::abs(look.width * c.height - look.height * c.width), std::max(c.width, c.height))
        << look.width << "x" << look.height;
    EXPECT_LE(look.width, c.width);
    EXPECT_LE(look.height, c.height);
    EXPECT_TRUE(look.width == c.width || roomW - look.width <= 1 || roomH - look.height <= 1)
        << look.width << "x" << look.height << " in room for " << roomW << "x" << roomH;
    // Its first frame in it: the mark's sky, to its corners.
    const std::uint32_t sky = (demo::kSkyRed << 16) | (demo::kSkyGreen << 8) | demo::kSkyBlue;
    const std::pair<int, int> points[] = {{look.width / 2, look.height / 2},
                                          {3, 3},
                                          {look.width - 4, 3},
                                          {3, look.height - 4},
                                          {look.width - 4, look.height - 4}};
    for (auto [px, py] : points) {
      const std::optional<std::uint32_t> p = look.pixel(px, py);
      ASSERT_TRUE(p.has_value()) << px << "," << py << " is off the screen";
      int off = 0;
      for (int shift : {16, 8, 0})
        off = std::max(off, std::abs(int((*p >> shift) & 0xFF) - int((sky >> shift) & 0xFF)));
      EXPECT_LE(off, 1) << "at " << px << "," << py << ": " << std::hex << *p << " where the sky is " << sky;
    }
    // And it keeps that size: turned until nothing more comes.
    for (int k = 0; k < 50 && (k < 5 || session->hadInput()); ++k) session->turn(0.05);
    for (auto [w, h] : watch.sizesAfterFirstLook())
      ADD_FAILURE() << "resized after it was shown: " << look.width << "x" << look.height << " to " << w << "x" << h;
    session.reset();
  }
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

namespace {
void ownHandler(int) {}
}  // namespace

// Ctrl-C (SIGINT), SIGTERM or SIGHUP, sent from another thread while a host runs, ends
// the run as its own end does: the loop stops long before the bound given (which only
// keeps a run the signal did not end from going on for ever), the screenshot is written,
// the run returns 0 and names the signal; the handler that was there before is back.
TEST(HostQuitSignals, EndTheRunAsItsOwnEndDoes) {
  struct Case {
    bool window;
    int signal;
  } cases[] = {{false, SIGINT}, {false, SIGTERM}, {true, SIGTERM}, {true, SIGINT}, {true, SIGHUP}};
  std::optional<VirtualDisplay> x;
  velmora::testing::TemporaryFolder folder("host");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window ? "window, " : "headless, ") + strsignal(c.signal));
    if (c.window && !x) {
      x.emplace();
      if (x->missing) GTEST_SKIP() << "window host not tested: " << x->problem;
      ASSERT_TRUE(x->problem.empty()) << x->problem;
      setenv("DISPLAY", x->display.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    struct sigaction own = {}, before = {};
    own.sa_handler = ownHandler;
    sigaction(c.signal, &own, &before);
    HostOptions o;
    o.headless = !c.window;
    o.seconds = 120;
    o.screenshot = folder.file("quit.png");
    std::thread sender;
    auto launch = [&] {
      demo::launchDemo();
      // Once the loop turns, from a thread of its own, as a terminal or `kill` would.
      RunLoop::main().post([&] { sender = std::thread([&] { kill(getpid(), c.signal); }); });
    };
    const auto start = std::chrono::steady_clock::now();
    const int status = c.window ? runWindow(o, launch) : runHeadless(o, launch);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sender.joinable()) sender.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lastQuitSignal(), c.signal);
    EXPECT_LT(elapsed, 60) << "the signal did not end the run";
    EXPECT_TRUE(std::filesystem::exists(o.screenshot));
    std::filesystem::remove(o.screenshot);
    struct sigaction after = {};
    sigaction(c.signal, &before, &after);
    EXPECT_EQ(after.sa_handler, &ownHandler) << "the handler before the run is not back";
    demo::closeDemo();
  }
  // A signal ignored before the run (nohup's SIGHUP) stays ignored: the SIGTERM after it
  // ends the run. A run that ends by itself names no signal.
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  HostOptions o;
  o.headless = true;
  o.seconds = 120;
  std::thread sender;
  ASSERT_EQ(runHeadless(o,
                        [&] {
                          RunLoop::main().post([&] {
                            sender = std::thread([] {
                              kill(getpid(), SIGHUP);
                              kill(getpid(), SIGTERM);
                            });
                          });
                        }),
            0);
  sender.join();
  EXPECT_EQ(lastQuitSignal(), SIGTERM);
  sigaction(SIGHUP, &before, nullptr);
  o.seconds = 0.1;
  ASSERT_EQ(runHeadless(o, [] {}), 0);
  EXPECT_EQ(lastQuitSignal(), 0);
}
