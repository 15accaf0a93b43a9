#pragma once
// What the optics tests share: a real settings file in a temporary folder, a manual clock
// (the identity stamps read it), captured log lines, and a manager that can be started
// again over the same file.
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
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

}  // namespace velmora::testing
