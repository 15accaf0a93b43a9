#include "settingsmenus/CalendarPickerView.h"

#include "platform/foundation/Clock.h"

namespace velmora {

CalendarPickerView::CalendarPickerView(ui::Rect frame) : PickerFrameView(frame) {}

void CalendarPickerView::setDate(Date date) {
  calendar_ = Calendar();  // the device's zone as it is now
  components_ = calendar_.components(date);
  showComponents();
}

}  // namespace velmora
