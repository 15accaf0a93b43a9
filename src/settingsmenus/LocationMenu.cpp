/*
 * Runs the location and time menu in two faces: upright, two columns of rows to edit; sideways, a
 * text summary with a partial map and an invitation to turn the screen. A press writes to a
 * manager or a setting, opens a page or selects its row; managers and notifications then call
 * back, and the refresh methods read the present values again. A rotation discards the widgets
 * beforehand and builds the other face afterwards, so widget pointers can be null and the refresh
 * methods test for it. The managers and callbacks hold a bare pointer to the menu, so they must be
 * left before it is destroyed.
 */
#include "settingsmenus/LocationMenu.h"

#include <cstdio>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"
#include "settingsmenus/CoordinateInputPages.h"
#include "settingsmenus/LocationNameModalViewContent.h"
#include "settingsmenus/MapDateInputPages.h"
#include "settingsmenus/TimeZonesRegionSelector.h"

namespace velmora {

namespace {

constexpr const char* kWarningFormat = "\xE2\x9A\xA0\xEF\xB8\x8E ";  // "⚠︎ "

// Only the words are looked up for translation; the sign is put in front afterwards, so the keys
// and their translations do not contain it.
std::string warning(const char* key) { return kWarningFormat + localized(key); }

// The place's distance to its automatic name, in whole kilometres.
int distanceOf(const Value& place) { return static_cast<int>(place["automaticNameDistance"].toInteger()); }

// A localised format of the place texts, with its "%d" and "%@" filled in order.
std::string fillFormat(std::string format, const std::string& number, const std::string& text) {
  // Each placeholder is replaced once, at its first occurrence, and a format that lacks one simply
  // loses that piece. "Distance %dKm%@" with "12" and an empty text gives "Distance 12Km".
  if (auto at = format.find("%d"); at != std::string::npos) format.replace(at, 2, number);
  if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, text);
  return format;
}

}  // namespace

// --- making and closing -----------------------------------------------------------------------

LocationMenu::LocationMenu()
    : Menu("LocationMenu"),
      geolocationManager_(GeolocationManager::sharedManager()),
      timeManager_(TimeManager::sharedManager()),
      attitudeManager_(AttitudeManager::sharedManager()) {
  tag_ = kTag;
  hasPermanentHeader_ = false;
  // Each manager receives a plain pointer to this menu. The three flags record which of them still
  // hold it, so that willClose and the destructor can both unregister without doing it twice.
  geolocationManager_.addObserver(this);
  timeManager_.addObserver(this);
  attitudeManager_.addObserver(this);
  observingGeolocation_ = observingTime_ = observingAttitude_ = true;

  const ui::Rect screen = ui::Screen::main().bounds();
  const float h = static_cast<float>(screen.height());
  // Both behaviours are made here whatever the orientation is now, because a rotation only calls
  // synchronizeBehaviors and rebuilds the widgets; it makes no new behaviour.
  auto landscape = std::make_unique<MinimalOnlyBehavior>(h, isIPad_ ? 300.0f : 170.0f);
  landscape->setLandscapeMode(true);
  landscape->setArrowAnchorSize(0);
  landscape->setInitialPosition(300);
  // The upright behaviour spans the screen's height measured upright, whatever the
  // orientation at the menu's making.
  const float upright = static_cast<float>(ui::mainScreenIsLandscape() ? screen.width() : screen.height());
  // On a screen of 1024 by 768 points held sideways, upright is 1024 while h, used as the initial
  // position, is 768.
  auto portrait = std::make_unique<FullOnlyBehavior>(upright);
  portrait->setInitialPosition(h);
  dynamicBehaviorLandscape_ = std::move(landscape);
  dynamicBehaviorPortrait_ = std::move(portrait);
  // Read after both behaviours are in place, since dynamicBehavior() is dereferenced here.
  // setLayoutWithIcons and setLayoutWithoutIcons compare against this flag to ignore a request for
  // the state the menu is already in.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();

  // On the return key InputFieldPage applies its value before it posts kHideModalView, so this
  // refresh already reads the new one. Both callbacks capture a bare this, and their handles are
  // reset in willClose or leaveObservers.
  hideModalView_ = NotificationCenter::defaultCenter().addObserver(kHideModalView, nullptr,
                                                                   [this](const auto&) { refreshValues(); });
  presentLocationSaved_ =
      settingsManager_.addObserver(kPresentLocationKey, nullptr, [this](const auto&) { refreshValues(); });
  recentLocations_.reserve(static_cast<size_t>(geolocationManager_.maximumLocations()));
  // The view is not loaded yet, so the refreshValues at the end of this call returns at once. What
  // matters here is that compassErrorString_ is filled in time for the first layout.
  refreshAttitudeManagerStatusString(attitudeManager_.status());
}

