#include "platform/ui/ImageView.h"

namespace velmora::ui {

Rect imageRectForContentMode(ContentMode mode, Size image, const Rect& b) {
  if (image.width <= 0 || image.height <= 0) return {};
  switch (mode) {
    case ContentMode::ScaleToFill: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      double sx = b.width() / image.width, sy = b.height() / image.height;
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      double w = image.width * s, h = image.height * s;
      return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    case ContentMode::Center:
      return {b.midX() - image.width / 2, b.midY() - image.height / 2, image.width, image.height};
    case ContentMode::Top: return {b.midX() - image.width / 2, b.y(), image.width, image.height};
    case ContentMode::Bottom: return {b.midX() - image.width / 2, b.maxY() - image.height, image.width, image.height};
    case ContentMode::Left: return {b.x(), b.midY() - image.height / 2, image.width, image.height};
    case ContentMode::Right: return {b.maxX() - image.width, b.midY() - image.height / 2, image.width, image.height};
  }
  return b;
}

ImageView::ImageView(Rect frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

ImageView::ImageView(std::shared_ptr<graphics::Image> image) : ImageView(image ? Rect{{0, 0}, image->size()} : Rect{}) {
  image_ = std::move(image);
}

void ImageView::setImage(std::shared_ptr<graphics::Image> image) {
  image_ = std::move(image);
  setScreenNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<graphics::Image> image) {
  highlightedImage_ = std::move(image);
  setScreenNeedsDisplay();
}

void ImageView::setHighlighted(bool on) {
  highlighted_ = on;
  setScreenNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
  mode_ = mode;
  setScreenNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

void ImageView::renderContent(graphics::Context& context) {
  View::renderContent(context);
  const auto& image = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (!image) return;
  context.drawImage(*image, imageRectForContentMode(mode_, image->size(), renderBounds()));
}

}  // namespace velmora::ui
