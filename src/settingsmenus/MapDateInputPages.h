#pragma once
// The map date's two input pages: the date ("Date", a date picker, the locale's medium date)
// and the time of day ("Time", a time picker, "21h 5m 9s"). Every turn of a wheel shows the
// picker's date and fixes the map time there (TimeManager setDate, which puts the fixed-date
// mode on), so closing the panel loses nothing. Main thread only.
#include <memory>

#include "platform/foundation/DateFormatter.h"
#include "settingsmenus/CalendarPickerView.h"
#include "settingsmenus/InputFieldPage.h"

namespace velmora {

class TimeManager;

class MapDateInputPage : public InputFieldPage {
 public:
  ~MapDateInputPage() override;
  CalendarPickerView& picker() { return *picker_; }
  // A wheel turned: the field shows the picker's date, which becomes the map time.
  void dateHasChanged(CalendarPickerView& picker);

 protected:
  MapDateInputPage(const char* titleKey, std::string pattern, std::string locale);
  void setUpField(ui::TextField& field) override;
  virtual std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) = 0;

 private:
  TimeManager& timeManager_;
  DateFormatter format_;
  std::shared_ptr<CalendarPickerView> picker_;
};

class DateInputModalViewContent : public MapDateInputPage {
 public:
  DateInputModalViewContent();

 protected:
  std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) override;
};

class TimeInputModalViewContent : public MapDateInputPage {
 public:
  TimeInputModalViewContent();

 protected:
  std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) override;
};

}  // namespace velmora