// Both clearing calls are needed: the title, and on a phone the geolocation button, hang in the
// header bar, outside the view that clearLayout empties. The actions capture this, so they are
// removed even if something else still holds a row.
LocationMenu::~LocationMenu() {
  clearHeaderBar();
  clearLayout();
  leaveObservers();
}

// Works whether or not willClose has run: a flag that is already false skips its manager, and
// resetting an empty handle does nothing.
void LocationMenu::leaveObservers() {
  hideModalView_.reset();
  presentLocationSaved_.reset();
  if (observingGeolocation_) geolocationManager_.removeObserver(this);
  if (observingTime_) timeManager_.removeObserver(this);
  if (observingAttitude_) attitudeManager_.removeObserver(this);
  observingGeolocation_ = observingTime_ = observingAttitude_ = false;
}

void LocationMenu::willClose() {
  hideModalView_.reset();
  presentLocationSaved_.reset();
  // The geolocation observer leaves before saveLocations, so a list change caused by the save is
  // not reported to a closing menu. The attitude manager is not left here but in leaveObservers,
  // so a status can still arrive until the menu is destroyed.
  if (observingGeolocation_) geolocationManager_.removeObserver(this);
  observingGeolocation_ = false;
  // The present place joins the recent ones, first, even when nothing was changed.
  geolocationManager_.saveLocations();
  if (observingTime_) timeManager_.removeObserver(this);
  observingTime_ = false;
}

void LocationMenu::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The view must be set before createLayout runs: the layout adds its containers to view(), and
  // refreshValues does nothing while no view is loaded.
  setView(root);
  createLayout();
}

// --- building the faces -----------------------------------------------------------------------

void LocationMenu::createLayout() {
  // The orientation is read at this moment, so after a rotation this must run once the screen has
  // turned. nbColumns_ keeps the answer, and refreshValues later picks its branch from it rather
  // than from the screen.
  if (ui::mainScreenIsLandscape()) {
    nbColumns_ = 1;
    createSingleColumsLayout();
  } else {
    nbColumns_ = 2;
    createDualColumsLayout();
  }
  refreshValues();
}

void LocationMenu::clearLayout() {
  // The rows' actions point at this menu: they go with the rows.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           compassLabel_.get(), flatModeLabel_.get(), nowButton_.get(), dateLabel_.get(), timeLabel_.get(),
           locationNameLabel_.get(), latitudeLabel_.get(), longitudeLabel_.get(), timeZoneLabel_.get()})
    if (c) c->removeAllTargets();
  for (auto& item : recentLocations_) item->removeAllTargets();
  // The destructor also comes here for a menu whose view was never loaded; the test leaves view()
  // alone in that case.
  if (isViewLoaded()) {
    // The loop runs over a copy of the list, because each removeFromSuperview changes the view's
    // own list.
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
  }
  // Besides releasing the widgets, the null pointers tell the refresh methods that there is
  // nothing to fill. An observer that fires in the middle of a rotation therefore returns early. A
  // widget added to either layout must be reset here too.
  leftScrollview_.reset();
  rightScrollview_.reset();
  centralSeparator_.reset();
  mainContainer_.reset();
  scrollViewContainer_.reset();
  iconSeparator_.reset();
  iconsMask_.reset();
  worldLocationView_.reset();
  partialWorldLocationView_.reset();
  locationInfoLabel_.reset();
  goPortraitIcon_.reset();
  horizontalSeparator_.reset();
  compassLabel_.reset();
  flatModeLabel_.reset();
  nowButton_.reset();
  dateLabel_.reset();
  timeLabel_.reset();
  locationNameLabel_.reset();
  latitudeLabel_.reset();
  longitudeLabel_.reset();
  timeZoneLabel_.reset();
  menuWeatherView_.reset();
  menuBortleScaleView_.reset();
  menuConditionTextView_.reset();
  recentLocationsHeader_.reset();
  recentLocations_.clear();
}

