#pragma once
// What the optics tests share: a real settings file in a temporary folder, a manual clock
// (the identity stamps read it), captured log lines, and a manager that can be started
// again over the same file.
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "telescope/OpticsManager.h"

namespace velmora::testing {

// 2026-12-12 21:00:00 UTC in seconds since 2001.
inline constexpr Date kOpticsTestDate = 818802000.0;

class OpticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>(kOpticsTestDate);
    Clock::setCurrent(clock_);
    openSettings();
  }
  void TearDown() override {
    manager_.reset();
    defaults_->synchronize();
    Clock::setCurrent(nullptr);
  }

  // The manager over the settings file (created at the first call).
  OpticsManager& optics() {
    if (!manager_) manager_ = std::make_unique<OpticsManager>(*settings_);
    return *manager_;
  }
  // Quits and starts again: the settings file is written, read back by a new store, and a
  // new manager loads from it.
  OpticsManager& restart() {
    manager_.reset();
    defaults_->synchronize();
    settings_.reset();
    defaults_.reset();
    openSettings();
    return optics();
  }
  SettingsManager& settings() { return *settings_; }

  // The element of the list with this short label (the first one), or null.
  OpticElementPtr element(const std::string& label) {
    for (const OpticElementPtr& e : optics().opticElements())
      if (elementLabel(*e) == label) return e;
    return nullptr;
  }

  TemporaryFolder home_{"optics"};
  LogCapture log_;
  std::shared_ptr<ManualClock> clock_;

 private:
  void openSettings() {
    defaults_ = std::make_unique<UserDefaults>(home_.file("defaults.plist"));
    settings_ = std::make_unique<SettingsManager>(*defaults_);
  }
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<OpticsManager> manager_;
};

// The optics views on the headless host: the real bundle, a temporary home (whose
// FilesRepository may override a bundle file), a tablet in landscape at scale 1 with a
// window over the screen, and touches and keys delivered as the host delivers them.
class OpticsViewFixture : public OpticsFixture {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    OpticsFixture::SetUp();
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_.reset();
    RunLoop::main().runFor(0);
    OpticsFixture::TearDown();
  }
  // A tap at a point of a view.
  void tapIn(ui::View& view, ui::Point p) {
    ui::Point s = view.convertPointTo(p, nullptr);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, s}}, t_);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, s}}, t_ + 0.05);
    t_ += 0.5;
    settle();
  }
  // A finger dragged from one point of a view to another in `steps` moves.
  void dragIn(ui::View& view, ui::Point from, ui::Point to, int steps = 8) {
    ui::Point a = view.convertPointTo(from, nullptr), b = view.convertPointTo(to, nullptr);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, a}}, t_);
    for (int i = 1; i <= steps; ++i) {
      double f = double(i) / steps;
      ui::Application::shared().sendTouches(
          {{1, ui::TouchPhase::Moved, {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}}}, t_ + 0.02 * i);
    }
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, b}}, t_ + 0.02 * steps + 0.02);
    t_ += 1;
    settle();
  }
  // Lets animations and timers run for a second of the manual clock.
  void settle() {
    for (int i = 0; i < 20; ++i) {
      clock_->advance(0.05);
      RunLoop::main().runFor(0);
    }
  }
  bool type(const std::string& text) { return ui::Application::shared().typeText(text); }

  TemporaryHome userHome_{"optics-home"};
  std::shared_ptr<ui::Window> window_;
  double t_ = 100;
};

}  // namespace velmora::testing
