/*
 * Lays out and paints the handle in two parts: four glow image subviews, and a line with a chevron
 * stroked in drawRect. Both parts choose portrait or landscape from the main screen rather than
 * from the view's own bounds. Colours and handle sizes are read from the shared appearance proxy
 * at each use, so a setter only has to store its value and ask for a redraw.
 */
#include "menus/MenuContainerHandle.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {}  // namespace

MenuContainerHandle::MenuContainerHandle(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  auto glow = [this](const char* stem) {
    auto v = std::make_shared<ColoredImageView>();
    v->setImage(menuImage(idiomImageName(stem)));
    v->setColor(MenuAppearanceProxy::proxy().actuatorColor());
    v->setUserInteractionEnabled(false);
    addSubview(v);
    return v;
  };
  barGlowLeft_ = glow("actuatorGlowLeftPortrait");
  barGlowRight_ = glow("actuatorGlowRightPortrait");
  barGlowUp_ = glow("actuatorGlowUpLandscape");
  barGlowDown_ = glow("actuatorGlowDownLandscape");
  // The callback captures a bare this, so the registration must not outlive the handle; its token
  // is held as a member.
  nightVision_ = SettingsManager::sharedManager().notificationCenter().addObserver(
      kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

double MenuContainerHandle::glowLength() { return MenuAppearanceProxy::proxy().isIPad() ? 348 : 140; }

void MenuContainerHandle::setTouched(bool on) {
  touched_ = on;
  setNeedsDisplay();
}

void MenuContainerHandle::setArrowHeight(float height) {
  // The 1 taken off is half the line width of 2, which keeps the stroke within the handle: a
  // handle height of 30 gives a limit of 14, so 20 becomes 14 and -20 becomes -14. The height must
  // be at least 2, since std::clamp needs its lower bound not above its upper one.
  const float limit = MenuAppearanceProxy::proxy().menuHandleHeight() / 2 - 1;
  arrowHeight_ = std::clamp(height, -limit, limit);
  setNeedsDisplay();
}

void MenuContainerHandle::updateAppearance() {
  const auto c = MenuAppearanceProxy::proxy().actuatorColor();
  for (auto* g : {&barGlowLeft_, &barGlowRight_, &barGlowUp_, &barGlowDown_}) (*g)->setColor(c);
  setNeedsDisplay();
}

void MenuContainerHandle::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  const double hw = MenuAppearanceProxy::proxy().menuHandleWidth(), L = glowLength();
  // An empty view hides all four glows and leaves their frames alone; otherwise one pair shows, by
  // orientation.
  const bool none = w == 0 || h == 0, land = ui::mainScreenIsLandscape();
  barGlowLeft_->setHidden(none || land);
  barGlowRight_->setHidden(none || land);
  barGlowUp_->setHidden(none || !land);
  barGlowDown_->setHidden(none || !land);
  if (none) return;
  // Each glow ends where the gap for the chevron begins. With w 320, hw 40 and L 140 the left one
  // spans 0 to 140 and the right one 180 to 320. The offset of 1 centres its thickness of 2 on the
  // line.
  barGlowLeft_->setFrame({(w - hw) / 2 - L, h / 2 - 1, L, 2});
  barGlowRight_->setFrame({(w + hw) / 2, h / 2 - 1, L, 2});
  barGlowUp_->setFrame({w / 2 - 1, (h - hw) / 2 - L, 2, L});
  barGlowDown_->setFrame({w / 2 - 1, (h + hw) / 2, 2, L});
  setNeedsDisplay();
}

void MenuContainerHandle::drawRect(graphics::Context& c, const ui::Rect&) {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double w = bounds().width(), h = bounds().height(), hw = proxy.menuHandleWidth(), a = arrowHeight_;
  const bool land = ui::mainScreenIsLandscape();
  c.setLineWidth(2);
  c.setStrokeColor(touched_ ? proxy.actuatorColor() : proxy.baseColor());
  c.beginPath();
  if (land) {
    c.moveTo({w / 2, 0});
    c.lineTo({w / 2, h / 2 - hw / 2});
    c.moveTo({w / 2, h / 2 + hw / 2});
    c.lineTo({w / 2, h});
  } else {
    c.moveTo({0, h / 2});
    c.lineTo({w / 2 - hw / 2, h / 2});
    c.moveTo({w / 2 + hw / 2, h / 2});
    c.lineTo({w, h / 2});
  }
  c.strokePath();
  // The chevron needs a path of its own because its colour does not depend on the touch, while the
  // line's does.
  c.setStrokeColor(proxy.actuatorColor());
  c.beginPath();
  if (land) {
    c.moveTo({w / 2, h / 2 - hw / 2});
    // A positive height moves the tip towards larger x here and towards smaller y in portrait;
    // zero gives a straight line that closes the gap.
    c.lineTo({w / 2 + a, h / 2});
    c.lineTo({w / 2, h / 2 + hw / 2});
  } else {
    c.moveTo({w / 2 - hw / 2, h / 2});
    c.lineTo({w / 2, h / 2 - a});
    c.lineTo({w / 2 + hw / 2, h / 2});
  }
  c.strokePath();
}

}  // namespace velmora