void LocationMenu::clearHeaderBar() {
  if (menuTitle_) menuTitle_->removeFromSuperview();
  menuTitle_.reset();
  if (geolocationButton_) {
    geolocationButton_->removeAllTargets();
    // On a tablet the button sits in mainContainer_ and leaves the screen with it. The pointer
    // stays, without its action, until the next layout replaces or drops the button.
    if (!isIPad_) {
      geolocationButton_->removeFromSuperview();
      geolocationButton_.reset();
    }
  }
}

// The previous title is detached first, because it hangs in the header bar where clearLayout does
// not reach it; otherwise a second layout would leave two titles there. Without a header bar the
// title is made but attached to nothing.
void LocationMenu::createMenuTitle() {
  if (menuTitle_) menuTitle_->removeFromSuperview();
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(localized("Location & Time"), "");
  if (headerView_) headerView_->addSubview(menuTitle_);
}

void LocationMenu::createSingleColumsLayout() {
  clearLayout();
  // This face has no geolocation button, which is why the geolocation callbacks test the pointer.
  // On a phone the button hangs in the header bar, so clearing the page does not remove it.
  if (geolocationButton_) geolocationButton_->removeFromSuperview();
  geolocationButton_.reset();
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  view()->addSubview(mainContainer_);
  createMenuTitle();
  locationInfoLabel_ = std::make_shared<ui::Label>();
  locationInfoLabel_->setNumberOfLines(0);
  locationInfoLabel_->setBackgroundColor(std::nullopt);
  locationInfoLabel_->setOpaque(false);
  mainContainer_->addSubview(locationInfoLabel_);
  partialWorldLocationView_ = std::make_shared<PartialWorldLocationView>();
  mainContainer_->addSubview(partialWorldLocationView_);
  createIconSeparator();
  goPortraitIcon_ = std::make_shared<ColoredImageView>();
  goPortraitIcon_->setImage(menuImage("locationGoToPortrait.png"));
  goPortraitIcon_->setColor(proxy_.baseColor());
  // Where no device can be turned (a desktop window), a click on the invitation turns
  // the screen upright.
  goPortraitIcon_->setUserInteractionEnabled(true);
  goPortraitIcon_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [](ui::GestureRecognizer&) { ui::Application::shared().requestRotation(ui::InterfaceOrientation::Portrait); }));
  mainContainer_->addSubview(goPortraitIcon_);
}

void LocationMenu::createDualColumsLayout() {
  clearLayout();
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  view()->addSubview(mainContainer_);
  scrollViewContainer_ = std::make_shared<ui::View>(ui::Rect{});
  scrollViewContainer_->setClipsToBounds(true);
  scrollViewContainer_->setBackgroundColor(std::nullopt);
  mainContainer_->addSubview(scrollViewContainer_);
  createMenuTitle();
  worldLocationView_ = std::make_shared<WorldLocationView>();
  mainContainer_->addSubview(worldLocationView_);
  if (geolocationButton_) geolocationButton_->removeFromSuperview();
  geolocationButton_ = std::make_shared<GeolocationButton>();
  // The rows act on touch down, but GeolocationButton ignores every touch phase except the end and
  // sends touch-up-inside from there, so an action hung on touch down would not run.
  geolocationButton_->addTarget([this](ui::Control&) { geolocationButtonPressed(); }, ui::kTouchUpInside);
  if (isIPad_)
    mainContainer_->addSubview(geolocationButton_);
  else if (headerView_)
    headerView_->addSubview(geolocationButton_);
  leftScrollview_ = std::make_shared<MenuColumnLayout>();
  leftScrollview_->setAlignment(2);
  rightScrollview_ = std::make_shared<MenuColumnLayout>();
  rightScrollview_->setAlignment(0);
  scrollViewContainer_->addSubview(leftScrollview_);
  scrollViewContainer_->addSubview(rightScrollview_);
  centralSeparator_ = std::make_shared<ui::View>(ui::Rect{});
  centralSeparator_->setBackgroundColor(proxy_.baseColor());
  scrollViewContainer_->addSubview(centralSeparator_);
  if (isIPad_) {
    horizontalSeparator_ = std::make_shared<ColoredImageView>();
    horizontalSeparator_->setImage(menuImage("locationSettingsSeparatorIpad.png"));
    horizontalSeparator_->setColor(proxy_.baseColor());
    mainContainer_->addSubview(horizontalSeparator_);
  }
  createIconSeparator();
  addFirstItemSetTo(*leftScrollview_);
  addSecondItemSetTo(*rightScrollview_);
}

