// The menu of place and time: its recent places, the time legend and the "Now" row, the
// phone's pages, the place stored at closing, the one-time helps in their order, and the
// two faces across a rotation.
#include <gtest/gtest.h>

#include <sstream>

#include "InputsTestSupport.h"
#include "menus/HelpDisplayManager.h"
#include "menus/IconContainer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/PickerView.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "settingsmenus/CoordinateInputPages.h"
#include "settingsmenus/LocationMenu.h"
#include "settingsmenus/LocationNameModalViewContent.h"
#include "settingsmenus/MapDateInputPages.h"
#include "settingsmenus/TimeZonesRegionSelector.h"

namespace velmora::testing {
namespace {

std::vector<std::string> locationMenuLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Value locationMenuPlace(const std::string& automatic, const std::string& user, int distance) {
  Value::Dictionary place;
  place.set("Latitude", Value(10.0));
  place.set("Longitude", Value(20.0));
  place.set("automaticName", Value(automatic));
  place.set("userName", Value(user));
  place.set("automaticNameDistance", Value(static_cast<std::int64_t>(distance)));
  return Value(std::move(place));
}

class LocationMenuTest : public InputsTest {
 protected:
  ~LocationMenuTest() override {
    if (menu_) menu_->willClose();
    menu_.reset();
  }
  // The menu as the panel shows it: its header zone given, its view at the panel's size.
  LocationMenu& open() {
    header_ = std::make_shared<ui::View>(ui::Rect{0, 0, ui::Screen::main().bounds().width(), 70});
    window().addSubview(header_);
    menu_ = std::make_shared<LocationMenu>();
    menu_->setHeaderView(header_.get());
    menu_->view()->setFrame(ui::Screen::main().bounds());
    window().addSubview(menu_->view());
    menu_->layoutSubviews();
    return *menu_;
  }
  std::string helpText() const {
    const auto& label = HelpDisplayManager::sharedManager()->textLabel();
    if (!label || !HelpDisplayManager::sharedManager()->isDisplayingHelp()) return "";
    return label->attributedText() ? label->attributedText()->string() : label->text();
  }

  std::shared_ptr<ui::View> header_;
  std::shared_ptr<LocationMenu> menu_;
};

TEST_F(LocationMenuTest, RecentPlacesShowTheThirtyNewestAndHideTheHeaderWhenNone) {
  LocationMenu& menu = open();
  ASSERT_EQ(menu.recentLocations().size(), 30u);
  EXPECT_TRUE(menu.recentLocationsHeader()->isHidden());
  for (const auto& item : menu.recentLocations()) EXPECT_TRUE(item->isHidden());

  GeolocationManager& places = GeolocationManager::sharedManager();
  for (int i = 0; i < 31; ++i) places.addLocation(locationMenuPlace("Place " + std::to_string(i), "", 0));
  menu.refreshValues();
  EXPECT_FALSE(menu.recentLocationsHeader()->isHidden());
  for (size_t j = 0; j < 30; ++j) {
    EXPECT_FALSE(menu.recentLocations()[j]->isHidden());
    EXPECT_EQ(menu.recentLocations()[j]->text(), "Place " + std::to_string(30 - j)) << j;
  }
  // A touch on a recent place makes it the present one.
  menu.recentLocations()[3]->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(places.presentLocation()["automaticName"].string(), "Place 27");
}

TEST_F(LocationMenuTest, PlaceTextsShowTheDistanceFromFourKilometres) {
  struct Case {
    const char* automatic;
    const char* user;
    int distance;
    const char* text;
    const char* legend;
  };
  const Case cases[] = {
      {"Lyon", "", 3, "Lyon", ""},
      {"Lyon", "", 4, "Lyon", "Distance 4Km"},
      {"Lyon", "Back garden", 3, "Back garden", "Lyon"},
      {"Lyon", "Back garden", 12, "Back garden", "Lyon - 12Km"},
  };
  for (const Case& c : cases) {
    auto [text, legend] = LocationMenu::placeTexts(locationMenuPlace(c.automatic, c.user, c.distance));
    EXPECT_EQ(text, c.text) << c.user << c.distance;
    EXPECT_EQ(legend, c.legend) << c.user << c.distance;
  }
}

TEST_F(LocationMenuTest, TimeLegendAndNowRowFollowTheTimeMode) {
  TimeManager& time = TimeManager::sharedManager();
  time.setAsRealTime();
  LocationMenu& menu = open();
  auto lines = locationMenuLines(menu.timeLabel()->legend());
  ASSERT_EQ(lines.size(), 4u);
  char julian[64];
  std::snprintf(julian, sizeof julian, "%.6f", time.julianDate());
  EXPECT_EQ(lines[1], julian);
  EXPECT_TRUE(menu.nowButton()->isHidden());

  time.setDate(time.date() + 86400 * 3);
  lines = locationMenuLines(menu.timeLabel()->legend());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("Not real time"), std::string::npos);
  EXPECT_FALSE(menu.nowButton()->isHidden());

