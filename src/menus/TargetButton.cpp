/*
 * Two touch controls that leave their drawing to a ColoredImageView filling their bounds and turn
 * raw touches into control events for their targets. Icon names become pictures through menuImage,
 * and colours come from the shared MenuAppearanceProxy. TargetButton takes its colour once, in the
 * constructor. MapTargetIcon sets it at construction, on selection and on a night vision change,
 * and the latest of these decides what is seen.
 */
#include "menus/TargetButton.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "services/SettingsManager.h"

namespace velmora {

TargetButton::TargetButton(ui::Rect frame) : ui::Control(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  icon_ = std::make_shared<ColoredImageView>(bounds());
  // The image covers the whole control; if it took touches itself, they would land on it and not
  // on the button.
  icon_->setUserInteractionEnabled(false);
  icon_->setColor(MenuAppearanceProxy::proxy().baseColor());
  addSubview(icon_);
}

void TargetButton::setIconName(const std::string& name) {
  icon_->setImage(menuImage(name));
  icon_->setNeedsDisplay();
}

void TargetButton::layoutSubviews() { icon_->setFrame(bounds()); }

void TargetButton::touchesBegan(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchDown); }

MapTargetIcon::MapTargetIcon(std::function<void(MapTargetIcon&)> pressed, const std::string& iconName,
                             const std::string& borderName, int tag)
    : ui::Control(ui::Rect{}) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  iconImage_ = std::make_shared<ColoredImageView>();
  iconImage_->setUserInteractionEnabled(false);
  iconImage_->setColor(MenuAppearanceProxy::proxy().actuatorColor());
  addSubview(iconImage_);
  setIconName(iconName);
  setBorderName(borderName);
  setTag(tag);
  // Calling an empty std::function throws, so no target is added for one. The target is registered
  // on this icon itself, which is why the cast back to MapTargetIcon holds.
  if (pressed)
    addTarget([pressed = std::move(pressed)](ui::Control& c) { pressed(static_cast<MapTargetIcon&>(c)); },
              ui::kTouchDown);
  // The callback captures this, so the registration must not outlive the icon; its token is kept
  // as a member.
  nightVision_ = SettingsManager::sharedManager().notificationCenter().addObserver(
      kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

void MapTargetIcon::setIconName(const std::string& name) {
  iconName_ = name;
  iconImage_->setImage(menuImage(name));
  iconImage_->setNeedsDisplay();
}

void MapTargetIcon::setBorderName(const std::string& name) {
  borderName_ = name;
  border_ = menuImage(name);
}

void MapTargetIcon::setSelected(bool on) {
  ui::Control::setSelected(on);
  auto& proxy = MenuAppearanceProxy::proxy();
  iconImage_->setColor(on ? proxy.titleColor() : proxy.baseColor());
}

void MapTargetIcon::updateAppearance() { iconImage_->setColor(MenuAppearanceProxy::proxy().actuatorColor()); }

// The icon is built with an empty frame, so the picture has no size until the owner sets one and
// layout runs.
void MapTargetIcon::layoutSubviews() { iconImage_->setFrame(bounds()); }

void MapTargetIcon::touchesBegan(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchDown); }
// `pressed` is registered for touch-down alone, so the lift does not run it a second time.
void MapTargetIcon::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sendActionsForControlEvents(ui::kTouchUpInside);
}

}  // namespace velmora