// refreshValuesDualColumns tests compassLabel_ alone before it fills the rows of both columns.
// Whoever makes this row must therefore make all the others, and clearLayout must drop them
// together.
void LocationMenu::addFirstItemSetTo(MenuColumnLayout& column) {
  compassLabel_ = std::make_shared<StandardLegendedMenuLabel>(localized("Compass"));
  compassLabel_->setSelected(settingsManager_.boolForKey(kCompassIsActivated));
  compassLabel_->setDisplaysModalView(false);
  compassLabel_->addTarget([this](ui::Control&) { compassLabelPressed(); }, ui::kTouchDown);
  column.addItem(compassLabel_);
  flatModeLabel_ = std::make_shared<StandardMenuLabel>(localized("Flat mode"));
  flatModeLabel_->setSelected(settingsManager_.boolForKey(kFlatMode));
  flatModeLabel_->addTarget([this](ui::Control&) { flatModeLabelPressed(); }, ui::kTouchDown);
  column.addItem(flatModeLabel_);
  nowButton_ = std::make_shared<NowButton>();
  nowButton_->addTarget([this](ui::Control&) { nowButtonPressed(); }, ui::kTouchDown);
  column.addItem(nowButton_);
  dateLabel_ = std::make_shared<MenuDateInput>();
  dateLabel_->addTarget([this](ui::Control&) { dateLabelPressed(); }, ui::kTouchDown);
  column.addItem(dateLabel_);
  timeLabel_ = std::make_shared<MenuTimeInput>();
  timeLabel_->addTarget([this](ui::Control&) { timeLabelPressed(); }, ui::kTouchDown);
  column.addItem(timeLabel_);
}

void LocationMenu::addSecondItemSetTo(MenuColumnLayout& column) {
  locationNameLabel_ = std::make_shared<MenuTextInput>();
  locationNameLabel_->addTarget([this](ui::Control&) { locationNameLabelPressed(); }, ui::kTouchDown);
  column.addItem(locationNameLabel_);
  latitudeLabel_ = std::make_shared<MenuLatitudeInput>();
  latitudeLabel_->addTarget([this](ui::Control&) { latitudeLabelPressed(); }, ui::kTouchDown);
  column.addItem(latitudeLabel_);
  longitudeLabel_ = std::make_shared<MenuLongitudeInput>();
  longitudeLabel_->addTarget([this](ui::Control&) { longitudeLabelPressed(); }, ui::kTouchDown);
  column.addItem(longitudeLabel_);
  timeZoneLabel_ = std::make_shared<MenuTimeZoneInput>();
  timeZoneLabel_->addTarget([this](ui::Control&) { timeZoneLabelPressed(); }, ui::kTouchDown);
  column.addItem(timeZoneLabel_);
  menuWeatherView_ = std::make_shared<MenuWeatherView>();
  column.addItem(menuWeatherView_);
  menuBortleScaleView_ = std::make_shared<MenuBortleScaleView>();
  column.addItem(menuBortleScaleView_);
  menuConditionTextView_ = std::make_shared<MenuConditionTextView>();
  column.addItem(menuConditionTextView_);
  recentLocationsHeader_ = std::make_shared<MenuItemHeader>();
  recentLocationsHeader_->setLegend(localized("Recent locations"));
  column.addItem(recentLocationsHeader_);
  recentLocations_.clear();
  // The rows are made once for the largest possible list and stay hidden until
  // refreshRecentLocations fills them. Row i shows place i of the list, so the index captured by
  // the action remains right as the texts change.
  for (int i = 0; i < geolocationManager_.maximumLocations(); ++i) {
    auto item = std::make_shared<StandardLegendedMenuLabel>("");
    item->setTag(i);
    item->setHidden(true);
    item->addTarget([this, i](ui::Control&) { recentLocationLabelPressed(i); }, ui::kTouchDown);
    column.addItem(item);
    recentLocations_.push_back(item);
  }
}

// --- refreshing -------------------------------------------------------------------------------

