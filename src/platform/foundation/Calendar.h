#pragma once
// The Gregorian calendar of a time zone (through ICU).
//
// Contents
//   DateComponents              year (astronomical: 1 BC = 0), month 1-12, day, hour,
//                               minute, second (with fraction), weekday 1 = Sunday, day of year
//   DateDelta                   amounts to add (years ... seconds), for stepping dates
//   Calendar(zone)              a Gregorian calendar in a zone (the device's by default,
//                               followed when it changes: TimeZone::device)
//   components                  the fields of a date in the calendar's zone
//   date                        a date from fields (fields out of range carry over:
//                               month 13 is January of the next year, minute -1 the last of the hour before)
//   dateByAdding                calendar arithmetic (adding a month to 31 January gives the end of February)
//   startOfDay                  local midnight of the day holding a date
//
// The calendar is the civil one: Julian before 15 October 1582, Gregorian after.
// Dates are seconds since 2001-01-01 00:00:00 UTC (see Value.h). A Calendar may be
// shared between threads (its ICU calendar is behind a mutex) and copied.
#include <memory>
#include <mutex>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace velmora {

struct DateComponents {
  int year = 2001;    // astronomical year numbering: 1 BC is 0, 2 BC is -1
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int hour = 0;       // 0..23
  int minute = 0;     // 0..59
  double second = 0;  // 0 <= second < 60 (fraction kept to the millisecond)
  int weekday = 0;    // 1 = Sunday .. 7 = Saturday (filled by components(), ignored by date())
  int dayOfYear = 0;  // 1..366 (filled by components(), ignored by date())
};

struct DateDelta {
  int years = 0, months = 0, days = 0, hours = 0, minutes = 0;
  double seconds = 0;
  bool isZero() const { return !years && !months && !days && !hours && !minutes && seconds == 0; }
};

class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::device());
  Calendar(const Calendar& other);
  Calendar& operator=(const Calendar& other);
  ~Calendar();

  const TimeZone& timeZone() const { return zone_; }
  void setTimeZone(TimeZone zone);

  DateComponents components(Date date) const;
  Date date(const DateComponents& components) const;
  Date dateByAdding(const DateDelta& delta, Date date) const;
  Date startOfDay(Date date) const;

 private:
  // Makes the ICU calendar again if it is not in the zone's present zone (the caller
  // holds the mutex, or is the constructor).
  void rebuildIfNeeded() const;
  struct Impl;
  TimeZone zone_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
