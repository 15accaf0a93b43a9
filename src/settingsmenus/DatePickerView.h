#pragma once
// Three wheels dialling a calendar date: the month by name (endless, 140 points), the
// day (endless, 50 points) and the year (rows 0 to 32766, 100 points). The time of day
// and the zone stay those of the last setDate. Day 31 of a 30-day month is dialled as
// such; the date is then the next month's first. A new picker shows the present moment.
#include <string>
#include <vector>

#include "settingsmenus/CalendarPickerView.h"

namespace velmora {

class DatePickerView : public CalendarPickerView {
 public:
  // Rows of a value: month (1-12) + 16379, day (1-31) + 16367, the year itself.
  static constexpr int kMonthBase = endlessBase(12);
  static constexpr int kDayBase = endlessBase(31);

  explicit DatePickerView(ui::Rect frame);

  // The locale's month names, January first.
  const std::vector<std::string>& monthSymbols() const { return monthSymbols_; }

  int numberOfComponents(ui::PickerView&) override { return 3; }
  int numberOfRows(ui::PickerView&, int) override { return kEndlessRows; }
  double widthForComponent(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

 protected:
  void showComponents() override;
  bool selectedRow(int row, int component) override;

 private:
  std::vector<std::string> monthSymbols_;
};

}  // namespace velmora
