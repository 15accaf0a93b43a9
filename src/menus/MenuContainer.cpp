/*
 * Hosts one menu at a time as a sliding panel and shares the screen between it, the icon bar, two
 * sliders and the first-use helps. Touches on the panel are turned into calls on the menu's
 * behaviour, which answers through the delegate methods; these resize, lay out or close the panel.
 * Each layout pass goes through the behaviour when there is one and through the closed layout
 * otherwise, and ends by deciding which help to show. That is why state changes here mostly just
 * ask for a new layout. While a panel animation runs, isAnimating_ keeps new touches and moves
 * out, and its completion block clears the flag.
 */
#include "menus/MenuContainer.h"

#include <algorithm>
#include <cmath>

#include "menus/Menu.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "services/AttitudeManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

std::shared_ptr<ui::View> clearView() {
  auto v = std::make_shared<ui::View>();
  v->setBackgroundColor(std::nullopt);
  v->setOpaque(false);
  return v;
}
}  // namespace

MenuContainer::MenuContainer(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  menuZone_ = clearView();
  headerZone_ = clearView();
  mainZone_ = clearView();
  headerBackground_ = clearView();
  mainBackground_ = clearView();
  handle_ = std::make_shared<MenuContainerHandle>();
  headerZone_->addSubview(headerBackground_);
  mainZone_->addSubview(mainBackground_);
  menuZone_->addSubview(headerZone_);
  menuZone_->addSubview(mainZone_);
  menuZone_->addSubview(handle_);
  addSubview(menuZone_);
  const double I = MenuAppearanceProxy::proxy().iconContainerSize();
  iconContainer_ = std::make_shared<IconContainer>(ui::Rect{0, frame.height() - I, frame.width(), I});
  // The handler captures this without owning it, so the destructor has to take it back.
  iconContainer_->setUserTurnHandler([this] { iconBarTurnedByUser(); });
  addSubview(iconContainer_);
  timeSliderContainer_ = std::make_shared<TimeSliderContainer>(ui::Rect{0, frame.height() - I, frame.width(), I});
  addSubview(timeSliderContainer_);
  helpDisplayManager_ = HelpDisplayManager::sharedManager();
  addSubview(helpDisplayManager_);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The token keeps the night vision observer, whose callback also captures this; the destructor
  // resets it.
  nightVision_ = SettingsManager::sharedManager().notificationCenter().addObserver(
      kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

MenuContainer::~MenuContainer() {
  // The bar is shared and may outlive this object, so the handler that points back here goes
  // first. The menu is likewise told to forget its delegate before it is released.
  iconContainer_->setUserTurnHandler(nullptr);
  nightVision_.reset();
  if (swipeTimer_) swipeTimer_->invalidate();
  if (menu_) {
    menu_->setDynamicBehaviorDelegate(nullptr);
    menu_->removeFromParentViewController();
  }
}

// Null when no menu is shown, and the menu itself may have no behaviour; callers test the result
// before use.
DynamicBehavior* MenuContainer::behavior() const { return menu_ ? menu_->dynamicBehavior() : nullptr; }

int MenuContainer::displayedTag() const { return menu_ ? menu_->tag() : -1; }

// --- showing and removing a menu -----------------------------------------------------------

void MenuContainer::setMenu(std::shared_ptr<Menu> menu) {
  // The old menu goes without animation before the new one is looked at, so setMenu with null
  // simply closes whatever is shown.
  removeMenu(false);
  hideVelmoraSharePhotoSlider();
  if (!menu) return;
  menu_ = std::move(menu);
  // The bar's first-use demonstration would turn the icons beside the menu the user reads
  // (and away from its lit icon): it waits until the menu has gone.
  iconContainer_->holdDemonstration(true);
  menu_->setHeaderView(headerZone_.get());
  auto& view = menu_->view();
  mainZone_->addSubview(view);
  // The delegate is set before the forced layout below, because that layout calls the behaviour
  // and its size requests must be able to reach this container.
  menu_->setDynamicBehaviorDelegate(this);
  view->setUserInteractionEnabled(true);
  setNeedsLayout();
  layoutIfNeeded();
  DynamicBehavior* b = behavior();
  if (b && b->iconsAreDisplayed())
    iconContainer_->showIcons(false);
  else
    iconContainer_->hideIcons(false);
  setNeedsLayout();  // the helps follow the bar
  if (b && b->titleIsDisplayed())
    menu_->showMenuTitle(false);
  else
    menu_->hideMenuTitle(false);
  auto& center = NotificationCenter::defaultCenter();
  center.post(kMenuContainerWillDisplayMenu, nullptr);
  center.post(kStopAnimationTimer, nullptr);
}

void MenuContainer::removeMenu(bool animated) {
  if (!menu_) return;
  if (animated) {
    // Touches are ignored from here until the slide ends. The menu stays in menu_ during the slide
    // and is only detached by the second, unanimated call in the completion block.
    isAnimating_ = true;
    // Holding the menu keeps it alive through the slide and lets the completion block tell whether
    // the same menu is still the current one.
    std::shared_ptr<Menu> closing = menu_;
    std::weak_ptr<ui::View> alive = weak_from_this();
    ui::View::animate(
        kPanelAnimation, [this] { closedLayout(); },
        [this, closing, alive](bool) {
          // The container may be destroyed during the slide; nothing of this may be touched before
          // that check.
          if (alive.expired()) return;
          setNeedsLayout();
          isAnimating_ = false;
          handle_->setTouched(false);
          // Another menu that took the panel meanwhile already said whether it wants the
          // icon bar (the map themes' panel hides it); bringing the bar back would draw
          // it over that panel.
          if (menu_ && menu_ != closing) return;
          iconContainer_->showIcons(false);
          if (menu_ == closing) removeMenu(false);
        });
    return;
  }
  // menu_ is emptied before the menu is told anything, so the layout below finds no behaviour and
  // takes the closed layout. The local pointer keeps the menu alive until the function returns.
  std::shared_ptr<Menu> menu = std::move(menu_);
  menu_.reset();
  menu->willClose();
  menu->setDynamicBehaviorDelegate(nullptr);
  if (menu->isViewLoaded()) menu->view()->removeFromSuperview();
  menu->removeFromParentViewController();
  iconContainer_->deselectIcons();
  // Lifts the hold that setMenu put on the bar's demonstration.
  iconContainer_->holdDemonstration(false);
  setNeedsLayout();
  layoutIfNeeded();
  NotificationCenter::defaultCenter().post(kStartAnimationTimer, nullptr);
}

// --- icon bar ---------------------------------------------------------------------------------

void MenuContainer::showIconSet(std::vector<IconContainer::IconSet> sets) {
  iconContainer_->setIcons(std::move(sets), false);
  // The bar has its border only while no menu is open, the same rule that the two panel layouts
  // apply.
  iconContainer_->showIconsBorder(!menu_);
}

void MenuContainer::disableIconsSwipe() {
  // A re-enable still waiting on the timer would otherwise undo this call up to half a second
  // later.
  if (swipeTimer_) swipeTimer_->invalidate();
  swipeTimer_.reset();
  iconContainer_->disableIconsSwipe();
}

void MenuContainer::enableIconsSwipe() {
  // Each call starts the delay afresh, so after several quick calls only the last timer fires.
  if (swipeTimer_) swipeTimer_->invalidate();
  // The timer holds the bar weakly and does not refer to the container at all.
  std::weak_ptr<IconContainer> bar = iconContainer_;
  swipeTimer_ = Timer::schedule(
      kSwipeReenableDelay, false,
      [bar](Timer&) {
        if (auto b = bar.lock()) b->enableIconsSwipe();
      },
      RunLoop::main());
}

// Either slider takes the icon bar's place; opening one closes the other.
void MenuContainer::showTimeSlider() {
  removeMenu(false);
  hideVelmoraSharePhotoSlider();
  // This has to come after the photo slider is closed, since closing it brings the icons back.
  iconContainer_->hideIcons(false);
  timeSliderContainer_->showSlider();
}
void MenuContainer::hideTimeSlider() {
  iconContainer_->showIcons(false);
  timeSliderContainer_->hideSlider();
}
void MenuContainer::toggleVelmoraSharePhotoSlider() {
  removeMenu(false);
  if (!timeSliderContainer_->isHidden()) {
    // Closed as its close button would: the sky view takes the map tools back and the
    // scale slider returns, instead of waiting for a close that will not come.
    hideTimeSlider();
    NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
  }
  if (!photoSliderContainer_) {
    iconContainer_->showIcons(false);
    return;
  }
  if (photoSliderContainer_->sliderIsHidden()) {
    iconContainer_->hideIcons(false);
    photoSliderContainer_->showSlider();
  } else {
    iconContainer_->showIcons(false);
    photoSliderContainer_->hideSlider();
  }
}
void MenuContainer::hideVelmoraSharePhotoSlider() {
  // setMenu and showTimeSlider call this every time; without the test they would bring the icons
  // back even when no photo slider was open.
  if (!photoSliderContainer_ || photoSliderContainer_->sliderIsHidden()) return;
  iconContainer_->showIcons(false);
  photoSliderContainer_->hideSlider();
}

void MenuContainer::setPhotoSliderContainer(std::shared_ptr<PhotoSliderContainer> container) {
  // The former strip leaves the view tree first. Passing null therefore just removes it, and the
  // slider methods then treat the container as having none.
  if (photoSliderContainer_) photoSliderContainer_->removeFromSuperview();
  photoSliderContainer_ = std::move(container);
  if (!photoSliderContainer_) return;
  addSubview(photoSliderContainer_);
  setNeedsLayout();
}

void MenuContainer::willRotate() {
  // Must be paired with didRotate, which restarts the attitude manager and shows the handle again.
  AttitudeManager::sharedManager().pauseForRotation();
  handle_->setHidden(true);
}

void MenuContainer::didRotate() {
  handle_->setHidden(false);
  // The new layout is forced before the attitude manager restarts, so the panel already has its
  // place in the new orientation by then.
  setNeedsLayout();
  layoutIfNeeded();
  AttitudeManager::sharedManager().restartAfterRotation();
}

// --- layout ------------------------------------------------------------------------------------

void MenuContainer::layoutSubviews() {
  // The behaviour chooses the size and comes back through dynamicBehaviorLayoutToSize to
  // layoutWithMenuSize; without one the panel is parked off screen.
  if (DynamicBehavior* b = behavior())
    b->layout();
  else
    closedLayout();
  if (photoSliderContainer_) {
    // The photo strip lies where the icon bar does: its column in landscape (the rows
    // then run down the screen's height), the bottom band in portrait.
    const double I = MenuAppearanceProxy::proxy().iconContainerSize();
    if (ui::isLandscape(ui::Screen::main().orientation()))
      photoSliderContainer_->setFrame({0, 0, I, bounds().height()});
    else
      photoSliderContainer_->setFrame({0, bounds().height() - I, bounds().width(), I});
  }
  handle_->setNeedsDisplay();
  // Running this at the end of each pass is what makes the helps follow the bar, the menu and the
  // orientation: whoever changes one of these only has to ask for a layout.
  displayHelp();
}

// Places all parts for a panel that reaches size points into the screen, measured from the left
// edge in landscape and from the bottom edge in portrait. It may run inside an animation block, so
// it sets final frames only. Without a menu it does nothing.
void MenuContainer::layoutWithMenuSize(float size) {
  if (!menu_) return;
  auto& proxy = MenuAppearanceProxy::proxy();
  const double G = proxy.topScreenGapSize(), I = proxy.iconContainerSize();
  const double hh = proxy.menuHandleHeight(), hw = proxy.menuHandleWidth();
  const double W = bounds().width(), H = bounds().height(), S = size;
  DynamicBehavior* b = behavior();
  handle_->setArrowHeight(b ? b->arrowHeight() : 0);
  const double a = handle_->arrowHeight();
  // pausedAttitude_ records that the pause came from here, so events are restarted once, and only
  // if this container stopped them.
  if (menu_->needsAttitudeManagerPause()) {
    AttitudeManager::sharedManager().pauseEvents();
    pausedAttitude_ = true;
  } else if (pausedAttitude_) {
    AttitudeManager::sharedManager().startEvents();
    pausedAttitude_ = false;
  }
  if (ui::mainScreenIsLandscape()) {
    // The zone is half a handle wider than the panel, which leaves room for the tab. With S 300,
    // hh 20, hw 60, a 8 and H 400, the zone is 310 wide, the straight edge lies at x 300, and the
    // tab runs from y 170 to 230 with its tip at x 308.
    menuZone_->setFrame({0, 0, S + hh / 2, H});
    headerZone_->setHidden(true);
    mainZone_->setFrame(menuZone_->bounds());
    const ui::Size F = mainZone_->bounds().size;
    const double e = F.width - hh / 2;
    graphics::Path mask;
    mask.addPolygon({{0, 0},
                     {e, 0},
                     {e, F.height / 2 - hw / 2},
                     {e + a, F.height / 2},
                     {e, F.height / 2 + hw / 2},
                     {e, F.height},
                     {0, F.height}});
    mainZone_->setMaskPath(mask);
    handle_->setFrame({F.width - 1 - hh, 0, hh, H});
    iconContainer_->setFrame({0, 0, I, H});
    timeSliderContainer_->setFrame({0, H - I, W, I});
  } else {
    menuZone_->setFrame({0, H - S, W, S});
    headerZone_->setHidden(false);
    // Header and main zone overlap by one handle height, and their masks meet along the same line.
    // With G 30, hh 20 and a 8, the header is cut at y 30 with a notch up to 22. The main zone
    // starts at 20, so its own edge at 10 and tip at 2 fall on the same 30 and 22. A change to one
    // mask needs the same change in the other.
    headerZone_->setFrame({0, 0, W, G + hh / 2});
    graphics::Path header;
    header.addPolygon({{0, 0}, {W, 0}, {W, G}, {W / 2 + hw / 2, G}, {W / 2, G - a}, {W / 2 - hw / 2, G}, {0, G}});
    headerZone_->setMaskPath(header);
    headerBackground_->setFrame(headerZone_->bounds());
    mainZone_->setFrame({0, G - hh / 2, W, S - (G - hh / 2)});
    const double D = mainZone_->bounds().height();
    graphics::Path body;
    body.addPolygon({{0, hh / 2},
                     {W / 2 - hw / 2, hh / 2},
                     {W / 2, hh / 2 - a},
                     {W / 2 + hw / 2, hh / 2},
                     {W, hh / 2},
                     {W, D},
                     {0, D}});
    mainZone_->setMaskPath(body);
    handle_->setFrame({0, G - hh / 2, W, hh});
    iconContainer_->setFrame({0, H - I, W, I});
    timeSliderContainer_->setFrame({0, H - I, W, I});
  }
  // The view and the background fill the whole main zone; the mask set above cuts them to the
  // panel's shape.
  mainBackground_->setFrame(mainZone_->bounds());
  if (menu_->isViewLoaded()) menu_->view()->setFrame(mainZone_->bounds());
  helpDisplayManager_->setFrame(bounds());
  menu_->layoutSubviews();
  colourBackgrounds();
  iconContainer_->showIconsBorder(false);
}

// Moves the panel just past its edge and keeps its size, so that inside an animation it slides
// away without shrinking. The bar gets its border back, as no panel stands beside it any more.
void MenuContainer::closedLayout() {
  const double I = MenuAppearanceProxy::proxy().iconContainerSize();
  const double W = bounds().width(), H = bounds().height();
  const ui::Size z = menuZone_->frame().size;
  if (ui::mainScreenIsLandscape()) {
    menuZone_->setFrame({-z.width, 0, z.width, z.height});
    iconContainer_->setFrame({0, 0, I, H});
  } else {
    menuZone_->setFrame({0, H, z.width, z.height});
    iconContainer_->setFrame({0, H - I, W, I});
  }
  timeSliderContainer_->setFrame({0, H - I, W, I});
  helpDisplayManager_->setFrame(bounds());
  iconContainer_->showIconsBorder(true);
  colourBackgrounds();
  // layoutWithMenuSize returns early without a menu, so a pause that the menu asked for has to end
  // here.
  if (pausedAttitude_) {
    AttitudeManager::sharedManager().startEvents();
    pausedAttitude_ = false;
  }
}

void MenuContainer::colourBackgrounds() {
  auto& proxy = MenuAppearanceProxy::proxy();
  const graphics::Color c = proxy.backgroundColor();
  DynamicBehavior* b = behavior();
  const double op = b ? b->opening() : 0;
  const double Amax = proxy.backgroundMaximumAlphaOpenning(), Amin = proxy.backgroundMinimumAlpha();
  const double A0 = proxy.backgroundMinimumAlphaOpenning(), Lmin = proxy.backgroundMinimumLuminosity();
  // A straight line in the opening: Amin at A0 and 1 at Amax. With A0 0.2, Amax 0.8 and Amin 0.5,
  // an opening of 0.5 gives 0.45 / 0.6 = 0.75. Amax and A0 must differ, because both formulas
  // divide by their distance.
  const double alpha = std::clamp((op - op * Amin + Amax * Amin - A0) / (Amax - A0), 0.0, 1.0);
  // Runs the other way, from 1 at A0 down to Lmin at Amax, so the panel darkens as it opens. With
  // Lmin 0.6 and the values above, an opening of 0.5 gives 0.48 / 0.6 = 0.8.
  double lum = (Amax - A0 * Lmin + op * (Lmin - 1)) / (Amax - A0);
  // A dragged panel is a fifth brighter, 0.8 becoming 0.96; the clamp below stops it at full
  // colour.
  if (isDragging_) lum *= 1.2;
  lum = std::clamp(lum, 0.0, 1.0);
  const graphics::Color shaded{c.red * lum, c.green * lum, c.blue * lum, alpha};
  const int tag = menu_ ? menu_->tag() : 0;
  mainBackground_->setBackgroundColor(tag == 6 ? graphics::Color::clear() : shaded);
  // In landscape the header colour uses the panel's alpha; in portrait it follows the behaviour's
  // separate header opening, and is fully transparent without a behaviour.
  const double ha = std::clamp(ui::mainScreenIsLandscape() ? alpha : (b ? double(b->headerOpening()) : 0.0), 0.0, 1.0);
  // A permanent header is black and keeps the panel's alpha, whatever the header opening says.
  if (menu_ && menu_->hasPermanentHeader())
    headerBackground_->setBackgroundColor(graphics::Color{0, 0, 0, alpha});
  else
    headerBackground_->setBackgroundColor(shaded.withAlpha(ha));
}

void MenuContainer::animateToSize(float size) {
  // Blocks touches for the length of the animation. The completion block checks that the container
  // still exists, then tells whichever menu is current that resizing has stopped.
  isAnimating_ = true;
  std::weak_ptr<ui::View> alive = weak_from_this();
  ui::View::animate(
      kPanelAnimation, [this, size] { layoutWithMenuSize(size); },
      [this, alive](bool) {
        if (alive.expired()) return;
        setNeedsLayout();
        if (menu_) menu_->didStopResizing();
        handle_->setTouched(false);
        isAnimating_ = false;
      });
}

void MenuContainer::updateAppearance() {
  if (DynamicBehavior* b = behavior()) b->layout();
}

// --- what the behaviour asks ----------------------------------------------------------------

void MenuContainer::dynamicBehaviorRequestsIconsOut(DynamicBehavior&) {
  iconContainer_->hideIcons(false);
  // The new pass lets displayHelp notice that the bar has gone and withdraw the help that points
  // at it.
  setNeedsLayout();
  if (menu_) menu_->setLayoutWithoutIcons(true);
}

void MenuContainer::dynamicBehaviorRequestsIconsIn(DynamicBehavior&) {
  iconContainer_->showIcons(false);
  setNeedsLayout();
  if (menu_) menu_->setLayoutWithIcons(true);
}

void MenuContainer::dynamicBehaviorRequestsShowTitle(DynamicBehavior&) {
  if (menu_) menu_->showMenuTitle(true);
}

void MenuContainer::dynamicBehaviorRequestsHideTitle(DynamicBehavior&) {
  if (menu_) menu_->hideMenuTitle(true);
}

void MenuContainer::dynamicBehaviorBecomesMinimal(DynamicBehavior& b) {
  if (menu_) menu_->hasMinimalLayout();
  handle_->setTouched(false);
  // The arrow is otherwise only updated by layoutWithMenuSize; setting it here keeps it right when
  // the limit is reached.
  handle_->setArrowHeight(b.arrowHeight());
}

void MenuContainer::dynamicBehaviorBecomesMaximal(DynamicBehavior& b) {
  if (menu_) menu_->hasMaximaLayout();
  handle_->setTouched(false);
  handle_->setArrowHeight(b.arrowHeight());
}

// --- touches -----------------------------------------------------------------------------------

bool MenuContainer::handleIsTouched(ui::Point p) const {
  // The touch area is a disc around the handle's centre, not its frame, which runs along the whole
  // edge. With a radius of 40, a point 30 across and 20 down from the centre counts (1300 < 1600),
  // while one exactly 40 away does not.
  const ui::Point q = handle_->convertPointFrom(p, this);
  const double dx = q.x - handle_->bounds().width() / 2, dy = q.y - handle_->bounds().height() / 2;
  const double r = MenuAppearanceProxy::proxy().handleTouchSize();
  return dx * dx + dy * dy < r * r;
}

// Decides which touches this full-screen layer keeps; for a point that gives false the layer does
// not claim the touch. The tests go from the menu to the bar, the sliders and finally the help.
bool MenuContainer::pointInside(ui::Point p, const ui::Event*) const {
  const double G = MenuAppearanceProxy::proxy().topScreenGapSize();
  ui::Rect panel = menuZone_->frame();
  // In portrait the top G points of the zone belong to the header, so they are left out of the
  // touchable panel.
  if (ui::mainScreenIsLandscape())
    panel.origin.y = 0;
  else
    panel = {panel.x(), panel.y() + G, panel.width(), panel.height() - G};
  // A menu with tag 6 decides alone: neither the bar, the sliders nor a help is asked after it.
  if (menu_ && menu_->tag() == 6) return menu_->pointInside(p);
  if (menu_) {
    DynamicBehavior* b = behavior();
    // A fully open menu claims the whole screen, including points outside the panel.
    if ((b && b->opening() == 1.0f) || handleIsTouched(p) || panel.contains(p)) return true;
  }
  const IconContainer& bar = *iconContainer_;
  if (!bar.isHidden() && !bar.iconsHidden() && bar.frame().contains(p)) return true;
  // Being in the strip's frame is not enough; the strip is asked too, with the point moved into
  // its own coordinates.
  if (photoSliderContainer_ && photoSliderContainer_->frame().contains(p) &&
      photoSliderContainer_->pointInside(p - photoSliderContainer_->frame().origin, nullptr))
    return true;
  if (!timeSliderContainer_->isHidden() && timeSliderContainer_->frame().contains(p)) return true;
  // A help claims the whole screen while it takes touches (it steps aside for the wheel).
  return helpDisplayManager_->isDisplayingHelp() && helpDisplayManager_->isUserInteractionEnabled();
}

void MenuContainer::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (isAnimating_ || touches.empty()) return;
  const ui::Touch& t = *touches.front();
  cancelTouches_ = false;
  // Only a touch on the handle's disc lights the handle and announces a resize; a drag may still
  // start from elsewhere on the panel.
  if (menu_ && handleIsTouched(t.locationInView(this))) {
    handle_->setTouched(true);
    menu_->willStartResizing();
  }
  previousTouchTimeStamp_ = t.timestamp();
}

void MenuContainer::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  // cancelTouches_ is set by the behaviour through dynamicBehaviorRequestCancelTouch, and the
  // remaining moves of that touch are then dropped.
  if (cancelTouches_ || isAnimating_ || touches.empty() || !menu_) return;
  const ui::Touch& t = *touches.front();
  const ui::Point p = t.locationInView(this), q = t.previousLocationInView(this);
  const double d = ui::mainScreenIsLandscape() ? p.x - q.x : q.y - p.y;  // > 0: towards opening
  if (!isDragging_) {
    // The motion of this single event is compared, not the distance since the finger landed. Once
    // the drag has begun, smaller moves count as well.
    if (std::fabs(d) <= kDragThreshold) return;
    isDragging_ = true;
  }
  DynamicBehavior* b = behavior();
  const double dt = t.timestamp() - previousTouchTimeStamp_;
  const double limit = MenuAppearanceProxy::proxy().speedLimit();
  // Two events with the same time stamp give no speed (not an infinite one): the
  // panel then follows the finger instead of being thrown.
  const double v = dt > 0 ? d / dt : 0;
  if (b) {
    // With a limit of 1000, a step of 20 points in 0.016 s is 1250 points per second and throws
    // the panel open, the same step backwards throws it closed, and 5 points (about 312) just
    // follow the finger.
    if (v > limit)
      b->swipeUpDetected();
    else if (v < -limit)
      b->swipeDownDetected();
    else
      b->setTouchedPoint(float(p.x), float(p.y));
  }
  previousTouchTimeStamp_ = t.timestamp();
}

