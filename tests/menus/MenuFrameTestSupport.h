#pragma once
// What the tests of the menu frame (icon bar, modal panel, container, manager) share: a
// fresh home for the settings, the real bundle, a screen of a given idiom and
// orientation, a manual clock turning the main loop, a key window filling the screen,
// and touches sent through the real event dispatch (gesture recognisers first).
#include <memory>
#include <string>
#include <vector>

#include "menus/DynamicBehavior.h"
#include "menus/Menu.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class MenuFrameEnvironment {
 public:
  explicit MenuFrameEnvironment(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad,
                                ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : home_("menuframe"), clock_(std::make_shared<ManualClock>(0.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, orientation, 1);
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
  }
  ~MenuFrameEnvironment() {
    window_.reset();
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }
  ui::Window& window() { return *window_; }
  double now() const { return clock_->monotonic(); }
  // Moves time on in steps and turns the main loop over what came due.
  void advance(double seconds, int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      clock_->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }
  // One finger from `from` to `to` (screen points) in `seconds`, then lifted.
  void stroke(ui::Point from, ui::Point to, double seconds = 0.1) {
    double t = now();
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, from}}, t);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Moved, to}}, t + seconds);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, to}}, t + seconds + 0.01);
  }
  void tap(ui::Point p) { stroke(p, p, 0.05); }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<ui::Window> window_;
};

// Every notification of the given names on the default centre, by name, in order.
class MenuFramePostings {
 public:
  explicit MenuFramePostings(std::vector<const char*> names) {
    for (const char* name : names)
      tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
          name, nullptr, [this](const Notification& n) { posted.push_back(n); }));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& n : posted) out.push_back(n.name);
    return out;
  }
  std::vector<Notification> posted;

 private:
  std::vector<ObserverToken> tokens_;
};

// A menu of a given tag whose panel follows the finger between 270 points and its full
// height less the elastic length, elastic at both ends and closed when dragged below;
// it records the hooks the container calls and the throws its behaviours hear.
class MenuFrameTestMenu : public Menu {
 public:
  class Behavior : public MinimalToFullBehavior {
   public:
    Behavior(float size, std::vector<std::string>& log) : MinimalToFullBehavior(size, 270, 300), log_(log) {}
    void swipeUpDetected() override {
      log_.push_back("swipeUp");
      MinimalToFullBehavior::swipeUpDetected();
    }
    void swipeDownDetected() override {
      log_.push_back("swipeDown");
      MinimalToFullBehavior::swipeDownDetected();
    }

   private:
    std::vector<std::string>& log_;
  };
  explicit MenuFrameTestMenu(int tag, float start = 270) : Menu("MenuFrameTestMenu") {
    tag_ = tag;
    const ui::Rect s = ui::Screen::main().bounds();
    const bool land = ui::isLandscape(ui::Screen::main().orientation());
    dynamicBehaviorPortrait_ = std::make_unique<Behavior>(float(land ? s.width() : s.height()), calls);
    dynamicBehaviorLandscape_ = std::make_unique<Behavior>(float(land ? s.width() : s.height()), calls);
    dynamicBehaviorLandscape_->setLandscapeMode(true);
    dynamicBehaviorPortrait_->setInitialPosition(start);
    dynamicBehaviorLandscape_->setInitialPosition(start);
    layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
  }
  void willClose() override { calls.push_back("willClose"); }
  void willStartResizing() override {
    Menu::willStartResizing();
    calls.push_back("willStartResizing");
  }
  void didStopResizing() override {
    Menu::didStopResizing();
    calls.push_back("didStopResizing");
  }
  std::vector<std::string> calls;
};

}  // namespace velmora::testing
