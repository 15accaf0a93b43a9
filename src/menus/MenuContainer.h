#pragma once
// The full-screen, mostly transparent layer above the map in which every menu lives. It
// shows at most one menu, as a panel sliding in from the bottom edge in portrait and from
// the left edge in landscape, shaped by a mask with a small triangular tab at its free
// edge where the drag handle sits. The panel follows the finger on the handle and on
// the panel; throws faster than the look's speedLimit open or close it; the menu's drag
// behaviour decides sizes, limits and snapping, and the container carries out what the
// behaviour asks (animate, lay out, close, icons and title in and out). It also holds the
// icon bar and the shared help overlay, and runs its own first-use helps (swiping the
// icon bar, the compass, double-tapping the map), each shown until acknowledged once.
//
// Contents
//   MenuContainer(frame)          the icon bar along the bottom of `frame`, the help overlay
//   setMenu(menu)                 shows it (any shown menu goes at once); posts
//                                 MENU_CONTAINER_WILL_DISPLAY_MENU and STOP_ANIMATION_TIMER;
//                                 the icon bar's first-use demonstration waits until the
//                                 menu has gone
//   removeMenu(animated)          animated: the 0.2 s closing slide, then at once: the menu
//                                 leaves, the icons deselect, START_ANIMATION_TIMER is posted
//   menu / displayedTag           the shown menu and its tag (-1 when none)
//   showIconSet, selectIconWithTag, deselectIcons, showIcons, hideIcons
//   disableIconsSwipe             at once; enableIconsSwipe lets swipes through after 0.5 s
//   showTimeSlider / hideTimeSlider   the time slider slides up in the icon bar's place (the
//                                 menu closes) / down, the bar coming back
//   toggleVelmoraSharePhotoSlider,
//   hideVelmoraSharePhotoSlider   the photo slider's requests: they close the menu and the
//                                 time slider; while no photo slider has joined the container
//                                 the icon bar stays in place
//   setPhotoSliderContainer       the photo slider's strip (made above the menus, handed in)
//   willRotate / didRotate        around a turn of the device
//   pointInside                   the panel, the handle's disc, a fully open menu, the shown
//                                 icon bar, and everything while a help is on screen
//   touches                       drag, throw and tap of the panel and its handle
// Main thread only.
#include <memory>
#include <vector>

#include "menus/DynamicBehavior.h"
#include "menus/HelpDisplayManager.h"
#include "menus/IconContainer.h"
#include "menus/MenuContainerHandle.h"
#include "menus/PhotoSliderContainer.h"
#include "menus/TimeSliderContainer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace velmora {

class Menu;

inline constexpr char kMenuContainerWillDisplayMenu[] = "MENU_CONTAINER_WILL_DISPLAY_MENU";
inline constexpr char kHelpIconSwipeKey[] = "MenuContainer_help_iconSwipe";
inline constexpr char kHelpCompassToggleKey[] = "MenuContainer_help_compassToggle";
inline constexpr char kHelpDoubleTapKey[] = "MenuContainer_help_doubleTap";

class MenuContainer : public ui::View, public DynamicBehaviorDelegate, public HelpContentProvider {
 public:
  static constexpr double kSwipeReenableDelay = 0.5;  // seconds
  static constexpr double kPanelAnimation = 0.2;      // seconds of a resize or the closing slide
  static constexpr double kDragThreshold = 3;         // points of motion before a drag starts

  explicit MenuContainer(ui::Rect frame);
  ~MenuContainer() override;

  void setMenu(std::shared_ptr<Menu> menu);
  Menu* menu() const { return menu_.get(); }
  int displayedTag() const;
  void removeMenu(bool animated);
  void removeMenu() { removeMenu(false); }

