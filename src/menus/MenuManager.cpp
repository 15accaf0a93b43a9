/*
 * Turns icon taps and notifications into changes of one MenuContainer, which is created as this
 * controller's view. Menus come from makers registered by tag, and showMenu installs them, while
 * the view-switch and time-control icons carry tags that are handled as actions. The container is
 * asked what is on show before a menu is opened, toggled or closed, so this class keeps little
 * state: the icon set in use and a weak reference to a page opened from the map. backOut closes
 * what is on show one layer at a time.
 */
#include "menus/MenuManager.h"

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/Icon.h"
#include "menus/Menu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuImages.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {
void sendViewSwitchEvent(const char* label) {
  // Without a tracker the event is dropped silently.
  if (auto tracker = Analytics::sharedInstance().defaultTracker())
    tracker->send(
        AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", label, AnalyticsNumber())
            .build());
}
}  // namespace

MenuManager::MenuManager() {
  auto& center = NotificationCenter::defaultCenter();
  // Each handler captures this, so its token goes into observers_, which the destructor clears.
  // Handlers that go through menuContainer() also work before the view exists, since that call
  // loads it.
  auto on = [&](const char* name, std::function<void(const Notification&)> handler) {
    observers_.push_back(center.addObserver(name, nullptr, std::move(handler)));
  };
  on(kShowModalView, [this](const Notification& n) { showModalView(n); });
  on(kHideModalView, [this](const Notification&) { hideModalView(); });
  on("SHOW_CATALOG_OBJECT", [this](const Notification& n) { showCatalogObject(n); });
  on("SHOW_BOOK_READER", [this](const Notification&) {
    menuContainer().removeMenu(false);
    menuContainer().hideIcons();
    menuContainer().setStoryIsOpen(true);
  });
  // Restores the icons and the story flag, but does not bring back the menu that opening the book
  // removed.
  on("HIDE_BOOK_READER", [this](const Notification&) {
    menuContainer().showIcons();
    menuContainer().setStoryIsOpen(false);
  });
  // Both telescope requests share a handler; the tag in the notification tells which menu is
  // meant.
  on("TARGET_TOOL_REQUEST_TELESCOPE", [this](const Notification& n) { targetIconPressed(n); });
  on("TARGET_TOOL_REQUEST_TELESCOPE_CONTROL", [this](const Notification& n) { targetIconPressed(n); });
  on(kTargetToolRequestTimeSlider, [this](const Notification&) { menuContainer().showTimeSlider(); });
  on("TARGET_TOOL_REQUEST_TIME_SLIDER_CLOSED", [this](const Notification&) { menuContainer().hideTimeSlider(); });
  on("TARGET_TOOL_TOGGLE_VELMORASHARE_SLIDER",
     [this](const Notification&) { menuContainer().toggleVelmoraSharePhotoSlider(); });
  on("REQUEST_VELMORASHARE_SLIDERCLOSED",
     [this](const Notification&) { menuContainer().hideVelmoraSharePhotoSlider(); });
  on("MAP_SEARCH_REQUESTED", [this](const Notification&) { mapSearchRequested(); });
  on(kMapSelectionDropped, [this](const Notification&) {
    // The page the map's tap opened (not a catalogue menu the user opened) closes.
    auto opened = objectMenuFromMap_.lock();
    // The weak reference does not keep a closed page alive. A page that is gone, or has been
    // replaced by another menu, fails this test and nothing closes.
    if (opened && menuContainer().menu() == opened.get()) menuContainer().removeMenu(true);
  });
  on("STORY_SHOP_DISPLAY_REQUEST", [this](const Notification& n) {
    auto menu = menuForTag(4);
    if (!menu) return;
    showMenu(menu, 4);
    // A reference that is absent or not a string is passed on as nullopt; the stories menu is
    // opened either way.
    const Value& reference = n.userInfo.isDictionary() ? n.userInfo["reference"] : Value();
    menu->displayStoryWithReference(reference.isString() ? std::optional<std::string>(reference.string())
                                                         : std::nullopt);
  });
}

// Clearing the observers in the body ends the callbacks before the destruction of the members they
// use.
MenuManager::~MenuManager() { observers_.clear(); }

void MenuManager::loadView() {
  auto container = std::make_shared<MenuContainer>(ui::Screen::main().bounds());
  container->setHidden(false);
  // This is a plain pointer; the view set on the next line owns the container. It has to be
  // assigned before showSkymapIcons, which returns without building icons while it is null.
  menuContainer_ = container.get();
  setView(container);
  showSkymapIcons();
}

MenuContainer& MenuManager::menuContainer() {
  // The pointer is null until loadView has run, so this call must stay ahead of the dereference.
  view();  // loads it
  return *menuContainer_;
}

