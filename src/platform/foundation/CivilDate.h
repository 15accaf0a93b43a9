#pragma once
// Calendar arithmetic on day counts in the proleptic Gregorian calendar (UTC, no
// leap seconds), for the parsers and writers of ISO 8601 dates and element-set epochs.
//
//   CivilDate        a year (astronomical numbering: 0 is 1 BC), month 1..12, day 1..31
//   daysFromCivil    days from 1970-01-01 to a date (negative before it)
//   civilFromDays    the date of a day count from 1970-01-01
//
// Exact for every year whose day count fits in int64 (|year| below about 2.5e16).
// Callers check month and day first: an out-of-range month or day gives a
// meaningless count.
#include <cstdint>

namespace velmora {

struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1..12
  unsigned day = 1;    // 1..31
};

// Days from 1970-01-01 to year-month-day. Months count from March inside an era of
// 400 years (146097 days), so that the leap day ends the counted year.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);            // [0, 399]
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The date `z` days after 1970-01-01 (before it for negative z).
constexpr CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);                // [0, 146096]
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const unsigned mp = (5 * doy + 2) / 153;                                     // [0, 11]
  CivilDate date;
  date.day = doy - (153 * mp + 2) / 5 + 1;
  date.month = mp < 10 ? mp + 3 : mp - 9;
  date.year = static_cast<std::int64_t>(yoe) + era * 400 + (date.month <= 2);
  return date;
}

}  // namespace velmora
