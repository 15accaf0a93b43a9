#pragma once
// Where the program reads the time: the system clock, or a manual clock that tests
// advance by hand.
//
// Contents
//   Clock                    now() (wall-clock Date) and monotonic() seconds
//   Clock::current/setCurrent  the process-wide clock (the system clock unless replaced)
//   SystemClock              the real clocks
//   ManualClock              set()/advance(): time moves only when told; advancing wakes
//                            every run loop so that due timers fire when it turns
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Value.h"

namespace velmora {

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time: seconds since 2001-01-01 00:00:00 UTC.
  virtual Date now() const = 0;
  // Seconds on a clock that never goes back (arbitrary origin); timers run on it.
  virtual double monotonic() const = 0;
  // False for a manual clock: waiting does not make time pass.
  virtual bool advancesByItself() const { return true; }

  // The clock every run loop and time reader uses.
  static std::shared_ptr<Clock> current();
  // Replaces it (nullptr restores the system clock). Run loops pick it up at their next turn.
  static void setCurrent(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
 public:
  Date now() const override;
  double monotonic() const override;
};

class ManualClock : public Clock {
 public:
  // Starts at the given wall-clock date; monotonic time starts at 0.
  explicit ManualClock(Date start = 0.0);
  Date now() const override;
  double monotonic() const override;
  bool advancesByItself() const override { return false; }
  // Moves both clocks forward by seconds (>= 0) and wakes every run loop.
  void advance(double seconds);
  // Sets the wall-clock date (monotonic time is unchanged) and wakes every run loop.
  void setNow(Date date);

 private:
  mutable std::mutex mutex_;
  Date now_;
  double monotonic_ = 0.0;
};

}  // namespace velmora