void MenuManager::setMenuMaker(int tag, MenuMaker maker) {
  // An out-of-range tag is ignored, and an empty maker unregisters its tag, after which menuForTag
  // returns null for it.
  if (tag < 0 || tag > 7) return;
  if (maker)
    makers_[tag] = std::move(maker);
  else
    makers_.erase(tag);
}

std::shared_ptr<Menu> MenuManager::menuForTag(int tag) const {
  // Tags 0 to 7: the catalogue, settings, location, map-look, stories, downloads and
  // telescope menus, as each is registered. Above 7 (and below 0) are actions.
  auto it = makers_.find(tag);
  // The maker runs on each call and its result is not cached here, so callers ask only when they
  // are about to show the menu.
  return it == makers_.end() ? nullptr : it->second();
}

void MenuManager::showMenu(std::shared_ptr<Menu> menu, int tag) {
  MenuContainer& container = menuContainer();
  container.setMenu(menu);
  addChildViewController(menu);
  container.selectIconWithTag(tag);
}

std::shared_ptr<Icon> MenuManager::icon(const char* name, int tag) {
  // Builds two picture names from one stem: on a phone "findIcon" gives "findIconIphone.png" and
  // "findIconBorderIphone.png".
  return std::make_shared<Icon>(this, idiomImageName(name), idiomImageName(std::string(name) + "Border"), tag);
}

void MenuManager::showSkymapIcons() {
  // Recorded before the early return, so the choice is noted even while there is no container.
  skyViewIcons_ = true;
  if (!menuContainer_) return;
  menuContainer_->showIconSet(
      {{icon("findIcon", kFindIconTag), icon("spacemapIcon", kSpaceViewIconTag)},
       {icon("settingsIcon", 1), icon("settingsLocationIcon", 2), icon("settingsAppearanceIcon", 3)},
       {icon("downloadIcon", 5), icon("storiesIcon", 4)}});
}

void MenuManager::showSpacemapIcons() {
  skyViewIcons_ = false;
  if (!menuContainer_) return;
  // The second icon carries the tag that leads back to the sky view, taking the place of the space
  // view icon in the other set.
  menuContainer_->showIconSet({{icon("findIcon", kFindIconTag), icon("velmoraIcon", kSkyViewIconTag)},
                               {icon("timeControlIcon", kTimeControlIconTag), icon("downloadIcon", 5)}});
}

void MenuManager::showIcons() {
  // With no delegate to ask, the sky view's icons are used.
  if (!viewModeDelegate_ || viewModeDelegate_->skyViewIsDisplayed())
    showSkymapIcons();
  else
    showSpacemapIcons();
}

void MenuManager::iconPressed(Icon& pressed) {
  const int tag = pressed.tag();
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  // The three action tags return before the menu code, so they never reach menuForTag. The slider
  // is requested by notification, and the observer set up in the constructor shows it.
  if (tag == kTimeControlIconTag) {
    NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr,
                                             Value(Value::Dictionary{{"tag", kTimeControlIconTag}}));
    return;
  }
  if (tag == kSpaceViewIconTag) {
    switchToSpaceView();
    sendViewSwitchEvent("SPACEVIEW_TAG");
    return;
  }
  if (tag == kSkyViewIconTag) {
    switchToSkyView();
    sendViewSwitchEvent("SKYVIEW_TAG");
    return;
  }
  MenuContainer& container = menuContainer();
  // Swiping stays off while the menu changes. The three branches below all run on to
  // enableIconsSwipe; an early return added among them would leave swiping disabled.
  container.disableIconsSwipe();
  // With menu 1 on show, pressing icon 1 closes it, pressing icon 2 replaces it, and pressing an
  // icon whose tag has no maker just clears the selection.
  if (tag == container.displayedTag()) {
    container.removeMenu(true);
    container.deselectIcons();
  } else if (auto menu = menuForTag(tag)) {
    showMenu(menu, tag);
  } else {
    container.deselectIcons();
  }
  container.enableIconsSwipe();
}

void MenuManager::switchToSkyView() {
  // Without a delegate nothing can switch the view, so the menu and icons stay as they are.
  // Otherwise the menu closes first, and the icons change after the delegate has been asked.
  if (!viewModeDelegate_) return;
  menuContainer().removeMenu(true);
  viewModeDelegate_->skyViewRequested();
  showSkymapIcons();
}

void MenuManager::switchToSpaceView() {
  if (!viewModeDelegate_) return;
  menuContainer().removeMenu(true);
  viewModeDelegate_->spaceViewRequested();
  showSpacemapIcons();
}

void MenuManager::showModalView(const Notification& n) {
  // The object is only trusted once it is known to be a live panel.
  ModalViewController* panel = ModalViewController::fromNotificationObject(n.object);
  if (!panel) {
    logLine("MenuManager: SHOW_MODAL_VIEW without a modal panel, ignored");
    return;
  }
  // shared_from_this requires the panel to be owned by a shared_ptr already.
  presentViewController(panel->shared_from_this(), true);
}