  menu.nowButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_TRUE(time.isRealTime());
  EXPECT_TRUE(menu.nowButton()->isHidden());
  EXPECT_EQ(locationMenuLines(menu.timeLabel()->legend()).size(), 4u);
}

TEST_F(LocationMenuTest, OnAPhoneEachValueRowOpensItsPage) {
  useIdiom(ui::UserInterfaceIdiom::Phone);
  LocationMenu& menu = open();
  // The panel lives as long as someone holds it: the menu manager does, and so does this test.
  std::shared_ptr<ui::ViewController> held;
  ModalViewContent* shown = nullptr;
  int posts = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kShowModalView, nullptr, [&](const Notification& n) {
    ++posts;
    ModalViewController* panel = ModalViewController::fromNotificationObject(n.object);
    if (panel) held = panel->shared_from_this();
    shown = panel ? panel->displayedViewContent() : nullptr;
  });
  using Check = bool (*)(ModalViewContent*);
  const std::pair<ui::Control*, Check> rows[] = {
      {menu.dateLabel(), [](ModalViewContent* p) { return dynamic_cast<DateInputModalViewContent*>(p) != nullptr; }},
      {menu.timeLabel(), [](ModalViewContent* p) { return dynamic_cast<TimeInputModalViewContent*>(p) != nullptr; }},
      {menu.locationNameLabel(),
       [](ModalViewContent* p) { return dynamic_cast<LocationNameModalViewContent*>(p) != nullptr; }},
      {menu.latitudeLabel(),
       [](ModalViewContent* p) { return dynamic_cast<LatitudeInputModalViewContent*>(p) != nullptr; }},
      {menu.longitudeLabel(),
       [](ModalViewContent* p) { return dynamic_cast<LongitudeInputModalViewContent*>(p) != nullptr; }},
      {menu.timeZoneLabel(), [](ModalViewContent* p) { return dynamic_cast<TimeZonesRegionSelector*>(p) != nullptr; }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    shown = nullptr;
    rows[i].first->sendActionsForControlEvents(ui::kTouchDown);
    EXPECT_EQ(posts, static_cast<int>(i + 1));
    EXPECT_TRUE(rows[i].second(shown)) << "row " << i;
  }
  // The phone's geolocation button sits in the header, at its right end.
  ASSERT_TRUE(menu.geolocationButton());
  EXPECT_EQ(menu.geolocationButton()->superview(), header_.get());
}

TEST_F(LocationMenuTest, SwitchesAreStoredAndEndTheEditsOnATablet) {
  LocationMenu& menu = open();
  SettingsManager& settings = SettingsManager::sharedManager();
  const bool compass = settings.boolForKey(kCompassIsActivated);
  menu.dateLabel()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_TRUE(menu.dateLabel()->isSelected());
  menu.compassLabel()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(settings.boolForKey(kCompassIsActivated), !compass);
  EXPECT_FALSE(menu.dateLabel()->isSelected());
  menu.flatModeLabel()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(settings.boolForKey(kFlatMode), menu.flatModeLabel()->isSelected());
}

TEST_F(LocationMenuTest, ClosingPutsThePresentPlaceFirstAndLeavesTheManagers) {
  GeolocationManager& places = GeolocationManager::sharedManager();
  places.addLocation(locationMenuPlace("Elsewhere", "", 0));
  places.updatePresentLocationFromMap(-33.87f, 151.21f);
  LocationMenu& menu = open();
  menu.willClose();
  ASSERT_GE(places.numberOfLocations(), 2);
  EXPECT_EQ(places.locations()[size_t{0}], places.presentLocation());
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kLocationsKey), places.locations());
  // A menu dropped while the managers go on must not be called again.
  menu_.reset();
  places.updatePresentLocationFromMap(10.0f, 10.0f);
  TimeManager::sharedManager().setDate(TimeManager::sharedManager().date() + 60);
  NotificationCenter::defaultCenter().post(kHideModalView);
}

