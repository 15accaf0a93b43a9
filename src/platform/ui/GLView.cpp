#include "platform/ui/GLView.h"

#include <cmath>
#include <vector>

namespace velmora::ui {

namespace {

struct OpenTurn {
  bool open = false;
  std::vector<std::weak_ptr<View>> deferred;
};

OpenTurn& turn() {
  static OpenTurn& t = *new OpenTurn();
  return t;
}

}  // namespace

FrameTurn::FrameTurn() {
  turn().open = true;
  turn().deferred.clear();
}

FrameTurn::~FrameTurn() { close(); }

bool FrameTurn::isOpen() { return turn().open; }

int FrameTurn::close() {
  OpenTurn& t = turn();
  if (!t.open) return 0;
  t.open = false;
  // A view drawn here may ask again (its drawing changes something it observes): it
  // draws at once, the turn being closed.
  std::vector<std::weak_ptr<View>> views;
  views.swap(t.deferred);
  int drawn = 0;
  for (auto& w : views)
    if (auto v = w.lock()) {
      static_cast<GLView&>(*v).drawDeferredFrame();
      ++drawn;
    }
  return drawn;
}

bool GLView::deferFrame() {
  OpenTurn& t = turn();
  if (!t.open) return false;
  auto self = weak_from_this();
  // A view not held by a shared_ptr cannot be kept for later: it draws now.
  if (self.expired()) return false;
  for (auto& w : t.deferred)
    if (!w.owner_before(self) && !self.owner_before(w)) return true;
  t.deferred.push_back(self);
  return true;
}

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
  if (frame_) context.drawImage(*frame_, renderBounds());
}

}  // namespace velmora::ui