std::pair<std::string, std::string> LocationMenu::placeTexts(const Value& place) {
  // Returns the row's text and its legend. The distance counts from 4 km: with the automatic name
  // "Paris", no user name and 12 km, the result is "Paris" with the distance as legend; at 3 km
  // the legend is empty. With the user name "Home" it is "Home" and "Paris - 12Km". The note about
  // missing map data appears only for an unnamed place at 4 km or more.
  const int d = distanceOf(place);
  const std::string& automatic = place["automaticName"].string();
  const std::string& user = place["userName"].string();
  if (user.empty()) {
    std::string legend;
    if (d >= 4) {
      const std::string suffix =
          place["localResolution"].toBool() ? "\n" + localized("No map data available over the network.") : "";
      legend = fillFormat(localized("Distance %dKm%@"), std::to_string(d), suffix);
    }
    return {automatic, legend};
  }
  return {user, automatic + (d >= 4 ? " - " + std::to_string(d) + "Km" : "")};
}

void LocationMenu::refreshValues() {
  // Notifications and manager callbacks arrive before the view is loaded as well as after; the
  // values are then simply read when createLayout ends with this same call.
  if (!isViewLoaded()) return;
  if (nbColumns_ == 2)
    refreshValuesDualColumns();
  else
    refreshValuesSingleColumn();
}

void LocationMenu::refreshValuesDualColumns() {
  if (!compassLabel_) return;
  const Value present = geolocationManager_.presentLocation();
  // The compass state and a geolocation failure share the legend of the compass row. With "No
  // compass" and "Geolocation disabled" it has two lines, compass first, each with its warning
  // sign.
  if (compassErrorString_ && geolocationErrorString_)
    compassLabel_->setLegend(*compassErrorString_ + "\n" + *geolocationErrorString_);
  else if (compassErrorString_ || geolocationErrorString_)
    compassLabel_->setLegend(compassErrorString_ ? *compassErrorString_ : *geolocationErrorString_);
  else
    compassLabel_->setLegend("");
  flatModeLabel_->setSelected(settingsManager_.boolForKey(kFlatMode));
  const float lat = static_cast<float>(present["Latitude"].toDouble());
  const float lon = static_cast<float>(present["Longitude"].toDouble());
  latitudeLabel_->setLatitude(lat);
  longitudeLabel_->setLongitude(lon);
  timeZoneLabel_->setTimeZoneInfo(present["TimeZone"]);
  const Value& conditions = present["ObservationConditions"];
  // A place without a dictionary of conditions hides the three condition rows and hands them
  // nullptr. Otherwise they get a pointer that is good only while this method runs, since present
  // is a local.
  const bool hasConditions = conditions.isDictionary();
  menuWeatherView_->setConditions(hasConditions ? &conditions : nullptr);
  menuBortleScaleView_->setConditions(hasConditions ? &conditions : nullptr);
  menuConditionTextView_->setConditions(hasConditions ? &conditions : nullptr);
  menuWeatherView_->setHidden(!hasConditions);
  menuBortleScaleView_->setHidden(!hasConditions);
  menuConditionTextView_->setHidden(!hasConditions);
  worldLocationView_->setUserLocation({lat, lon});
  refreshTimeAndDateLabels();
  if (present["isResolving"].toBool()) {
    locationNameLabel_->setText("");
    locationNameLabel_->setLegend(localized("Resolving locations ..."));
  } else {
    auto [text, legend] = placeTexts(present);
    locationNameLabel_->setText(text);
    locationNameLabel_->setLegend(legend);
  }
  refreshRecentLocations();
  // Rows may have been hidden or shown and legends may have gained or lost lines, so the layout
  // comes after all the texts are set.
  layoutSubviews();
}

void LocationMenu::refreshRecentLocations() {
  if (!recentLocationsHeader_) return;
  const int n = geolocationManager_.numberOfLocations();
  const Value& locations = geolocationManager_.locations();
  recentLocationsHeader_->setHidden(n == 0);
  // With 10 rows and n = 3, rows 0 to 2 are filled and shown and rows 3 to 9 are hidden. Rows are
  // reused rather than made anew, so a row shown again must have its text and legend set each
  // time. Places beyond the last row are not shown.
  for (size_t j = 0; j < recentLocations_.size(); ++j) {
    auto& item = *recentLocations_[j];
    if (static_cast<int>(j) < n) {
      auto [text, legend] = placeTexts(locations[j]);
      item.setTag(static_cast<int>(j));
      item.setText(text);
      item.setLegend(legend);
      item.setHidden(false);
    } else {
      item.setHidden(true);
    }
  }
}

