/*
 * Builds a month grid whose day pictures a derived class supplies. The constructor creates the
 * labels, icons and column lines once, and later calls change only their text, frames or the month
 * shown. A button press moves year_ and month_ through setShownMonth and then calls
 * monthDidChange, where a derived class can take days from calendarDays and hand them to fillDays.
 * layoutSubviews places the subviews and drawRect strokes the row lines, so both must use the same
 * square size and offsets. Index k stands for the same square in the day array, the number labels
 * and the icons.
 */
#include "detailviews/CalendarGridView.h"

#include <cmath>
#include <cstdio>

#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/Context.h"

namespace velmora {

namespace {

constexpr float kHeader = 70;
constexpr float kMargin = 20;

graphics::Font gridFont(bool pad, bool dayNames) {
  if (dayNames)
    return pad ? graphics::Font::named("HelveticaNeue-UltraLight", 23)
               : graphics::Font::named("HelveticaNeue-Light", 17);
  return graphics::Font::named("HelveticaNeue-Light", pad ? 15 : 12);
}

std::string arrowImageName(const char* side, bool night) {
  return idiomImageName(std::string("catalogMeteor") + side + "Button" + (night ? "Nightvision" : ""));
}

}  // namespace

// A month outside 1 to 12 is carried into the year first, and the day is added without a range
// check. For 1970-01-01 the shifted year is 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4
// * 146097 + 135080 - 719468 gives 0.
long long civilDayNumber(int year, int month, int day) {
  // Days from 1970-01-01 in the proleptic Gregorian calendar (era arithmetic: whole
  // 400-year cycles, March-based years so that the leap day ends the year).
  month -= 1;
  year += month / 12;
  month %= 12;
  // C++ division truncates toward zero, so a negative remainder needs one more year taken off:
  // month 0 becomes -1, then 11 (December) of the year before.
  if (month < 0) {
    month += 12;
    year -= 1;
  }
  // January and February count as the last months of the previous March-based year.
  const long long y = static_cast<long long>(year) - (month < 2 ? 1 : 0);
  // Subtracting 399 first turns the truncating division into a floor, so yoe stays within 0 to 399
  // for negative years too.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const int m = month + 1;
  // With March as month 0, (153 * m + 2) / 5 gives the days before each month: 0 for March, 31 for
  // April, 61 for May.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 the days from 1 March of year 0 to 1
  // January 1970.
  return era * 146097 + doe - 719468;
}

std::array<CalendarDay, kCalendarCells> calendarDays(int year, int month, const Calendar& calendar) {
  DateComponents noon;
  noon.year = year;
  noon.month = month;
  noon.day = 1;
  // Noon keeps each date clear of midnight, where a one-hour daylight saving shift could move it
  // into a neighbouring day.
  noon.hour = 12;
  const Date first = calendar.date(noon);
  const int weekday = calendar.components(first).weekday;
  const DateComponents shown = calendar.components(first);
  std::array<CalendarDay, kCalendarCells> days;
  for (int k = 0; k < kCalendarCells; ++k) {
    DateDelta delta;
    // weekday counts from 1 for Sunday. 1 April 2014 was a Tuesday (3), so cell 0 is two days
    // earlier, 30 March, and cell 2 is the 1st.
    delta.days = k - (weekday - 1);
    const Date date = calendar.dateByAdding(delta, first);
    const DateComponents c = calendar.components(date);
    days[k] = CalendarDay{c.year, c.month, c.day, c.month == shown.month && c.year == shown.year, date};
  }
  return days;
}

CalendarGridView::CalendarGridView(const IconFactory& makeIcon)
    : dateLabel_(std::make_shared<ui::Label>()),
      nextButton_(std::make_shared<ui::Button>()),
      previousButton_(std::make_shared<ui::Button>()) {
  setBackgroundColor(std::nullopt);
  const bool pad = proxy_.isIPad();
  const bool night = proxy_.nightVision();
  dateLabel_->setTextAlignment(graphics::TextAlignment::Center);
  addSubview(dateLabel_);
  nextButton_->setImage(menuImage(arrowImageName("Right", night)));
  previousButton_->setImage(menuImage(arrowImageName("Left", night)));
  // The handlers hold a plain pointer to this view, so the buttons must not fire once it is gone.
  nextButton_->addTarget([this](ui::Control&) { nextMonthButtonPressed(); }, ui::kTouchUpInside);
  previousButton_->addTarget([this](ui::Control&) { previousMonthButtonPressed(); }, ui::kTouchUpInside);
  addSubview(nextButton_);
  addSubview(previousButton_);

  // The locale's short weekday names, Sunday first whatever its first day of the week:
  // 7 January 2001 was a Sunday.
  const DateFormatter weekdays("EEE", TimeZone::utc(), Locale::identifier());
  for (int i = 0; i < 7; ++i) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(gridFont(pad, true));
    label->setTextColor(proxy_.textColor());
    label->setTextAlignment(graphics::TextAlignment::Center);
    // Dates count seconds from the start of 1 January 2001 UTC, so i = 0 gives 561600, noon on
    // Sunday the 7th, and i = 6 gives Saturday the 13th.
    label->setText(weekdays.string((6 + i) * 86400.0 + 43200.0));
    addSubview(label);
    dayNames_.push_back(label);
  }
  for (int k = 0; k < kCalendarCells; ++k) {
    auto icon = makeIcon();
    addSubview(icon);
    icons_.push_back(icon);
  }
  for (int k = 0; k < kCalendarCells; ++k) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(gridFont(pad, false));
    label->setTextColor(proxy_.textColor());
    label->setTextAlignment(graphics::TextAlignment::Left);
    addSubview(label);
    dayNumbers_.push_back(label);
  }
  auto bar = menuImage("catalogMeteorCalendarBarIpad.png");
  // Six lines separate seven columns; the outer edges get none.
  for (int i = 1; i <= 6; ++i) {
    auto line = std::make_shared<ColoredImageView>();
    line->setImage(bar);
    line->setColor(proxy_.baseColor());
    addSubview(line);
    verticalLines_.push_back(line);
  }
}

