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

}  // namespace velmora
