/*
 * Keeps the process-wide clock in one mutex-guarded slot and implements the real and the manual
 * clock. Swapping the clock or moving the manual one makes the change under a lock, releases it
 * and only then wakes the run loops, so a loop that wakes can read the new time without waiting on
 * the changer.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

#include "platform/foundation/RunLoop.h"

namespace velmora {
namespace {
// Allocated once and never destroyed, so that threads still running during process exit can read
// the clock.
std::mutex& clockMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::shared_ptr<Clock>& clockSlot() {
  static std::shared_ptr<Clock>& c = *new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return c;
}
}  // namespace

std::shared_ptr<Clock> Clock::current() {
  std::lock_guard<std::mutex> lock(clockMutex());
  return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
  {
    std::lock_guard<std::mutex> lock(clockMutex());
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
  }
  RunLoop::wakeAll();
}

Date SystemClock::now() const {
  using namespace std::chrono;
  auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // system_clock counts from 1970; the offset moves the origin to 2001.
  return static_cast<double>(us) / 1e6 - kUnixEpochOffset;
}

double SystemClock::monotonic() const {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<double>(ns) / 1e9;
}

ManualClock::ManualClock(Date start) : now_(start) {}

Date ManualClock::now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

double ManualClock::monotonic() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return monotonic_;
}

void ManualClock::advance(double seconds) {
  // Zero or a negative amount changes neither time but still wakes the loops.
  if (seconds > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += seconds;
    monotonic_ += seconds;
  }
  RunLoop::wakeAll();
}

void ManualClock::setNow(Date date) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = date;
  }
  RunLoop::wakeAll();
}

}  // namespace velmora
