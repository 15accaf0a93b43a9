#include "platform/ui/GLView.h"

#include <cmath>

namespace velmora::ui {

GLView::GLView(Rect frame) : View(frame) {}

std::shared_ptr<graphics::GLDrawable> GLView::drawable() {
  auto self = weak_from_this().lock();
  if (!self) return nullptr;
  return std::shared_ptr<graphics::GLDrawable>(self, static_cast<graphics::GLDrawable*>(this));
}

int GLView::drawablePixelWidth() const { return int(std::lround(bounds().width() * contentScaleFactor())); }
int GLView::drawablePixelHeight() const { return int(std::lround(bounds().height() * contentScaleFactor())); }

void GLView::drawableDidPresent(const std::shared_ptr<graphics::Image>& frame) {
  frame_ = frame;
  setScreenNeedsDisplay();
}

void GLView::renderContent(graphics::Context& context) {
  View::renderContent(context);
  if (frame_) context.drawImage(*frame_, bounds());
}

}  // namespace velmora::ui
