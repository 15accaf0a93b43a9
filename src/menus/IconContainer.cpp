#include "menus/IconContainer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "menus/Icon.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {
// Seconds between two positions of the icons in the demonstration turn: it comes back
// for as long as the bar is first shown, and smoother steps would only cost redraws
// (three a second at most).
constexpr double kDemonstrationStep = 0.1;
}  // namespace

IconContainer::IconContainer(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  auto make = [this](unsigned direction) {
    auto r = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& g) { swipesDetected(g); });
    r->direction = direction;
    r->shouldBegin = [this](ui::GestureRecognizer&) { return swipesEnabled_; };
    addGestureRecognizer(r);
    return r;
  };
  left_ = make(ui::SwipeGestureRecognizer::Left);
  right_ = make(ui::SwipeGestureRecognizer::Right);
  down_ = make(ui::SwipeGestureRecognizer::Down);
  up_ = make(ui::SwipeGestureRecognizer::Up);
  // A mouse drags more slowly than a swipe: a drag along the bar turns it too, and takes
  // the touch from the icon it began on.
  drag_ = std::make_shared<ui::PanGestureRecognizer>(
      [this](ui::GestureRecognizer& g) { dragged(static_cast<ui::PanGestureRecognizer&>(g)); });
  drag_->maximumNumberOfTouches = 1;
  // Only along the bar: a drag off the bar leaves the touch to the icon it began on.
  drag_->shouldBegin = [this](ui::GestureRecognizer& g) {
    const ui::Point t = static_cast<ui::PanGestureRecognizer&>(g).translationInView(this);
    const bool land = ui::mainScreenIsLandscape();
    return swipesEnabled_ && std::abs(land ? t.y : t.x) > std::abs(land ? t.x : t.y);
  };
  // A quick swipe is a drag too: the drag turns the bar, the swipe is not needed then.
  drag_->shouldRecognizeSimultaneously = [this](ui::GestureRecognizer&, ui::GestureRecognizer& other) {
    return &other == left_.get() || &other == right_.get() || &other == up_.get() || &other == down_.get();
  };
  addGestureRecognizer(drag_);

  auto& settings = SettingsManager::sharedManager();
  if (!settings.boolForKey(kMenuIconsHaveBeenSwappedOnce))
    tutorialTimer_ = Timer::schedule(
        kDemonstrationInterval, true, [this](Timer&) { tutorialAnimationAction(); }, RunLoop::main());
  swappedOnce_ = settings.notificationCenter().addObserver(kMenuIconsHaveBeenSwappedOnce, nullptr,
                                                           [this](const Notification&) { cancelAutomaticMenuSwipe(); });
}

IconContainer::~IconContainer() {
  forgetIconPresses();
  swappedOnce_.reset();
  if (tutorialTimer_) tutorialTimer_->invalidate();
}

void IconContainer::forgetIconPresses() {
  for (auto& [icon, id] : pressTargets_)
    if (auto alive = icon.lock()) alive->removeTarget(id);
  pressTargets_.clear();
}

void IconContainer::setIcons(std::vector<IconSet> sets, bool) {
  forgetIconPresses();
  for (auto& set : iconsSets_)
    for (auto& icon : set) {
      icon->removeAllAnimations();
      icon->removeFromSuperview();
    }
  iconsSets_.clear();
  for (auto& set : sets) {
    for (auto& icon : set) {
      icon->setHidden(true);
      addSubview(icon);
      // A press on an icon ends the demonstration as a swipe does: the icons stand still
      // under the user's pointer from then on.
      int id = icon->addTarget([this](ui::Control&) { cancelAutomaticMenuSwipe(); }, ui::kTouchDown);
      pressTargets_.emplace_back(icon, id);
    }
    iconsSets_.push_back(std::move(set));
  }
  displayed_ = 0;
  if (iconsSets_.empty()) return;
  for (auto& icon : iconsSets_[0]) icon->setHidden(false);
  setNeedsLayout();
  layoutIfNeeded();
}

ui::Rect IconContainer::standardPlace(std::size_t i, std::size_t n) const {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), m = proxy.iconMargin();
  const double T = double(n) * s + (double(n) - 1) * m;
  const bool land = ui::mainScreenIsLandscape();
  const double along = (land ? (bounds().height() - T) / 2 : (bounds().width() - T) / 2) + double(i) * (s + m);
  return land ? ui::Rect{m, along, s, s} : ui::Rect{along, m, s, s};
}

