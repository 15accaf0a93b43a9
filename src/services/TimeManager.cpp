#include "services/TimeManager.h"

#include <cmath>
#include <cstdio>

#include "maths/JulianDate.h"
#include "maths/JulianDay.h"
#include "maths/SiderealTime.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/TimeZone.h"
#include "services/GeolocationManager.h"

namespace velmora {

namespace {
Date now() { return Clock::current()->now(); }
double minuteOf(Date date) { return std::floor(date / 60.0); }

}  // namespace

TimeManager& TimeManager::sharedManager() {
  static std::atomic<TimeManager*> shared{nullptr};
  return SharedInstances::obtain(shared, [] { return new TimeManager(); });
}

TimeManager::TimeManager() : presentDate_(now()) {
  lastComputedMinute_ = minuteOf(presentDate_.load());
  startTimeEvents(kTimeModeRealTime);
}

TimeManager::~TimeManager() { stopTimeEvents(); }

DateComponents TimeManager::dateComponents() const { return gregorian_.components(date()); }

double TimeManager::julianDate() const {
  const Date d = date();
  return julianDateForDate(d, GeolocationManager::storedPresentZoneSecondsFromGMT(d),
                           TimeZone::systemSecondsFromGMT(d));
}

double TimeManager::localSiderealTime() const {
  // Degrees east, a float as the place keeps it.
  float longitude = GeolocationManager::sharedManager().presentLocationLongitude();
  return normalizeDegrees360(apparentSiderealTime(julianDate()) + longitude);
}

std::string TimeManager::localSiderealTimeString() const { return siderealTimeString(localSiderealTime()); }

std::string TimeManager::siderealTimeString(double degrees) {
  double d = normalizeDegrees360(degrees);
  if (!std::isfinite(d)) return "--";
  // Whole seconds of sidereal time, counted as one integer so that a rounding
  // error at a minute boundary cannot show 60 or -1 seconds.
  long total = static_cast<long>(std::floor(d / 15.0 * 3600.0 + 1e-7));
  if (total > 86399) total = 86399;
  if (total < 0) total = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ldh %02ldm %02lds", total / 3600, (total / 60) % 60, total % 60);
  return text;
}

bool TimeManager::hasTimer() const { return timer_ != nullptr; }

void TimeManager::stopTimeEvents() {
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
}

void TimeManager::startTimeEvents() { startTimeEvents(timeMode()); }

void TimeManager::startTimeEvents(int mode) {
  stopTimeEvents();
  if (mode == kTimeModeFastTime) {
    timeMode_.store(kTimeModeFastTime);
    dispatchTimeModeChange(kTimeModeFastTime);
    timer_ = Timer::schedule(
        fastTimeRefreshPeriod(), true, [this](Timer&) { timerActionFastTime(); }, RunLoop::main());
  } else if (mode == kTimeModeRealTime) {
    timeMode_.store(kTimeModeRealTime);
    dispatchTimeModeChange(kTimeModeRealTime);
    timer_ = Timer::schedule(
        realTimeRefreshPeriod(), true, [this](Timer&) { timerActionRealTime(); }, RunLoop::main());
  }
}

void TimeManager::timerActionRealTime() {
  // A fixed date is fixed: a real-time timer left running when the mode was
  // set to 1 with setTimeMode stops instead of moving the map time on.
  if (timeMode() == kTimeModeFixedDate) {
    stopTimeEvents();
    return;
  }
  Date date = now();
  presentDate_.store(date);
  int mode = timeMode();
  dispatchTimeChange(date, mode);
  // Once a minute, on the first tick of a new minute: normally the tick at
  // second 0, or the next one when the run loop skipped it.
  if (minuteOf(date) != lastComputedMinute_) requestMapComputing(date, mode);
}

void TimeManager::timerActionFastTime() {
  Date current = date();
  Date next = fastTimeStep_.isZero() ? current : gregorian_.dateByAdding(fastTimeStep_, current);
  presentDate_.store(next);
  dispatchTimeChange(next, timeMode());
}

namespace {

// Seconds the map reading moves an instant back: the place's offset minus the device's.
double readingShift(Date date) {
  return double(GeolocationManager::storedPresentZoneSecondsFromGMT(date)) -
         double(TimeZone::systemSecondsFromGMT(date));
}

}  // namespace

Date TimeManager::dateShowingInstant(Date instant) {
  // The map time d reads as r(d) = d - shift(d), the shift being piecewise constant
  // (offsets are at most 14 hours): r is below the instant 30 hours before it and
  // above it 30 hours after. Bisection finds where r passes the instant: there
  // d = instant + shift(d) exactly, or r jumps over it (an hour no map time reads as).
  auto reading = [](Date d) { return d - readingShift(d); };
  Date lo = instant - 30 * 3600.0, hi = instant + 30 * 3600.0;
  while (hi - lo > 1e-3) {
    Date mid = (lo + hi) / 2;
    (reading(mid) < instant ? lo : hi) = mid;
  }
  Date best = hi;
  for (Date d : {instant + readingShift(hi), instant + readingShift(lo), lo, hi})
    if (std::fabs(reading(d) - instant) < std::fabs(reading(best) - instant)) best = d;
  return best;
}

void TimeManager::setDate(Date date) {
  presentDate_.store(date);
  if (timeMode() != kTimeModeFixedDate) {
    timeMode_.store(kTimeModeFixedDate);
    stopTimeEvents();
    dispatchTimeModeChange(kTimeModeFixedDate);
  }
  dispatchTimeChange(date, kTimeModeFixedDate);
  if (timeMode() == kTimeModeFixedDate) requestMapComputing(date, kTimeModeFixedDate);
}

void TimeManager::setAsRealTime() {
  stopTimeEvents();
  presentDate_.store(now());
  startTimeEvents(kTimeModeRealTime);
}

void TimeManager::requestMapComputing(Date date, int mode) {
  lastComputedMinute_ = minuteOf(date);
  observers_.dispatch([&](TimeManagerObserver* o) { o->timeManagerRequestMapComputing(*this, date, mode); });
}

void TimeManager::dispatchTimeModeChange(int mode) {
  observers_.dispatch([&](TimeManagerObserver* o) { o->timeManagerHasChangedTimeMode(*this, mode); });
}

void TimeManager::dispatchTimeChange(Date date, int mode) {
  observers_.dispatch([&](TimeManagerObserver* o) { o->timeManagerTimeHasChanged(*this, date, mode); });
}

}  // namespace velmora
