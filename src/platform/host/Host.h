#pragma once
// Running the program on a host: the headless host (no display) or the SDL2 window
// host. Both configure the screen from the options, call `launch` (which makes the
// windows and controllers), turn the main run loop, and compose the screen.
//
//   runHost               picks the host from the options; returns the process exit code
//   runHeadless           turns the loop for --seconds, composing the screen whenever it
//                         needs display (60 times a second at most), then writes --screenshot
//   runWindow             an SDL2 window showing the composed screen (software surface, no
//                         GL); mouse and touch become touches, wheel or right drag a pinch;
//                         keys: Esc backs out, Ctrl+R turns the device, Ctrl+K shows or hides
//                         the keyboard, Ctrl+Q quits; letters are text for the application (a
//                         field that edits, or the search they open), Esc ends the editing
//   lastQuitSignal        the signal (SIGINT, SIGTERM, SIGHUP) that ended the last run early;
//                         both hosts end on one as on their own end: the loop stops, the
//                         screenshot is written and runHost returns 0 (a second signal of
//                         the same kind ends the process at once); one that comes while the
//                         screenshot waits for a reader gives it up, and runHost returns 0
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host/HostOptions.h"

namespace velmora {
class Timer;
}

namespace velmora::host {

int runHost(const HostOptions& options, const std::function<void()>& launch);
int runHeadless(const HostOptions& options, const std::function<void()>& launch);
int runWindow(const HostOptions& options, const std::function<void()>& launch);

// The headless host's cycle: lays out and composes the screen when it needs display, at
// most 60 times a second (invalidate it when the host ends).
std::shared_ptr<Timer> startHeadlessFrameCycle();
// Screens the headless host has composed since the process started.
std::uint64_t headlessFramesComposed();

// Frames the window host has put on its window since the process started.
std::uint64_t windowFramesPresented();

// The signal that ended the last host run early (0: it ended by itself).
int lastQuitSignal();

// Writes the composed screen to `path`; false and a log line on failure.
bool writeScreenshot(const std::string& path);

}  // namespace velmora::host
