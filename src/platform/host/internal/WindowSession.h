#pragma once
// Private to the window host (and its tests): the window and its loop, one turn at a
// time. runWindow turns it until the window closes; tests turn it by hand with
// synthetic events under a manual clock.
//
// One turn applies every event queued so far (each one, in order: no motion is
// dropped), runs what the main loop has due, and only then draws: the GL views that
// asked for frames during the turn draw once (ui::FrameTurn), and the screen is
// presented once when something changed. A drag therefore shows one frame per turn,
// the last position of the turn, and drawing stops with the events.
//
// The window can be resized: the device screen keeps its shape, scaled to fit and
// centred with black bars, drawn at the window's pixels (the screen's scale follows
// the window), and pointer positions are mapped back to the screen's points.
//
// The window opens hidden, sized and placed with the frame the window manager says it
// will put around it, and is shown by the turn that draws its first frame, with that
// frame in it: never shown black, nor at a size it then leaves. Later sizes are shown the
// same way: the screen drawn for the size the window turns to, and the one a window
// manager is likely to give it next (full screen, or back from it), is the picture the
// server paints the window with the moment it takes that size, and a frame is put on the
// window only at the size the server has it at.
#include <SDL.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/host/internal/WindowFrame.h"

namespace velmora::graphics {
class Image;
}

namespace velmora::host {

class WindowSession {
 public:
  // The window can be resized and maximised, down to this many pixels a side.
  static constexpr int kMinimumWindowSize = 200;
  // The screen is drawn at the window's pixels up to this many pixels per point;
  // beyond, the picture is enlarged.
  static constexpr double kLargestScale = 4;

  // Configures the screen, opens the window (hidden until the first turn has drawn into
  // it) and calls `launch`; nullptr (with a log line) when no window can be opened.
  static std::unique_ptr<WindowSession> open(const HostOptions& options, const std::function<void()>& launch);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // One turn of the loop (see above); when no event is queued it waits up to
  // `idleWait` seconds (< 0: without limit) for an event or for the main loop's next
  // task, timer or descriptor, whichever comes first. False once the user asked to quit.
  bool turn(double idleWait = 0);
  // Asked during a turn whether the program is to end (a signal came): the turn then
  // neither idles nor draws, so that the quit is not kept waiting by a frame.
  void setStopRequested(std::function<bool()> stop) { stopRequested_ = std::move(stop); }
  // Whether the last turn applied any event.
  bool hadInput() const { return hadInput_; }
  // Frames put on the window since it opened.
  std::uint64_t framesPresented() const { return framesPresented_; }
  // What the window shows, read back from it.
  bool writeScreenshot(const std::string& path) const;
  SDL_Window* window() const { return window_; }
  // The window's size for a screen of `pixels`: that size, or scaled down keeping its
  // shape to fit the usable area of `display` (a portrait tablet on a laptop's screen)
  // with room for the window manager's frame (`frame`: the borders' widths added up,
  // left and right in x, title bar and bottom in y).
  static SDL_Point fittedWindowSize(int display, graphics::Size pixels, SDL_Point frame = {0, 0});
  // Where the screen is shown in the window (pixels).
  SDL_Rect screenRect() const { return screenRect_; }