TEST_F(LocationMenuTest, HelpsFollowOneAnotherInTheirOrder) {
  LocationMenu& menu = open();
  const std::pair<const char*, int> steps[] = {
      {"helpMessage2", 0}, {"helpMessage3", 1}, {"helpMessage7", 3}, {"helpMessage8", 4}, {"helpMessage9", 5}};
  for (const auto& [message, tag] : steps) {
    EXPECT_EQ(helpText(), localized(message, "text")) << message;
    menu.helpHasBeenAcknownleged(tag);
  }
  // No recent place: its help waits for one.
  EXPECT_EQ(helpText(), "");
  GeolocationManager::sharedManager().addLocation(locationMenuPlace("Lyon", "", 0));
  menu.refreshValues();
  EXPECT_EQ(helpText(), localized("helpMessage10", "text"));
  menu.helpHasBeenAcknownleged(6);
  EXPECT_EQ(helpText(), "");
  // The geolocation help also marked the turn-upright help as shown.
  EXPECT_FALSE(HelpDisplayManager::sharedManager()->helpNeededForKey("LocationMenu_GoPortrait_help"));
}

// The first opening's hint on closing the menu by its orange bar: on a phone upright the
// panel rises from the bottom, on its side it comes from the left. The hint's words and
// its pictogram name the way that closes the menu, and the finger that follows them
// closes it.
TEST_F(LocationMenuTest, TheOrangeBarHintShowsTheWayThatClosesTheMenu) {
  struct Case {
    ui::InterfaceOrientation orientation;
    const char* message;
    int pictogram;
    const char* says;  // a word the hint holds, and one it must not hold
    const char* mustNotSay;
    ui::Point step;  // the finger's motion on the bar, 20 times
  };
  const Case cases[] = {
      {ui::InterfaceOrientation::Portrait,
       "helpMessage2",
       HelpDisplayManager::kSlideDownFinger,
       " down ",
       " up ",
       {0, 25}},
      {ui::InterfaceOrientation::LandscapeLeft,
       "helpMessage1",
       HelpDisplayManager::kSlideLeftFinger,
       " aside ",
       " up ",
       {-10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    useIdiom(ui::UserInterfaceIdiom::Phone);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, c.orientation, 2);
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key :
         {kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey, kMenuIconsHaveBeenSwappedOnce,
          "MenuClose_ActiveIcon_help", "LocationMenu_GoPortrait_help", "LocationMenu_GeolocationButton_help",
          "LocationMenu_TouchModify_help", "LocationMenu_LocationName_help", "LocationMenu_RecentLocation_help"})
      settings.setBool(key, true);
    settings.setBool("MenuClose_OrangeBar_help", false);
    auto container = std::make_shared<MenuContainer>(ui::Screen::main().bounds());
    window().addSubview(container);
    container->layoutIfNeeded();
    auto owned = std::make_shared<LocationMenu>();
    LocationMenu& menu = *owned;
    container->setMenu(owned);
    advance(1, 10);
    ui::Application::shared().layoutIfNeeded();

    const std::string hint = helpText();
    EXPECT_EQ(hint, localized(c.message, "text"));
    EXPECT_NE((" " + hint + " ").find(c.says), std::string::npos) << hint;
    EXPECT_EQ((" " + hint + " ").find(c.mustNotSay), std::string::npos) << hint;
    const auto& pictogram = HelpDisplayManager::sharedManager()->touchDescriptor();
    ASSERT_TRUE(pictogram);
    EXPECT_EQ(pictogram->frame().size, HelpDisplayManager::touchDescriptorFrame(c.pictogram, {}).size);
    menu.helpHasBeenAcknownleged(0);
    ASSERT_FALSE(HelpDisplayManager::sharedManager()->isDisplayingHelp());

    MenuContainerHandle& bar = container->handle();
    ui::Point p = bar.convertPointTo(bar.bounds().center(), nullptr);
    p = window().convertToScreen(p);
    double t = clock_->monotonic();
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, p}}, t);
    for (int i = 1; i <= 20; ++i)
      ui::Application::shared().sendTouches({{1, ui::TouchPhase::Moved, p + ui::Point{c.step.x * i, c.step.y * i}}},
                                            t + 0.25 * i);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, p + ui::Point{c.step.x * 20, c.step.y * 20}}},
                                          t + 5.1);
    advance(1, 10);
    EXPECT_EQ(container->menu(), nullptr);
    container->removeFromSuperview();
  }
}

