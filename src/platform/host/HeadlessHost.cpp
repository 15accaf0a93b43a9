#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/host/internal/QuitSignals.h"
#include "platform/ui/GLView.h"
#include "platform/ui/Window.h"

namespace velmora::host {

bool writeScreenshot(const std::string& path) {
  auto image = ui::Application::shared().composeScreen();
  if (!image) {
    logLine("host: nothing to compose for %s", path.c_str());
    return false;
  }
  return image->writePNG(path);
}

int runHost(const HostOptions& options, const std::function<void()>& launch) {
  return options.headless ? runHeadless(options, launch) : runWindow(options, launch);
}

namespace {
std::uint64_t composedInProcess = 0;
// What a run given no time takes at most of what its launch set going, in real seconds:
// far more than a launch's own work takes, and bounded when a transfer never lets go.
constexpr double kLaunchWorkSeconds = 1.0;

// Lays out every window as one frame: what the layout asks to be drawn (a view's first
// frame, a frame again for what moved over a view as the views above it were laid out) is
// drawn once, at the end, from the layout as it settled.
void layOutAsOneFrame() {
  if (ui::FrameTurn::isOpen()) {
    ui::Application::shared().layoutIfNeeded();
    return;
  }
  ui::FrameTurn frame;
  ui::Application::shared().layoutIfNeeded();
}

}  // namespace

std::uint64_t headlessFramesComposed() { return composedInProcess; }

std::shared_ptr<Timer> startHeadlessFrameCycle() {
  // As the window host does at the end of each turn: lay out, then compose the screen
  // whenever something visible changed, so that what advances as it is drawn (a spinning
  // wheel, an animation stepped by its drawing) moves without a window; at most 60
  // frames a second and nothing while the screen stays as it is.
  return Timer::schedule(
      1.0 / 60, true,
      [](Timer&) {
        layOutAsOneFrame();
        if (ui::takeScreenNeedsDisplay() && ui::Application::shared().composeScreen()) ++composedInProcess;
      },
      RunLoop::main());
}

int runHeadless(const HostOptions& options, const std::function<void()>& launch) {
  ui::Screen::main().configure(options.idiom, options.orientation, options.scale);
  // Ctrl-C or SIGTERM ends the run early, as its end would (the screenshot included).
  QuitSignals quit;
  if (launch) launch();
  auto layout = startHeadlessFrameCycle();
  RunLoop& loop = RunLoop::main();
  // The first frame, as a window's first turn makes it: what the launch left to be done at
  // once (the map turned to a point asked for), then the layout, drawn once, its names
  // kept off the overlay and the menus as they were laid out.
  {
    ui::FrameTurn first;
    loop.runOnce(0);
    ui::Application::shared().layoutIfNeeded();
  }
  // What the launch set going, as runFor(0) runs it, within the time the run was given
  // (or, given none, a second at most) and no further once a quit came. Each turn looks at
  // the quit and the run's end, however busy a transfer keeps the loop (taking bytes as
  // fast as they come, or framing that never ends).
  const auto quitting = [&quit] { return quit.received() != 0; };
  const double seconds = options.seconds.value_or(0);
  if (seconds > 0)
    loop.runUntil(quitting, seconds);
  else
    loop.runReady(kLaunchWorkSeconds, quitting);
  layout->invalidate();
  layOutAsOneFrame();
  if (options.screenshot.empty()) return 0;
  return quit.statusAfterScreenshot(writeScreenshot(options.screenshot), options.screenshot);
}

}  // namespace velmora::host
