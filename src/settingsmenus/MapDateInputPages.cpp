/*
 * Edits the map's date or time of day with picker wheels in place of the keyboard. The base page
 * links field, picker and TimeManager, and the two subclasses supply only the title, the text
 * format and the kind of picker. Each change runs from the picker through dateHasChanged to the
 * field and the TimeManager.
 */
#include "settingsmenus/MapDateInputPages.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "services/TimeManager.h"
#include "settingsmenus/DatePickerView.h"
#include "settingsmenus/TimePickerView.h"

namespace velmora {

namespace {

const ui::Rect kDatePickerFrame{0, 0, 320, 180};

}  // namespace

MapDateInputPage::MapDateInputPage(const char* titleKey, std::string pattern, std::string locale)
    : timeManager_(TimeManager::sharedManager()), format_(std::move(pattern), TimeZone::device(), std::move(locale)) {
  setTitle(localized(titleKey));
}

MapDateInputPage::~MapDateInputPage() {
  // The keyboard may hold the picker a little longer than the page lives.
  if (picker_) {
    picker_->setTargetForChange(nullptr);
    picker_->setTargetOnClose(nullptr);
  }
}

void MapDateInputPage::setUpField(ui::TextField& field) {
  field.setTintColor(graphics::Color::clear());  // no caret: the wheels edit
  // The date is read once, so the field and the picker start from the same instant.
  const Date date = timeManager_.date();
  field.setText(format_.string(date));
  updateAppearance();
  picker_ = makePicker(kDatePickerFrame);
  // The starting date is set before the change callback is attached, so setting it cannot count as
  // a turn of the wheel.
  picker_->setDate(date);
  field.setInputView(picker_);
  // The cast holds because makePicker returns a CalendarPickerView.
  picker_->setTargetForChange([this](PickerFrameView& p) { dateHasChanged(static_cast<CalendarPickerView&>(p)); });
  picker_->setTargetOnClose([this](PickerFrameView&) { closeEditing(); });
}

void MapDateInputPage::dateHasChanged(CalendarPickerView& picker) {
  const Date date = picker.date();
  textField().setText(format_.string(date));
  updateAppearance();
  timeManager_.setDate(date);
}

DateInputModalViewContent::DateInputModalViewContent()
    : MapDateInputPage("Date", DateFormatter::mediumDatePattern(Locale::identifier()), Locale::identifier()) {}

std::shared_ptr<CalendarPickerView> DateInputModalViewContent::makePicker(ui::Rect frame) {
  return std::make_shared<DatePickerView>(frame);
}

// The fixed POSIX locale keeps the pattern's 24-hour form whatever the user's region.
TimeInputModalViewContent::TimeInputModalViewContent() : MapDateInputPage("Time", "H'h' m'm' s's'", "en_US_POSIX") {}

std::shared_ptr<CalendarPickerView> TimeInputModalViewContent::makePicker(ui::Rect frame) {
  return std::make_shared<TimePickerView>(frame);
}

}  // namespace velmora
