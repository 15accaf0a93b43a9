#pragma once
// The base of every menu that slides into the menu panel: the tag that links it to its
// icon, one drag behaviour per orientation, a few layout flags, the separator along the
// icon bar, and the hooks the panel calls while it opens, resizes, turns and closes the
// menu (empty or minimal here; each menu overrides what it needs). Every menu reports
// one analytics screen view, named after its class, when it is made.
//
// Contents
//   Menu(screenName)           the subclass's class name ("SettingsMenu"): the screen view's
//                              name on the default tracker
//   dynamicBehavior            the landscape behaviour while the interface is in a landscape
//                              orientation, else the portrait one (upside-down is portrait)
//   setDynamicBehaviorDelegate gives the panel to both behaviours
//   hooks                      needsAttitudeManagerPause (YES), updateAppearance (recolours
//                              separator and mask; on every NightVision change), pointInside
//                              (NO), setLayoutWithIcons / WithoutIcons, showMenuTitle /
//                              hideMenuTitle, hasMinimalLayout / hasMaximaLayout,
//                              layoutSubviews, willStartResizing / didStopResizing
//                              (isInLiveResize), defineTitleVisitility, willClose,
//                              helpHasBeenAcknownleged
//   createIconSeparator        the band behind the icon bar (background colour) and the
//                              one-point separator line (base colour)
//   layoutIconSeparator        portrait: the bar along the bottom; landscape: along the left
//                              side; without icons the line sits one point outside the menu
//                              and the band is hidden (nothing before createIconSeparator)
//   synchronizeBehaviors       the other orientation's behaviour takes this one's opening
//   synchronizeBehaviorsWithoutPosition   it re-applies its own position
//
// Subclasses set tag, their flags and both behaviours (the landscape one in landscape
// mode, each given its initial position) in their constructor, then take layoutHasIcons
// from dynamicBehavior()->iconsAreDisplayed(). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "menus/ColoredImageView.h"
#include "menus/DynamicBehavior.h"
#include "menus/HelpDisplayManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace velmora {

class MenuAppearanceProxy;
class SettingsManager;

class Menu : public ui::ViewController, public HelpContentProvider {
 public:
  explicit Menu(std::string screenName);
  ~Menu() override;

  const std::string& screenName() const { return screenName_; }
  DynamicBehavior* dynamicBehavior() const;
  DynamicBehavior* dynamicBehaviorPortrait() const { return dynamicBehaviorPortrait_.get(); }
  DynamicBehavior* dynamicBehaviorLandscape() const { return dynamicBehaviorLandscape_.get(); }
  void setDynamicBehaviorDelegate(DynamicBehaviorDelegate* delegate);
  // The panel's header area, given when the menu is shown (not owned).
  void setHeaderView(ui::View* view) { headerView_ = view; }
  ui::View* headerView() const { return headerView_; }

  // --- hooks the panel calls ---------------------------------------------------------------
  virtual bool needsAttitudeManagerPause() { return true; }
  virtual void updateAppearance();
  virtual bool pointInside(ui::Point) { return false; }
  virtual void setLayoutWithIcons(bool /*animated*/) {}
  virtual void setLayoutWithoutIcons(bool /*animated*/) {}
  virtual void showMenuTitle(bool /*animated*/) {}
  virtual void hideMenuTitle(bool /*animated*/) {}
  virtual void hasMinimalLayout() {}
  virtual void hasMaximaLayout() {}
  virtual void layoutSubviews() {}
  virtual void willStartResizing() { isInLiveResize_ = true; }
  virtual void didStopResizing() { isInLiveResize_ = false; }
  virtual void defineTitleVisitility() {}
  virtual void willClose() {}
  // Backs out one step inside the menu (a page to its parent, an open search bar closed):
  // what Esc does on a computer before it closes the menu. False when there is nothing
  // to back out of inside it.
  virtual bool goBack() { return false; }
  // The stories menu selects the story a reader asked for; other menus ignore it.
  virtual void displayStoryWithReference(const std::optional<std::string>& /*reference*/) {}
  void helpHasBeenAcknownleged(int) override {}

  // --- services of the subclasses -------------------------------------------------------------
  void createIconSeparator();
  void layoutIconSeparator();
  void synchronizeBehaviors();
  void synchronizeBehaviorsWithoutPosition();

  int tag() const { return tag_; }
  bool hasPermanentHeader() const { return hasPermanentHeader_; }
  bool hasLimitedSize() const { return hasLimitedSize_; }
  bool layoutHasIcons() const { return layoutHasIcons_; }
  bool hasMenuHandle() const { return hasMenuHandle_; }
  bool isInLiveResize() const { return isInLiveResize_; }
  void setIsInLiveResize(bool on) { isInLiveResize_ = on; }
  bool alwaysHidesIcons() const { return alwaysHidesIcons_; }
  void setAlwaysHidesIcons(bool on) { alwaysHidesIcons_ = on; }
  const std::shared_ptr<ColoredImageView>& iconSeparator() const { return iconSeparator_; }
  const std::shared_ptr<ui::View>& iconsMask() const { return iconsMask_; }

 protected:
  // Both orientations take a full-only behaviour `size` points long, starting at the
  // given positions; `portraitIcons` false hides the icons of a phone held upright.
  void useFullOnlyBehaviors(float size, float landscapeStart, float portraitStart, bool portraitIcons = true);

  bool layoutHasIcons_ = false;
  std::shared_ptr<ColoredImageView> iconSeparator_;
  bool hasPermanentHeader_ = false;
  bool hasLimitedSize_ = false;
  bool hasMenuHandle_ = true;
  bool alwaysHidesIcons_ = false;
  bool isInLiveResize_ = false;
  std::shared_ptr<ui::View> iconsMask_;
  MenuAppearanceProxy& proxy_;
  SettingsManager& settingsManager_;
  const std::shared_ptr<HelpDisplayManager>& helpDisplayManager_;
  std::unique_ptr<DynamicBehavior> dynamicBehaviorPortrait_, dynamicBehaviorLandscape_;
  bool isIPad_;
  int tag_ = -1;
  ui::View* headerView_ = nullptr;

 private:
  std::string screenName_;
  ObserverToken nightVision_;
};

// Installs a controller's root view for what is drawn over the map: the screen's size,
// transparent, clipping its content and resized with its parent.
std::shared_ptr<ui::View> installClearRootView(ui::ViewController& controller);

}  // namespace velmora