TEST_F(LocationMenuTest, RotationSwapsTheFacesAndTheIconBarShortensTheColumns) {
  LocationMenu& menu = open();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double w = menu.view()->frame().width(), h = menu.view()->frame().height();
  const double top = w / 2 + proxy.topScreenGapSize() + 2 * proxy.menuItemsMargin();
  menu.setLayoutWithoutIcons(false);
  advance(1, 10);
  EXPECT_DOUBLE_EQ(menu.scrollViewContainer()->frame().height(), h - top);
  menu.setLayoutWithIcons(false);
  advance(1, 10);
  EXPECT_DOUBLE_EQ(menu.scrollViewContainer()->frame().height(), h - top - proxy.iconContainerSize());
  EXPECT_DOUBLE_EQ(menu.horizontalSeparator()->frame().width(), 401);

  SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  menu.willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, 2);
  menu.view()->setFrame({0, 0, 300, ui::Screen::main().bounds().height()});
  menu.didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(menu.nbColumns(), 1);
  EXPECT_EQ(menu.compassLabel(), nullptr);
  EXPECT_EQ(menu.geolocationButton(), nullptr);
  ASSERT_TRUE(menu.locationInfoLabel() && menu.locationInfoLabel()->attributedText());
  const std::string summary = menu.locationInfoLabel()->attributedText()->string();
  const Value& present = GeolocationManager::sharedManager().presentLocation();
  const std::string name =
      present["userName"].string().empty() ? present["automaticName"].string() : present["userName"].string();
  EXPECT_EQ(summary.rfind(name, 0), 0u) << summary;
  EXPECT_EQ(locationMenuLines(summary).size(), name.empty() ? 3u : locationMenuLines(summary).size());
  const double a = menu.view()->frame().height();
  const ui::Rect icon = menu.goPortraitIcon()->frame();
  EXPECT_DOUBLE_EQ(icon.y(), a - 110);
  EXPECT_DOUBLE_EQ(icon.width(), 100);
  // Clicked where the screen can be turned (a desktop window), the invitation turns it
  // upright; on a tablet (no one to turn it) the tap does nothing.
  tap(*menu.goPortraitIcon(), menu.goPortraitIcon()->bounds().center());
  std::vector<ui::InterfaceOrientation> asked;
  ui::Application::shared().setRotationRequestHandler([&](ui::InterfaceOrientation to) { asked.push_back(to); });
  tap(*menu.goPortraitIcon(), menu.goPortraitIcon()->bounds().center());
  ui::Application::shared().setRotationRequestHandler(nullptr);
  EXPECT_EQ(asked, std::vector<ui::InterfaceOrientation>{ui::InterfaceOrientation::Portrait});

  menu.willRotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 2);
  menu.view()->setFrame(ui::Screen::main().bounds());
  menu.didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(menu.nbColumns(), 2);
  ASSERT_TRUE(menu.compassLabel());
  EXPECT_TRUE(menu.compassLabel()->isSelected());
  EXPECT_EQ(menu.locationInfoLabel(), nullptr);
}

