// The modal input pages of the map date and time, the place's coordinates and its name,
// used as a user uses them: wheels turned, text typed, the return key and the close button.
#include <gtest/gtest.h>

#include "InputsTestSupport.h"
#include "menus/ModalViewNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "settingsmenus/CoordinateInputPages.h"
#include "settingsmenus/LocationNameModalViewContent.h"
#include "settingsmenus/MapDateInputPages.h"

using namespace velmora;

namespace {

class InputPages : public velmora::testing::InputsTest {
 protected:
  InputPages() {
    // No panel is on screen in these tests, so a request to hide it is merely counted. The count
    // tells the return key, which makes the request, from the other ways of ending an edit.
    hidden_ = NotificationCenter::defaultCenter().addObserver(kHideModalView, nullptr,
                                                              [this](const Notification&) { ++hideRequests_; });
  }
  // The panel shows the page: its view joins the window and is laid out; the field edits.
  void show(InputFieldPage& page) {
    window().addSubview(page.view());
    window().layoutIfNeeded();
    // Half a second passes in ten steps of 0.05, with the run loop turned after each, so that work
    // started by one step can go on in the next before the test looks at the page.
    advance(0.5, 10);
  }
  void pressReturn() {
    // The key goes to the application and not to a page, so it reaches whichever field is editing
    // at that moment.
    ui::Application::shared().pressKey(ui::KeyboardKey::Return);
    advance(0.1);
  }
  // The user clears the field and types.
  void retype(InputFieldPage& page, const std::string& text) {
    // Clearing is done directly on the field, but the text is typed through the application, so
    // the page's field must already be editing or the typing misses it.
    page.textField().setText("");
    ui::Application::shared().typeText(text);
  }
  // This reads the settings and not the geolocation manager, so it shows what has really been
  // saved.
  Value stored(const char* key) { return SettingsManager::sharedManager().objectForKey(kPresentLocationKey)[key]; }
  int hideRequests_ = 0;
  ObserverToken hidden_;
};

TEST_F(InputPages, TimePageTurnFixesTheMapDateAndShowsIt) {
  Calendar calendar;
  // In real time the map date follows the clock, so the clock is set before the page is built and
  // reads it.
  clock_->setNow(calendar.date({2026, 3, 14, 20, 5, 9}));
  TimeManager& time = TimeManager::sharedManager();
  // The time manager is shared, and the switch to a fixed date checked below proves nothing unless
  // the test starts in real time.
  ASSERT_TRUE(time.isRealTime());
  TimeInputModalViewContent page;
  EXPECT_EQ(page.title(), "Time");
  show(page);
  EXPECT_TRUE(page.textField().isEditing());
  // The wheels are the field's input view, so they come up in the keyboard's place when the field
  // starts editing.
  EXPECT_EQ(page.textField().inputView().get(), &page.picker());
  EXPECT_EQ(page.textField().text(), "20h 5m 9s");
  // The field: full width, 50 points high, a quarter of the way down less 25 points.
  const ui::Rect bounds = page.view()->bounds();
  // For a page 1024 points high this gives (512 - 50) * 0.5 = 231, which is 256 - 25.
  EXPECT_EQ(page.textField().frame(), ui::Rect(0, (bounds.height() * 0.5 - 50) * 0.5, bounds.width(), 50));

  // Wheel 0 holds the hours; the minutes and seconds must come through its turn unchanged.
  turnOneRowDown(page.picker(), 0);
  EXPECT_EQ(page.textField().text(), "21h 5m 9s");
  EXPECT_EQ(time.timeMode(), TimeManager::kTimeModeFixedDate);
  EXPECT_EQ(time.date(), calendar.date({2026, 3, 14, 21, 5, 9}));
  // The panel's close button ends the edit: the turned time stays.
  page.textField().resignFirstResponder();
  EXPECT_EQ(time.date(), calendar.date({2026, 3, 14, 21, 5, 9}));
  // Ending the edit this way must not ask for the panel to be hidden as well; pressing return
  // does.
  EXPECT_EQ(hideRequests_, 0);
}

TEST_F(InputPages, DatePageShowsTheMediumDateAndAppliesEveryTurn) {
  setenv("LANG", "en_US.UTF-8", 1);
  Calendar calendar;
  // The 29th is chosen so that two turns of the day wheel pass the end of a month with 30 days:
  // the first gives 30 April, the second a day that April lacks.
  clock_->setNow(calendar.date({2026, 4, 29, 22, 0, 0}));
  DateInputModalViewContent page;
  EXPECT_EQ(page.title(), "Date");
  show(page);
  EXPECT_EQ(page.textField().text(), "Apr 29, 2026");
  turnOneRowDown(page.picker(), 1);
  turnOneRowDown(page.picker(), 1);  // April 31st: the first of May
  EXPECT_EQ(page.textField().text(), "May 1, 2026");
  // Turning the day leaves the time of day at 22:00, even when the month changes with it.
  EXPECT_EQ(TimeManager::sharedManager().date(), calendar.date({2026, 5, 1, 22, 0, 0}));
  pressReturn();
  EXPECT_EQ(hideRequests_, 1);
  EXPECT_FALSE(page.textField().isEditing());
  unsetenv("LANG");
}

TEST_F(InputPages, LatitudePageSouthGivesANegativeLatitude) {
  GeolocationManager& place = GeolocationManager::sharedManager();
  place.setLocationLatitude(48.52f);
  LatitudeInputModalViewContent page;
  EXPECT_EQ(page.title(), "Latitude");
  show(page);
  EXPECT_FALSE(page.picker().usedForLongitude());
  EXPECT_NE(page.textField().text().find('N'), std::string::npos);
  // Wheel 3 holds the hemisphere. One row on from north is south, which changes the sign and keeps
  // the 48.52 degrees.
  turnOneRowDown(page.picker(), 3);
  EXPECT_FLOAT_EQ(place.presentLocationLatitude(), -48.52f);
  EXPECT_FLOAT_EQ(stored("Latitude").toDouble(), -48.52f) << "saved at once";
  EXPECT_NE(page.textField().text().find('S'), std::string::npos);
  EXPECT_EQ(page.textField().text().find('N'), std::string::npos);
  pressReturn();
  EXPECT_EQ(hideRequests_, 1);
  // Nothing was typed, so the return key must leave the angle as the wheel set it.
  EXPECT_FLOAT_EQ(place.presentLocationLatitude(), -48.52f);
}

TEST_F(InputPages, TypedAnglesBeyondTheRangeAreRefused) {
  struct Case {
    bool latitude;
    const char* typed;
    float expected;  // the angle the place has afterwards
  };
  // An expected 10 for a latitude or 20 for a longitude is the starting angle and marks a refusal,
  // so an accepted case must not use those values. "33.5 S" and "179.5 w" show that the hemisphere
  // letter gives the sign in either case of letter; "12.5.3" is refused because it is not a
  // number.
  const Case cases[] = {
      {true, "95", 10.0f},         {true, "33.5 S", -33.5f}, {true, "-90.5", 10.0f},
      {true, "12.5.3", 10.0f},     {false, "200", 20.0f},    {false, "-2.25", -2.25f},
      {false, "179.5 w", -179.5f}, {false, "-1 W", 20.0f},  // two minus signs
  };
  GeolocationManager& place = GeolocationManager::sharedManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The place is shared and an accepted case moves it, so both angles are put back before each
    // page is built.
    place.setLocationLatitude(10.0f);
    place.setLocationLongitude(20.0f);
    std::unique_ptr<CoordinateInputPage> page;
    if (c.latitude)
      page = std::make_unique<LatitudeInputModalViewContent>();
    else
      page = std::make_unique<LongitudeInputModalViewContent>();
    show(*page);
    // The text is taken before typing, in the page's own format, because a refused entry must
    // bring back exactly this text and not the bare number.
    const std::string before = page->textField().text();
    retype(*page, c.typed);
    pressReturn();
    EXPECT_FLOAT_EQ(c.latitude ? place.presentLocationLatitude() : place.presentLocationLongitude(), c.expected);
    if (c.expected == (c.latitude ? 10.0f : 20.0f)) {
      EXPECT_EQ(page->textField().text(), before) << "the previous angle shown again";
    } else {
      EXPECT_FLOAT_EQ(page->picker().value(), c.expected) << "the wheels follow";
    }
    // The window outlives the page, so the view is taken out before the next case shows its own.
    page->view()->removeFromSuperview();
  }
}

