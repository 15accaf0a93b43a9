#pragma once
// Three endless wheels dialling a time of day: hours ("21h"), minutes ("5m") and
// seconds ("9s"), each 70 points wide. The day and the zone stay those of the last
// setDate. A new picker shows the present moment.
#include "settingsmenus/CalendarPickerView.h"

namespace velmora {

class TimePickerView : public CalendarPickerView {
 public:
  // Rows of a value: hour + 16368, minute or second + 16380.
  static constexpr int kHourBase = endlessBase(24);
  static constexpr int kMinuteBase = endlessBase(60);

  explicit TimePickerView(ui::Rect frame);

  int numberOfComponents(ui::PickerView&) override { return 3; }
  int numberOfRows(ui::PickerView&, int) override { return kEndlessRows; }
  double widthForComponent(ui::PickerView&, int) override { return 70; }
  std::string titleForRow(ui::PickerView&, int row, int component) override;

 protected:
  void showComponents() override;
  bool selectedRow(int row, int component) override;
};

}  // namespace velmora
