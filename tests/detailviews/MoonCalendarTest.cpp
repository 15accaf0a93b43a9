// The Moon's phase calendar: the month grid, the phase tiles and the phases of 2026
// against the published dates of its new and full Moons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DetailViewsTestSupport.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/MoonCalendarDetailedView.h"
#include "menus/MenuImages.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;
using velmora::testing::RecordingHolder;

namespace {

int moonCalendarCellOf(const std::array<CalendarDay, kCalendarCells>& days, int month, int day) {
  for (int k = 0; k < kCalendarCells; ++k)
    if (days[k].month == month && days[k].day == day) return k;
  return -1;
}

}  // namespace

TEST(MoonCalendar, PhaseTiles) {
  constexpr float pi = std::numbers::pi_v<float>;
  struct Case {
    float phase;
    int tile;
  } cases[] = {{pi, 0}, {pi - 0.01f, 0}, {pi - 0.2f, 0}, {0, 11}, {-pi, 23}, {-pi + 0.01f, 23}, {pi / 2, 5}};
  for (const Case& c : cases) EXPECT_EQ(moonPhaseTile(c.phase), c.tile) << c.phase;
  EXPECT_EQ(MoonPhaseIcon::moonPhaseImageName(0), "CatalogMoonTile11Ipad.png");
  EXPECT_EQ(moonPhaseTile(NAN), 0);
}

TEST(MoonCalendar, GridOfSixWeeks) {
  const Calendar gregorian;
  struct Case {
    int year, month, firstCell, lastCell, lastDay;
  } cases[] = {
      {2026, 2, 0, 27, 28},  // the 1st a Sunday: the first cell
      {2025, 3, 6, 36, 31},  // the 1st a Saturday: the seventh cell, the 31st in the sixth week
      {2026, 5, 5, 35, 31},  // 31 days from a Friday: the 31st in the sixth week
      {2027, 1, 5, 35, 31},
  };
  for (const Case& c : cases) {
    const auto days = calendarDays(c.year, c.month, gregorian);
    EXPECT_EQ(moonCalendarCellOf(days, c.month, 1), c.firstCell) << c.year << "-" << c.month;
    EXPECT_EQ(moonCalendarCellOf(days, c.month, c.lastDay), c.lastCell) << c.year << "-" << c.month;
    EXPECT_TRUE(days[c.lastCell].inShownMonth);
    EXPECT_FALSE(days[c.firstCell == 0 ? 41 : c.firstCell - 1].inShownMonth);
  }
}

TEST(MoonCalendar, PublishedNewAndFullMoonsOf2026) {
  DetailEnvironment env;
  MoonCalendarEngine engine;
  const Calendar gregorian;
  // Universal time dates of the phases of 2026, each the day whose noon is nearest (the
  // full Moon of 29-30 June falls at midnight and is left out).
  const int newMoons[][2] = {{1, 18}, {2, 17}, {3, 19}, {4, 17},  {5, 16}, {6, 15},
                             {7, 14}, {8, 12}, {9, 11}, {10, 10}, {11, 9}, {12, 9}};
  const int fullMoons[][2] = {{1, 3},  {2, 1},  {3, 3},  {4, 2},   {5, 1},   {5, 31},
                              {7, 29}, {8, 28}, {9, 26}, {10, 26}, {11, 24}, {12, 24}};
  auto check = [&](int month, int day, bool full) {
    const MoonCalendarMonth shown = computeMoonCalendarMonth(engine, 2026, month, gregorian);
    const int k = moonCalendarCellOf(shown.days, month, day);
    ASSERT_GE(k, 0);
    const float here = std::fabs(shown.phases[k]);
    for (int j = std::max(0, k - 3); j <= std::min(kCalendarCells - 1, k + 3); ++j) {
      if (j == k) continue;
      if (full)
        EXPECT_GT(here, std::fabs(shown.phases[j])) << "full Moon " << month << "/" << day << " vs cell " << j;
      else
        EXPECT_LT(here, std::fabs(shown.phases[j])) << "new Moon " << month << "/" << day << " vs cell " << j;
    }
    EXPECT_EQ(moonPhaseTile(shown.phases[k]) == 11 || moonPhaseTile(shown.phases[k]) == 12, !full);
  };
  for (const auto& d : newMoons) check(d[0], d[1], false);
  for (const auto& d : fullMoons) check(d[0], d[1], true);
}