// Only stores the month: it neither calls monthDidChange nor redraws, so a caller other than the
// buttons must refill the grid itself.
void CalendarGridView::setShownMonth(int year, int month) {
  const int zeroBased = month - 1;
  // Subtracting 11 makes the division round down for negative months. Month 0 of 2014 gives (-1 -
  // 11) / 12 = -1, hence December 2013.
  year_ = year + (zeroBased >= 0 ? zeroBased / 12 : (zeroBased - 11) / 12);
  month_ = ((zeroBased % 12) + 12) % 12 + 1;
}

void CalendarGridView::nextMonthButtonPressed() {
  // The new month is stored before monthDidChange runs, so an override reads it from year() and
  // month().
  setShownMonth(year_, month_ + 1);
  monthDidChange();
  setNeedsDisplay();
}

void CalendarGridView::previousMonthButtonPressed() {
  setShownMonth(year_, month_ - 1);
  monthDidChange();
  setNeedsDisplay();
}

// Writes only text; the icons are left to the derived class, which reaches them through cellIcons.
void CalendarGridView::fillDays(const std::array<CalendarDay, kCalendarCells>& days, int year, int month) {
  for (int k = 0; k < kCalendarCells; ++k) {
    dayNumbers_[k]->setText(days[k].inShownMonth ? std::to_string(days[k].day) : std::string());
  }
  const std::vector<std::string> names = DateFormatter::monthNames(Locale::identifier());
  // A month out of range, or one the locale's list lacks, leaves the name empty instead of
  // indexing past the end.
  const std::string name = month >= 1 && month <= 12 && std::size_t(month) <= names.size() ? names[month - 1] : "";
  dateLabel_->setAttributedText(
      graphics::AttributedString(name + " " + std::to_string(year), proxy_.detailedViewFontAttributes()));
  setNeedsDisplay();
}

float CalendarGridView::squareSize() const {
  // Before the first layout the width is still 0, so the standard calendar width gives
  // neededHeight a usable estimate.
  const double w = bounds().size.width > 0 ? bounds().size.width : proxy_.calendarSize().width;
  return static_cast<float>(w / 7);
}

// With squares of 50 points this is 70 + 40 + 300 = 410.
float CalendarGridView::neededHeight() const { return kHeader + 2 * kMargin + kCalendarRows * squareSize(); }

void CalendarGridView::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  const double w = bounds().size.width;
  const double s = w / 7;
  const double h = bounds().size.height;
  // The 200-point title is centred with a 30-point button touching each end: at width 320 the
  // buttons start at 30 and 260.
  dateLabel_->setFrame({{(w - 200) / 2, (kHeader - 30) / 2}, {200, 30}});
  nextButton_->setFrame({{(w - 200) / 2 + 200, (kHeader - 30) / 2}, {30, 30}});
  previousButton_->setFrame({{(w - 200) / 2 - 30, (kHeader - 30) / 2}, {30, 30}});
  for (int i = 0; i < 7; ++i) dayNames_[i]->setFrame({{s * i, kHeader}, {s, kMargin}});
  double side = proxy_.isIPad() ? 59 : 40;
  // Narrow grids shrink the picture to the square so that neighbours do not overlap.
  if (side > s) side = s;
  for (int k = 0; k < kCalendarCells; ++k) {
    const int r = k / 7, c = k % 7;
    dayNumbers_[k]->setFrame({{s * c, kHeader + kMargin + s * r}, {s, 20}});
    icons_[k]->setFrame({{(s - side) / 2 + s * c, (s - side) / 2 + s * r + kMargin + kHeader}, {side, side}});
  }
  // The length is held at 0 or more when the view is shorter than its header.
  for (int i = 1; i <= 6; ++i) verticalLines_[i - 1]->setFrame({{s * i, kHeader}, {1, h > kHeader ? h - kHeader : 0}});
  setNeedsDisplay();
}

void CalendarGridView::drawRect(graphics::Context& context, const ui::Rect& rect) {
  const double w = bounds().size.width;
  if (w <= 0) {
    DetailedViewElement::drawRect(context, rect);
    return;
  }
  const double s = w / 7;
  context.save();
  context.setStrokeColor(proxy_.baseColor());
  context.setLineWidth(1);
  for (int i = 0; i <= kCalendarRows; ++i) {
    // Rounding down puts the lines on whole points: with squares of 45.7 the second line falls at
    // 135, not 135.7.
    const double y = std::floor(kHeader + kMargin + s * i);
    context.beginPath();
    context.moveTo({0, y});
    context.lineTo({w, y});
    context.strokePath();
  }
  context.restore();
}

}  // namespace velmora
