/*
 * Keeps the wanted picture's name apart from what is on screen: the name changes at once, while
 * the image and its opacity follow through animations. setDisplayedImageName picks the transition,
 * showStoredImage turns the kept name into an image and a frame, and layoutSubviews places the
 * picture again from the size that frame left behind.
 */
#include "browser/CatalogHologramView.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"

namespace velmora {

CatalogHologramView::CatalogHologramView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  hologram_ = std::make_shared<ColoredImageView>(ui::Rect{});
  hologram_->setColor(MenuAppearanceProxy::proxy().holo2Color());
  // With the tilt: the picture floats over the star field, which moves against it.
  hologram_->setMotionEffect(ui::MotionEffect::both(-kTiltPoints, kTiltPoints));
  addSubview(hologram_);
  setUserInteractionEnabled(false);
}

void CatalogHologramView::showStoredImage() {
  std::shared_ptr<graphics::Image> image = displayedImageName_ ? menuImage(*displayedImageName_) : nullptr;
  graphics::Size size = image ? image->size() : graphics::Size{0, 0};
  graphics::Size frame = this->frame().size;
  // A 200 by 150 picture in a 320 by 480 view lands at (120, 330).
  hologram_->setFrame({frame.width - size.width, frame.height - size.height, size.width, size.height});
  hologram_->setImage(image);
  hologram_->setNeedsDisplay();
}

void CatalogHologramView::setDisplayedImageName(const std::optional<std::string>& name) {
  if (!name) {
    // A swap still fading then finds no name when it completes, and loads the empty picture.
    displayedImageName_.reset();
    ui::View::animate(kFadeOutSeconds, [this] { hologram_->setAlpha(0); });
    return;
  }
  if (displayedImageName_ == name) return;
  bool wasShowing = displayedImageName_.has_value();
  displayedImageName_ = name;
  if (wasShowing) {
    // The weak reference lets the view go away during the fade; shared_from_this needs the view to
    // be owned by a shared_ptr already.
    std::weak_ptr<CatalogHologramView> weak = std::static_pointer_cast<CatalogHologramView>(shared_from_this());
    ui::View::animate(
        kSwapHalfSeconds, [this] { hologram_->setAlpha(0); },
        [weak](bool) {
          auto self = weak.lock();
          if (!self) return;
          // The name kept now, not the one asked for: a change during the fade decides.
          self->showStoredImage();
          ui::View::animate(kSwapHalfSeconds, [self] { self->hologram_->setAlpha(1); });
        });
    return;
  }
  showStoredImage();
  // Sets the start of the fade explicitly, since the first picture has no earlier fade-out behind
  // it.
  hologram_->setAlpha(0);
  ui::View::animate(kFadeInSeconds, [this] { hologram_->setAlpha(1); });
}

void CatalogHologramView::layoutSubviews() {
  graphics::Size size = hologram_->frame().size;
  graphics::Size frame = this->frame().size;
  hologram_->setFrame({frame.width - size.width, frame.height - size.height, size.width, size.height});
}

}  // namespace velmora
