#pragma once
// What the tests of the place and time inputs share: a fresh home (a real settings
// file), the generated bundle, a manual clock driving the main run loop, a window on a
// screen of the idiom a test picks, and a user's turn of a wheel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settingsmenus/PickerFrameView.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class InputsTest : public ::testing::Test {
 protected:
  InputsTest() {
    setenv("TZ", "Europe/Paris", 1);
    // Places ask the content server for nearby towns: refused at once on loopback.
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    clock_ = std::make_shared<ManualClock>(Calendar().date({2026, 3, 14, 21, 30, 0}));
    Clock::setCurrent(clock_);
    useIdiom(ui::UserInterfaceIdiom::Pad);
  }
  ~InputsTest() override {
    RunLoop::main().runFor(0);
    window_.reset();
    Clock::setCurrent(nullptr);
    // Saved now rather than at exit, when the home folder is gone.
    UserDefaults::standard().synchronize();
    unsetenv("TZ");
    unsetenv("VELMORA_CONTENT_SERVER");
  }

  // A portrait screen of that idiom at scale 2 and a window filling it.
  void useIdiom(ui::UserInterfaceIdiom idiom) {
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::Portrait, 2);
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
  }
  ui::Window& window() { return *window_; }

  // Moves the clock on and turns the main loop over what came due.
  void advance(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock_->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }

  // The user taps the row under the middle of a wheel: the wheel turns one row on, settles
  // and reports it; then the loop turns, so the picker's change target has heard of it.
  void turnOneRowDown(PickerFrameView& picker, int component) {
    ui::Application::shared().layoutIfNeeded();  // the keyboard's window sizes the picker
    ui::PickerView& wheels = picker.pickers();
    tap(wheels, wheels.rectForComponent(component).center() + ui::Point{0, PickerFrameView::kRowHeight});
    advance(1, 60);
  }
  // A rectangle of a view (its bounds coordinates) in screen points.
  static ui::Rect screenRect(const ui::View& view, ui::Rect r) {
    ui::Rect inWindow = view.convertRectTo(r, nullptr);
    if (ui::Window* w = view.window()) inWindow.origin = w->convertToScreen(inWindow.origin);
    return inWindow;
  }
  // A finger down and up at a point of a view (its bounds coordinates), in whatever window
  // holds it (the pickers sit in the keyboard's).
  void tap(ui::View& view, ui::Point at) {
    ui::Application::shared().layoutIfNeeded();
    ui::Point p = view.convertPointTo(at, nullptr);
    if (ui::Window* w = view.window()) p = w->convertToScreen(p);
    double t = clock_->monotonic();
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, p}}, t);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, p}}, t + 0.05);
  }
  // The user turns a wheel to a row: it stood one row above, and the user taps the next.
  void turnTo(PickerFrameView& picker, int component, int row) {
    picker.pickers().selectRow(row - 1, component, false);
    turnOneRowDown(picker, component);
  }

  TemporaryHome home_{"inputs"};
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<ui::Window> window_;
};

}  // namespace velmora::testing
