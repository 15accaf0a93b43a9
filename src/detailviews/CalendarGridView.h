#pragma once
// The month grid that the Moon and meteor calendars share: a title row with the month's
// name and year between a previous and a next button, the weekday names Sunday first,
// then six weeks of day squares (enough for any month: a 31-day month starting on a
// Friday or Saturday runs into a sixth week), each with its day number (empty for the
// days of the months before and after) and a picture of the calendar's own.
//
// Contents
//   CalendarDay / calendarDays    the 42 days of a month's grid from the Sunday on or
//                                 before its 1st (pure; any thread)
//   civilDayNumber                days since 1970-01-01 of a Gregorian date; a day past the
//                                 month's end runs into the next month
//   CalendarGridView              year, month; nextMonthButtonPressed / previous (December
//                                 to January of the next year and back), which call
//                                 monthDidChange; fillDays writes the numbers and the title
//   layout                        square s = width / 7, header 70, margins 20; the pictures
//                                 59 points square on a tablet, 40 on a phone, centred
// Main thread only (but calendarDays).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace velmora {

class ColoredImageView;

struct CalendarDay {
  int year = 0, month = 0, day = 0;
  bool inShownMonth = false;
  Date noon = 0;  // 12:00 of the day in the calendar's zone
};

constexpr int kCalendarRows = 6;
constexpr int kCalendarCells = 7 * kCalendarRows;

std::array<CalendarDay, kCalendarCells> calendarDays(int year, int month, const Calendar& calendar);
long long civilDayNumber(int year, int month, int day);

class CalendarGridView : public DetailedViewElement {
 public:
  using IconFactory = std::function<std::shared_ptr<ColoredImageView>()>;
  explicit CalendarGridView(const IconFactory& makeIcon);

  int year() const { return year_; }
  int month() const { return month_; }
  // Months outside 1..12 carry into the year (13 is January of the next).
  void setShownMonth(int year, int month);

  void nextMonthButtonPressed();
  void previousMonthButtonPressed();

  float neededHeight() const override;
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  const ui::Label& dateLabel() const { return *dateLabel_; }
  const ui::Label& dayNameLabel(int i) const { return *dayNames_.at(i); }
  const ui::Label& dayNumberLabel(int k) const { return *dayNumbers_.at(k); }
  const std::shared_ptr<ui::Button>& nextMonthButton() const { return nextButton_; }
  const std::shared_ptr<ui::Button>& previousMonthButton() const { return previousButton_; }
  float squareSize() const;
  const Calendar& gregorian() const { return gregorian_; }

 protected:
  // The shown month changed through a button.
  virtual void monthDidChange() = 0;
  // Day numbers of the shown month and the title, from the grid's days.
  void fillDays(const std::array<CalendarDay, kCalendarCells>& days, int year, int month);
  const std::vector<std::shared_ptr<ColoredImageView>>& cellIcons() const { return icons_; }

 private:
  Calendar gregorian_;
  int year_ = 2014, month_ = 4;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::Button> nextButton_, previousButton_;
  std::vector<std::shared_ptr<ui::Label>> dayNames_, dayNumbers_;
  std::vector<std::shared_ptr<ColoredImageView>> verticalLines_;
  std::vector<std::shared_ptr<ColoredImageView>> icons_;
};

}  // namespace velmora
