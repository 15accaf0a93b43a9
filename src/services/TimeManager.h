// The map time: the instant for which the whole system computes the sky, how
// it moves (with the clock, not at all, or stepped), and who is told.
//
//   TimeManagerObserver                 the three callbacks of the observers
//   TimeManager::sharedManager          the one manager, real time from creation
//   date / dateComponents / julianDate  the map time in three forms
//   localSiderealTime(String)           local sidereal time of the present place
//   timeMode / setTimeMode / isRealTime 0 real time, 1 fixed date, 2 fast time
//   setDate / setAsRealTime             fixed date / back to real time
//   dateShowingInstant                  the map time that shows a given instant at the present place
//   startTimeEvents / stopTimeEvents    the refresh timer on the main run loop
//   fastTimeStep                        what a fast-time tick adds
//   addObserver / removeObserver
//
// Main thread only, except the read-only properties (date, timeMode,
// julianDate, localSiderealTime...), which background work may read.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Value.h"
#include "services/ObserverList.h"

namespace velmora {

class Timer;
class TimeManager;

class TimeManagerObserver {
 public:
  // The time mode was set (also when it stays the same).
  virtual void timeManagerHasChangedTimeMode(TimeManager& manager, int mode) = 0;
  // The map time moved; cheap updates only (clocks, labels).
  virtual void timeManagerTimeHasChanged(TimeManager& manager, Date date, int mode) = 0;
  // Recompute bodies and projections for this date.
  virtual void timeManagerRequestMapComputing(TimeManager& manager, Date date, int mode) = 0;

 protected:
  ~TimeManagerObserver() = default;
};

class TimeManager {
 public:
  static constexpr int kTimeModeRealTime = 0;
  static constexpr int kTimeModeFixedDate = 1;
  static constexpr int kTimeModeFastTime = 2;

  // Created on first use, in real time with its 1.0 s timer on the main run loop.
  static TimeManager& sharedManager();

  // A manager in real time whose timer runs on the main run loop.
  TimeManager();
  ~TimeManager();
  TimeManager(const TimeManager&) = delete;
  TimeManager& operator=(const TimeManager&) = delete;

  // The map time, seconds since 2001-01-01 UTC.
  Date date() const { return presentDate_.load(); }
  // Year, month, day, hour, minute, second of the map time in the device's time zone
  // (the present place's).
  DateComponents dateComponents() const;
  // Julian date of the map time as the present place's clock reads it (days, UT).
  double julianDate() const;
  // Local sidereal time of the present place at the map time, degrees in [0, 360).
  double localSiderealTime() const;
  // "%zdh %02zdm %02zds" of the local sidereal time.
  std::string localSiderealTimeString() const;
  // The same text for a sidereal time in degrees (reduced to [0, 360) first).
  static std::string siderealTimeString(double degrees);
  bool isRealTime() const { return timeMode_.load() == kTimeModeRealTime; }

  int timeMode() const { return timeMode_.load(); }
  // Stores the mode only: starts or stops nothing and tells nobody.
  void setTimeMode(int mode) { timeMode_.store(mode); }

  // Tick periods, seconds.
  double fastTimeRefreshPeriod() const { return fastTimeRefreshPeriod_.load(); }
  void setFastTimeRefreshPeriod(double seconds) { fastTimeRefreshPeriod_.store(seconds); }
  double realTimeRefreshPeriod() const { return realTimeRefreshPeriod_.load(); }
  void setRealTimeRefreshPeriod(double seconds) { realTimeRefreshPeriod_.store(seconds); }

  // Amount added to the map time at each fast-time tick (Gregorian calendar of
  // the device's time zone); empty at creation, so a tick adds nothing until set.
  const DateDelta& fastTimeStep() const { return fastTimeStep_; }
  void setFastTimeStep(const DateDelta& step) { fastTimeStep_ = step; }

  // Fixes the map time (mode 1) and asks for a recomputation.
  void setDate(Date date);
  // The map reads its time as clock time at the present place (julianDate), so a
  // map time shows the instant it names only when the device's zone is the place's,
  // as it is while the geolocation manager lives (it sets the device's zone): then
  // this is the instant itself, and "now" is the present instant at the place.
  // This is the map time whose Julian date is the instant's, for the stored place
  // and the device's zone as they are now. Where a change of either zone's offset
  // leaves an hour that no map time reads as (once a year at most), the nearest
  // instant shown is taken.
  static Date dateShowingInstant(Date instant);
  // Back to real time: date = now, mode 0, a new real-time timer. The map is
  // recomputed on the first tick that shows another minute than the map does.
  void setAsRealTime();
  // Invalidates the timer; the mode is unchanged.
  void stopTimeEvents();
  // startTimeEvents(timeMode()).
  void startTimeEvents();
  // Mode 0 or 2: stores the mode, tells the observers, starts that mode's
  // repeating timer. Any other mode: only stops the timer.
  void startTimeEvents(int mode);
  bool hasTimer() const;

  void addObserver(TimeManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(TimeManagerObserver* observer) { observers_.removeObserver(observer); }

 private:
  void timerActionRealTime();
  void timerActionFastTime();
  void requestMapComputing(Date date, int mode);
  void dispatchTimeModeChange(int mode);
  void dispatchTimeChange(Date date, int mode);

  ObserverList<TimeManagerObserver> observers_;
  Calendar gregorian_;
  std::atomic<Date> presentDate_;
  std::atomic<int> timeMode_{kTimeModeRealTime};
  std::atomic<double> fastTimeRefreshPeriod_{0.1};
  std::atomic<double> realTimeRefreshPeriod_{1.0};
  DateDelta fastTimeStep_;
  std::shared_ptr<Timer> timer_;
  // Minute (floor of the date / 60) of the last recomputation request.
  double lastComputedMinute_ = 0;
};

}  // namespace velmora