// On a phone on its side the summary's panel is 170 points wide: each line of the summary
// stays on one line, a long name losing its end to an ellipsis, so that the date and the
// time stay inside the label, above the invitation to turn the phone upright.
TEST_F(LocationMenuTest, OnAPhoneOnItsSideTheSummaryKeepsTheDateAndTimeInItsPanel) {
  struct Case {
    const char* automatic;
    const char* user;
    int distance;
    std::vector<std::string> heads;  // each line's expected start; shortened lines end with an ellipsis
    std::vector<bool> shortened;
  };
  const std::string longName = "Observatoire de la Montagne Noire du Haut-Languedoc";
  const std::string longTown = "Saint-R\u00e9my-l\u00e8s-Chevreuse-sur-Yvette";
  const Case cases[] = {
      {"Lyon", "", 3, {"Lyon"}, {false, false, false}},
      {"Lyon", longName.c_str(), 12, {"Observatoire", "Lyon - 12Km"}, {true, false, false, false}},
      {longTown.c_str(), "", 40, {"Saint-R\u00e9my", "Distance 40Km"}, {true, false, false, false}},
      {longTown.c_str(), "Garden", 40, {"Garden", "Saint-R\u00e9my"}, {false, true, false, false}},
  };
  useIdiom(ui::UserInterfaceIdiom::Phone);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, 2);
  GeolocationManager& places = GeolocationManager::sharedManager();
  LocationMenu& menu = open();
  menu.view()->setFrame({0, 0, 170, ui::Screen::main().bounds().height()});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.automatic) + " / " + c.user);
    places.addLocation(locationMenuPlace(c.automatic, c.user, c.distance));
    places.setStoredLocationAsPresentLocation(0);
    menu.refreshValues();
    menu.layoutSubviews();
    ASSERT_EQ(menu.nbColumns(), 1);
    const ui::Label& label = *menu.locationInfoLabel();
    ASSERT_TRUE(label.attributedText());
    const std::vector<std::string> lines = locationMenuLines(label.attributedText()->string());
    ASSERT_EQ(lines.size(), c.shortened.size());
    for (std::size_t i = 0; i < c.heads.size(); ++i) EXPECT_EQ(lines[i].rfind(c.heads[i], 0), 0u) << lines[i];
    const std::string ellipsis = "\u2026";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool ends = lines[i].size() > ellipsis.size() &&
                        lines[i].compare(lines[i].size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
      EXPECT_EQ(ends, c.shortened[i]) << lines[i];
    }
    // Laid out as the label draws it: one line each, inside the label's frame, and the
    // label clear of the map strip above and of the invitation below.
    const ui::Rect frame = label.frame();
    graphics::TextLayout layout(*label.attributedText(), frame.width());
    EXPECT_EQ(layout.lineCount(), static_cast<int>(lines.size()));
    EXPECT_LE(layout.size().width, frame.width());
    // The last line's box may pass the frame by a fraction of a point of leading; its
    // digits, standing on its baseline, must not.
    ASSERT_FALSE(layout.lines().empty());
    EXPECT_LE(layout.lines().back().baseline, frame.height());
    EXPECT_LE(layout.size().height, frame.height() + 1);
    const ui::Rect icon = menu.goPortraitIcon()->frame();
    EXPECT_LE(frame.y() + frame.height(), icon.y());
    EXPECT_GE(frame.y(), MenuAppearanceProxy::proxy().worldIllustrationSize().height);
  }
}

