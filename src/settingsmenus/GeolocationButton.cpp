/*
 * Shows a ring around a central icon and turns the ring while a search is active. Turning is a
 * chain of quarter-turn animations, each completion starting the next as long as
 * showsSearchActivity_ is set. Switching the activity off therefore lets the current quarter
 * finish, and switching it on again meanwhile continues the same chain.
 */
#include "settingsmenus/GeolocationButton.h"

#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kQuarterTurnSeconds = 0.25;

}  // namespace

GeolocationButton::GeolocationButton(ui::Rect frame) : ui::Control(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  // Night vision is read at creation; refreshInterface does not change the images.
  const bool night = SettingsManager::sharedManager().boolForKey(kNightVision);
  icon_ = std::make_shared<ui::ImageView>(
      menuImage(idiomImageName(night ? "hereAndNowButtonNightvision" : "hereAndNowButton")));
  // Touches on the images are meant for the button, whose touchesEnded sends the action.
  icon_->setUserInteractionEnabled(false);
  addSubview(icon_);
  centralIcon_ =
      std::make_shared<ui::ImageView>(menuImage(idiomImageName(night ? "compassButtonNightvision" : "compassButton")));
  centralIcon_->setUserInteractionEnabled(false);
  addSubview(centralIcon_);
}

void GeolocationButton::layoutSubviews() {
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  const ui::Point c = bounds().center();
  const double ring = pad ? 77 : 40;
  const ui::Size centre = pad ? ui::Size{35, 36} : ui::Size{17, 18};
  // Placed by centre and bounds: the ring's frame would follow its turned transform.
  icon_->setBounds({0, 0, ring, ring});
  icon_->setCenter(c);
  centralIcon_->setBounds({{0, 0}, centre});
  centralIcon_->setCenter(c);
}

void GeolocationButton::setShowsSearchActivity(bool on) {
  showsSearchActivity_ = on;
  centralIcon_->setAlpha(on ? 0.6 : 1.0);
  refreshInterface();
}

void GeolocationButton::refreshInterface() {
  // One chain of quarter turns at a time: a second start while one runs would double
  // the speed.
  if (showsSearchActivity_ && !turning_) startAnimation();
}

void GeolocationButton::startAnimation() {
  turning_ = true;
  ++quarterTurns_;
  // The completion may run after the button is gone, so it tests this before touching a member.
  // The button must already be held by a shared_ptr when turning starts: otherwise the pointer is
  // empty and turning_ stays set.
  std::weak_ptr<ui::View> self = weak_from_this();
  // An absolute angle, not a step: turns 1, 2, 3 and 4 go to 90, 180, 270 and 0 degrees.
  const double angle = (quarterTurns_ % 4) * M_PI / 2;
  ui::AnimationOptions linear;
  linear.curve = ui::AnimationCurve::Linear;
  ui::View::animate(
      kQuarterTurnSeconds, [this, angle] { icon_->setTransform(ui::AffineTransform::rotation(angle)); },
      [self, this](bool) {
        if (self.expired()) return;
        turning_ = false;
        if (showsSearchActivity_) startAnimation();
      },
      0, linear);
}

void GeolocationButton::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sendActionsForControlEvents(ui::kTouchUpInside);
}

}  // namespace velmora