void LocationMenu::refreshTimeAndDateLabels() {
  // The two labels also vouch for nowButton_, used below: addFirstItemSetTo makes it before them
  // and clearLayout drops all three together.
  if (!dateLabel_ || !timeLabel_) return;
  const Date date = timeManager_.date();
  dateLabel_->setDate(date);
  timeLabel_->setDate(date);
  char julian[64];
  // "%f" prints six decimals, which is finer than a tenth of a second of a day: noon on 1 January
  // 2000 gives "2451545.000000".
  std::snprintf(julian, sizeof julian, "%f", timeManager_.julianDate());
  std::string legend = localized("Julian day") + "\n" + julian + "\n" + localized("Local sidereal time") + "\n" +
                       timeManager_.localSiderealTimeString();
  const bool realTime = timeManager_.isRealTime();
  // Away from real time the warning goes above the Julian day, and the button that leads back is
  // shown. In real time both disappear.
  if (!realTime) legend = warning("Not real time") + "\n" + legend;
  timeLabel_->setLegend(legend);
  nowButton_->setHidden(realTime);
}

void LocationMenu::refreshValuesSingleColumn() {
  // refreshTimeTexts calls this whichever face is shown; in the two-column face these widgets do
  // not exist and the method ends here.
  if (!locationInfoLabel_ || !partialWorldLocationView_) return;
  const Value present = geolocationManager_.presentLocation();
  partialWorldLocationView_->setUserLocation(
      {static_cast<float>(present["Latitude"].toDouble()), static_cast<float>(present["Longitude"].toDouble())});
  locationInfoLabel_->setTextAlignment(graphics::TextAlignment::Center);
  graphics::TextAttributes large = proxy_.standardFontAttributes();
  large.foregroundColor = proxy_.titleColor();
  graphics::TextAttributes small = proxy_.catalogListSmallFontAttributes();
  small.foregroundColor = proxy_.titleColor();
  // The runs' own paragraph style would otherwise override the label's centring.
  graphics::ParagraphStyle centred;
  centred.alignment = graphics::TextAlignment::Center;
  large.paragraphStyle = centred;
  small.paragraphStyle = centred;
  const int d = distanceOf(present);
  graphics::AttributedString text;
  const std::string& user = present["userName"].string();
  const std::string& automatic = present["automaticName"].string();
  // Follows the same 4 km rule as placeTexts, but the name is large and the rest small. With
  // "Paris" at 12 km the lines are "Paris" and the distance; with the user name "Home" they are
  // "Home" and "Paris - 12Km".
  if (user.empty()) {
    text.append(automatic, large);
    if (d >= 4) text.append("\n" + localized("Distance") + " " + std::to_string(d) + "Km", small);
  } else {
    text.append(user, large);
    text.append("\n" + automatic + (d >= 4 ? " - " + std::to_string(d) + "Km" : ""), small);
  }
  const Date date = timeManager_.date();
  DateFormatter day(DateFormatter::mediumDatePattern(Locale::identifier()), TimeZone::device(), Locale::identifier());
  // The quoted letters are printed as they stand and the numbers are not padded, so five past nine
  // in the evening and 7 seconds reads "21h 5m 7s". The fixed en_US_POSIX locale keeps the user's
  // regional settings from altering the pattern, while the date above follows them.
  DateFormatter time("H'h' m'm' s's'", TimeZone::device(), "en_US_POSIX");
  text.append("\n" + day.string(date), small);
  text.append("\n" + time.string(date), small);
  // The text is stored before the call because showSummaryInLabelWidth takes no argument.
  summary_ = std::move(text);
  showSummaryInLabelWidth();
}

// Status 1 alone is shown without the warning sign; 2 and 3 give the same text, and a value
// outside 1 to 4 reads as an unknown state. The string is kept in compassErrorString_, so a later
// layout shows it without a new status from the manager.
void LocationMenu::refreshAttitudeManagerStatusString(int status) {
  switch (status) {
    case 1: compassErrorString_ = localized("Geographical north"); break;
    case 2:
    case 3: compassErrorString_ = warning("Magnetic north"); break;
    case 4: compassErrorString_ = warning("No compass"); break;
    default: compassErrorString_ = warning("Unknown state"); break;
  }
  refreshValues();
}

// --- actions ----------------------------------------------------------------------------------