void IconContainer::layoutSet(const IconSet& set, Layout layout) {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), m = proxy.iconMargin();
  const double W = bounds().width(), H = bounds().height();
  const double n = double(set.size()), T = n * s + (n - 1) * m;
  const bool land = ui::mainScreenIsLandscape();
  for (std::size_t i = 0; i < set.size(); ++i) {
    const double along = (land ? (H - T) / 2 : (W - T) / 2) + double(i) * (s + m);
    ui::Point o;
    switch (layout) {
      case Layout::Standard: o = standardPlace(i, set.size()).origin; break;
      case Layout::Hidden: o = land ? ui::Point{-W, along} : ui::Point{along, H}; break;
      case Layout::Next: o = land ? ui::Point{m, H} : ui::Point{W, m}; break;
      case Layout::Previous: o = land ? ui::Point{m, -s} : ui::Point{-s, m}; break;
    }
    set[i]->setFrame({o.x, o.y, s, s});
  }
  if (layout == Layout::Standard) iconsHidden_ = false;
  if (layout == Layout::Hidden) iconsHidden_ = true;
}

ui::Rect IconContainer::iconsRoom() const {
  if (iconsHidden_ || iconsSets_.empty() || isHidden()) return {};
  std::size_t most = 0;
  for (const IconSet& set : iconsSets_) most = std::max(most, set.size());
  if (!most) return {};
  // The sets stand centred along the bar: the largest one's room holds every other's.
  return standardPlace(0, most).unionWith(standardPlace(most - 1, most));
}

ui::Rect IconContainer::shownIconsFrame() const {
  if (iconsHidden_ || iconsSets_.empty() || isHidden()) return {};
  ui::Rect box;
  for (const auto& icon : iconsSets_[displayed_])
    if (!icon->isHidden()) box = box.unionWith(icon->frame());
  return box;
}

void IconContainer::layoutSubviews() {
  if (iconsSets_.empty()) return;
  layoutSet(iconsSets_[displayed_], iconsHidden_ ? Layout::Hidden : Layout::Standard);
}

void IconContainer::showIcons(bool) {
  if (!iconsHidden_ || iconsSets_.empty()) {
    iconsHidden_ = false;
    return;
  }
  ui::View::animate(kPushDuration, [this] { layoutSet(iconsSets_[displayed_], Layout::Standard); });
}

bool IconContainer::pointInside(ui::Point p, const ui::Event* event) const {
  return !iconsHidden_ && ui::View::pointInside(p, event);
}

void IconContainer::hideIcons(bool) {
  if (iconsHidden_) return;
  if (iconsSets_.empty()) {
    iconsHidden_ = true;
    return;
  }
  ui::View::animate(kPushDuration, [this] { layoutSet(iconsSets_[displayed_], Layout::Hidden); });
}

void IconContainer::selectIconWithTag(int tag) {
  std::optional<std::size_t> lit;
  for (std::size_t k = 0; k < iconsSets_.size(); ++k)
    for (auto& icon : iconsSets_[k]) {
      icon->setSelected(icon->tag() == tag);
      // The set on display first: an icon in two sets is lit where the user sees it.
      if (icon->tag() == tag && (!lit || k == displayed_)) lit = k;
    }
  // A menu opened from elsewhere (a search, an object from the map) lights an icon the
  // bar may have turned away: its set comes back, so that the menu's help on closing it
  // points at a lit icon.
  if (!lit || *lit == displayed_) return;
  if (iconsHidden_) {
    // Out of view: the set is swapped at once, and stays out until the bar comes back.
    ui::View::performWithoutAnimation([&] {
      for (auto& icon : iconsSets_[displayed_]) icon->setHidden(true);
      displayed_ = *lit;
      layoutSet(iconsSets_[displayed_], Layout::Hidden);
      for (auto& icon : iconsSets_[displayed_]) icon->setHidden(false);
    });
    return;
  }
  const bool after = *lit > displayed_;
  turn(*lit, after ? Layout::Next : Layout::Previous, after ? Layout::Previous : Layout::Next, kSwipeTurn);
}

void IconContainer::deselectIcons() {
  for (auto& set : iconsSets_)
    for (auto& icon : set) icon->setSelected(false);
}

void IconContainer::showIconsBorder(bool on) {
  for (auto& set : iconsSets_)
    for (auto& icon : set) icon->showIconsBorder(on);
}

void IconContainer::stopDemonstration() {
  if (!tutorialTimer_) return;
  tutorialTimer_->invalidate();
  tutorialTimer_.reset();
}