// Undoes one layer per call, testing from the top down: help, modal panel, a page over the menu,
// the menu's own pages, the menu, then the two sliders. True means something was handled; false
// means there was nothing here to close, and the caller decides what back does.
bool MenuManager::backOut() {
  MenuContainer& container = menuContainer();
  if (container.helpDisplayManager().acknowledgeShownHelp()) return true;
  if (ui::ViewController* presented = presentedViewController()) {
    // A page the panel opened from another goes back to that one first, as the back arrow
    // on show does; the panel closes from its first page.
    auto* panel = dynamic_cast<ModalViewController*>(presented);
    // With three pages and a visible back button one page is popped, leaving two; with a single
    // page or a hidden button the whole panel is dismissed. isViewLoaded is tested before the
    // button is touched.
    if (panel && panel->viewContents().size() > 1 && panel->isViewLoaded() && !panel->backButton().isHidden())
      panel->popModalViewContent();
    else
      dismissViewController(true);
    return true;
  }
  if (Menu* shown = container.menu()) {
    // A page a menu shows over the whole screen (an object's picture) lies over the menu.
    if (shown->presentedViewController()) {
      shown->dismissViewController(true);
      return true;
    }
    // The menu gets the first chance to step back within itself; it is closed only when goBack
    // reports nothing to undo.
    if (shown->goBack()) return true;
    container.removeMenu(true);
    container.deselectIcons();
    return true;
  }
  if (!container.timeSliderContainer().isHidden()) {
    // Closed as its close button does.
    NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
    return true;
  }
  // The photo slider container may be null, unlike the time slider's, so it is checked before use.
  if (PhotoSliderContainer* photos = container.photoSliderContainer(); photos && !photos->sliderIsHidden()) {
    // Closed as its close button does.
    NotificationCenter::defaultCenter().post(kRequestVelmorashareSliderClosed, nullptr);
    return true;
  }
  return false;
}

void MenuManager::hideModalView() {
  if (presentedViewController()) dismissViewController(true);
}

void MenuManager::showCatalogObject(const Notification& n) {
  const Value& info = n.userInfo;
  if (!info.isDictionary() || info["Object"].isNull() || info["Kind"].isNull()) {
    logLine("MenuManager: SHOW_CATALOG_OBJECT without an object or its kind, ignored");
    return;
  }
  const Value& object = info["Object"];
  // The kind arrives as a number and is cut to one byte: 65 becomes 'A', and so would 321.
  const char kind = char(static_cast<unsigned char>(info["Kind"].toInteger()));
  MenuContainer& container = menuContainer();
  // This branch returns even if the open menu cannot display objects, so a second menu is not put
  // over it.
  if (container.displayedTag() == kFindIconTag) {
    // The catalogue menu is open: it shows the object itself.
    if (auto* shown = dynamic_cast<CatalogObjectDisplay*>(container.menu())) shown->displayObject(object, kind, true);
    return;
  }
  if (!catalogObjectMaker_) return;
  if (auto menu = catalogObjectMaker_(object, kind, true)) {
    // No icon is selected: the object came from the map, not from the find icon.
    objectMenuFromMap_ = menu;
    container.setMenu(menu);
    addChildViewController(menu);
  }
}

void MenuManager::targetIconPressed(const Notification& n) {
  // The map tools send the tag of the telescope menu to open; a request without one
  // would have opened the catalogue menu (tag 0), so it is refused.
  const Value& info = n.userInfo;
  const Value& tagValue = info.isDictionary() ? info["tag"] : Value();
  // A tag that is absent or not a number becomes -1 and is refused below with the other unsuitable
  // tags.
  const int tag = tagValue.isNumber() ? int(tagValue.toInteger()) : -1;
  if (tag != 6 && tag != 7) {
    logLine("MenuManager: %s without a telescope menu tag is ignored", n.name.c_str());
    return;
  }
  if (auto menu = menuForTag(tag))
    showMenu(menu, tag);
  else
    menuContainer().deselectIcons();
}

void MenuManager::mapSearchRequested() {
  MenuContainer& container = menuContainer();
  // A displayed tag of -1 leaves the container untouched; with any other tag the menu closes and
  // its icon is deselected.
  if (container.displayedTag() == -1) return;
  container.removeMenu(true);
  container.deselectIcons();
}

void MenuManager::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  // Tests the pointer instead of calling menuContainer(), so a rotation does not load the view.
  if (menuContainer_) menuContainer_->willRotate();
}

void MenuManager::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (menuContainer_) menuContainer_->didRotate();
}

}  // namespace velmora