// On its side the menu is a summary whose last lines are the map's date and time: in real
// time they follow the clock as the map's do, and a date the user sets shows at once.
TEST_F(LocationMenuTest, TheSummaryOnItsSideFollowsTheClock) {
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, 2);
  TimeManager& time = TimeManager::sharedManager();
  time.setAsRealTime();
  LocationMenu& menu = open();
  menu.view()->setFrame({0, 0, 300, ui::Screen::main().bounds().height()});
  menu.layoutSubviews();
  ASSERT_EQ(menu.nbColumns(), 1);
  auto summaryTime = [&menu] {
    const auto& text = menu.locationInfoLabel()->attributedText();
    if (!text) return std::string();
    const std::vector<std::string> lines = locationMenuLines(text->string());
    return lines.empty() ? std::string() : lines.back();
  };
  // The map's time on the device's clock, as the summary writes it.
  auto clockTime = [&time] {
    const DateComponents c = Calendar().components(time.date());
    return std::to_string(c.hour) + "h " + std::to_string(c.minute) + "m " + std::to_string(int(c.second)) + "s";
  };
  const std::string first = summaryTime();
  EXPECT_EQ(first, clockTime());
  advance(6, 6);
  EXPECT_EQ(summaryTime(), clockTime());
  EXPECT_NE(summaryTime(), first) << "the summary's clock stood still";
  advance(61, 61);
  EXPECT_EQ(summaryTime(), clockTime());
  time.setDate(Calendar().date({2026, 3, 14, 23, 5, 9}));
  EXPECT_EQ(summaryTime(), "23h 5m 9s");
}

// The date and time rows show what their wheels show as they turn, while the picker stays
// open: each row passing the middle under the finger, and each turn once it rests.
TEST_F(LocationMenuTest, DateAndTimeRowsFollowTheirWheelsAsTheyTurn) {
  TimeManager& time = TimeManager::sharedManager();
  time.setDate(Calendar().date({2026, 3, 19, 21, 30, 0}));
  LocationMenu& menu = open();
  window().layoutIfNeeded();
  advance(0.5, 10);
  const std::string medium = DateFormatter::mediumDatePattern(Locale::identifier());
  auto dayText = [&](int day) {
    return DateFormatter(medium, TimeZone::device(), Locale::identifier())
        .string(Calendar().date({2026, 3, day, 21, 30, 0}));
  };
  auto openPicker = [&](MenuCalendarInput& row) {
    tap(*row.fakeTextfield(), row.fakeTextfield()->bounds().center());
    advance(0.5, 10);
    ASSERT_TRUE(row.fakeTextfield()->isEditing());
    ui::Application::shared().layoutIfNeeded();  // the keyboard's window sizes the picker
  };

  // Taps: the row the wheel comes to rest on, one after the other.
  MenuDateInput& date = *menu.dateLabel();
  openPicker(date);
  for (int day : {20, 21}) {
    turnOneRowDown(*date.picker(), 1);
    EXPECT_EQ(date.text(), dayText(day));
    EXPECT_EQ(*date.date(), time.date());
  }
  MenuTimeInput& clock = *menu.timeLabel();
  openPicker(clock);
  for (const char* text : {"21h 31m 0s", "21h 32m 0s"}) {
    turnOneRowDown(*clock.picker(), 1);
    EXPECT_EQ(clock.text(), text);
    EXPECT_EQ(*clock.date(), time.date());
  }

  // A finger drags the day wheel up, slowly, over three rows: the row shows each day as it
  // reaches the middle, while the finger is still down.
  openPicker(date);
  ui::PickerView& wheels = date.picker()->pickers();
  const ui::Point start = wheels.convertPointTo(wheels.rectForComponent(1).center(), nullptr);
  const ui::Point from = wheels.window()->convertToScreen(start);
  double t = clock_->monotonic();
  ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, from}}, t);
  for (int step = 1; step <= 30; ++step) {
    t += 0.1;
    clock_->advance(0.1);
    const ui::Point at{from.x, from.y - step * PickerFrameView::kRowHeight / 10};
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Moved, at}}, t);
    RunLoop::main().runFor(0);
    EXPECT_EQ(date.text(), dayText(wheels.rowShownInComponent(1) % 31 + 1)) << "step " << step;
  }
  EXPECT_EQ(date.text(), dayText(24));
  EXPECT_TRUE(wheels.isMoving(1)) << "the finger still holds the wheel";
  ui::Application::shared().sendTouches(
      {{1, ui::TouchPhase::Ended, {from.x, from.y - 3 * PickerFrameView::kRowHeight}}}, t + 0.5);
  advance(2, 120);
  EXPECT_EQ(date.text(), dayText(24));
  EXPECT_EQ(*date.date(), time.date());
}

