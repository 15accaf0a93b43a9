#pragma once
// The application-wide switches that work in progress holds: the idle timer (off while
// a transfer, a synchronisation or a story must keep the screen awake) and the network
// activity indicator.
//
// Contents
//   ApplicationSwitch                      IdleTimerDisabled, NetworkActivityIndicator
//   ApplicationSwitches::shared            hold / release (balanced counts), isOn, holdCount
//   ApplicationSwitches::setObserver       hears each switch flip (the window host inhibits
//                                          the screen saver; the headless host only counts)
//   SwitchHold                             one count held for the life of the object
//
// A switch is on while at least one hold is outstanding, so two users never switch each
// other's state off: each hold is paired with one release. A release without a hold is a
// log line and changes nothing. Safe from any thread; the observer runs on the main loop.
#include <functional>
#include <mutex>

namespace velmora::ui {

enum class ApplicationSwitch { IdleTimerDisabled = 0, NetworkActivityIndicator = 1 };

class ApplicationSwitches {
 public:
  static ApplicationSwitches& shared();

  void hold(ApplicationSwitch which);
  void release(ApplicationSwitch which);
  bool isOn(ApplicationSwitch which) const { return holdCount(which) > 0; }
  int holdCount(ApplicationSwitch which) const;

  // Called with the switch and its new state each time one turns on or off (not on
  // every count change). Replaces the previous observer; an empty function removes it.
  using Observer = std::function<void(ApplicationSwitch which, bool on)>;
  void setObserver(Observer observer);

 private:
  ApplicationSwitches() = default;
  void announce(ApplicationSwitch which, bool on);
  mutable std::mutex mutex_;
  int counts_[2] = {0, 0};
  Observer observer_;
};

// Holds one count of a switch from construction until release() or destruction.
class SwitchHold {
 public:
  SwitchHold() = default;
  explicit SwitchHold(ApplicationSwitch which) : which_(which), held_(true) {
    ApplicationSwitches::shared().hold(which);
  }
  ~SwitchHold() { release(); }
  SwitchHold(SwitchHold&& other) noexcept : which_(other.which_), held_(other.held_) { other.held_ = false; }
  SwitchHold& operator=(SwitchHold&& other) noexcept {
    if (this != &other) {
      release();
      which_ = other.which_;
      held_ = other.held_;
      other.held_ = false;
    }
    return *this;
  }
  SwitchHold(const SwitchHold&) = delete;
  SwitchHold& operator=(const SwitchHold&) = delete;

  void release() {
    if (held_) ApplicationSwitches::shared().release(which_);
    held_ = false;
  }
  bool holds() const { return held_; }

 private:
  ApplicationSwitch which_ = ApplicationSwitch::IdleTimerDisabled;
  bool held_ = false;
};

}  // namespace velmora::ui
