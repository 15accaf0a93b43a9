/*
 * Converts between rows of endless wheels and a time of day: a value is added to a base that is a
 * multiple of its cycle, and the remainder gives it back. Hour 21 is row 16389, and 16389 % 24 is
 * 21.
 */
#include "settingsmenus/TimePickerView.h"

#include <cmath>

#include "platform/foundation/Clock.h"

namespace velmora {

TimePickerView::TimePickerView(ui::Rect frame) : CalendarPickerView(frame) {
  attachWheels();
  setDate(Clock::current()->now());
}

std::string TimePickerView::titleForRow(ui::PickerView&, int row, int component) {
  static const char* const kUnits[] = {"h", "m", "s"};
  if (component < 0 || component > 2 || row < 0) return "??";
  return std::to_string(row % (component == 0 ? 24 : 60)) + kUnits[component];
}

void TimePickerView::showComponents() {
  pickers().selectRow(components_.hour + kHourBase, 0, false);
  pickers().selectRow(components_.minute + kMinuteBase, 1, false);
  // The wheel has whole seconds, so 9.7 shows as "9s".
  pickers().selectRow(int(std::floor(components_.second)) + kMinuteBase, 2, false);
}

bool TimePickerView::selectedRow(int row, int component) {
  if (component == 0)
    components_.hour = row % 24;
  else if (component == 1)
    components_.minute = row % 60;
  else
    components_.second = row % 60;
  // Any row is a valid time.
  return true;
}

}  // namespace velmora