TEST_F(InputPages, NamePageStoresTheTypedNameEvenEmpty) {
  LocationNameModalViewContent page;
  EXPECT_EQ(page.title(), "Location");
  show(page);
  EXPECT_TRUE(page.textField().isEditing());
  EXPECT_FALSE(page.textField().inputView()) << "the keyboard";
  ui::Application::shared().typeText("Backyard");
  // Either form will do here, since the entry may be missing or hold an empty name.
  EXPECT_TRUE(stored("userName").isNull() || stored("userName").string().empty()) << "not before editing ends";
  pressReturn();
  EXPECT_EQ(stored("userName").string(), "Backyard");
  EXPECT_EQ(hideRequests_, 1);
  // The return key ended the first edit, so the field has to start editing again for the second
  // return to reach it.
  page.textField().becomeFirstResponder();
  retype(page, "");
  pressReturn();
  // The type is checked as well as the text, so that an empty name that was stored is told from an
  // entry that is missing.
  EXPECT_TRUE(stored("userName").isString());
  EXPECT_EQ(stored("userName").string(), "");
  EXPECT_EQ(hideRequests_, 2);
}

TEST_F(InputPages, PickerCloseButtonEndsTheEditOnATablet) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Pad}, Case{ui::UserInterfaceIdiom::Phone}}) {
    // This replaces the window too, so it comes before the page is built and shown.
    useIdiom(c.idiom);
    // Both rounds start from 20 degrees, as the first leaves the shared place at 21.
    GeolocationManager::sharedManager().setLocationLongitude(20.0f);
    LongitudeInputModalViewContent page;
    show(page);
    turnOneRowDown(page.picker(), 0);  // 21°
    EXPECT_FLOAT_EQ(GeolocationManager::sharedManager().presentLocationLongitude(), 21.0f);
    if (c.idiom == ui::UserInterfaceIdiom::Pad) {
      ASSERT_FALSE(page.picker().closeButton().isHidden());
      tap(page.picker().closeButton(), page.picker().closeButton().bounds().center());
      advance(0.5, 10);
      EXPECT_FALSE(page.textField().isEditing());
    } else {
      EXPECT_TRUE(page.picker().closeButton().isHidden());
    }
    // The turn had already moved the place, so on the tablet closing the wheels neither undoes it
    // nor applies it twice.
    EXPECT_FLOAT_EQ(GeolocationManager::sharedManager().presentLocationLongitude(), 21.0f);
    EXPECT_EQ(hideRequests_, 0) << "only the return key closes the panel";
    page.view()->removeFromSuperview();
  }
}

}  // namespace
