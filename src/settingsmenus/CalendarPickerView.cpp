#include "settingsmenus/CalendarPickerView.h"

#include "platform/foundation/Clock.h"

namespace velmora {

CalendarPickerView::CalendarPickerView(ui::Rect frame) : PickerFrameView(frame) {}

void CalendarPickerView::setDate(Date date) {
  // The device's zone as it is now, kept while the wheels edit these fields.
  calendar_ = Calendar(TimeZone::device().resolved());
  components_ = calendar_.components(date);
  showComponents();
}

void CalendarPickerView::didShowRow(ui::PickerView& picker, int row, int component) {
  didSelectRow(picker, row, component);
}

void CalendarPickerView::didSelectRow(ui::PickerView&, int row, int component) {
  const Date before = date();
  if (selectedRow(row, component) && date() != before) tellChangeTarget();
}

}  // namespace velmora