// A latitude row whose value shrinks (11 degrees to 9) shows exactly what a menu opened
// on 9 degrees shows: nothing of the longer text stays behind, whether the place changed
// elsewhere or a wheel of the tablet's picker turned.
TEST_F(LocationMenuTest, AShorterLatitudeLeavesNothingOfTheLongerOne) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    bool wheel;
  };
  for (const Case c : {Case{ui::UserInterfaceIdiom::Pad, false}, Case{ui::UserInterfaceIdiom::Pad, true},
                       Case{ui::UserInterfaceIdiom::Phone, false}}) {
    SCOPED_TRACE(::testing::Message() << (c.idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone")
                                      << (c.wheel ? ", wheel" : ", place"));
    useIdiom(c.idiom);
    GeolocationManager& place = GeolocationManager::sharedManager();
    place.setLocationLatitude(c.wheel ? 10.25f : 11.25f);
    auto shoot = [&] {
      window().layoutIfNeeded();
      advance(0.5, 10);
      window().layoutIfNeeded();
      return ui::Application::shared().composeScreen();
    };
    shoot();
    MenuLatitudeInput& row = *open().latitudeLabel();
    shoot();
    if (c.wheel) {
      tap(*row.fakeTextfield(), row.fakeTextfield()->bounds().center());
      advance(0.5, 10);
      ui::Application::shared().layoutIfNeeded();  // the keyboard's window sizes the picker
      ui::PickerView& wheels = row.picker()->pickers();
      tap(wheels, wheels.rectForComponent(0).center() - ui::Point{0, PickerFrameView::kRowHeight});
      advance(1, 60);
      row.coordinatePickerRequestClosing();
    } else {
      place.setLocationLatitude(9.25f);
    }
    auto changed = shoot();
    ASSERT_EQ(row.text().rfind("9°", 0), 0u) << row.text();
    const ui::Rect r = screenRect(row, row.bounds());
    menu_->willClose();
    menu_->view()->removeFromSuperview();
    header_->removeFromSuperview();
    MenuLatitudeInput& fresh = *open().latitudeLabel();
    auto reference = shoot();
    ASSERT_EQ(screenRect(fresh, fresh.bounds()), r);
    const double scale = ui::Screen::main().scale();
    int differing = 0;
    for (int y = int(r.y() * scale); y < int(r.maxY() * scale); ++y)
      for (int x = int(r.x() * scale); x < int(r.maxX() * scale); ++x) {
        const auto a = changed->pixel(x, y), b = reference->pixel(x, y);
        differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
      }
    EXPECT_EQ(differing, 0);
    menu_->willClose();
    menu_->view()->removeFromSuperview();
    header_->removeFromSuperview();
    menu_.reset();
  }
}

}  // namespace
}  // namespace velmora::testing
