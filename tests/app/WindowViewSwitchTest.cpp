// The map and the space view in a real window (a virtual X server): each switch between
// them, with no input after it, is shown drawn at once. The views draw on demand, so a
// window loop that goes to sleep with the new view not yet laid out shows nothing of it
// until the next event. At the start the map is drawn once before the window first shows
// it, whether the window holds the device's screen or is smaller than it.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AppTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/host/internal/WindowSession.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceView.h"
#include "support/VirtualDisplay.h"

namespace velmora::testing {
namespace {

// Queues an event of no meaning for the window after `seconds`, unless it is gone first.
// A loop asleep with work left undone is woken by it, and its turn then counts as one
// that had input: the work waited for an event that the user need never make.
class LateEvent {
 public:
  explicit LateEvent(double seconds)
      : thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (cancelled_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return gone_; })) return;
          SDL_Event e{};
          e.type = SDL_USEREVENT;
          SDL_PushEvent(&e);
        }) {}
  ~LateEvent() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      gone_ = true;
    }
    cancelled_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cancelled_;
  bool gone_ = false;
  std::thread thread_;
};

// Mean grey level of what the window shows (0 black, 1 white).
double meanGrey(host::WindowSession& session, const std::string& shot) {
  if (!session.writeScreenshot(shot)) return -1;
  auto image = graphics::Image::load(shot);
  if (!image) return -1;
  double sum = 0;
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const auto p = image->pixel(x, y);
      sum += (p.r + p.g + p.b) / (3 * 255.0);
    }
  return sum / (double(image->pixelWidth()) * image->pixelHeight());
}

class WindowViewSwitchTest : public AppFixture {};

TEST_F(WindowViewSwitchTest, EachViewIsDrawnAtOnceAfterASwitchWithNoInputAfterIt) {
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  MainViewController* controller = nullptr;
  auto session = host::WindowSession::open(host::HostOptions{}, [&] { controller = &launch(); });
  ASSERT_NE(session, nullptr);
  ASSERT_NE(controller, nullptr);
  for (int k = 0; k < 50 && (k < 2 || session->hadInput()); ++k) session->turn(0.05);  // the window's own events
  TemporaryFolder folder("window-switch");
  const std::string shot = folder.file("window.png");
  // The map's stars, lines and Milky Way, and the solar system's Sun, orbits and stars
  // each light the screen far above this; the icons and texts over a black view stay
  // well below it (about 0.003).
  constexpr double kDrawn = 0.015;
  ASSERT_GT(meanGrey(*session, shot), kDrawn) << "the map at the start";

  struct Switch {
    int icon;
    bool toSpace;
  };
  const Switch switches[] = {{MenuManager::kSpaceViewIconTag, true},
                             {MenuManager::kSkyViewIconTag, false},
                             {MenuManager::kSpaceViewIconTag, true},
                             {MenuManager::kSkyViewIconTag, false}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.toSpace ? "to the space view" : "back to the map");
    const std::uint64_t presented = session->framesPresented();
    ASSERT_TRUE(pressMenuIcon(*controller, s.icon));
    auto shownAndDrawn = [&] {
      const bool there = s.toSpace ? controller->spaceView() != nullptr : controller->skyview() != nullptr;
      return there && session->framesPresented() > presented;
    };
    {
      LateEvent late(20);
      // The turns sleep until an event when they find nothing to do (the clock is a
      // manual one: no timer ends a sleep).
      for (int k = 0; k < 3 && !shownAndDrawn(); ++k) {
        session->turn(-1);
        ASSERT_FALSE(session->hadInput()) << "the window slept with the new view undrawn until an event came";
      }
    }
    ASSERT_TRUE(shownAndDrawn());
    EXPECT_EQ(session->framesPresented(), presented + 1) << "one frame, the new view's";
    EXPECT_GT(meanGrey(*session, shot), kDrawn);
  }
  session.reset();
}

// The start in a window on a display that holds the device's screen, and on one smaller
// than it (the screen scaled down to the window as it opens): the map drew a frame as what
// covers it was handed to it, and another once laid out, before the window showed either.
class WindowStartTest : public AppFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowStartTest, TheMapIsDrawnOnceBeforeTheWindowFirstShowsIt) {
  VirtualDisplay x(GetParam());
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem;
  ASSERT_TRUE(x.problem.empty()) << x.problem;
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  MainViewController* controller = nullptr;
  auto session = host::WindowSession::open(host::HostOptions{}, [&] { controller = &launch(); });
  ASSERT_NE(session, nullptr);
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->skyview(), nullptr);
  for (int k = 0; k < 50 && session->framesPresented() == 0; ++k) session->turn(0.05);
  ASSERT_EQ(session->framesPresented(), 1u) << "the window showed the start";
  EXPECT_EQ(controller->skyview()->frameCount(), 1u) << "frames of the map drawn before the window showed it";
  // Turns with nothing new ask no frame again: the first one's names kept off the overlay
  // and the menus as they stand laid out.
  for (int k = 0; k < 3; ++k) session->turn(0);
  EXPECT_EQ(controller->skyview()->frameCount(), 1u) << "the map drawn again with nothing new";
  TemporaryFolder folder("window-start");
  EXPECT_GT(meanGrey(*session, folder.file("window.png")), 0.015) << "the map shown";
  session.reset();
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowStartTest, ::testing::Values("1280x1024x24", "800x600x24"),
                         [](const auto& info) {
                           return std::string(info.param) == "800x600x24" ? "SmallerThanTheScreen" : "HoldingTheScreen";
                         });

}  // namespace
}  // namespace velmora::testing
