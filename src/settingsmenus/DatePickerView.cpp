/*
 * Translates between the calendar fields held by the base class and the rows of three wheels:
 * showComponents goes from fields to rows, selectedRow from a row back to its field.
 */
#include "settingsmenus/DatePickerView.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

namespace velmora {

DatePickerView::DatePickerView(ui::Rect frame)
    : CalendarPickerView(frame), monthSymbols_(DateFormatter::monthNames(Locale::identifier())) {
  // The wheels are attached here because virtual calls made in a base constructor would not reach
  // this class's row methods.
  attachWheels();
  setDate(Clock::current()->now());
}

double DatePickerView::widthForComponent(ui::PickerView&, int component) {
  return component == 0 ? 140 : component == 1 ? 50 : 100;
}

std::string DatePickerView::titleForRow(ui::PickerView&, int row, int component) {
  // A negative row would give a negative remainder and index outside the month names.
  if (row < 0) return "??";
  if (component == 0) return monthSymbols_[std::size_t(row % 12)];
  if (component == 1) return std::to_string(row % 31 + 1);
  return std::to_string(row);
}

void DatePickerView::showComponents() {
  // March is row 3 + 16380 - 1 = 16382, and selectedRow reads it back as 16382 % 12 + 1 = 3.
  pickers().selectRow(components_.month + kMonthBase - 1, 0, false);
  pickers().selectRow(components_.day + kDayBase - 1, 1, false);
  // Years before year 0 or past the last row select the nearest end of the wheel.
  pickers().selectRow(std::clamp(components_.year, 0, kEndlessRows - 1), 2, false);
}

bool DatePickerView::selectedRow(int row, int component) {
  if (component == 0)
    components_.month = row % 12 + 1;
  else if (component == 1)
    components_.day = row % 31 + 1;
  else
    components_.year = row;
  return true;
}

}  // namespace velmora
