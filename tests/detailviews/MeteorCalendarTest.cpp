// The meteor shower's calendar, activity icons and information, with the bundle's showers.
#include <gtest/gtest.h>

#include "DetailViewsTestSupport.h"
#include "catalogues/MeteorsCatalog.h"
#include "detailviews/MeteorCalendarDetailedView.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;

namespace {

// Searches the catalogue in order for an exact name. An unknown name gives an empty Value, which
// is why callers check isDictionary() before using the result.
Value meteorShowerNamed(const std::string& name) {
  MeteorsCatalog& catalog = MeteorsCatalog::sharedCatalog();
  for (uint32_t i = 0; i < catalog.numberOfShowers(); ++i) {
    Value shower = catalog.meteorForIndex(i);
    if (shower["name"].string() == name) return shower;
  }
  return {};
}

// Dates are passed as month then day, for the start, the peak and the end. The rating matters only
// where a test passes "Irregular", which replaces the computed levels by -1.
Value meteorSeasonShower(int monthStart, int dayStart, int monthPeak, int dayPeak, int monthStop, int dayStop,
                         double zhr, const char* rating = "Medium") {
  Value::Dictionary d;
  d.set("name", "Test shower");
  d.set("monthStart", monthStart);
  d.set("dayStart", dayStart);
  d.set("monthPeak", monthPeak);
  d.set("dayPeak", dayPeak);
  d.set("monthStop", monthStop);
  d.set("dayStop", dayStop);
  d.set("ZHR", zhr);
  d.set("rating", rating);
  return Value(std::move(d));
}

// Finds a day by the text of its label. Days of the neighbouring months have empty labels, so "1"
// or "25" can only match the month shown. The result is -1 when the day is not there, and it must
// not be used as a cell then.
int meteorCellOf(const MeteorCalendarDetailedView& calendar, const std::string& day) {
  for (int k = 0; k < kCalendarCells; ++k)
    if (calendar.dayNumberLabel(k).text() == day) return k;
  return -1;
}

}  // namespace

TEST(MeteorActivity, IconGrades) {
  DetailEnvironment env;
  MeteorActivityIcon icon;
  struct Case {
    float activity;
    // The grade is the activity rounded to the nearest whole number, halves going up, and held
    // between 0 and 7: 6.49 gives 6, 6.5 gives 7, 12 stays at 7 and -3 becomes 0.
    int grade;
  } cases[] = {{0, 0}, {-3, 0}, {0.4f, 0}, {0.5f, 1}, {1.4f, 1}, {6.49f, 6}, {6.5f, 7}, {12, 7}};
  for (const Case& c : cases) {
    icon.setActivity(c.activity);
    EXPECT_EQ(icon.grade(), c.grade) << c.activity;
    // Grade 0 means no picture at all, not a picture of an empty scale.
    EXPECT_EQ(icon.image() != nullptr, c.grade > 0) << c.activity;
  }
  EXPECT_EQ(MeteorActivityIcon::meteorActivityImageName(12), "catalogMeteorIntensity7Iphone.png");
  icon.setIrregularActivity();
  // -1 marks irregular activity. Unlike grade 0 it does have a picture, so code must not treat
  // every grade below 1 as nothing to show.
  EXPECT_EQ(icon.grade(), -1);
  EXPECT_TRUE(icon.image());
}

