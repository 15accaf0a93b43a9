/*
 * Joins each row's label to its picker or text field and to the shared TimeManager or
 * GeolocationManager. A value shown through setDate, showValue, setTimeZoneInfo or setText reaches
 * the picker or field and the label, but no manager. A turned wheel travels the other way: the
 * picker calls back into the row, which rewrites its label and hands the value to the manager.
 * Pickers are built on demand on a tablet and then kept by the row. Ending an edit matters too,
 * since that step restarts the map clock, applies a typed angle or stores the name.
 */
#include "settingsmenus/LocationMenuInputs.h"

#include <cstdio>
#include <cstdlib>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "services/Formatters.h"
#include "services/GeolocationManager.h"
#include "services/TimeManager.h"
#include "settingsmenus/CoordinateInputPages.h"
#include "settingsmenus/CoordinatePickerView.h"
#include "settingsmenus/DatePickerView.h"
#include "settingsmenus/TimePickerView.h"
#include "settingsmenus/TimeZonePickerView.h"

namespace velmora {

namespace {

const ui::Rect kLocationPickerFrame{0, 0, 320, 216};

// Swaps each line break for a blank in its own copy of the text, so the length stays the same.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// The close button of a picker ends the edit as the return key does: the field resigns,
// which ends the editing and deselects the row.
void endEditing(StandardLegendedMenuLabel& row) {
  ui::TextField& field = *row.fakeTextfield();
  // A field that is not first responder has nothing to resign, so the row's own end step is called
  // directly. It is virtual: a calendar row still restarts the clock and a coordinate row still
  // applies its typed text.
  if (field.isFirstResponder())
    field.resignFirstResponder();
  else
    row.textFieldShouldEndEditing(field);
}

// A picker outlives its row when the keyboard still holds it: it must not call back.
void detach(PickerFrameView* picker) {
  // Null when inputView never built a picker, as on a phone.
  if (!picker) return;
  // Both callbacks capture the row's bare pointer, which dangles once the row is destroyed.
  picker->setTargetForChange(nullptr);
  picker->setTargetOnClose(nullptr);
}

}  // namespace

// --- date and time --------------------------------------------------------------------------------

MenuCalendarInput::MenuCalendarInput(std::string pattern, std::string locale)
    : StandardLegendedMenuLabel(""), format_(std::move(pattern), TimeZone::device(), std::move(locale)) {}

MenuCalendarInput::~MenuCalendarInput() { detach(picker_.get()); }

// Built once and reused, so the wheels keep their date between edits. A null view on a phone also
// leaves picker_ null, which setDate and date allow for.
std::shared_ptr<ui::View> MenuCalendarInput::inputView() {
  if (!isIPad_) return nullptr;
  if (!picker_) {
    picker_ = makePicker(kLocationPickerFrame);
    picker_->setTargetForChange([this](PickerFrameView&) { dateHasChanged(); });
    picker_->setTargetOnClose([this](PickerFrameView&) { pickerRequestClosing(); });
  }
  return picker_;
}

// Shows a date without telling TimeManager; dateHasChanged is the direction that writes. Without a
// picker the date survives only as formatted text.
void MenuCalendarInput::setDate(Date date) {
  // A date the picker already shows (its own, coming back through the time manager) leaves
  // the wheels where the user is turning them.
  if (picker_ && picker_->date() != date) picker_->setDate(date);
  MenuLabel::setText(format_.string(date));
  updateAppearance();
  computeNeededSizes();
}

std::optional<Date> MenuCalendarInput::date() const {
  if (!picker_) return std::nullopt;
  return picker_->date();
}

// Runs as the picker's change callback, so picker_ must exist.
void MenuCalendarInput::dateHasChanged() {
  const Date date = picker_->date();
  MenuLabel::setText(format_.string(date));
  TimeManager::sharedManager().setDate(date);  // the map goes to this fixed date
  updateAppearance();
  computeNeededSizes();
}

void MenuCalendarInput::pickerRequestClosing() { endEditing(*this); }

bool MenuCalendarInput::textFieldShouldBeginEditing(ui::TextField& field) {
  // The map clock holds still while the wheels turn.
  TimeManager::sharedManager().stopTimeEvents();
  return StandardLegendedMenuLabel::textFieldShouldBeginEditing(field);
}

// The clock restarts before the base class answers, whatever that answer is. Together with the
// return key's handler this balances the stop made when editing began.
bool MenuCalendarInput::textFieldShouldEndEditing(ui::TextField& field) {
  TimeManager::sharedManager().startTimeEvents();
  return StandardLegendedMenuLabel::textFieldShouldEndEditing(field);
}

bool MenuCalendarInput::textFieldShouldReturn(ui::TextField& field) {
  TimeManager::sharedManager().startTimeEvents();
  return StandardLegendedMenuLabel::textFieldShouldReturn(field);
}

MenuDateInput::MenuDateInput()
    : MenuCalendarInput(DateFormatter::mediumDatePattern(Locale::identifier()), Locale::identifier()) {
  // Anything that reaches inputView has to wait for this constructor: while the base one runs,
  // makePicker is still pure virtual. MenuTimeInput does the same.
  refreshInputView();
}

std::shared_ptr<CalendarPickerView> MenuDateInput::makePicker(ui::Rect frame) {
  return std::make_shared<DatePickerView>(frame);
}

// The quoted letters are literal and H, m and s are unpadded, on a 24-hour clock: seven and a half
// minutes past midnight reads "0h 7m 30s". The locale is constant here, whereas the date row
// follows the device's.
MenuTimeInput::MenuTimeInput() : MenuCalendarInput("H'h' m'm' s's'", "en_US_POSIX") { refreshInputView(); }

std::shared_ptr<CalendarPickerView> MenuTimeInput::makePicker(ui::Rect frame) {
  return std::make_shared<TimePickerView>(frame);
}

// --- latitude and longitude -------------------------------------------------------------------------

MenuCoordinateInput::MenuCoordinateInput(bool longitude) : StandardLegendedMenuLabel(""), longitude_(longitude) {
  // longitude_ is already set at this point; inputView reads it to choose the kind of wheels, and
  // does so just once, when it creates the picker.
  refreshInputView();
}

MenuCoordinateInput::~MenuCoordinateInput() { detach(picker_.get()); }

std::shared_ptr<ui::View> MenuCoordinateInput::inputView() {
  if (!isIPad_) return nullptr;
  if (!picker_) {
    picker_ = std::make_shared<CoordinatePickerView>(kLocationPickerFrame);
    picker_->setTargetForChange([this](PickerFrameView&) { valueHasChanged(); });
    if (longitude_)
      picker_->setAsLongitudePicker();
    else
      picker_->setAsLatitudePicker();
    picker_->setTargetOnClose([this](PickerFrameView&) { coordinatePickerRequestClosing(); });
  }
  return picker_;
}

// 0 is also a real angle (the equator or Greenwich), so it cannot tell a caller that the picker is
// absent.
float MenuCoordinateInput::value() const { return picker_ ? picker_->value() : 0.0f; }

std::string MenuCoordinateInput::textOf(float degrees) const {
  return oneLine(longitude_ ? LongitudeFormatter::stringForAngleInDegree(degrees)
                            : LatitudeFormatter::stringForAngleInDegree(degrees));
}

// Changes the row alone. A caller that means to move the place must follow with applyToPlace, as
// applyTypedText does.
void MenuCoordinateInput::showValue(float degrees) {
  if (picker_) picker_->setValue(degrees);
  MenuLabel::setText(textOf(degrees));
  updateAppearance();
  computeNeededSizes();
  setNeedsLayout();
}

// Dropping the typed text first clears typed_, so applyTypedText returns early when the edit ends.
// Type 48.8, then turn the wheels to 12, and the place stays at 12.
void MenuCoordinateInput::valueHasChanged() {
  dropTypedText();  // the wheels have the last word
  const float degrees = picker_->value();
  MenuLabel::setText(textOf(degrees));
  updateAppearance();
  computeNeededSizes();
  applyToPlace(degrees);
}

void MenuCoordinateInput::applyToPlace(float degrees) {
  GeolocationManager& place = GeolocationManager::sharedManager();
  if (longitude_)
    place.setLocationLongitude(degrees);
  else
    place.setLocationLatitude(degrees);
}

void MenuCoordinateInput::coordinatePickerRequestClosing() { endEditing(*this); }

// Returning false refuses the keystroke. Only the inserted piece is checked here; the whole text
// is judged by readTypedCoordinate at the end of the edit. The flag passed to both is true for a
// latitude.
bool MenuCoordinateInput::textFieldShouldChangeCharacters(ui::TextField& field, std::size_t, std::size_t,
                                                          const std::string& replacement) {
  if (!picker_ || !field.isEditing() || !isTypedCoordinateText(replacement, !longitude_)) return false;
  // The typed text takes the value's place instead of being drawn over it.
  typed_ = true;
  label()->setHidden(true);
  return true;
}

void MenuCoordinateInput::dropTypedText() {
  if (!typed_) return;
  typed_ = false;
  fakeTextfield()->setText("");
  label()->setHidden(false);
}

void MenuCoordinateInput::applyTypedText() {
  if (!typed_) return;
  // A copy, taken before dropTypedText empties the field; afterwards the text could no longer be
  // read there.
  const std::string typed = fakeTextfield()->text();
  dropTypedText();
  // For a longitude, "2.35 W" gives -2.35, east being positive; the wheels, the label and the
  // place then all take that angle.
  std::optional<float> degrees = readTypedCoordinate(typed, !longitude_);
  if (!degrees) {
    // A field the user has emptied again is not logged as a refusal.
    if (!typed.empty()) logLine("inputs: \"%s\" refused as a %s", typed.c_str(), longitude_ ? "longitude" : "latitude");
    return;  // the place keeps its angle
  }
  showValue(*degrees);
  applyToPlace(*degrees);
}

// Typed text is applied before the base class ends the edit. A second call does no harm, because
// typed_ is false by then.
bool MenuCoordinateInput::textFieldShouldEndEditing(ui::TextField& field) {
  applyTypedText();
  return StandardLegendedMenuLabel::textFieldShouldEndEditing(field);
}

// --- time zone ------------------------------------------------------------------------------------------

MenuTimeZoneInput::MenuTimeZoneInput(const std::string& text) : StandardLegendedMenuLabel(text) { refreshInputView(); }

MenuTimeZoneInput::~MenuTimeZoneInput() { detach(picker_.get()); }

std::shared_ptr<ui::View> MenuTimeZoneInput::inputView() {
  if (!isIPad_) return nullptr;
  if (!picker_) {
    picker_ = std::make_shared<TimeZonePickerView>(kLocationPickerFrame);
    picker_->setTargetForChange([this](PickerFrameView&) { timeZoneHasChanged(); });
    picker_->setTargetOnClose([this](PickerFrameView&) { timeZonePickerRequestClosing(); });
  }
  return picker_;
}

void MenuTimeZoneInput::setTimeZoneInfo(const Value& description) {
  if (picker_) picker_->setTimeZoneInfo(description);
  updateContentFrom(description);
  updateAppearance();
  computeNeededSizes();
  layoutSubviews();
}

Value MenuTimeZoneInput::timeZoneInfo() const { return picker_ ? picker_->timeZoneInfo() : Value(); }

// 19800 s gives 5 hours and 330 - 300 = 30 minutes, "GMT +5 30". The sign is kept apart from the
// size, so -1800 still shows its minus: "GMT -0 30". Zero reads "GMT +0", and seconds beyond a
// whole minute are dropped.
std::string MenuTimeZoneInput::offsetText(int secondsFromGMT) {
  const long a = std::labs(static_cast<long>(secondsFromGMT));
  const long hours = a / 3600, minutes = a / 60 - 60 * hours;
  const char* sign = secondsFromGMT < 0 ? "-" : "+";
  char text[32];
  if (minutes != 0)
    std::snprintf(text, sizeof text, "GMT %s%ld %ld", sign, hours, minutes);
  else
    std::snprintf(text, sizeof text, "GMT %s%ld", sign, hours);
  return text;
}

void MenuTimeZoneInput::updateContentFrom(const Value& description) {
  // The zone as it is now, whatever date the map shows: the row tells the observer's
  // clock. A name the database does not know reads as Greenwich without daylight saving.
  const std::string& name = description["FullName"].string();
  // One instant serves both questions, so the offset and the daylight saving flag always agree.
  const Date now = Clock::current()->now();
  const std::optional<TimeZone> zone = TimeZone::named(name);
  const int seconds = zone ? zone->secondsFromGMT(now) : 0;
  const bool daylightSaving = zone && zone->isDaylightSavingTime(now);
  MenuLabel::setText(offsetText(seconds));
  // Only the shown copy loses its underscores; the zone lookup needs the name as it stands.
  // "America/New_York" in winter shows "GMT -5" over "America/New York" and the line without
  // daylight savings.
  std::string shownName = name;
  for (char& c : shownName)
    if (c == '_') c = ' ';
  setLegend(shownName + "\n" + localized(daylightSaving ? "With daylight savings" : "Without daylight savings"));
}

// The place receives the zone's name, not its offset, which is worked out again from the name at
// each display.
void MenuTimeZoneInput::timeZoneHasChanged() {
  const Value info = picker_->timeZoneInfo();
  updateContentFrom(info);
  GeolocationManager::sharedManager().setLocationTimezoneName(info["FullName"].string());
  updateAppearance();
  computeNeededSizes();
  layoutSubviews();
}

void MenuTimeZoneInput::timeZonePickerRequestClosing() { endEditing(*this); }

// --- name -------------------------------------------------------------------------------------------------

MenuTextInput::MenuTextInput(const std::string& text) : StandardLegendedMenuLabel("") {
  ui::TextField& field = *fakeTextfield();
  field.setInputView(nullptr);  // the keyboard
  field.setUserInteractionEnabled(isIPad_);
  field.setTintColor(proxy_.actuatorColor());
  field.setKeyboardAppearance(ui::KeyboardAppearance::Dark);
  field.setAutocorrects(false);
  field.setFont(*proxy_.standardFontAttributes().font);
  // The field shows the name; the label under it only measures the row.
  label()->setHidden(true);
  setText(text);
}

void MenuTextInput::setText(const std::string& text) {
  fakeTextfield()->setText(text);
  // The blank gives the hidden measuring label something to measure when the name is empty.
  MenuLabel::setText(text.empty() ? " " : text);
  updateAppearance();
  computeNeededSizes();
  layoutSubviews();
}

// Read from the field, because the label may hold the blank that stands for an empty name.
const std::string& MenuTextInput::text() const { return fakeTextfield()->text(); }

void MenuTextInput::updateAppearance() {
  StandardLegendedMenuLabel::updateAppearance();
  // The base clears the caret for its picker rows; this row is typed in.
  if (fakeTextfield()) fakeTextfield()->setTintColor(proxy_.actuatorColor());
}

bool MenuTextInput::textFieldShouldBeginEditing(ui::TextField& field) {
  setSelected(true);
  // The user edits their own name for the place, not the automatic one shown until now.
  field.setText(GeolocationManager::sharedManager().presentLocation()["userName"].string());
  updateAppearance();
  return true;
}

// The name is stored even when empty or unchanged. Because the field was reloaded with userName
// when editing began, leaving it untouched does not turn the automatic name into the user's own.
bool MenuTextInput::textFieldShouldEndEditing(ui::TextField& field) {
  GeolocationManager::sharedManager().setLocationName(field.text());
  setSelected(false);
  updateAppearance();
  return StandardLegendedMenuLabel::textFieldShouldEndEditing(field);
}

// Stores nothing itself; the name is saved in textFieldShouldEndEditing.
bool MenuTextInput::textFieldShouldReturn(ui::TextField& field) {
  return StandardLegendedMenuLabel::textFieldShouldReturn(field);
}

}  // namespace velmora
