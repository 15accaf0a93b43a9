#pragma once
// The menu of where and when (icon tag 2). Upright it shows the world map with the place
// marked, the geolocation button and two columns of rows: compass, flat mode, "Now", date
// and time on the left; name, latitude, longitude, time zone, the observing conditions and
// the recent places on the right. On its side it only shows a strip of the map, a text
// summary of place, date and time, and an invitation to turn the device upright.
//
// The menu computes nothing: it reads and writes the place through GeolocationManager, the
// map time through TimeManager and the two switches through the settings store. On a
// tablet the rows edit in place; on a phone a row posts SHOW_MODAL_VIEW with its page,
// whose HIDE_MODAL_VIEW refreshes the menu. Closing the menu stores the present place
// first among the recent ones.
//
// After each layout pass the menu shows the first one-time help still needed: closing by
// the bar (0), closing by the icon (1), turning upright (2), the geolocation button (3),
// touching a value (4), the place's name (5), the recent places (6).
//
// Every registration (managers, notification centres) is dropped in willClose and, should
// the menu go without being closed, at destruction. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/ColoredImageView.h"
#include "menus/Menu.h"
#include "menus/MenuColumnLayout.h"
#include "menus/MenuTitle.h"
#include "menus/SelectionList.h"
#include "menus/StandardLegendedMenuLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "services/AttitudeManager.h"
#include "services/GeolocationManager.h"
#include "services/TimeManager.h"
#include "settingsmenus/GeolocationButton.h"
#include "settingsmenus/LegendMenuLabel.h"
#include "settingsmenus/LocationMenuInputs.h"
#include "settingsmenus/ObservingConditionViews.h"
#include "settingsmenus/WorldLocationView.h"

namespace velmora {

class ModalViewContent;

class LocationMenu : public Menu,
                     public GeolocationManagerObserver,
                     public TimeManagerObserver,
                     public AttitudeManagerObserver {
 public:
  static constexpr int kTag = 2;
  static constexpr double kIconsInDuration = 0.2;    // seconds
  static constexpr double kIconsOutDuration = 0.5;   // seconds
  static constexpr double kTitleFadeDuration = 0.4;  // seconds

  LocationMenu();
  ~LocationMenu() override;

  // --- Menu -------------------------------------------------------------------------------------
  void loadView() override;
  void willClose() override;
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void showMenuTitle(bool animated) override;
  void hideMenuTitle(bool animated) override;
  void defineTitleVisitility() override;
  void layoutSubviews() override;
  void helpHasBeenAcknownleged(int helpTag) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  // --- refreshing ---------------------------------------------------------------------------
  void refreshValues();
  void refreshTimeAndDateLabels();
  void refreshRecentLocations();
  void refreshAttitudeManagerStatusString(int status);

  // --- actions (what a touch-down on each row does) --------------------------------------------
  void compassLabelPressed();
  void flatModeLabelPressed();
  void dateLabelPressed();
  void timeLabelPressed();
  void locationNameLabelPressed();
  void latitudeLabelPressed();
  void longitudeLabelPressed();
  void timeZoneLabelPressed();
  void recentLocationLabelPressed(int index);
  void nowButtonPressed();
  void geolocationButtonPressed();

  // --- observers ------------------------------------------------------------------------------
  void geolocationManagerHasUpdatedPresentLocation(GeolocationManager&, const Value&) override;
  void geolocationManagerHasUpdatedLocationLists(GeolocationManager&) override;
  void geolocationManagerIsGeolocating(GeolocationManager&) override;
  void geolocationManagerFailedGeolocating(GeolocationManager&, int code) override;
  void geolocationManagerDidChangeAuthorizationStatus(GeolocationManager&, int status) override;
  void attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz) override {}
  void attitudeManagerUpdatedStatus(AttitudeManager&, int status) override;
  void timeManagerHasChangedTimeMode(TimeManager&, int mode) override;
  void timeManagerTimeHasChanged(TimeManager&, Date date, int mode) override;
  void timeManagerRequestMapComputing(TimeManager&, Date, int) override {}

