#pragma once
// The value rows of the location menu: the map's date and time, the place's latitude,
// longitude, time zone and name. Each shows its value formatted for reading, with a legend
// under it.
//
// On a tablet a row is edited in place: a touch on the value opens its picker in the
// keyboard's place (the keyboard itself for the name), and each turn of a wheel is applied
// at once to the time or geolocation manager. On a phone a row has no picker and its value
// takes no touch: the menu opens a page of the modal panel instead. The picker is the only
// store of a row's value; without one (a phone) the getters answer nothing.
//
// Contents
//   MenuDateInput / MenuTimeInput        the map date (medium date style) and time of day
//                                        ("21h 5m 9s"); while their wheels turn the map clock
//                                        stops, and ending the edit restarts the timer of the
//                                        time mode then in force
//   MenuLatitudeInput / MenuLongitudeInput   an angle, in degrees, north and east positive;
//                                        a desktop keyboard may type one while the wheels
//                                        are open ("48.8566", "2.35 W"): the typed text
//                                        shows in the value's place and the place takes it
//                                        when the edit ends, or keeps its angle when the
//                                        text is no angle within the limit
//   MenuTimeZoneInput                    the zone's offset from GMT now ("GMT +5 30",
//                                        "GMT -3 30", "GMT +1") and, as its legend, the
//                                        zone's name with blanks for "_" and whether daylight
//                                        saving is in force now
//   MenuTextInput                        the place's own name, typed on the keyboard
// The date, time and time-zone rows take no typed text: their wheels edit them.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "menus/StandardLegendedMenuLabel.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"

namespace velmora {

class CalendarPickerView;
class CoordinatePickerView;
class TimeZonePickerView;

// A date or time row: the two differ by their picker and their format.
class MenuCalendarInput : public StandardLegendedMenuLabel {
 public:
  void setDate(Date date);
  // The picker's date; none on a phone.
  std::optional<Date> date() const;
  std::shared_ptr<ui::View> inputView() override;
  CalendarPickerView* picker() const { return picker_.get(); }

  // The picker's change and close actions.
  void dateHasChanged();
  void pickerRequestClosing();

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  MenuCalendarInput(std::string pattern, std::string locale);
  ~MenuCalendarInput() override;
  virtual std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) = 0;

 private:
  DateFormatter format_;
  std::shared_ptr<CalendarPickerView> picker_;
};

class MenuDateInput : public MenuCalendarInput {
 public:
  MenuDateInput();

 protected:
  std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) override;
};

class MenuTimeInput : public MenuCalendarInput {
 public:
  MenuTimeInput();

 protected:
  std::shared_ptr<CalendarPickerView> makePicker(ui::Rect frame) override;
};

// A latitude or longitude row.
class MenuCoordinateInput : public StandardLegendedMenuLabel {
 public:
  // Degrees; 0 on a phone.
  float value() const;
  std::shared_ptr<ui::View> inputView() override;
  CoordinatePickerView* picker() const { return picker_.get(); }

  void valueHasChanged();
  void coordinatePickerRequestClosing();

  bool textFieldShouldChangeCharacters(ui::TextField& field, std::size_t start, std::size_t length,
                                       const std::string& replacement) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;

 protected:
  explicit MenuCoordinateInput(bool longitude);
  ~MenuCoordinateInput() override;
  void showValue(float degrees);
  std::string textOf(float degrees) const;

 private:
  // Typed text gone: the value's label shows again.
  void dropTypedText();
  // The typed angle, if any, becomes the value and the place's.
  void applyTypedText();
  void applyToPlace(float degrees);
  bool longitude_;
  std::shared_ptr<CoordinatePickerView> picker_;
  bool typed_ = false;
};

class MenuLatitudeInput : public MenuCoordinateInput {
 public:
  MenuLatitudeInput() : MenuCoordinateInput(false) {}
  void setLatitude(float degrees) { showValue(degrees); }
  float latitude() const { return value(); }
};

class MenuLongitudeInput : public MenuCoordinateInput {
 public:
  MenuLongitudeInput() : MenuCoordinateInput(true) {}
  void setLongitude(float degrees) { showValue(degrees); }
  float longitude() const { return value(); }
};

class MenuTimeZoneInput : public StandardLegendedMenuLabel {
 public:
  explicit MenuTimeZoneInput(const std::string& text = "");
  ~MenuTimeZoneInput() override;

  void setTimeZoneInfo(const Value& description);
  // The picker's zone description; a null value on a phone.
  Value timeZoneInfo() const;
  std::shared_ptr<ui::View> inputView() override;
  TimeZonePickerView* picker() const { return picker_.get(); }
  // The offset text and the legend of a zone description, for the present moment.
  void updateContentFrom(const Value& description);
  // "GMT +5 30": the offset of `secondsFromGMT` as the row shows it.
  static std::string offsetText(int secondsFromGMT);

  void timeZoneHasChanged();
  void timeZonePickerRequestClosing();

 private:
  std::shared_ptr<TimeZonePickerView> picker_;
};

class MenuTextInput : public StandardLegendedMenuLabel {
 public:
  explicit MenuTextInput(const std::string& text = "");

  void setText(const std::string& text);
  const std::string& text() const;

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void updateAppearance() override;
};

}  // namespace velmora
