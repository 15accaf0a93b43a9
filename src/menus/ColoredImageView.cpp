/*
 * Paints one picture per view, either as a tinted mask or as a photograph scaled to cover the
 * view. Both views have no background and are marked not opaque, so what lies behind shows
 * wherever nothing is painted. Blend modes are set between save and restore, which keeps them from
 * affecting later drawing in the same context.
 */
#include "menus/ColoredImageView.h"

#include "menus/MenuAppearanceProxy.h"
#include "services/SettingsManager.h"

namespace velmora {

ColoredImageView::ColoredImageView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void ColoredImageView::setColor(graphics::Color color) {
  red_ = color.red;
  green_ = color.green;
  blue_ = color.blue;
  alpha_ = color.alpha;
  setNeedsDisplay();
}

void ColoredImageView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  setNeedsDisplay();
}

void ColoredImageView::drawRect(graphics::Context& context, const ui::Rect&) {
  if (isHidden() || alpha() == 0 || !image_) return;
  // The colour everywhere, then kept only where the image is opaque (destination-in
  // multiplies what is there by the image's alpha).
  ui::Rect b = bounds();
  context.setFillColor({red_, green_, blue_, alpha_});
  context.fillRect(b);
  context.save();
  context.setBlendMode(graphics::BlendMode::DestinationIn);
  context.setAlpha(1);
  context.drawImage(*image_, b);
  context.restore();
}

NightVisionImageView::NightVisionImageView(ui::Rect frame)
    : ui::View(frame), nightVision_(SettingsManager::sharedManager().boolForKey(kNightVision)) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void NightVisionImageView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  setNeedsDisplay();
}

// Compares height-to-width ratios and scales so that no gap is left, the excess being split
// equally between two opposite sides. A 200 by 100 image in a 100 by 100 frame has ratios 0.5 and
// 1, giving width 200 and x = -50. Empty sizes return before any division.
ui::Rect NightVisionImageView::targetRect(graphics::Size image, graphics::Size frame) {
  if (image.width <= 0 || image.height <= 0 || frame.width <= 0 || frame.height <= 0) return {};
  double ri = image.height / image.width, rf = frame.height / frame.width;
  if (ri > rf) return {0, (frame.height - ri * frame.width) / 2, frame.width, ri * frame.width};
  return {(frame.width - frame.height / ri) / 2, 0, frame.height / ri, frame.height};
}

void NightVisionImageView::drawRect(graphics::Context& context, const ui::Rect&) {
  if (isHidden() || alpha() == 0 || !image_) return;
  ui::Rect target = targetRect(image_->size(), frame().size);
  if (target.isEmpty()) return;
  // targetRect works from a zero origin, so its result is moved to where the bounds begin.
  target = target.offsetBy(bounds().x(), bounds().y());
  if (!nightVision_) {
    context.drawImage(*image_, target);
    return;
  }
  context.setFillColor(graphics::Color::red_());
  context.fillRect(target);
  context.save();
  // Plus-darker adds the colours and subtracts one, stopping at zero: over pure red, a pixel of
  // (0.8, 0.5, 0.3) becomes (0.8, 0, 0).
  context.setBlendMode(graphics::BlendMode::PlusDarker);
  context.setAlpha(1);
  context.drawImage(*image_, target);
  context.restore();
}

}  // namespace velmora
