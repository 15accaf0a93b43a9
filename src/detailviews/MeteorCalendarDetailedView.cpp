/*
 * Works out how active a meteor shower is on each day of a month grid and shows it as graded
 * icons, beside a section listing the shower's dates and rate. The dictionary is first checked and
 * reduced to a plain season, from which a month of levels is computed without touching any view.
 * The calendar does this at once, while its section does it on a background queue and applies the
 * result on the main one. Both raise the calendar's generation number, and a background result is
 * shown only if its number is still the current one.
 */
#include "detailviews/MeteorCalendarDetailedView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "detailviews/DetailedViewSectionHeader.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"

namespace velmora {

// --- activity icon ---------------------------------------------------------------------

MeteorActivityIcon::MeteorActivityIcon() {
  setBackgroundColor(std::nullopt);
  setColor(MenuAppearanceProxy::proxy().holo2Color());
}

std::optional<std::string> MeteorActivityIcon::meteorActivityImageName(float activity) {
  // Tested before rounding, since lround has no defined result for NaN or infinity.
  if (!std::isfinite(activity)) return std::nullopt;
  const long n = std::lround(activity);
  if (n <= 0) return std::nullopt;
  return idiomImageName("catalogMeteorIntensity" + std::to_string(std::min(n, 7L)));
}

std::string MeteorActivityIcon::irregularImageName() { return idiomImageName("catalogMeteorIntensityIrregular"); }

void MeteorActivityIcon::setActivity(float activity) {
  const std::optional<std::string> name = meteorActivityImageName(activity);
  // Same rounding and cap as the picture's name, so grade and picture agree: 0.4 gives 0 and no
  // picture, 2.5 gives 3, 49 gives 7.
  grade_ = name ? static_cast<int>(std::min(std::lround(activity), 7L)) : 0;
  setImage(name ? menuImage(*name) : nullptr);
  setNeedsDisplay();
}

void MeteorActivityIcon::setIrregularActivity() {
  grade_ = -1;
  setImage(menuImage(irregularImageName()));
  setNeedsDisplay();
}

// --- activity levels -------------------------------------------------------------------

std::optional<MeteorSeason> meteorSeason(const Value& shower) {
  // Months sit at even places and days at odd ones, which the range check below relies on. The
  // order is also that of MeteorSeason's fields, which are filled by position.
  const char* keys[6] = {"monthStart", "dayStart", "monthPeak", "dayPeak", "monthStop", "dayStop"};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    if (!shower[keys[i]].isNumber()) return std::nullopt;
    v[i] = static_cast<int>(shower[keys[i]].toInteger(0));
    const bool isMonth = i % 2 == 0;
    if (v[i] < 1 || v[i] > (isMonth ? 12 : 31)) {
      logLine("MeteorCalendarDetailedView: shower %s has %s %d, out of range: no activity shown",
              shower["name"].toString().c_str(), keys[i], v[i]);
      return std::nullopt;
    }
  }
  MeteorSeason s{v[0],
                 v[1],
                 v[2],
                 v[3],
                 v[4],
                 v[5],
                 static_cast<float>(shower["ZHR"].toDouble(0)),
                 shower["rating"].toString() == "Irregular"};
  // With a rate of 0 the shower keeps its season, and its days get level 1 instead of NaN.
  if (!std::isfinite(s.zhr)) s.zhr = 0;
  return s;
}