void IconContainer::swipesDetected(ui::GestureRecognizer& sender) {
  if (!swipesEnabled_) return;
  stopDemonstration();
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  if (userTurnHandler_) userTurnHandler_();
  if (iconsSets_.size() < 2) return;
  // A swipe is a drag along the bar too: the drag turns the bar (once), unless it failed.
  if (drag_->state() != ui::GestureRecognizer::State::Failed) return;
  const bool land = ui::mainScreenIsLandscape();
  if (&sender == (land ? static_cast<ui::GestureRecognizer*>(down_.get()) : right_.get()))
    swipeNextAnimation();
  else if (&sender == (land ? static_cast<ui::GestureRecognizer*>(up_.get()) : left_.get()))
    swipePreviousAnimation();
}

void IconContainer::userTurn(bool forward) {
  stopDemonstration();
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  if (userTurnHandler_) {
    auto handler = userTurnHandler_;  // it may lay the screen out again
    handler();
  }
  if (forward)
    swipePreviousAnimation();
  else
    swipeNextAnimation();
}

// One turn a drag, once it has gone kDragTurn along the bar: towards the start of the
// bar brings the following set, as a swipe that way does.
void IconContainer::dragged(ui::PanGestureRecognizer& pan) {
  using State = ui::GestureRecognizer::State;
  if (pan.state() == State::Began) dragTurned_ = false;
  if (!swipesEnabled_ || dragTurned_ || iconsSets_.size() < 2) return;
  if (pan.state() != State::Began && pan.state() != State::Changed && pan.state() != State::Ended) return;
  const ui::Point t = pan.translationInView(this);
  const double along = ui::mainScreenIsLandscape() ? t.y : t.x;
  if (std::abs(along) < kDragTurn) return;
  dragTurned_ = true;
  userTurn(along < 0);
}

bool IconContainer::scrollWheel(const ui::WheelInput& wheel) {
  if (iconsHidden_ || !swipesEnabled_ || iconsSets_.size() < 2) return true;
  wheelNotches_ += wheel.dy + wheel.dx;
  const double turns = std::trunc(wheelNotches_);
  wheelNotches_ -= turns;
  // Towards the user (or right): the following set, as the bar's demonstration turns.
  for (int k = 0; k < int(std::abs(turns)) && k < int(iconsSets_.size()); ++k) userTurn(turns > 0);
  return true;
}

void IconContainer::turn(std::size_t appearing, Layout appearFrom, Layout vanishTo, double duration) {
  const IconSet vanishing = iconsSets_[displayed_];
  const IconSet& coming = iconsSets_[appearing];
  displayed_ = appearing;
  ui::View::performWithoutAnimation([&] {
    layoutSet(coming, appearFrom);
    for (auto& icon : coming) icon->setHidden(false);
  });
  ui::AnimationOptions options;
  if (duration >= kDemonstrationTurn) options.step = kDemonstrationStep;
  ui::View::animate(
      duration,
      [&] {
        layoutSet(vanishing, vanishTo);
        layoutSet(coming, Layout::Standard);
      },
      [this, vanishing, alive = std::weak_ptr<ui::View>(weak_from_this())](bool) {
        // A later turn may have brought this set back before this one ended (a wheel
        // notch back during a demonstration turn): the set on display never hides.
        if (!alive.expired() && displayed_ < iconsSets_.size() && iconsSets_[displayed_] == vanishing) return;
        for (auto& icon : vanishing) icon->setHidden(true);
      },
      0, options);
}

void IconContainer::swipePreviousAnimation() {
  if (iconsSets_.size() < 2) return;
  std::size_t k = displayed_ + 1 == iconsSets_.size() ? 0 : displayed_ + 1;
  turn(k, Layout::Next, Layout::Previous, tutorialTimer_ ? kDemonstrationTurn : kSwipeTurn);
}

void IconContainer::swipeNextAnimation() {
  if (iconsSets_.size() < 2) return;
  std::size_t k = displayed_ == 0 ? iconsSets_.size() - 1 : displayed_ - 1;
  turn(k, Layout::Previous, Layout::Next, kSwipeTurn);
}

void IconContainer::tutorialAnimationAction() {
  if (!iconsHidden_ && !demonstrationHeld_) swipePreviousAnimation();
}

void IconContainer::cancelAutomaticMenuSwipe() {
  if (!tutorialTimer_) return;
  stopDemonstration();
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
}

}  // namespace velmora
