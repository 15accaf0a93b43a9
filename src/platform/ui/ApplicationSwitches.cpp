/*
 * Counts the holds on each switch under one mutex and tells an observer only when a count leaves
 * or returns to zero. hold and release decide inside the lock whether the switch flipped, then
 * call announce after leaving it, since announce takes the same mutex.
 */
#include "platform/ui/ApplicationSwitches.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora::ui {

namespace {

const char* nameOf(ApplicationSwitch which) {
  return which == ApplicationSwitch::IdleTimerDisabled ? "idle timer off" : "network activity";
}

}  // namespace

ApplicationSwitches& ApplicationSwitches::shared() {
  static std::atomic<ApplicationSwitches*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new ApplicationSwitches(); });
}

int ApplicationSwitches::holdCount(ApplicationSwitch which) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_[static_cast<int>(which)];
}

void ApplicationSwitches::hold(ApplicationSwitch which) {
  bool flipped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flipped = counts_[static_cast<int>(which)]++ == 0;
  }
  if (flipped) announce(which, true);
}

void ApplicationSwitches::release(ApplicationSwitch which) {
  bool flipped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    int& count = counts_[static_cast<int>(which)];
    // The count must not go below zero: from -1, the next hold would not be seen as a flip.
    if (count == 0) {
      logLine("ApplicationSwitches: %s released more often than held", nameOf(which));
      return;
    }
    flipped = --count == 0;
  }
  if (flipped) announce(which, false);
}

void ApplicationSwitches::setObserver(Observer observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

// The observer is copied under the lock and called outside it, so it may itself call holdCount or
// hold. If another thread holds and releases before the main loop runs, both posted calls report
// off.
void ApplicationSwitches::announce(ApplicationSwitch which, bool on) {
  // A flip made on another thread reaches the observer later: it then hears the state
  // the switch has when it is told, so the last word is always the current one.
  auto tell = [this, which, on, here = RunLoop::main().isCurrent()] {
    Observer observer;
    bool state = on;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      observer = observer_;
      if (!here) state = counts_[static_cast<int>(which)] > 0;
    }
    if (observer) observer(which, state);
  };
  if (RunLoop::main().isCurrent()) {
    tell();
  } else {
    RunLoop::main().post(tell);
  }
}

}  // namespace velmora::ui
