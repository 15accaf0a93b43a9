// Day counts of the proleptic Gregorian calendar against dates worked out by hand
// (and by Python's datetime for years 1 and later), and the round trip over every
// day of four centuries and across the start of the era.
#include <gtest/gtest.h>

#include "platform/foundation/CivilDate.h"
#include "platform/foundation/Value.h"

namespace velmora {
namespace {

TEST(CivilDate, DayCountsOfKnownDates) {
  const struct {
    std::int64_t year;
    unsigned month, day;
    std::int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},        {1969, 12, 31, -1},     {2000, 2, 29, 11016},     // leap century
      {1900, 3, 1, -25508},   {1600, 2, 29, -135081}, {1582, 10, 15, -141427},  // 1900 not leap
      {2400, 12, 31, 157419}, {1, 1, 1, -719162},     {0, 3, 1, -719468},       // year 0 is 1 BC
      {0, 1, 1, -719528},     {-1, 12, 31, -719529},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    const CivilDate back = civilFromDays(c.days);
    EXPECT_EQ(back.year, c.year) << c.days;
    EXPECT_EQ(back.month, c.month) << c.days;
    EXPECT_EQ(back.day, c.day) << c.days;
  }
  // The reference date of the program's dates.
  EXPECT_EQ(double(daysFromCivil(2001, 1, 1)) * 86400.0, kUnixEpochOffset);
}

TEST(CivilDate, ConsecutiveDaysRoundTrip) {
  // Four centuries before and after the start of the count's era (0000-03-01).
  for (std::int64_t z = -719468 - 146097; z <= -719468 + 146097; ++z) {
    const CivilDate d = civilFromDays(z);
    ASSERT_GE(d.month, 1u);
    ASSERT_LE(d.month, 12u);
    ASSERT_GE(d.day, 1u);
    ASSERT_LE(d.day, 31u);
    ASSERT_EQ(daysFromCivil(d.year, d.month, d.day), z) << d.year << "-" << d.month << "-" << d.day;
    // The next day is the next date: the same month one day on, or the first of the next.
    const CivilDate n = civilFromDays(z + 1);
    const bool sameMonth = n.year == d.year && n.month == d.month && n.day == d.day + 1;
    const bool nextMonth =
        n.day == 1 &&
        (n.month == d.month + 1 ? n.year == d.year : d.month == 12 && n.month == 1 && n.year == d.year + 1);
    ASSERT_TRUE(sameMonth || nextMonth) << z;
  }
}

}  // namespace
}  // namespace velmora