void MenuContainer::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (isAnimating_) return;
  DynamicBehavior* b = behavior();
  // A touch that the behaviour asked to cancel is not reported back to it as ended.
  if (!cancelTouches_ && b) b->touchHasEnded();
  cancelTouches_ = false;
  if (isDragging_) {
    isDragging_ = false;
    handle_->setTouched(false);
    if (menu_) menu_->didStopResizing();
    // With isDragging_ cleared, this takes back the extra brightness of the drag.
    colourBackgrounds();
  } else if (b && !touches.empty()) {
    // A tap: the handle's frame (in the panel's coordinates) is compared with the point.
    if (handle_->frame().contains(touches.front()->locationInView(this))) b->swipeDownDetected();
  }
}

void MenuContainer::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  // Cleared even during an animation, so that a cancelled touch leaves no block on later moves.
  cancelTouches_ = false;
  if (isAnimating_) return;
  isDragging_ = false;
  handle_->setTouched(false);
  if (menu_) menu_->didStopResizing();
}

// --- first-use helps ---------------------------------------------------------------------------

void MenuContainer::setStoryIsOpen(bool open) {
  if (storyIsOpen_ == open) return;
  storyIsOpen_ = open;
  // This clears whichever help is showing, a menu's own included. The layout asked for below
  // brings the container's helps back once the story has closed.
  if (open && helpDisplayManager_->isDisplayingHelp()) helpDisplayManager_->clearHelpScreen();
  setNeedsLayout();
}