TEST(MeteorActivity, LevelsAcrossASeason) {
  // A 30-day season: rate 10 falls 7, 6, 5, 3, 2, 1 from the peak, rate 2 falls 2, 2, 2, 1.
  const MeteorSeason ten = *meteorSeason(meteorSeasonShower(6, 1, 6, 15, 7, 1, 10));
  const MeteorSeason two = *meteorSeason(meteorSeasonShower(6, 1, 6, 15, 7, 1, 2));
  const float tenLevels[] = {7, 6, 5, 3, 2, 1};
  const float twoLevels[] = {2, 2, 2, 1};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(meteorActivityLevel(ten, 2026, 6, 15 + x), tenLevels[x]) << x;
    // The level falls equally on both sides of the peak here, although the season runs 14 days
    // before it and 16 after.
    EXPECT_EQ(meteorActivityLevel(ten, 2026, 6, 15 - x), tenLevels[x]) << x;
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(meteorActivityLevel(two, 2026, 6, 15 + x), twoLevels[x]) << x;
  EXPECT_EQ(meteorActivityLevel(ten, 2026, 5, 31), 0);
  // The last day still belongs to the season and keeps at least level 1; the days just outside, 31
  // May and 2 July, give 0.
  EXPECT_EQ(meteorActivityLevel(ten, 2026, 7, 1), 1);
  EXPECT_EQ(meteorActivityLevel(ten, 2026, 7, 2), 0);

  // A season of two days has no width: the peak keeps its level, the other day shows 1.
  const MeteorSeason brief = *meteorSeason(meteorSeasonShower(3, 10, 3, 11, 3, 12, 20));
  EXPECT_EQ(meteorActivityLevel(brief, 2026, 3, 11), 13);
  // The first day lies one day from the peak, yet it drops straight from 13 to the minimum of 1.
  EXPECT_EQ(meteorActivityLevel(brief, 2026, 3, 10), 1);
  EXPECT_EQ(meteorActivityLevel(brief, 2026, 3, 13), 0);

  // Across the new year: active at both ends, the peak after New Year's Day.
  const MeteorSeason winter = *meteorSeason(meteorSeasonShower(12, 28, 1, 3, 1, 12, 110));
  // Levels are not limited to the icon's seven grades; the icon does that when it is set. The peak
  // levels in this test fit 1 + 0.6 x rate: 7 for a rate of 10, 13 for 20 and 67 for 110.
  EXPECT_EQ(meteorActivityLevel(winter, 2027, 1, 3), 67);
  // The same season must be recognised from either calendar year, although its start month, 12, is
  // greater than its end month, 1.
  EXPECT_GE(meteorActivityLevel(winter, 2026, 12, 30), 1);
  EXPECT_GE(meteorActivityLevel(winter, 2027, 1, 12), 1);
  EXPECT_EQ(meteorActivityLevel(winter, 2026, 12, 27), 0);
  EXPECT_EQ(meteorActivityLevel(winter, 2027, 1, 13), 0);

  // 2 June is inside the season, but an irregular shower has no computed curve, so the level is
  // the same -1 that the icon uses.
  EXPECT_EQ(meteorActivityLevel(*meteorSeason(meteorSeasonShower(6, 1, 6, 15, 7, 1, 10, "Irregular")), 2026, 6, 2), -1);
  // Dates out of range give no season at all.
  EXPECT_FALSE(meteorSeason(meteorSeasonShower(13, 1, 6, 15, 7, 1, 10)));
  EXPECT_FALSE(meteorSeason(meteorSeasonShower(6, 0, 6, 15, 7, 1, 10)));
}

TEST(MeteorCalendar, BundleShowersThroughTheirMonths) {
  DetailEnvironment env;  // December 2026
  const Value perseids = meteorShowerNamed("Perseids");
  ASSERT_TRUE(perseids.isDictionary());
  auto section = std::make_shared<MeteorVisibilityDetailedView>(perseids);
  section->setFrame({{0, 0}, {320, 500}});
  MeteorCalendarDetailedView& calendar = section->meteorCalendarDetailedView();
  // The calendar opens on the month in which the season starts, in the clock's year, and not on
  // the current December.
  EXPECT_EQ(calendar.month(), 7);
  EXPECT_EQ(calendar.year(), 2026);
  // The label and the icons are read straight after the press without turning the main loop, so
  // the new month must be complete when the call returns.
  calendar.nextMonthButtonPressed();
  EXPECT_EQ(calendar.dateLabel().text(), "August 2026");
  const int peak = meteorCellOf(calendar, "12");
  ASSERT_GE(peak, 0);
  EXPECT_EQ(calendar.activityIcon(peak).grade(), 7);
  EXPECT_GE(calendar.activityIcon(meteorCellOf(calendar, "24")).grade(), 1);
  EXPECT_EQ(calendar.activityIcon(meteorCellOf(calendar, "25")).grade(), 0);
  // The days of July before the 1st still show their level (their numbers are empty).
  EXPECT_EQ(calendar.dayNumberLabel(0).text(), "");
  // August 2026 begins on a Saturday, the seventh cell, so cell 0 is 26 July. Its level has to be
  // computed from its own month, not from the one in the title.
  EXPECT_GE(calendar.activityIcon(0).grade(), 1);

  const Value quadrantids = meteorShowerNamed("Quadrantids");
  ASSERT_TRUE(quadrantids.isDictionary());
  // The section is reused with a new shower, which must move the calendar from August to December,
  // the month the new season starts in.
  section->setObject(quadrantids);
  EXPECT_EQ(calendar.month(), 12);
  // From December the next month must also advance the year; the levels of January then depend on
  // a season that began in 2026.
  calendar.nextMonthButtonPressed();
  EXPECT_EQ(calendar.dateLabel().text(), "January 2027");
  EXPECT_EQ(calendar.activityIcon(meteorCellOf(calendar, "3")).grade(), 7);
  // The grid opens on Sunday 27 December, the day before the season.
  EXPECT_EQ(calendar.activityIcon(0).grade(), 0);
  EXPECT_GE(calendar.activityIcon(1).grade(), 1);
}

