#pragma once
// The date and time pickers' common part: the date being edited as calendar fields of
// the device's zone, and the endless wheels that dial them.
//
// Contents
//   kEndlessRows, endlessBase(period)   an endless wheel's 32767 rows and the block of
//                                       its middle where setDate places a value
//   setDate / date                      the fields of a date; the date the calendar makes
//                                       of the fields (a day past the month's end rolls on)
//   components                          the fields being edited
//
// A wheel shows its row modulo its period, so the user can spin past the end of a range
// and arrive again at its start; a turn leaves the wheel where the user left it, and only
// the next setDate brings every wheel back to the middle block. Main thread only.
#include "platform/foundation/Calendar.h"
#include "settingsmenus/PickerFrameView.h"

namespace velmora {

class CalendarPickerView : public PickerFrameView {
 public:
  static constexpr int kEndlessRows = 32767;
  // The largest multiple of the period that does not pass the middle row (16383).
  static constexpr int endlessBase(int period) { return (kEndlessRows / 2) / period * period; }

  // Seconds since 2001: the fields in the device's zone, then each wheel on its value.
  void setDate(Date date);
  Date date() const { return calendar_.date(components_); }
  const DateComponents& components() const { return components_; }

 protected:
  explicit CalendarPickerView(ui::Rect frame);
  // The date follows the wheel as it turns: each row passing the middle is the value at
  // once, and the change target hears of each new date (not again when the wheel rests
  // on the date it already has).
  void didShowRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;
  // Selects, without animation, the row of each wheel's value.
  virtual void showComponents() = 0;
  DateComponents components_;
  Calendar calendar_;
};

}  // namespace velmora