void MenuContainer::displayHelp() {
  if (storyIsOpen_) return;
  HelpDisplayManager& help = *helpDisplayManager_;
  // One help at a time: a menu's help on screen is left to be acknowledged first.
  if (help.isDisplayingHelp() && help.delegate() != this) return;
  auto& proxy = MenuAppearanceProxy::proxy();
  const double W = frame().width(), H = frame().height(), I = proxy.iconContainerSize();
  if (help.helpNeededForKey(kHelpIconSwipeKey)) {
    // It shows the bar to swipe: while a menu or a slider keeps the bar out of view it
    // would point at nothing over that panel, and with a menu open beside the bar it
    // would lie over the menu the user is reading; it waits for both to be over.
    if (iconContainer_->iconsHidden() || menu_) {
      // Only this container's own help is withdrawn. The return also holds back the compass and
      // double-tap helps, so the order of the three is kept.
      if (help.delegate() == this) help.clearHelpScreen();
      return;
    }
    const std::string text = localized("helpMessage11", "text");
    if (ui::mainScreenIsLandscape()) {
      help.displayHelp(text, {I + 50, H / 2}, 0, 1, this, 0);
      help.displayTouchDescriptor(2, {I / 2, H / 2}, this, 0);
    } else {
      help.displayHelp(text, {W / 2, H - I}, 1, 2, this, 0);
      help.displayTouchDescriptor(1, {W / 2, H - I / 2}, this, 0);
    }
  } else if (help.helpNeededForKey(kHelpCompassToggleKey) && AttitudeManager::sharedManager().sensorsAvailable()) {
    const double c = proxy.compassIconSize();
    help.displayHelp(localized("helpMessage12", "text"), ui::Point{W - c, c}, 1, this, 1);
  } else if (help.helpNeededForKey(kHelpDoubleTapKey)) {
    help.displayHelp(localized("helpMessage13", "text"), {W / 2, H / 2 - 50}, 1, 2, this, 2);
    help.displayTouchDescriptor(5, {W / 2, H / 2}, this, 2);
  }
}