float meteorActivityLevel(const MeteorSeason& season, int year, int month, int day) {
  const long long t = civilDayNumber(year, month, day);
  const auto before = [](int m1, int d1, int m2, int d2) { return m1 < m2 || (m1 == m2 && d1 < d2); };
  // A season whose stop comes before its start in the year runs over the new year.
  const bool crossesNewYear = before(season.monthStop, season.dayStop, season.monthStart, season.dayStart);
  const bool peakInSecondYear = before(season.monthPeak, season.dayPeak, season.monthStart, season.dayStart);
  // Last year's season is tried first, because a January day may belong to a season begun in
  // December. For 28 December to 12 January with its peak on 3 January, 5 January 2025 is found
  // with startYear 2024, and both stop and peak are moved into 2025.
  for (int startYear = year - 1; startYear <= year; ++startYear) {
    const long long start = civilDayNumber(startYear, season.monthStart, season.dayStart);
    const long long stop = civilDayNumber(startYear + (crossesNewYear ? 1 : 0), season.monthStop, season.dayStop);
    if (t < start || t > stop) continue;
    if (season.irregular) return -1;
    const long long peak = civilDayNumber(startYear + (peakInSecondYear ? 1 : 0), season.monthPeak, season.dayPeak);
    const float a = season.zhr * 6.f / 10.f;
    // Whole-number division: a season of 15 days from start to stop gives 5, and 25 is capped to a
    // width of 10; one of 2 days gives 0. With ZHR 120 and a day 2 days from the peak, the first
    // case yields 72 x exp(-0.4) + 1, rounded to 49.
    const long long third = (stop - start) / 3;
    const float width = static_cast<float>(std::min<long long>(10, third * third));
    const float x = static_cast<float>(t - peak);
    // Keeps a zero width out of the division below, which would give NaN on the peak day itself.
    if (width == 0) return x == 0 ? std::round(a + 1.f) : 1.f;
    return std::round(a * std::exp(-x * x / width) + 1.f);
  }
  return 0;
}

MeteorCalendarMonth computeMeteorCalendarMonth(const std::optional<MeteorSeason>& season, int year, int month,
                                               const Calendar& calendar) {
  MeteorCalendarMonth result;
  result.year = year;
  result.month = month;
  result.days = calendarDays(year, month, calendar);
  // Without a season the levels keep their initial 0, so the grid still gets its days but no
  // activity.
  if (season)
    for (int k = 0; k < kCalendarCells; ++k)
      result.levels[k] = meteorActivityLevel(*season, result.days[k].year, result.days[k].month, result.days[k].day);
  return result;
}

// --- calendar --------------------------------------------------------------------------

MeteorCalendarDetailedView::MeteorCalendarDetailedView()
    : CalendarGridView([] { return std::make_shared<MeteorActivityIcon>(); }) {}

MeteorActivityIcon& MeteorCalendarDetailedView::activityIcon(int k) const {
  // The cast holds because the constructor's factory makes each cell icon a MeteorActivityIcon;
  // changing that factory means changing this too.
  return static_cast<MeteorActivityIcon&>(*cellIcons().at(k));
}

void MeteorCalendarDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  const Value& monthStart = object["monthStart"];
  if (!monthStart.isNumber()) return;
  const int m = static_cast<int>(monthStart.toInteger(0));
  if (m < 1 || m > 12) return;
  setShownMonth(gregorian().components(Clock::current()->now()).year, m);
  setNeedsDisplay();
}

void MeteorCalendarDetailedView::refreshCalendar() {
  // Raising the generation makes a background result still on its way out of date, so it cannot
  // overwrite the month shown here.
  startComputation();
  if (object().isNull() || !object()["monthStart"].isNumber()) return;
  applyMonth(computeMeteorCalendarMonth(meteorSeason(object()), year(), month(), gregorian()));
}

void MeteorCalendarDetailedView::applyMonth(const MeteorCalendarMonth& shown) {
  for (int k = 0; k < kCalendarCells; ++k) {
    if (shown.levels[k] < 0)
      activityIcon(k).setIrregularActivity();
    else
      activityIcon(k).setActivity(shown.levels[k]);
  }
  fillDays(shown.days, shown.year, shown.month);
}

// --- visibility section ----------------------------------------------------------------

MeteorVisibilityDetailedView::MeteorVisibilityDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()),
      calendar_(std::make_shared<MeteorCalendarDetailedView>()) {
  header_->setLegend(localized("Visibility Calendar"));
  header_->setHeaderHasPlusButton(false);
  header_->setSection(this);
  addElement(header_);
  addElement(calendar_);
}

