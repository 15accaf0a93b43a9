#pragma once
// The meteor shower's sections: its "Characteristics" (start, peak and stop dates and
// zenithal hourly rate) and its "Visibility Calendar", a month grid whose squares show how
// active the shower is on each day.
//
// Contents
//   MeteorActivityIcon            seven graded pictures (the activity rounded, at most 7; none
//                                 for 0 or less) and the picture of an irregular shower
//   MeteorSeason / meteorSeason   the shower's dates read from its dictionary; none when a
//                                 month or day is missing or out of range
//   meteorActivityLevel           the level on a day: 0 outside the season, which runs from
//                                 its first to its last day and may cross the new year; in
//                                 it, 0.6 x ZHR x exp(-x^2 / s2) + 1 rounded, x the days from
//                                 the peak, s2 = min(10, (length / 3)^2); a season too short
//                                 for a width (s2 = 0) gives the peak 0.6 x ZHR + 1 and its
//                                 other days 1
//   MeteorCalendarMonth           the grid's days with their levels, as plain values
//   MeteorCalendarDetailedView    setObject shows the month of the season's start in the
//                                 current year (a shower without monthStart leaves the month
//                                 and shows no activity); refreshCalendar and the month
//                                 buttons compute and show at once
//   MeteorVisibilityDetailedView  the calendar's section: the first setObject computes
//                                 nothing (the page refreshes once it is on screen), a later
//                                 one does; refreshCalendar computes on the background queue
//                                 and shows on the main queue, the newest computation winning
//   MeteorInfoDetailedView        dates as "MMMM d" in the user's language, rate "%d/h"
// Views are touched on the main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "detailviews/CalendarGridView.h"
#include "detailviews/DetailedViewLine.h"
#include "menus/ColoredImageView.h"

namespace velmora {

class DetailedViewSectionHeader;

class MeteorActivityIcon : public ColoredImageView {
 public:
  MeteorActivityIcon();
  void setActivity(float activity);
  void setIrregularActivity();
  // The picture's name for an activity; none for no activity.
  static std::optional<std::string> meteorActivityImageName(float activity);
  static std::string irregularImageName();
  // What the icon shows: 0 none, 1..7 a grade, -1 the irregular picture.
  int grade() const { return grade_; }

 private:
  int grade_ = 0;
};

struct MeteorSeason {
  int monthStart = 0, dayStart = 0, monthPeak = 0, dayPeak = 0, monthStop = 0, dayStop = 0;
  float zhr = 0;
  bool irregular = false;
};

std::optional<MeteorSeason> meteorSeason(const Value& shower);
// 0: outside the season; -1: inside an irregular shower's season; else the level.
float meteorActivityLevel(const MeteorSeason& season, int year, int month, int day);

struct MeteorCalendarMonth {
  int year = 0, month = 0;
  std::array<CalendarDay, kCalendarCells> days;
  std::array<float, kCalendarCells> levels{};
};

MeteorCalendarMonth computeMeteorCalendarMonth(const std::optional<MeteorSeason>& season, int year, int month,
                                               const Calendar& calendar);

class MeteorCalendarDetailedView : public CalendarGridView {
 public:
  MeteorCalendarDetailedView();
  void setObject(const Value& object) override;
  void refreshCalendar();
  void applyMonth(const MeteorCalendarMonth& month);

  MeteorActivityIcon& activityIcon(int k) const;
  unsigned generation() const { return generation_; }
  unsigned startComputation() { return ++generation_; }

 protected:
  void monthDidChange() override { refreshCalendar(); }

 private:
  unsigned generation_ = 0;
};

class MeteorVisibilityDetailedView : public DetailedViewElement {
 public:
  MeteorVisibilityDetailedView();
  explicit MeteorVisibilityDetailedView(const Value& shower) : MeteorVisibilityDetailedView() { setObject(shower); }
  void setObject(const Value& object) override;
  void refreshCalendar();
  bool isComputing() const { return pending_ > 0; }
  // Computations started, for the page's tests of what setObject starts.
  unsigned computationsStarted() const { return started_; }

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  MeteorCalendarDetailedView& meteorCalendarDetailedView() const { return *calendar_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<MeteorCalendarDetailedView> calendar_;
  bool objectWasSet_ = false;
  int pending_ = 0;
  unsigned started_ = 0;
};

class MeteorInfoDetailedView : public DetailedViewElement {
 public:
  MeteorInfoDetailedView();
  explicit MeteorInfoDetailedView(const Value& shower) : MeteorInfoDetailedView() { setObject(shower); }
  void setObject(const Value& object) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DateDetailedViewLine& startDateLine() const { return *start_; }
  DateDetailedViewLine& peakDateLine() const { return *peak_; }
  DateDetailedViewLine& stopDateLine() const { return *stop_; }
  DateDetailedViewLine& zhrLine() const { return *zhr_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DateDetailedViewLine> start_, peak_, stop_, zhr_;
};

}  // namespace velmora
