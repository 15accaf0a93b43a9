#include "menus/Icon.h"

#include <algorithm>
#include <cmath>

#include "menus/IconTarget.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "services/SettingsManager.h"

namespace velmora {

Icon::Icon(IconTarget* target, const std::string& iconName, const std::string& blackBorderName, int tag)
    : ui::Control(ui::Rect{}) {
  auto& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setTag(tag);
  glowImage_ = std::make_shared<ColoredImageView>();
  glowImage_->setImage(menuImage(idiomImageName("iconGlow")));
  glowImage_->setColor(proxy.glowColor());
  // Read once: the map asks for the disc at every layout of its names.
  glowReach_ = halfOpaqueReach(glowImage_->image().get());
  blackBorder_ = std::make_shared<ColoredImageView>();
  blackBorder_->setColor(graphics::Color::black());
  blackBorder_->setHidden(true);
  iconImage_ = std::make_shared<ColoredImageView>();
  iconImage_->setColor(proxy.glowColor());
  for (auto* v : {&glowImage_, &blackBorder_, &iconImage_}) {
    (*v)->setUserInteractionEnabled(false);
    addSubview(*v);
  }
  setIconName(iconName);
  setBlackBorderName(blackBorderName);
  if (target) addTarget([target](ui::Control& c) { target->iconPressed(static_cast<Icon&>(c)); }, ui::kTouchUpInside);
  nightVision_ = SettingsManager::sharedManager().notificationCenter().addObserver(
      kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

void Icon::setIconName(const std::string& name) {
  iconImage_->setImage(menuImage(name));
  iconImage_->setNeedsDisplay();
}

void Icon::setBlackBorderName(const std::string& name) {
  blackBorder_->setImage(menuImage(name));
  blackBorder_->setNeedsDisplay();
}

// The glyph of a lit icon stands out from its glow: light on the blue glow by day; at
// night, when glow and glyph would both be red, dark on the red glow.
graphics::Color Icon::glyphColor(bool lit) {
  auto& proxy = MenuAppearanceProxy::proxy();
  if (!lit) return proxy.baseColor();
  return proxy.nightVision() ? graphics::Color::black() : proxy.titleColor();
}

void Icon::setSelected(bool on) {
  ui::Control::setSelected(on);
  iconImage_->setColor(glyphColor(on));
  glowImage_->setHidden(!on);
}

void Icon::showIconsBorder(bool on) { blackBorder_->setHidden(!on); }

void Icon::updateAppearance() {
  auto& proxy = MenuAppearanceProxy::proxy();
  iconImage_->setColor(glyphColor(isSelected()));
  glowImage_->setColor(proxy.glowColor());
}

void Icon::layoutSubviews() {
  ui::Rect b = bounds();
  iconImage_->setFrame(b);
  blackBorder_->setFrame(b);
  // The glow spills over the icon's edges.
  bool pad = MenuAppearanceProxy::proxy().isIPad();
  glowImage_->setFrame(pad ? ui::Rect{-8, -8, 81, 81} : ui::Rect{-5, -5, 64, 64});
}

ui::Rect Icon::drawnDisc() const {
  const ui::Rect b = bounds();
  if (glowImage_->isHidden()) return b;
  // Round the icon's centre: the glow's may stand a little off it.
  const ui::Rect glow = glowImage_->frame();
  const double off = std::hypot(glow.midX() - b.midX(), glow.midY() - b.midY());
  const double r = std::max(glowReach_ * glow.width() / 2 - off, 0.0);
  return {b.midX() - r, b.midY() - r, 2 * r, 2 * r};
}

double Icon::halfOpaqueReach(const graphics::Image* glow) {
  if (!glow || glow->pixelWidth() < 2 || glow->pixelHeight() < 1) return 0;
  // Along the middle row from the centre out: the glow fades from its core to its rim.
  const int w = glow->pixelWidth(), y = glow->pixelHeight() / 2;
  int x = w / 2;
  while (x < w && glow->pixel(x, y).a >= 128) ++x;
  return double(x - w / 2) / (w / 2.0);
}

// An icon answers the whole touch: down when it begins, up-inside when it ends,
// wherever the finger went meanwhile.
void Icon::touchesBegan(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchDown); }
void Icon::touchesMoved(const ui::TouchSet&, const ui::Event&) {}
void Icon::touchesEnded(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchUpInside); }
void Icon::touchesCancelled(const ui::TouchSet&, const ui::Event&) {}

}  // namespace velmora
