#include "menus/MenuContainer.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {
bool landscape() { return ui::isLandscape(ui::Screen::main().orientation()); }
}  // namespace

MenuContainer::MenuContainer(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  const double I = MenuAppearanceProxy::proxy().iconContainerSize();
  iconContainer_ = std::make_shared<IconContainer>(ui::Rect{0, frame.height() - I, frame.width(), I});
  addSubview(iconContainer_);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

MenuContainer::~MenuContainer() {
  if (swipeTimer_) swipeTimer_->invalidate();
}

void MenuContainer::removeMenu(bool) {}

void MenuContainer::showIconSet(std::vector<IconContainer::IconSet> sets) {
  iconContainer_->setIcons(std::move(sets), false);
  iconContainer_->showIconsBorder(displayedTag() == -1);
}

void MenuContainer::disableIconsSwipe() {
  if (swipeTimer_) swipeTimer_->invalidate();
  swipeTimer_.reset();
  iconContainer_->disableIconsSwipe();
}

void MenuContainer::enableIconsSwipe() {
  if (swipeTimer_) swipeTimer_->invalidate();
  std::weak_ptr<IconContainer> bar = iconContainer_;
  swipeTimer_ = Timer::schedule(
      kSwipeReenableDelay, false,
      [bar](Timer&) {
        if (auto b = bar.lock()) b->enableIconsSwipe();
      },
      RunLoop::main());
}

void MenuContainer::showTimeSlider() { removeMenu(false); }
void MenuContainer::hideTimeSlider() { iconContainer_->showIcons(false); }
void MenuContainer::toggleVelmoraSharePhotoSlider() { removeMenu(false); }
void MenuContainer::hideVelmoraSharePhotoSlider() {}

void MenuContainer::willRotate() {}

void MenuContainer::didRotate() {
  setNeedsLayout();
  layoutIfNeeded();
}

void MenuContainer::closedLayout() {
  const double I = MenuAppearanceProxy::proxy().iconContainerSize();
  const double W = bounds().width(), H = bounds().height();
  iconContainer_->setFrame(landscape() ? ui::Rect{0, 0, I, H} : ui::Rect{0, H - I, W, I});
  iconContainer_->setNeedsLayout();
  iconContainer_->showIconsBorder(true);
}

void MenuContainer::layoutSubviews() { closedLayout(); }

bool MenuContainer::pointInside(ui::Point p, const ui::Event*) const {
  const IconContainer& bar = *iconContainer_;
  return !bar.isHidden() && !bar.iconsHidden() && bar.frame().contains(p);
}

}  // namespace velmora
