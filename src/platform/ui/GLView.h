#pragma once
// A view drawn with OpenGL ES: its GL context renders into a framebuffer whose colour
// storage comes from this view (GLContext::renderbufferStorage), and each present
// puts the read-back frame on screen in the view's place.
#include <memory>

#include "platform/graphics/GLContext.h"
#include "platform/ui/View.h"

namespace velmora::ui {

class GLView : public View, public graphics::GLDrawable {
 public:
  explicit GLView(Rect frame = {});

  // This view as the drawable a context allocates storage from (the view must be shared).
  std::shared_ptr<graphics::GLDrawable> drawable();
  const std::shared_ptr<graphics::Image>& presentedFrame() const { return frame_; }

  int drawablePixelWidth() const override;
  int drawablePixelHeight() const override;
  double drawableScale() const override { return contentScaleFactor(); }
  bool drawableIsOpaque() const override { return isOpaque(); }
  void drawableDidPresent(const std::shared_ptr<graphics::Image>& frame) override;

 protected:
  void renderContent(graphics::Context& context) override;

 private:
  std::shared_ptr<graphics::Image> frame_;
};

}  // namespace velmora::ui