  void showIconSet(std::vector<IconContainer::IconSet> sets);
  void selectIconWithTag(int tag) { iconContainer_->selectIconWithTag(tag); }
  void deselectIcons() { iconContainer_->deselectIcons(); }
  void showIcons() { iconContainer_->showIcons(false); }
  void hideIcons() { iconContainer_->hideIcons(false); }
  void disableIconsSwipe();
  void enableIconsSwipe();
  // While a story is open its reader has the screen: the first-use helps wait (one on
  // display goes) until it closes.
  void setStoryIsOpen(bool open);
  bool storyIsOpen() const { return storyIsOpen_; }

  void showTimeSlider();
  void hideTimeSlider();
  void toggleVelmoraSharePhotoSlider();
  void hideVelmoraSharePhotoSlider();
  // The shared-photo slider's strip, one icon bar deep along the bottom edge.
  void setPhotoSliderContainer(std::shared_ptr<PhotoSliderContainer> container);
  PhotoSliderContainer* photoSliderContainer() const { return photoSliderContainer_.get(); }

  void willRotate();
  void didRotate();

  // The parts, for those who look at the panel.
  IconContainer& iconContainer() { return *iconContainer_; }
  TimeSliderContainer& timeSliderContainer() { return *timeSliderContainer_; }
  HelpDisplayManager& helpDisplayManager() { return *helpDisplayManager_; }
  MenuContainerHandle& handle() { return *handle_; }
  ui::View& menuZone() { return *menuZone_; }
  ui::View& headerClippedMenuZone() { return *headerZone_; }
  ui::View& mainClippedMenuZone() { return *mainZone_; }
  ui::View& headerBackground() { return *headerBackground_; }
  ui::View& mainBackground() { return *mainBackground_; }
  bool isAnimating() const { return isAnimating_; }
  bool isDragging() const { return isDragging_; }

  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

  // --- what the menu's behaviour asks --------------------------------------------------------
  void dynamicBehaviorAnimateToSize(DynamicBehavior&, float size) override { animateToSize(size); }
  void dynamicBehaviorLayoutToSize(DynamicBehavior&, float size) override { layoutWithMenuSize(size); }
  void dynamicBehaviorRequestMenuClose(DynamicBehavior&) override { removeMenu(true); }
  void dynamicBehaviorRequestsIconsOut(DynamicBehavior&) override;
  void dynamicBehaviorRequestsIconsIn(DynamicBehavior&) override;
  void dynamicBehaviorRequestsShowTitle(DynamicBehavior&) override;
  void dynamicBehaviorRequestsHideTitle(DynamicBehavior&) override;
  void dynamicBehaviorRequestCancelTouch(DynamicBehavior&) override { cancelTouches_ = true; }
  void dynamicBehaviorBecomesMinimal(DynamicBehavior& behavior) override;
  void dynamicBehaviorBecomesMaximal(DynamicBehavior& behavior) override;

  void helpHasBeenAcknownleged(int tag) override;
  // The user turned the icon bar: its help counts as acknowledged.
  void iconBarTurnedByUser();

 private:
  bool storyIsOpen_ = false;
  DynamicBehavior* behavior() const;
  void layoutWithMenuSize(float size);
  void closedLayout();
  void colourBackgrounds();
  void animateToSize(float size);
  bool handleIsTouched(ui::Point p) const;
  void displayHelp();
  void updateAppearance();

  std::shared_ptr<ui::View> menuZone_, headerZone_, mainZone_, headerBackground_, mainBackground_;
  std::shared_ptr<MenuContainerHandle> handle_;
  std::shared_ptr<IconContainer> iconContainer_;
  std::shared_ptr<PhotoSliderContainer> photoSliderContainer_;
  std::shared_ptr<TimeSliderContainer> timeSliderContainer_;
  std::shared_ptr<HelpDisplayManager> helpDisplayManager_;
  std::shared_ptr<Menu> menu_;
  std::shared_ptr<Timer> swipeTimer_;
  ObserverToken nightVision_;
  double previousTouchTimeStamp_ = 0;
  bool isDragging_ = false, isAnimating_ = false, cancelTouches_ = false, pausedAttitude_ = false;
};

}  // namespace velmora