// However the user turned the bar (the wheel reaches it through the help, a drag or a
// swipe once the help has gone), the swipe the help teaches has been made.
void MenuContainer::iconBarTurnedByUser() {
  HelpDisplayManager& help = *helpDisplayManager_;
  if (!help.helpNeededForKey(kHelpIconSwipeKey)) return;
  // If the swipe help is on screen, this takes the same route as an acknowledgement, which also
  // clears it and lets the next help appear. Otherwise the key is only marked as done, and a help
  // that belongs to someone else stays up.
  if (help.isDisplayingHelp() && help.delegate() == this && help.helpTag() == 0)
    helpHasBeenAcknownleged(0);
  else
    help.helpHasBeenDisplayedForKey(kHelpIconSwipeKey);
}

void MenuContainer::helpHasBeenAcknownleged(int tag) {
  HelpDisplayManager& help = *helpDisplayManager_;
  // The tags are the last arguments given to displayHelp: 0 for the swipe, 1 for the compass and 2
  // for the double tap. The last one closes the whole help session instead of just clearing the
  // screen.
  switch (tag) {
    case 0:
      help.helpHasBeenDisplayedForKey(kHelpIconSwipeKey);
      help.clearHelpScreen();
      break;
    case 1:
      help.helpHasBeenDisplayedForKey(kHelpCompassToggleKey);
      help.clearHelpScreen();
      break;
    case 2:
      help.helpHasBeenDisplayedForKey(kHelpDoubleTapKey);
      help.closeHelpSession();
      break;
    default: return;
  }
  // The forced pass runs displayHelp again, and with this key now done it moves on to the next
  // help that is needed.
  setNeedsLayout();
  layoutIfNeeded();
}

}  // namespace velmora
