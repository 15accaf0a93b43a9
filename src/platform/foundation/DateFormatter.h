#pragma once
// Pattern-based date formatting and parsing in a time zone (through ICU).
//
// Contents
//   DateFormatter(pattern, zone, locale)   e.g. "yyyy-MM-dd HH:mm:ss", "EEE d MMM", "HH:mm z"; in
//                                          the device's zone by default, followed as it
//                                          changes (TimeZone::device)
//   string                                 a date as text
//   date                                   text back to a date; empty when it does not match
//   pattern / setPattern / timeZone / setTimeZone
//   mediumDatePattern                      a locale's medium date pattern ("MMM d, y" in English)
//   shortDateTimePattern                   a locale's short date and time pattern
//   patternForSkeleton                     a locale's order and words for given fields
//   monthNames                             a locale's twelve month names, January first
//
// Patterns are the Unicode date field symbols (y year, M month, d day, H hour, m
// minute, s second, S fraction, E weekday, a am/pm, z zone...). The locale defaults
// to "en_US_POSIX" so that fixed formats stay fixed whatever the user's language.
// Dates are seconds since 2001-01-01 00:00:00 UTC (see Value.h). Safe to share
// between threads (a mutex guards the ICU formatter).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DateFormatter {
 public:
  explicit DateFormatter(std::string pattern, TimeZone zone = TimeZone::device(), std::string locale = "en_US_POSIX");
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  std::string string(Date date) const;
  std::optional<Date> date(std::string_view text) const;

  std::string pattern() const;
  void setPattern(std::string pattern);
  TimeZone timeZone() const;
  void setTimeZone(TimeZone zone);

  // The locale's medium date style as a pattern, without the time; "MMM d, y" when the
  // locale has none.
  static std::string mediumDatePattern(const std::string& locale);
  // The locale's short date and short time styles together as a pattern ("M/d/yy, h:mm a"
  // in American English, "dd/MM/y HH:mm" in French); that English pattern when it has none.
  static std::string shortDateTimePattern(const std::string& locale);
  // The locale's own pattern for the fields of a skeleton ("MMMMd" gives "MMMM d" in
  // American English, "d MMMM" in French); the skeleton itself when the locale has none.
  static std::string patternForSkeleton(const std::string& skeleton, const std::string& locale);
  // The locale's full month names in the form used inside dates, January first; the
  // English names when the locale has none.
  static std::vector<std::string> monthNames(const std::string& locale);

 private:
  void rebuild();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
