#pragma once
// The full-screen, mostly transparent layer above the map in which the menus live. It
// holds the icon bar (along the bottom in portrait, the left edge in landscape) and
// takes only the touches that fall on what it shows; everything else reaches the map.
//
//   MenuContainer(frame)          the icon bar laid out along the bottom of `frame`
//   iconContainer                 the icon bar
//   showIconSet(sets)             the icon bar's sets; borders on while no menu is shown
//   selectIconWithTag, deselectIcons, showIcons, hideIcons
//   disableIconsSwipe             at once; enableIconsSwipe lets swipes through after 0.5 s
//   displayedTag                  the shown menu's tag, -1 when none
//   removeMenu(animated)          closes the shown menu (nothing without one)
//   showTimeSlider / hideTimeSlider, toggleVelmoraSharePhotoSlider,
//   hideVelmoraSharePhotoSlider   the sliders' requests: they close the menu; while no slider
//                                 has joined the container the icon bar stays in place, so
//                                 that it is never left pushed out with nothing to bring it back
//   willRotate / didRotate        around a turn of the device
// Main thread only.
#include <memory>
#include <vector>

#include "menus/IconContainer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace velmora {

class MenuContainer : public ui::View {
 public:
  static constexpr double kSwipeReenableDelay = 0.5;  // seconds

  explicit MenuContainer(ui::Rect frame);
  ~MenuContainer() override;

  IconContainer& iconContainer() { return *iconContainer_; }
  int displayedTag() const { return -1; }
  void removeMenu(bool animated);
  void removeMenu() { removeMenu(false); }

  void showIconSet(std::vector<IconContainer::IconSet> sets);
  void selectIconWithTag(int tag) { iconContainer_->selectIconWithTag(tag); }
  void deselectIcons() { iconContainer_->deselectIcons(); }
  void showIcons() { iconContainer_->showIcons(false); }
  void hideIcons() { iconContainer_->hideIcons(false); }
  void disableIconsSwipe();
  void enableIconsSwipe();

  void showTimeSlider();
  void hideTimeSlider();
  void toggleVelmoraSharePhotoSlider();
  void hideVelmoraSharePhotoSlider();

  void willRotate();
  void didRotate();

  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;

 private:
  void closedLayout();
  std::shared_ptr<IconContainer> iconContainer_;
  std::shared_ptr<Timer> swipeTimer_;
};

}  // namespace velmora