void MeteorVisibilityDetailedView::setObject(const Value& object) {
  // Read before the flag is updated, so the first real object does not count as a later one. The
  // flag then stays set, even if a null object follows.
  const bool hadObject = objectWasSet_;
  objectWasSet_ = !object.isNull() || objectWasSet_;
  DetailedViewElement::setObject(object);
  if (hadObject) refreshCalendar();
}

void MeteorVisibilityDetailedView::refreshCalendar() {
  // Raised before the early return, so that switching to an object without dates also discards a
  // computation started for the previous one.
  const unsigned generation = calendar_->startComputation();
  if (object().isNull() || !object()["monthStart"].isNumber()) return;
  ++started_;
  ++pending_;
  // All that the computation needs is copied here on the main thread; the background task then
  // reads no view and no object that may change meanwhile.
  const std::optional<MeteorSeason> season = meteorSeason(object());
  const int year = calendar_->year(), month = calendar_->month();
  const Calendar calendar = calendar_->gregorian();
  // A weak reference lets the section be destroyed while the work runs; the result is then
  // dropped.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  Dispatch::backgroundThenMain(
      [season, year, month, calendar] { return computeMeteorCalendarMonth(season, year, month, calendar); },
      [weakSelf, generation](MeteorCalendarMonth shown) {
        auto self = std::static_pointer_cast<MeteorVisibilityDetailedView>(weakSelf.lock());
        if (!self) return;
        // Counted off before the generation test, since an outdated computation has ended too;
        // otherwise isComputing would stay true after a quick change of month.
        --self->pending_;
        // If two refreshes take numbers 5 and 6, the result carrying 5 is ignored whichever
        // finishes first.
        if (generation != self->calendar_->generation()) return;
        self->calendar_->applyMonth(shown);
        self->setNeedsLayout();
        if (self->detailedViewElementHolder())
          self->detailedViewElementHolder()->detailedViewElementRequestsLayout(*self);
      });
}

// --- information section ---------------------------------------------------------------

MeteorInfoDetailedView::MeteorInfoDetailedView() : header_(std::make_shared<DetailedViewSectionHeader>()) {
  header_->setLegend(localized("Characteristics"));
  header_->setHeaderHasPlusButton(false);
  header_->setSection(this);
  addElement(header_);
  const std::pair<std::shared_ptr<DateDetailedViewLine>*, const char*> lines[] = {
      {&start_, "Start date"}, {&peak_, "Peak date"}, {&stop_, "Stop date"}, {&zhr_, "Zenithal hourly rate"}};
  // Each entry points at the member to fill, so the order of the table is the order in which the
  // lines are added to the section.
  for (const auto& [line, legend] : lines) {
    *line = std::make_shared<DateDetailedViewLine>();
    (*line)->setLegend(localized(legend));
    addElement(*line);
  }
}

void MeteorInfoDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  const Calendar gregorian;
  const DateFormatter format("MMMM d", gregorian.timeZone(), Locale::identifier());
  const int year = gregorian.components(Clock::current()->now()).year;
  auto dateText = [&](const char* monthKey, const char* dayKey) -> std::string {
    const int m = static_cast<int>(object[monthKey].toInteger(0)), d = static_cast<int>(object[dayKey].toInteger(0));
    // A missing field reads as 0 and fails this test, which leaves its line with an empty value.
    if (m < 1 || m > 12 || d < 1 || d > 31) return "";
    DateComponents c;
    c.year = year;
    c.month = m;
    c.day = d;
    // Noon keeps the moment well inside the day, so a clock change of an hour cannot move the text
    // to a neighbouring date.
    c.hour = 12;
    return format.string(gregorian.date(c));
  };
  start_->setValue(dateText("monthStart", "dayStart"));
  stop_->setValue(dateText("monthStop", "dayStop"));
  peak_->setValue(dateText("monthPeak", "dayPeak"));
  char rate[32];
  std::snprintf(rate, sizeof rate, "%d/h", static_cast<int>(object["ZHR"].toInteger(0)));
  zhr_->setValue(rate);
  setNeedsLayout();
}

}  // namespace velmora