TEST(MeteorCalendar, FirstObjectComputesNothingAndNewestWins) {
  DetailEnvironment env;
  auto section = std::make_shared<MeteorVisibilityDetailedView>();
  section->setObject(meteorSeasonShower(8, 1, 8, 12, 8, 20, 100));
  // A section built without an object takes its first one without starting a computation; the
  // count rises only with the second.
  EXPECT_EQ(section->computationsStarted(), 0u);
  // Cell 10 falls inside the shown month whichever weekday it starts on, so an empty label here
  // means that no month has been filled in.
  EXPECT_EQ(section->meteorCalendarDetailedView().dayNumberLabel(10).text(), "");
  section->setObject(meteorSeasonShower(10, 2, 10, 21, 11, 7, 20, "Irregular"));
  // Read before refreshCalendar(), which may start a computation of its own.
  EXPECT_EQ(section->computationsStarted(), 1u);
  section->refreshCalendar();
  // Waits until nothing is being computed before reading the labels, with a limit of 20 seconds so
  // that a stuck computation fails the test instead of hanging it.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !section->isComputing(); }, 20));
  MeteorCalendarDetailedView& calendar = section->meteorCalendarDetailedView();
  EXPECT_EQ(calendar.dateLabel().text(), "October 2026");
  EXPECT_EQ(calendar.activityIcon(meteorCellOf(calendar, "21")).grade(), -1);
  // 1 October is in the month shown but one day before the season, so it gets 0 and not the
  // irregular mark.
  EXPECT_EQ(calendar.activityIcon(meteorCellOf(calendar, "1")).grade(), 0);
}

TEST(MeteorCalendar, ShowerWithoutStartMonthLeavesTheCalendar) {
  DetailEnvironment env;
  auto section = std::make_shared<MeteorVisibilityDetailedView>();
  Value shower = meteorSeasonShower(8, 1, 8, 12, 8, 20, 100);
  shower.asDictionary()->remove("monthStart");
  section->setObject(shower);
  // The object is set twice because the first one never starts a computation; only the second
  // shows that the missing start month is what prevents it.
  section->setObject(shower);
  section->refreshCalendar();
  // Turns the main loop once so that any result already queued would reach the calendar before the
  // checks.
  RunLoop::main().runFor(0);
  MeteorCalendarDetailedView& calendar = section->meteorCalendarDetailedView();
  // April 2014 is the month the calendar holds before any shower sets one, so finding it here
  // shows that neither the objects nor the refresh moved it.
  EXPECT_EQ(calendar.year(), 2014);
  EXPECT_EQ(calendar.month(), 4);
  EXPECT_EQ(section->computationsStarted(), 0u);
  for (int k = 0; k < kCalendarCells; ++k) EXPECT_EQ(calendar.activityIcon(k).grade(), 0);
}

TEST(MeteorInformation, DatesAndRate) {
  DetailEnvironment env;
  MeteorInfoDetailedView info(meteorSeasonShower(7, 17, 8, 12, 8, 24, 120));
  // The rate is stored as a double but shown without decimals, and the dates carry no year because
  // a shower returns each year.
  EXPECT_EQ(info.zhrLine().value(), "120/h");
  EXPECT_EQ(info.peakDateLine().value(), "August 12");
  EXPECT_EQ(info.startDateLine().value(), "July 17");
  EXPECT_EQ(info.stopDateLine().value(), "August 24");
}
