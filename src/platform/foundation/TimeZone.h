#pragma once
// Time zones of the system tz database: offsets, daylight saving and abbreviations from
// the system's own zone files (TZDIR, else /usr/share/zoneinfo), which the distribution
// keeps current; ICU's built-in copy of the database, as old as the ICU library, only
// where the system has no file for a zone (a folder without any zone file is logged
// once). Names, and the calendars and formats built on a zone, are ICU's.
//
// Contents
//   TimeZone::named                 by IANA name ("Europe/Paris"); empty when unknown
//   TimeZone::device                the device's zone, followed as it changes: the zone set with
//                                   setDeviceZone, else the computer's
//   TimeZone::computer              the computer's zone: TZ, then /etc/localtime, else UTC
//   setDeviceZone                   the device's zone from now on (nullopt: the computer's again)
//   followsDevice / resolved        whether a zone is device()'s; the zone it stands for now
//   TimeZone::utc / withOffset      UTC; a fixed offset ("GMT+02:00")
//   name                            the IANA name (or "GMT+hh:mm" of a fixed offset)
//   secondsFromGMT                  total offset at a date, daylight saving included
//   isDaylightSavingTime / daylightSavingTimeOffset
//   abbreviation                    short name at a date ("CEST"; "GMT+5" where the database has none)
//   knownTimeZoneNames              every IANA name of ICU's copy of the database
//   canonicalTimeZoneNames          the database's own zones, in name order: its links (old
//                                   and alias names such as America/Buenos_Aires) left out
//   canonicalName                   the zone a name stands for, links followed; "" when unknown
//
// Dates are seconds since 2001-01-01 00:00:00 UTC (see Value.h). A TimeZone is an
// immutable value, cheap to copy and safe to share between threads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

class TimeZone {
 public:
  // The system's zone of that name (an old name ICU knows as an alias: the zone it stands
  // for, under the name asked), else ICU's; empty when neither knows it.
  static std::optional<TimeZone> named(std::string_view ianaName);
  // The device's zone. On a phone it is the zone of where the user is; on a desktop the
  // computer's zone says nothing about the place the user looks from, so the program
  // sets the place's zone (setDeviceZone) and clears it to fall back on the computer's.
  // The value follows the device: it, and every Calendar and DateFormatter made with it,
  // answers each question with the device's zone as it is at that moment.
  static TimeZone device();
  // The computer's own zone: TZ (":Europe/Paris", "Europe/Paris", a path into the zone
  // database, a POSIX rule), then /etc/localtime, else UTC. A fixed value.
  static TimeZone computer();
  // The device's zone from now on; nullopt gives it back to the computer's. Any thread.
  static void setDeviceZone(std::optional<TimeZone> zone);
  // The zone set with setDeviceZone, if any.
  static std::optional<TimeZone> deviceZoneSet();
  static TimeZone utc();
  // A zone without daylight saving, offsetSeconds east of Greenwich (rounded to minutes).
  static TimeZone withOffset(int offsetSeconds);

  // The IANA name (a following zone: the device's zone's now).
  std::string name() const;
  // Whether this is device()'s following value.
  bool followsDevice() const { return followsDevice_; }
  // The fixed zone this value stands for now: the device's present zone for a following
  // value, the value itself otherwise.
  TimeZone resolved() const;
  // Offset of local time from UTC at date, in seconds (east positive).
  int secondsFromGMT(Date date) const;
  bool isDaylightSavingTime(Date date) const;
  // The daylight-saving part of the offset at date, in seconds (0 in standard time).
  int daylightSavingTimeOffset(Date date) const;
  std::string abbreviation(Date date) const;

  static std::vector<std::string> knownTimeZoneNames();
  // Built once from ICU's copy of the tz database, where a link is an alias of a zone;
  // falls back to knownTimeZoneNames when that table cannot be read.
  static const std::vector<std::string>& canonicalTimeZoneNames();
  // "America/Buenos_Aires" -> "America/Argentina/Buenos_Aires"; a zone's own name is
  // itself; "" for a name the database does not hold.
  static std::string canonicalName(std::string_view name);
  // Offset of the device's zone at date, in seconds east (the zone set with
  // setDeviceZone, else the C library's local time: TZ, else the system zone), without
  // building a zone, for callers that ask at every step of a computation. 0 for a date
  // that can't be converted.
  static int systemSecondsFromGMT(Date date);

  bool operator==(const TimeZone& other) const { return name() == other.name(); }
  bool operator!=(const TimeZone& other) const { return !(*this == other); }

  // The ICU zone behind a fixed zone, for the calendar and the date formatter
  // (IcuSupport.h): one that reads the system's rules when the zone has them, so that
  // their wall clocks are the system's. A following value has none: use that of
  // resolved(), kept alive while it is used.
  struct Impl;
  const Impl& impl() const { return *impl_; }
  // Two values share one ICU zone: a Calendar or DateFormatter built on `other` still
  // stands for this zone.
  bool sameZoneAs(const TimeZone& other) const { return impl_ == other.impl_; }

 private:
  TimeZone(std::shared_ptr<const Impl> impl, std::string name);
  static TimeZone following();
  void offsets(Date date, int* raw, int* dst) const;
  std::shared_ptr<const Impl> impl_;  // null for the following value
  std::string name_;
  bool followsDevice_ = false;
};

}  // namespace velmora
