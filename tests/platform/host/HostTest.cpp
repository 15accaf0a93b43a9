// The hosts: options, the headless host's screenshot, SDL input translation, and the
// window host on a virtual X server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "DemoScene.h"
#include "platform/host/Host.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/ui/Window.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
using namespace velmora::host;
using graphics::RGBA8;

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
}

TEST(WindowHostInput, MouseWheelAndRightDragBecomeTouches) {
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
  // The wheel: a whole pinch per notch.
  events.clear();
  e.type = SDL_MOUSEBUTTONUP;
  input.translate(e, events);
  events.clear();
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  input.translate(e, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2][0].phase, ui::TouchPhase::Ended);
  EXPECT_NEAR(events[1][1].location.x - events[1][0].location.x, 110, 1e-9);
  // Keys.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  for (auto [sym, action] : {std::pair{SDLK_r, HostAction::Rotate},
                             {SDLK_k, HostAction::ToggleKeyboard},
                             {SDLK_ESCAPE, HostAction::Quit},
                             {SDLK_a, HostAction::None}}) {
    key.key.keysym.sym = sym;
    EXPECT_EQ(input.translate(key, events), action);
  }
  EXPECT_EQ(nextOrientation(ui::InterfaceOrientation::LandscapeRight), ui::InterfaceOrientation::Portrait);
}

namespace {

// A virtual X server on a free display, stopped by its process id.
struct VirtualDisplay {
  pid_t pid = -1;
  int readFd = -1;
  std::string display;
  std::string problem;

  VirtualDisplay() {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) {
      problem = "Xvfb is not installed";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      problem = "no pipe for Xvfb";
      return;
    }
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
            nullptr);
      _exit(127);
    }
    close(fds[1]);
    readFd = fds[0];  // kept open while the server runs: it may still write to it
    // Xvfb writes its display number and a newline once it listens; -noreset keeps it
    // from resetting (and refusing clients for a moment) whenever its last client leaves.
    std::string number;
    while (pid > 0 && number.find('\n') == std::string::npos) {
      pollfd p{readFd, POLLIN, 0};
      char buffer[16];
      ssize_t n = 0;
      if (poll(&p, 1, 15000) != 1 || (n = read(readFd, buffer, sizeof buffer)) <= 0) break;
      number.append(buffer, std::size_t(n));
    }
    if (number.find('\n') != std::string::npos)
      display = ":" + number.substr(0, number.find('\n'));
    else
      problem = "Xvfb did not start";
    if (problem.empty() && !accepting()) problem = "Xvfb on " + display + " accepts no connection";
  }
  // Whether the server completes an X connection setup (its answer awaited up to 10 s):
  // a connection that opens is not enough, a server may still refuse clients. The
  // display number comes once the server listens and is set up, so one try tells.
  bool accepting() const {
    std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    bool ok = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // Setup request: little-endian, protocol 11.0, no authorisation.
      const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      unsigned char reply = 0;
      pollfd p{s, POLLIN, 0};
      ok = write(s, setup, sizeof setup) == sizeof setup && poll(&p, 1, 10000) == 1 && read(s, &reply, 1) == 1 &&
           reply == 1;  // 1: success
    }
    close(s);
    return ok;
  }
  ~VirtualDisplay() {
    if (readFd >= 0) close(readFd);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace

TEST(WindowHost, ShowsTheComposedScreenInAnXWindow) {
  VirtualDisplay x;
  if (!x.problem.empty()) GTEST_SKIP() << "window host not tested: " << x.problem;
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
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
}