void LocationMenu::deselectEditableItemsExcept(const ui::Control* keep) {
  // keep is the row just pressed, or nullptr to end the selection of all six. The compass and flat
  // mode rows are left out because their selected state mirrors a stored setting, not an edit
  // under way.
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{dateLabel_.get(), timeLabel_.get(), locationNameLabel_.get(),
                                           latitudeLabel_.get(), longitudeLabel_.get(), timeZoneLabel_.get()})
    if (c && c != keep) c->setSelected(false);
}

void LocationMenu::openPage(std::shared_ptr<ModalViewContent> page) {
  auto controller = std::make_shared<ModalViewController>();
  // The page goes into the controller before the notification is posted, as the receiver gets the
  // controller alone.
  controller->setModalViewContent(std::move(page));
  // The menu manager takes its own hold on the panel while it shows it.
  NotificationCenter::defaultCenter().post(kShowModalView, controller.get());
}

// The row is toggled first and the setting then takes the row's new state, so the two agree after
// each press. flatModeLabelPressed works the same way.
void LocationMenu::compassLabelPressed() {
  if (!compassLabel_) return;
  compassLabel_->setSelected(!compassLabel_->isSelected());
  deselectEditableItemsExcept(nullptr);
  settingsManager_.setBool(kCompassIsActivated, compassLabel_->isSelected());
}

void LocationMenu::flatModeLabelPressed() {
  if (!flatModeLabel_) return;
  flatModeLabel_->setSelected(!flatModeLabel_->isSelected());
  deselectEditableItemsExcept(nullptr);
  settingsManager_.setBool(kFlatMode, flatModeLabel_->isSelected());
}

// On a phone the value is edited on a modal page and the row's selection is not touched. On a
// tablet a press toggles the row itself and ends the other edits, so a second press on the same
// row closes it. The time, name and time zone rows follow the same pattern.
void LocationMenu::dateLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<DateInputModalViewContent>());
  dateLabel_->setSelected(!dateLabel_->isSelected());
  deselectEditableItemsExcept(dateLabel_.get());
}

void LocationMenu::timeLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<TimeInputModalViewContent>());
  timeLabel_->setSelected(!timeLabel_->isSelected());
  deselectEditableItemsExcept(timeLabel_.get());
}

void LocationMenu::locationNameLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<LocationNameModalViewContent>());
  locationNameLabel_->setSelected(!locationNameLabel_->isSelected());
  deselectEditableItemsExcept(locationNameLabel_.get());
}

void LocationMenu::latitudeLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<LatitudeInputModalViewContent>());
  deselectEditableItemsExcept(latitudeLabel_.get());
}

void LocationMenu::longitudeLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<LongitudeInputModalViewContent>());
  deselectEditableItemsExcept(longitudeLabel_.get());
}

void LocationMenu::timeZoneLabelPressed() {
  if (!isIPad_) return openPage(std::make_shared<TimeZonesRegionSelector>());
  timeZoneLabel_->setSelected(!timeZoneLabel_->isSelected());
  deselectEditableItemsExcept(timeZoneLabel_.get());
}

void LocationMenu::recentLocationLabelPressed(int index) {
  // The time zone's own edit stays as it is: only the five others end.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           dateLabel_.get(), timeLabel_.get(), locationNameLabel_.get(), latitudeLabel_.get(), longitudeLabel_.get()})
    if (c) c->setSelected(false);
  // The index was fixed when the row was made, while the list belongs to the manager and can be
  // shorter by now. An index outside it is logged and the present place is kept.
  if (index < 0 || index >= geolocationManager_.numberOfLocations()) {
    logLine("LocationMenu: no recent place %d (of %d); nothing changed", index,
            geolocationManager_.numberOfLocations());
    return;
  }
  // No row is redrawn here: the observer of kPresentLocationKey calls refreshValues when the
  // present place is written to the settings.
  geolocationManager_.setStoredLocationAsPresentLocation(index);
}

// The rows are not touched here. When the manager reports the new mode or time, refreshTimeTexts
// redraws them, and the button hides because isRealTime() then holds.
void LocationMenu::nowButtonPressed() { timeManager_.setAsRealTime(); }

// The ring does not start turning here but in geolocationManagerIsGeolocating, when the manager
// reports that the search is running; a new place or a failure ends it.
void LocationMenu::geolocationButtonPressed() {
  geolocationManager_.startGeolocation();
  timeManager_.startTimeEvents(0);
}

// --- observers --------------------------------------------------------------------------------

