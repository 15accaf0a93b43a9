// The endless date and time wheels and the coordinate wheels, turned as a user turns them.
#include <gtest/gtest.h>

#include "InputsTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "settingsmenus/CoordinatePickerView.h"
#include "settingsmenus/DatePickerView.h"
#include "settingsmenus/InputLook.h"
#include "settingsmenus/TimePickerView.h"

using namespace velmora;

namespace {

class WheelPickers : public velmora::testing::InputsTest {
 protected:
  template <class Picker>
  std::shared_ptr<Picker> makePicker() {
    auto picker = std::make_shared<Picker>(ui::Rect{0, 0, 320, 180});
    picker->setFrame({0, window().bounds().height() - 180, window().bounds().width(), 180});
    window().addSubview(picker);
    picker->layoutIfNeeded();
    return picker;
  }
  static std::vector<int> rows(const PickerFrameView& p) {
    std::vector<int> r;
    for (int c = 0; c < p.pickers().numberOfComponents(); ++c) r.push_back(p.pickers().selectedRowInComponent(c));
    return r;
  }
};

TEST_F(WheelPickers, TimeWheelsRunEndlesslyAndKeepTheDay) {
  Calendar calendar;
  const Date lastSecond = calendar.date({2026, 4, 30, 23, 59, 59});
  auto picker = makePicker<TimePickerView>();
  int told = 0;
  picker->setTargetForChange([&](PickerFrameView& p) {
    ++told;
    EXPECT_EQ(&p, picker.get());
  });
  picker->setDate(lastSecond);
  EXPECT_EQ(rows(*picker), (std::vector<int>{16391, 16439, 16439}));
  EXPECT_EQ(picker->date(), lastSecond);

  // One row down on the hour wheel: hour 0 of the same day, told once, after the turn.
  turnOneRowDown(*picker, 0);
  EXPECT_EQ(picker->pickers().selectedRowInComponent(0), 16392);
  EXPECT_EQ(picker->titleForRow(picker->pickers(), 16392, 0), "0h");
  EXPECT_EQ(picker->date(), calendar.date({2026, 4, 30, 0, 59, 59}));
  EXPECT_EQ(told, 1);
  // The wheel stays where the user left it; the next setDate brings it back to the middle.
  picker->setDate(lastSecond);
  EXPECT_EQ(picker->pickers().selectedRowInComponent(0), 16391);
}

TEST_F(WheelPickers, DateWheelsRollADayPastTheMonthOnAndClampTheYear) {
  Calendar calendar;
  auto picker = makePicker<DatePickerView>();
  picker->setDate(calendar.date({2026, 4, 15, 8, 20, 5}));
  EXPECT_EQ(rows(*picker), (std::vector<int>{4 + 16379, 15 + 16367, 2026}));
  EXPECT_EQ(picker->titleForRow(picker->pickers(), 4 + 16379, 0), "April");
  // Day 31 of April is dialled as such and read as the first of May, time of day kept.
  turnTo(*picker, 1, 31 + 16367);
  EXPECT_EQ(picker->components().day, 31);
  EXPECT_EQ(picker->date(), calendar.date({2026, 5, 1, 8, 20, 5}));
  turnTo(*picker, 0, 2 + 16379);  // February 31 is March 3
  EXPECT_EQ(picker->date(), calendar.date({2026, 3, 3, 8, 20, 5}));
  // A year past the wheel's end selects its last row.
  picker->setDate(calendar.date({40000, 1, 1, 0, 0, 0}));
  EXPECT_EQ(picker->pickers().selectedRowInComponent(2), 32766);
}

TEST_F(WheelPickers, CoordinateWheelsShowTheAngleAndKeepItExactUntilATurn) {
  struct Case {
    bool latitude;
    float value;
    std::vector<int> rows;  // degrees, minutes, seconds, hemisphere
    const char* hemisphere;
  };
  const Case cases[] = {
      {true, -33.5f, {33, 30, 0, 1}, "South"},
      {false, -2.25f, {2, 15, 0, 1}, "West"},
      {false, 0.0f, {0, 0, 0, 0}, "East"},
      {true, 48.52f, {48, 31, 12, 0}, "North"},
      // Past the degree wheel: its last rows, the largest angle the wheels show.
      {true, 95.0f, {89, 59, 59, 0}, "North"},
      {false, -200.0f, {179, 59, 59, 1}, "West"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto picker = makePicker<CoordinatePickerView>();
    if (c.latitude) picker->setAsLatitudePicker();
    EXPECT_EQ(picker->pickers().numberOfRowsInComponent(0), c.latitude ? 90 : 180);
    picker->setValue(c.value);
    EXPECT_EQ(rows(*picker), c.rows);
    EXPECT_EQ(picker->titleForRow(picker->pickers(), c.rows[3], 3), c.hemisphere);
    EXPECT_EQ(picker->value(), c.value) << "exactly the value given";
    picker->removeFromSuperview();
  }
  // A turn gives the wheels' angle: 48° 31' 13" N.
  auto picker = makePicker<CoordinatePickerView>();
  picker->setAsLatitudePicker();
  picker->setValue(48.52f);
  float told = 0;
  picker->setTargetForChange([&](PickerFrameView& p) { told = static_cast<CoordinatePickerView&>(p).value(); });
  turnOneRowDown(*picker, 2);
  EXPECT_FLOAT_EQ(picker->value(), 48.0f + 31.0f / 60 + 13.0f / 3600);
  EXPECT_EQ(told, picker->value());
  turnOneRowDown(*picker, 3);
  EXPECT_FLOAT_EQ(picker->value(), -(48.0f + 31.0f / 60 + 13.0f / 3600));
}

TEST_F(WheelPickers, CloseButtonOnATabletOnlyAndTitlesInTheActuatorColour) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    bool night;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Pad, false}, Case{ui::UserInterfaceIdiom::Phone, true}}) {
    useIdiom(c.idiom);
    MenuAppearanceProxy::proxy().setNightVision(c.night);
    auto picker = makePicker<TimePickerView>();
    const bool pad = c.idiom == ui::UserInterfaceIdiom::Pad;
    EXPECT_EQ(picker->closeButton().isHidden(), !pad);
    EXPECT_EQ(picker->closeButton().frame(), ui::Rect(picker->bounds().width() - 70, 0, 70, 70));
    EXPECT_TRUE(picker->closeButton().currentImage()) << "the bundle has the crossed picture";
    auto title = picker->attributedTitleForRow(picker->pickers(), 16391, 0);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "23h");
    EXPECT_EQ(title->runs().at(0).attributes.foregroundColor, InputLook::current().actuatorColor);
    EXPECT_EQ(InputLook::current().actuatorColor.green == 0, c.night) << "red at night";
    // The close target hears of the touch at once.
    int closed = 0;
    picker->setTargetOnClose([&](PickerFrameView&) { ++closed; });
    picker->closeButton().sendActionsForControlEvents(ui::kTouchDown);
    EXPECT_EQ(closed, 1);
  }
}

// Wheels shown over the icon bar and the menu's texts hide them: nothing under the
// picker shows through, in day and night colours.
TEST_F(WheelPickers, NothingShowsThroughThePicker) {
  for (bool night : {false, true}) {
    MenuAppearanceProxy::proxy().setNightVision(night);
    window().setBackgroundColor(graphics::Color::whiteColor());  // the brightest icon under it
    auto picker = makePicker<CoordinatePickerView>();
    auto screen = ui::Application::shared().composeScreen();
    ASSERT_NE(screen, nullptr);
    const double scale = ui::Screen::main().scale();
    const graphics::Color want = InputLook::current().backgroundColor2;
    // A corner of the picker, away from the wheels' texts and the close button.
    const graphics::RGBA8 p = screen->pixel(int(4 * scale), int((window().bounds().height() - 176) * scale));
    EXPECT_NEAR(p.r, want.red * 255, 2) << "night " << night;
    EXPECT_NEAR(p.g, want.green * 255, 2) << "night " << night;
    EXPECT_NEAR(p.b, want.blue * 255, 2) << "night " << night;
    picker->removeFromSuperview();
  }
  MenuAppearanceProxy::proxy().setNightVision(false);
}

}  // namespace