 private:
  explicit WindowSession(SDL_Window* window);
  // Scales the screen to the window's size, keeping its shape, and draws it at that size.
  void fitScreenToWindow();
  // The same for a window of width x height pixels.
  void fitScreenTo(int width, int height);
  // Asks for the size sizeToTake_, the screen drawn for it painted as the window's
  // background first (the window shows it the moment it takes that size).
  void takeSizeWithItsFrame();
  // Whether the server has the window at the size of its surface (or has not for too long).
  bool sizeSettled();
  // Where the screen is shown in a window of width x height pixels.
  static SDL_Rect screenRectIn(int width, int height);
  // Makes `image` (the composed screen), placed as a window of `size` shows it, the
  // picture the server paints the window with; whether it could.
  bool paintScreenAtSize(const graphics::Image& image, SDL_Point size);
  // The same for the part `from` of `source` (the window's own surface).
  bool paintScreenAtSize(SDL_Surface& source, SDL_Rect from, SDL_Point size);
  // The same for the size a window manager is likely to give the window next: the
  // display's (full screen) while the window has the device's size, the size it had
  // before while it is full screen or maximised.
  void paintForTheNextSize();
  void rememberWindowedSize();  // the window's size now, unless full screen or maximised
  // Turns the window when the screen turned (Ctrl+R, or the program asked for it).
  void followOrientation();
  // Gives the window the device's size, fitted to the display with its frame.
  void takeDeviceSize();
  // Maximised or full screen, SDL's or the window manager's (a window covering its display).
  bool hasSizeOfItsOwn() const;
  // Shrinks and moves the window so that all of it, the window manager's frame included,
  // lies on the usable area of its display (not a maximised or full-screen window).
  void keepFrameOnDisplay();
  // Before the window is first shown: sizes and places it with the frame the window
  // manager says it will put around it, where it says.
  void placeWithItsFrame();
  // Shows the window, whose first frame was just drawn into it (`drawn`), with that frame.
  void showWithFirstFrame(bool drawn);
  bool drainEvents();        // applies every queued event; false when there was none
  void followTextEditing();  // the editing keys go to a field while one takes the typing
  void backOut();            // Esc: the keys shown on request, else the program's back
  void apply(const SDL_Event& event);
  // Sends the release of a quick click once due (at once with `force`); whether it did.
  bool sendHeldClick(double at, bool force = false);
  bool present();
  // Sleeps until an event, a task, a timer or a descriptor of the main loop is due, at
  // most maxWait seconds (< 0: without limit); true when events came.
  bool waitForWork(double maxWait);
  void watchDisplayConnection();
  static int eventQueued(void* session, SDL_Event* event);  // SDL's event watch

  SDL_Window* window_;
  ui::InterfaceOrientation shownOrientation_;
  double deviceScale_;  // the device's pixels per point, whatever the window's size
  // The window system's connection, watched by the main loop, so that one sleep waits
  // for both (none on drivers without one: then the wait is SDL's, in short slices).
  std::optional<RunLoop::FdSourceId> displaySource_, wakeSource_;
  int wakePipe_[2] = {-1, -1};
  double lookAgainUntil_ = 0;  // real seconds: an announced event may not be queued yet
  double lastAnnounced_ = 0;   // real seconds of the last announcement read
  bool foundSinceAnnounced_ = true;
  pthread_t mainThread_{};
  SdlEventTranslator input_;
  ClickLengthener clicks_;
  bool running_ = true;
  std::function<bool()> stopRequested_;
  // Runs what the main loop has ready (as runFor(0)), no further once stopping.
  void runReady();
  bool stopping() const { return !running_ || (stopRequested_ && stopRequested_()); }
  bool hadInput_ = false;
  SDL_Rect screenRect_{0, 0, 0, 0};
  bool exposed_ = true;                     // the window must be painted whole, whether or not the screen changed
  bool showWholeNext_ = false;              // the last frame was not shown: the window's picture lags
  std::uint64_t presentedComposition_ = 0;  // the application's count of the composition shown last
  bool frameKnown_ = false;                 // the window manager's frame was measured once
  bool shownOnce_ = false;                  // the window was shown (after its first frame)
  bool turnedInItsOwnSize_ = false;         // turned while maximised or full screen
  bool paintedWithPicture_ = false;         // the server paints the shown window with its first frame
  std::uint64_t framesPresented_ = 0;
  std::optional<SDL_Point> sizeToTake_;     // asked for at the end of the turn, the screen drawn for it
  std::optional<double> sizeAwaitedSince_;  // real seconds: a frame waits for the server to resize the window
  static constexpr double kSizeAwaitedAtMost = 0.5;
  static constexpr double kSizeLookAgain = 0.02;  // seconds between looks while it waits
  std::optional<SDL_Point> windowedSize_;  // the window's last size of the device's shape, neither full nor maximised
  bool backgroundLags_ = false;            // frames were shown since the background was painted
  double backgroundAt_ = -1;               // real seconds: when it was
  static constexpr double kBackgroundEvery = 0.25;  // seconds at least between two paintings while frames follow
};

}  // namespace velmora::host
