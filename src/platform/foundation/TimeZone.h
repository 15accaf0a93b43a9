#pragma once
// Time zones of the system tz database (through ICU).
//
// Contents
//   TimeZone::named                 by IANA name ("Europe/Paris"); empty when unknown
//   TimeZone::device                the device's zone: follows TZ, then /etc/localtime, else UTC
//   TimeZone::utc / withOffset      UTC; a fixed offset ("GMT+02:00")
//   name                            the IANA name (or "GMT+hh:mm" of a fixed offset)
//   secondsFromGMT                  total offset at a date, daylight saving included
//   isDaylightSavingTime / daylightSavingTimeOffset
//   abbreviation                    short name at a date ("CEST"; "GMT+2" where the database has none)
//   knownTimeZoneNames              every IANA name of the database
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
  static std::optional<TimeZone> named(std::string_view ianaName);
  static TimeZone device();
  static TimeZone utc();
  // A zone without daylight saving, offsetSeconds east of Greenwich (rounded to minutes).
  static TimeZone withOffset(int offsetSeconds);

  const std::string& name() const { return name_; }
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
  // Offset of the C library's local time (TZ, else the system zone) at date, in
  // seconds east: the same zone as device(), without building it, for callers that
  // ask at every step of a computation. 0 for a date the C library can't convert.
  static int systemSecondsFromGMT(Date date);

  bool operator==(const TimeZone& other) const { return name_ == other.name_; }
  bool operator!=(const TimeZone& other) const { return name_ != other.name_; }

  // The ICU zone behind it, for the calendar and the date formatter (IcuSupport.h).
  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  TimeZone(std::shared_ptr<const Impl> impl, std::string name);
  void offsets(Date date, int* raw, int* dst) const;
  std::shared_ptr<const Impl> impl_;
  std::string name_;
};

}  // namespace velmora