TEST(MoonCalendar, SectionShowsTodaysMonthFromTheBackground) {
  DetailEnvironment env;  // the clock reads December 2026
  RecordingHolder holder;
  auto section = std::make_shared<MoonPhaseDetailedView>(Value(Value::Dictionary{{"index", Value(2)}}));
  section->setDetailedViewElementHolder(&holder);
  section->setFrame({{0, 0}, {320, 500}});
  MoonCalendarDetailedView& calendar = section->moonCalendarDetailedView();
  EXPECT_EQ(calendar.year(), 2026);
  EXPECT_EQ(calendar.month(), 12);
  section->refreshCalendar();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !section->isComputing(); }, 20));
  EXPECT_EQ(calendar.dateLabel().text(), "December 2026");
  // 1 December 2026 is a Tuesday.
  EXPECT_EQ(calendar.dayNumberLabel(2).text(), "1");
  EXPECT_EQ(calendar.dayNumberLabel(1).text(), "");
  EXPECT_EQ(calendar.dayNumberLabel(32).text(), "31");
  // The new Moon of 9 December.
  EXPECT_EQ(calendar.phaseIcon(10).tile(), 11);
  EXPECT_FALSE(holder.requests.empty());
  // Six weeks under the header, the weekday names and the margins.
  section->layoutSubviews();
  EXPECT_FLOAT_EQ(calendar.neededHeight(), 70 + 40 + 6 * 320 / 7.f);

  calendar.nextMonthButtonPressed();
  EXPECT_EQ(calendar.dateLabel().text(), "January 2027");
  calendar.previousMonthButtonPressed();
  calendar.previousMonthButtonPressed();
  EXPECT_EQ(calendar.dateLabel().text(), "November 2026");
}

TEST(MoonCalendar, NewerMonthWinsOverAnOlderComputation) {
  DetailEnvironment env;
  auto section = std::make_shared<MoonPhaseDetailedView>(Value(Value::Dictionary{{"index", Value(2)}}));
  section->setFrame({{0, 0}, {320, 500}});
  MoonCalendarDetailedView& calendar = section->moonCalendarDetailedView();
  section->refreshCalendar();
  // A month button while the background computes: the engine serves one at a time and
  // the older month must not come back over the newer one.
  calendar.nextMonthButtonPressed();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !section->isComputing(); }, 20));
  EXPECT_EQ(calendar.year(), 2027);
  EXPECT_EQ(calendar.dateLabel().text(), "January 2027");
  // Two refreshes in a row: the last one is shown.
  calendar.nextMonthButtonPressed();
  section->refreshCalendar();
  section->refreshCalendar();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !section->isComputing(); }, 20));
  EXPECT_EQ(calendar.dateLabel().text(), "February 2027");
}

// One sign from the ephemerides to the page's phase name and the calendar's tile: four
// days after the New Moon of 9 December 2026 the Moon waxes (lit on the right, as the
// sky shows it from the north), four days after the Full Moon of the 24th it wanes.
TEST(MoonCalendar, WaxingAndWaningNamesAndLitSide) {
  DetailEnvironment env;
  MoonCalendarEngine engine;
  const MoonCalendarMonth december = computeMoonCalendarMonth(engine, 2026, 12, Calendar());
  struct Case {
    int day;
    const char* name;
    bool litOnTheRight;
  } cases[] = {{13, "Waxing Crescent", true}, {28, "Waning Gibbous", false}};
  for (const Case& c : cases) {
    const int k = moonCalendarCellOf(december.days, 12, c.day);
    ASSERT_GE(k, 0);
    const float phase = december.phases[k];
    PlanetsCharacteristicsDetailedView section(
        Value(Value::Dictionary{{"index", Value(2)}, {"distance", Value(0.0026)}, {"phase", Value(phase)}}));
    EXPECT_EQ(section.moonPhaseTextLine().value(), c.name) << c.day;

    const std::shared_ptr<graphics::Image> tile = menuImage(MoonPhaseIcon::moonPhaseImageName(phase));
    ASSERT_TRUE(tile) << c.day;
    // The tiles are masks: the lit surface is in their alpha.
    double left = 0, right = 0;
    for (int y = 0; y < tile->pixelHeight(); ++y)
      for (int x = 0; x < tile->pixelWidth(); ++x) (x < tile->pixelWidth() / 2 ? left : right) += tile->pixel(x, y).a;
    EXPECT_EQ(right > left, c.litOnTheRight) << c.day << ": left " << left << ", right " << right;
  }
}
