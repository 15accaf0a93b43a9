#pragma once
// A view drawn with OpenGL ES: its GL context renders into a framebuffer whose colour
// storage comes from this view (GLContext::renderbufferStorage), and each present
// puts the read-back frame on screen in the view's place.
//
// Frames drawn once per turn: a host that shows the screen in frames (the window)
// opens a frame turn (FrameTurn) around the input and timers of one turn of its loop.
// While a turn is open, a view that wants a frame calls deferFrame(), which notes it
// and returns true instead of letting it draw; when the turn closes, every view noted
// gets drawDeferredFrame() once. So a burst of events costs one frame that shows the
// state after the last of them. Outside a turn (headless host, tests) deferFrame()
// returns false and views draw at once.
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
  void drawableWillPresent() override { frame_.reset(); }

  // True when a frame turn is open: the view is drawn by drawDeferredFrame() when it
  // closes (once, however often it asked), and must not draw now.
  bool deferFrame();
  // The frame asked for during the turn; views that use deferFrame() draw here.
  virtual void drawDeferredFrame() {}

 protected:
  void renderContent(graphics::Context& context) override;

 private:
  std::shared_ptr<graphics::Image> frame_;
};

// The frame turn of a host's loop (one at a time, main thread). Closing it draws the
// deferred frames, in the order the views first asked.
class FrameTurn {
 public:
  FrameTurn();
  ~FrameTurn();
  FrameTurn(const FrameTurn&) = delete;
  FrameTurn& operator=(const FrameTurn&) = delete;
  // Draws the deferred frames now and ends the turn; the number of views drawn.
  int close();
  static bool isOpen();
};

}  // namespace velmora::ui
