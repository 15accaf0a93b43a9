#pragma once
// Whether a window manager on an X display manages new windows yet: a window the
// program maps before then may be left unmapped for ever, and the window library then
// waits for ever for its map notice. A window's close, asked for as a window manager's
// close button asks for it. And a watch on the windows a program shows, as the user sees
// them the moment they appear.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// How a window looked the moment it was first seen shown (mapped and viewable): its own
// area on the screen, the window manager's frame around it, the screen's usable area (the
// work area the window manager gives), and its picture.
struct WindowLook {
  int x = 0, y = 0, width = 0, height = 0;
  int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
  int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  // The part of the window on the screen, inside its frame, 0xRRGGBB row by row, from
  // (pictureX, pictureY) in the window's own pixels.
  int pictureX = 0, pictureY = 0, pictureWidth = 0, pictureHeight = 0;
  std::vector<std::uint32_t> picture;
  // The pixel at (px, py) of the window, 0xRRGGBB; none outside the part on the screen.
  std::optional<std::uint32_t> pixel(int px, int py) const;
};

// Watches, from a connection of its own, the windows created on an X display after it
// was made: the first look of the one whose title begins with a given start, taken the
// moment it is shown, and the sizes it is given after that.
class WindowWatch {
 public:
  explicit WindowWatch(const std::string& display);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  // Empty once the watch runs; else why it does not.
  const std::string& problem() const { return problem_; }
  // Waits until a window titled `titleStart`... is shown, at most `seconds` (a bound only a
  // fault reaches), and takes its look at once. False, with the reason in `problem`, when
  // none was.
  bool firstLook(const std::string& titleStart, double seconds, WindowLook& look, std::string& problem);
  // The sizes (width, height) the window was given since its first look, in order, as
  // far as the server told them by now.
  std::vector<std::pair<int, int>> sizesAfterFirstLook();
  // From now on, until lookingAtEachSize is asked, looks at the shown window titled
  // `titleStart`... the moment the server tells it took another size (from a thread and
  // a connection of its own, while the program goes on). False, with the reason in
  // `problem`, when no such window is shown.
  bool startLookingAtEachSize(const std::string& titleStart, std::string& problem);
  // Stops that, and hands the looks over in the order they were taken.
  std::vector<WindowLook> lookingAtEachSize();
  // A look at that window now.
  WindowLook lookNow();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string problem_;
  struct SizeLooks;
  std::unique_ptr<SizeLooks> sizeLooks_;
};

}  // namespace velmora::testing