  // --- what the menu shows (nullptr when absent from the current face) -------------------------
  int nbColumns() const { return nbColumns_; }
  ui::View* mainContainer() const { return mainContainer_.get(); }
  ui::View* scrollViewContainer() const { return scrollViewContainer_.get(); }
  MenuColumnLayout* leftScrollview() const { return leftScrollview_.get(); }
  MenuColumnLayout* rightScrollview() const { return rightScrollview_.get(); }
  ui::View* centralSeparator() const { return centralSeparator_.get(); }
  MenuTitle* menuTitle() const { return menuTitle_.get(); }
  ColoredImageView* horizontalSeparator() const { return horizontalSeparator_.get(); }
  ColoredImageView* goPortraitIcon() const { return goPortraitIcon_.get(); }
  WorldLocationView* worldLocationView() const { return worldLocationView_.get(); }
  PartialWorldLocationView* partialWorldLocationView() const { return partialWorldLocationView_.get(); }
  ui::Label* locationInfoLabel() const { return locationInfoLabel_.get(); }
  GeolocationButton* geolocationButton() const { return geolocationButton_.get(); }
  StandardLegendedMenuLabel* compassLabel() const { return compassLabel_.get(); }
  StandardMenuLabel* flatModeLabel() const { return flatModeLabel_.get(); }
  NowButton* nowButton() const { return nowButton_.get(); }
  MenuDateInput* dateLabel() const { return dateLabel_.get(); }
  MenuTimeInput* timeLabel() const { return timeLabel_.get(); }
  MenuTextInput* locationNameLabel() const { return locationNameLabel_.get(); }
  MenuLatitudeInput* latitudeLabel() const { return latitudeLabel_.get(); }
  MenuLongitudeInput* longitudeLabel() const { return longitudeLabel_.get(); }
  MenuTimeZoneInput* timeZoneLabel() const { return timeZoneLabel_.get(); }
  MenuWeatherView* menuWeatherView() const { return menuWeatherView_.get(); }
  MenuBortleScaleView* menuBortleScaleView() const { return menuBortleScaleView_.get(); }
  MenuConditionTextView* menuConditionTextView() const { return menuConditionTextView_.get(); }
  MenuItemHeader* recentLocationsHeader() const { return recentLocationsHeader_.get(); }
  const std::vector<std::shared_ptr<StandardLegendedMenuLabel>>& recentLocations() const { return recentLocations_; }
  const std::optional<std::string>& compassErrorString() const { return compassErrorString_; }
  const std::optional<std::string>& geolocationErrorString() const { return geolocationErrorString_; }

  // The text and legend a place's row shows: its own name or its automatic one, and how far
  // the nearest known place lies (from 4 km on).
  static std::pair<std::string, std::string> placeTexts(const Value& place);
  // The height left to the face: the icon bar takes its share upright.
  float availableHeight() const;

 private:
  void createLayout();
  void clearLayout();
  void clearHeaderBar();
  void createSingleColumsLayout();
  void createDualColumsLayout();
  void addFirstItemSetTo(MenuColumnLayout& column);
  void addSecondItemSetTo(MenuColumnLayout& column);
  void createMenuTitle();
  void refreshValuesDualColumns();
  void refreshValuesSingleColumn();
  // The date and time of either face after a change of the map time.
  void refreshTimeTexts();
  void showSummaryInLabelWidth();
  void singleColumLayout();
  void dualColumnLayout();
  void layoutMainContainer();
  void layoutMenuTitle();
  void layoutWorldMap();
  void layoutGeolocationButton();
  void displayHelp();
  void leaveObservers();
  void deselectEditableItemsExcept(const ui::Control* keep);
  void openPage(std::shared_ptr<ModalViewContent> page);
  bool landscapeFace() const { return nbColumns_ == 1; }

  int nbColumns_ = 2;
  std::shared_ptr<ui::View> mainContainer_, scrollViewContainer_, centralSeparator_;
  std::shared_ptr<MenuColumnLayout> leftScrollview_, rightScrollview_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<ColoredImageView> horizontalSeparator_, goPortraitIcon_;
  std::shared_ptr<WorldLocationView> worldLocationView_;
  std::shared_ptr<PartialWorldLocationView> partialWorldLocationView_;
  std::shared_ptr<ui::Label> locationInfoLabel_;
  graphics::AttributedString summary_;  // the landscape summary as built, before fitting the label
  std::shared_ptr<GeolocationButton> geolocationButton_;
  std::shared_ptr<StandardLegendedMenuLabel> compassLabel_;
  std::shared_ptr<StandardMenuLabel> flatModeLabel_;
  std::shared_ptr<NowButton> nowButton_;
  std::shared_ptr<MenuDateInput> dateLabel_;
  std::shared_ptr<MenuTimeInput> timeLabel_;
  std::shared_ptr<MenuTextInput> locationNameLabel_;
  std::shared_ptr<MenuLatitudeInput> latitudeLabel_;
  std::shared_ptr<MenuLongitudeInput> longitudeLabel_;
  std::shared_ptr<MenuTimeZoneInput> timeZoneLabel_;
  std::shared_ptr<MenuWeatherView> menuWeatherView_;
  std::shared_ptr<MenuBortleScaleView> menuBortleScaleView_;
  std::shared_ptr<MenuConditionTextView> menuConditionTextView_;
  std::shared_ptr<MenuItemHeader> recentLocationsHeader_;
  std::vector<std::shared_ptr<StandardLegendedMenuLabel>> recentLocations_;

  GeolocationManager& geolocationManager_;
  TimeManager& timeManager_;
  AttitudeManager& attitudeManager_;
  std::optional<std::string> geolocationErrorString_, compassErrorString_;
  ObserverToken hideModalView_, presentLocationSaved_;
  bool observingGeolocation_ = false, observingTime_ = false, observingAttitude_ = false;
};

}  // namespace velmora