void LocationMenu::geolocationManagerHasUpdatedPresentLocation(GeolocationManager&, const Value&) {
  if (geolocationButton_) geolocationButton_->setShowsSearchActivity(false);
  // Only the stored text is dropped; the compass row loses the old failure at the next
  // refreshValues.
  geolocationErrorString_.reset();
}

void LocationMenu::geolocationManagerHasUpdatedLocationLists(GeolocationManager&) { geolocationErrorString_.reset(); }

void LocationMenu::geolocationManagerIsGeolocating(GeolocationManager&) {
  if (geolocationButton_) geolocationButton_->setShowsSearchActivity(true);
  geolocationErrorString_.reset();
}

void LocationMenu::geolocationManagerFailedGeolocating(GeolocationManager&, int code) {
  if (geolocationButton_) geolocationButton_->setShowsSearchActivity(false);
  // Code 2 means that geolocation is disabled, and any other code is shown as a missing
  // authorization. The text stays in the compass row's legend until the manager reports a new
  // search, place or list.
  geolocationErrorString_ = warning(code == 2 ? "Geolocation disabled" : "Geolocation not authorized");
  refreshValues();
}

void LocationMenu::geolocationManagerDidChangeAuthorizationStatus(GeolocationManager&, int) { refreshValues(); }

void LocationMenu::attitudeManagerUpdatedStatus(AttitudeManager&, int status) {
  refreshAttitudeManagerStatusString(status);
}

void LocationMenu::timeManagerHasChangedTimeMode(TimeManager&, int) { refreshTimeTexts(); }

void LocationMenu::timeManagerTimeHasChanged(TimeManager&, Date, int) { refreshTimeTexts(); }

// Both faces are refreshed without asking which one is shown: each method returns when its own
// widgets are null, so only one of them does any work.
void LocationMenu::refreshTimeTexts() {
  refreshTimeAndDateLabels();
  // The summary on the side shows the time too: it follows the clock as the rows do.
  refreshValuesSingleColumn();
  layoutSubviews();
}

// --- icon bar, title, rotation ------------------------------------------------------------------

void LocationMenu::setLayoutWithIcons(bool animated) {
  // A repeated request would start the animation again, so it is ignored. The flag changes before
  // the animation block, which makes layoutSubviews run with the new state; setLayoutWithoutIcons
  // mirrors this.
  if (layoutHasIcons_) return;
  Menu::setLayoutWithIcons(animated);
  layoutHasIcons_ = true;
  ui::View::animate(kIconsInDuration, [this] { layoutSubviews(); });
}

void LocationMenu::setLayoutWithoutIcons(bool animated) {
  if (!layoutHasIcons_) return;
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  ui::View::animate(kIconsOutDuration, [this] { layoutSubviews(); });
}

void LocationMenu::showMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 1) return;
  // The block holds its own share of the title, so the title outlives the fade even if
  // clearHeaderBar drops it meanwhile. hideMenuTitle does the same.
  if (animated)
    ui::View::animate(kTitleFadeDuration, [t = menuTitle_] { t->setAlpha(1); });
  else
    menuTitle_->setAlpha(1);
}

void LocationMenu::hideMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 0) return;
  if (animated)
    ui::View::animate(kTitleFadeDuration, [t = menuTitle_] { t->setAlpha(0); });
  else
    menuTitle_->setAlpha(0);
}

void LocationMenu::defineTitleVisitility() {
  if (!menuTitle_) return;
  // The sideways face never shows the title. Upright, it appears only when the menu is fully open:
  // an opening of 0.9 gives alpha 0 and 1 gives alpha 1. During a live resize the alpha is left as
  // it is.
  if (landscapeFace()) {
    menuTitle_->setAlpha(0);
    return;
  }
  if (isInLiveResize_) return;
  DynamicBehavior* behavior = dynamicBehavior();
  menuTitle_->setAlpha(behavior && behavior->opening() >= 1 ? 1 : 0);
}

// The old face is taken down before the turn and nothing is built until it ends, because
// createLayout reads the screen's orientation. In between, nbColumns_ still names the old face,
// but the refresh methods find null widgets and return.
void LocationMenu::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  synchronizeBehaviors();
  clearLayout();
  clearHeaderBar();
  helpDisplayManager_->clearHelpScreen();
}

void LocationMenu::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  // createLayout makes a new title, so its alpha has to be set again, and this comes last.
  createLayout();
  layoutSubviews();
  defineTitleVisitility();
}

}  // namespace velmora
