// The location menu's value rows: the time-zone row's offset and legend, the date and time
// rows' wheels and the map clock, the coordinate rows, the name row, and the phone's rows
// that take no touch.
#include <gtest/gtest.h>

#include <optional>

#include "InputsTestSupport.h"
#include "platform/foundation/Calendar.h"
#include "services/GeolocationManager.h"
#include "services/TimeManager.h"
#include "settingsmenus/CoordinatePickerView.h"
#include "settingsmenus/DatePickerView.h"
#include "settingsmenus/LegendMenuLabel.h"
#include "settingsmenus/LocationMenuInputs.h"

namespace velmora::testing {
namespace {

class LocationInputs : public InputsTest {
 protected:
  // The map clock and the place are shared by the whole program: later tests find them
  // in real time and at the default place.
  ~LocationInputs() override {
    TimeManager::sharedManager().setAsRealTime();
    GeolocationManager::sharedManager().updatePresentLocationFromMap(48.52f, 2.2f);
  }
  template <class Row>
  std::shared_ptr<Row> addRow(std::shared_ptr<Row> row) {
    // One under the other, so that no row covers another.
    row->setFrame({0, nextY_, 384, 80});
    nextY_ += 90;
    window().addSubview(row);
    window().layoutIfNeeded();
    return row;
  }
  // The user touches the row's value, which opens its picker.
  void touchValue(StandardLegendedMenuLabel& row) {
    tap(*row.fakeTextfield(), row.fakeTextfield()->bounds().center());
    advance(0.5, 10);
  }
  double nextY_ = 20;
};

TEST_F(LocationInputs, TimeZoneRowTellsTheOffsetAndDaylightSavingOfTheMomentNow) {
  // Winter here; the map shows a summer date, which the row ignores.
  clock_->setNow(Calendar().date({2026, 1, 15, 12, 0, 0}));
  TimeManager::sharedManager().setDate(Calendar().date({2026, 7, 15, 12, 0, 0}));
  struct Case {
    const char* zone;
    const char* text;
    const char* legend;
  } cases[] = {
      {"Asia/Kolkata", "GMT +5 30", "Asia/Kolkata\nWithout daylight savings"},
      {"America/St_Johns", "GMT -3 30", "America/St Johns\nWithout daylight savings"},
      {"Europe/Paris", "GMT +1", "Europe/Paris\nWithout daylight savings"},
      {"Africa/Abidjan", "GMT +0", "Africa/Abidjan\nWithout daylight savings"},
      {"Australia/Lord_Howe", "GMT +11", "Australia/Lord Howe\nWith daylight savings"},
      {"unknown", "GMT +0", "unknown\nWithout daylight savings"},
  };
  auto row = addRow(std::make_shared<MenuTimeZoneInput>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    row->setTimeZoneInfo(GeolocationManager::timeZoneDescription(c.zone));
    EXPECT_EQ(row->text(), c.text);
    EXPECT_EQ(row->legend(), c.legend);
  }
  EXPECT_EQ(MenuTimeZoneInput::offsetText(-(3 * 3600 + 30 * 60)), "GMT -3 30");
  EXPECT_EQ(MenuTimeZoneInput::offsetText(-1800), "GMT -0 30");
  // The row grows with its two legend lines.
  EXPECT_GT(row->neededSize().height, row->label()->frame().height() * 2);
}

TEST_F(LocationInputs, DateWheelStopsTheMapClockAndClosingRestartsTheModesTimer) {
  TimeManager& time = TimeManager::sharedManager();
  time.startTimeEvents(TimeManager::kTimeModeRealTime);
  ASSERT_TRUE(time.hasTimer());
  auto row = addRow(std::make_shared<MenuDateInput>());
  row->setDate(time.date());
  ASSERT_NE(row->picker(), nullptr);
  EXPECT_EQ(row->fakeTextfield()->inputView().get(), row->picker());

  // Opening the picker alone stops the clock; closing it without a turn restarts real time.
  touchValue(*row);
  ASSERT_TRUE(row->fakeTextfield()->isEditing());
  EXPECT_FALSE(time.hasTimer());
  row->setSelected(true);  // as the menu marks the row it edits
  row->pickerRequestClosing();
  EXPECT_FALSE(row->fakeTextfield()->isEditing());
  EXPECT_FALSE(row->isSelected());
  EXPECT_TRUE(time.hasTimer());
  EXPECT_TRUE(time.isRealTime());

  // A turn of the day wheel fixes the map date: closing then starts no timer.
  touchValue(*row);
  const Date before = time.date();
  turnOneRowDown(*row->picker(), 1);
  EXPECT_EQ(time.timeMode(), TimeManager::kTimeModeFixedDate);
  EXPECT_NEAR(time.date() - before, 86400, 3600);
  EXPECT_EQ(*row->date(), time.date());
  EXPECT_FALSE(time.hasTimer());
  row->picker()->closedButtonPressed();
  EXPECT_FALSE(row->fakeTextfield()->isEditing());
  EXPECT_FALSE(time.hasTimer());
}

TEST_F(LocationInputs, TimeRowShowsHoursMinutesSecondsAndCoordinateRowsMoveThePlace) {
  auto timeRow = addRow(std::make_shared<MenuTimeInput>());
  timeRow->setDate(Calendar().date({2026, 3, 14, 20, 5, 9}));
  EXPECT_EQ(timeRow->text(), "20h 5m 9s");

  auto latitude = addRow(std::make_shared<MenuLatitudeInput>());
  latitude->setLatitude(-33.5f);
  EXPECT_FLOAT_EQ(latitude->latitude(), -33.5f);
  EXPECT_EQ(latitude->text().find('\n'), std::string::npos) << "one line";
  EXPECT_FALSE(latitude->picker()->usedForLongitude());
  auto longitude = addRow(std::make_shared<MenuLongitudeInput>());
  longitude->setLongitude(151.25f);
  EXPECT_TRUE(longitude->picker()->usedForLongitude());

  // A turn of the latitude's degrees wheel moves the present place at once.
  touchValue(*latitude);
  ASSERT_TRUE(latitude->fakeTextfield()->isEditing());
  turnTo(*latitude->picker(), 0, 40);
  EXPECT_NEAR(GeolocationManager::sharedManager().presentLocationLatitude(), latitude->latitude(), 1e-4);
  EXPECT_NE(latitude->text(), "");
  latitude->setSelected(false);  // the menu deselects it: the picker closes
  EXPECT_FALSE(latitude->fakeTextfield()->isEditing());
}

// Keys typed while a row's wheels are open: a coordinate row takes an angle, which shows
// in the value's place (never over it) and moves the place when the edit ends; the date,
// time and zone rows take nothing.
TEST_F(LocationInputs, TypedKeysEditACoordinateAndNeverDrawOverTheValue) {
  GeolocationManager& place = GeolocationManager::sharedManager();
  auto latitude = addRow(std::make_shared<MenuLatitudeInput>());
  latitude->setLatitude(place.presentLocationLatitude());
  auto longitude = addRow(std::make_shared<MenuLongitudeInput>());
  longitude->setLongitude(place.presentLocationLongitude());
  auto date = addRow(std::make_shared<MenuDateInput>());
  date->setDate(TimeManager::sharedManager().date());
  auto zone = addRow(std::make_shared<MenuTimeZoneInput>());
  zone->setTimeZoneInfo(GeolocationManager::timeZoneDescription("Europe/Paris"));
  // Nothing is drawn over the value: the field shows no text while the label shows.
  auto noOverlap = [](StandardLegendedMenuLabel& row) {
    return row.label()->isHidden() || row.fakeTextfield()->text().empty();
  };
  auto press = [&](ui::KeyboardKey key) {
    ui::Application::shared().pressKey(key);
    advance(0.1);
  };
  struct Case {
    MenuCoordinateInput* row;
    const char* typed;
    std::optional<float> taken;  // nothing: refused, the place keeps its angle
    ui::KeyboardKey end;
  } cases[] = {
      {latitude.get(), "45.5", 45.5f, ui::KeyboardKey::Return},
      {longitude.get(), "2.25 w", -2.25f, ui::KeyboardKey::Return},
      {latitude.get(), "95", std::nullopt, ui::KeyboardKey::Return},  // beyond the pole
      {latitude.get(), "33.5 S", -33.5f, ui::KeyboardKey::Escape},    // the edit ends another way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const float before = c.row == latitude.get() ? place.presentLocationLatitude() : place.presentLocationLongitude();
    touchValue(*c.row);
    ASSERT_TRUE(c.row->fakeTextfield()->isEditing());
    ui::Application::shared().typeText("x!");  // no angle's characters: not taken
    EXPECT_EQ(c.row->fakeTextfield()->text(), "");
    ui::Application::shared().typeText(c.typed);
    EXPECT_EQ(c.row->fakeTextfield()->text(), c.typed);
    EXPECT_TRUE(noOverlap(*c.row));
    if (c.end == ui::KeyboardKey::Return)
      press(ui::KeyboardKey::Return);
    else
      c.row->coordinatePickerRequestClosing();
    EXPECT_FALSE(c.row->fakeTextfield()->isEditing());
    EXPECT_TRUE(noOverlap(*c.row));
    EXPECT_FALSE(c.row->label()->isHidden());
    const float now = c.row == latitude.get() ? place.presentLocationLatitude() : place.presentLocationLongitude();
    EXPECT_FLOAT_EQ(now, c.taken.value_or(before));
    EXPECT_FLOAT_EQ(c.row->value(), c.taken.value_or(before));
  }
  // A wheel turned after typing has the last word, and the typed text goes.
  touchValue(*latitude);
  ui::Application::shared().typeText("12");
  turnTo(*latitude->picker(), 0, 40);
  EXPECT_EQ(latitude->fakeTextfield()->text(), "");
  EXPECT_FALSE(latitude->label()->isHidden());
  EXPECT_NEAR(place.presentLocationLatitude(), latitude->value(), 1e-4);
  latitude->setSelected(false);
  EXPECT_NEAR(place.presentLocationLatitude(), latitude->value(), 1e-4);
  // The date and zone rows take no typed text at all.
  for (StandardLegendedMenuLabel* row :
       {static_cast<StandardLegendedMenuLabel*>(date.get()), static_cast<StandardLegendedMenuLabel*>(zone.get())}) {
    touchValue(*row);
    ASSERT_TRUE(row->fakeTextfield()->isEditing());
    ui::Application::shared().typeText("12");
    EXPECT_EQ(row->fakeTextfield()->text(), "");
    EXPECT_TRUE(noOverlap(*row));
    row->setSelected(false);
  }
}

TEST_F(LocationInputs, NameRowEditsTheUsersOwnNameAndAnEmptyNameIsStored) {
  GeolocationManager& place = GeolocationManager::sharedManager();
  place.setLocationName("Back garden");
  auto row = addRow(std::make_shared<MenuTextInput>());
  row->setText("Automatic town");
  EXPECT_EQ(row->fakeTextfield()->text(), "Automatic town");
  EXPECT_TRUE(row->fakeTextfield()->isUserInteractionEnabled());
  touchValue(*row);
  ASSERT_TRUE(row->fakeTextfield()->isEditing());
  EXPECT_TRUE(row->isSelected());
  EXPECT_EQ(row->fakeTextfield()->text(), "Back garden") << "the user's own name, not the automatic one";
  row->fakeTextfield()->setText("");
  ui::Application::shared().typeText("Hill top");
  ui::Application::shared().pressKey(ui::KeyboardKey::Return);
  advance(0.1);
  EXPECT_FALSE(row->fakeTextfield()->isEditing());
  EXPECT_FALSE(row->isSelected());
  EXPECT_EQ(place.presentLocation()["userName"].string(), "Hill top");
  // Emptied: the user's name goes, and an empty name is what is stored.
  touchValue(*row);
  row->fakeTextfield()->setText("");
  row->fakeTextfield()->resignFirstResponder();
  EXPECT_EQ(place.presentLocation()["userName"].string(), "");
}

TEST_F(LocationInputs, PhoneRowsHaveNoPickerAndTheirValuesTakeNoTouch) {
  useIdiom(ui::UserInterfaceIdiom::Phone);
  TimeManager& time = TimeManager::sharedManager();
  time.startTimeEvents(TimeManager::kTimeModeRealTime);
  auto date = addRow(std::make_shared<MenuDateInput>());
  date->setDate(time.date());
  auto zone = addRow(std::make_shared<MenuTimeZoneInput>());
  zone->setTimeZoneInfo(GeolocationManager::timeZoneDescription("Europe/Paris"));
  auto latitude = addRow(std::make_shared<MenuLatitudeInput>());
  latitude->setLatitude(12.0f);
  auto name = addRow(std::make_shared<MenuTextInput>());
  EXPECT_EQ(date->picker(), nullptr);
  EXPECT_FALSE(date->date());
  EXPECT_TRUE(zone->timeZoneInfo().isNull());
  EXPECT_EQ(latitude->latitude(), 0.0f);
  EXPECT_FALSE(date->text().empty()) << "the shown text remains";
  EXPECT_EQ(zone->text(), "GMT +1");
  for (StandardLegendedMenuLabel* row :
       {static_cast<StandardLegendedMenuLabel*>(date.get()), static_cast<StandardLegendedMenuLabel*>(zone.get()),
        static_cast<StandardLegendedMenuLabel*>(latitude.get()), static_cast<StandardLegendedMenuLabel*>(name.get())})
    EXPECT_FALSE(row->fakeTextfield()->isUserInteractionEnabled());
  // A touch on the row reaches the row itself (the menu opens its page), not a field.
  int opened = 0;
  date->addTarget([&](ui::Control&) { ++opened; }, ui::kTouchDown);
  touchValue(*date);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(date->fakeTextfield()->isEditing());
  EXPECT_TRUE(time.hasTimer());
}

TEST_F(LocationInputs, NowButtonAndLegendTextInTheSmallFont) {
  NowButton now;
  EXPECT_EQ(now.text(), "Now");
  EXPECT_DOUBLE_EQ(now.label()->alpha(), 0.5);
  LegendMenuLabel legend("A long legend that wraps over more than one line of the column of the menu");
  EXPECT_GT(legend.neededSize().height, 0);
  EXPECT_LE(legend.neededSize().width, 384);
  LegendMenuLabel empty;
  EXPECT_EQ(empty.neededSize().height, 0);
}

}  // namespace
}  // namespace velmora::testing
