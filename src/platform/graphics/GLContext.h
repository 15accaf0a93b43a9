#pragma once
// OpenGL ES 1.1 contexts of the GL views. Each GL view owns one context (EGL, no
// window surface: Mesa's surfaceless or device platform) and renders into a
// framebuffer object of its own; presenting reads the pixels back into the view's
// image, which the hosts compose like any other view. Contexts are made current on
// the main thread and stay current there.
//
// Contents
//   GLDrawable                  what a context presents into (a GL view)
//   GLContext::create           a new ES 1.1 context (nullptr and a log line when EGL fails)
//   startOpeningDisplay         opens the EGL display on a thread of its own, ahead of the first context
//                               (here, with a log line, when no thread can be started)
//   finishOpeningDisplay        waits for that opening to end (before the process exits)
//   setCurrent / current        the calling thread's current context
//   renderbufferStorage         colour storage of a drawable's pixel size for the bound renderbuffer
//   presentRenderbuffer         read the bound framebuffer back into that drawable
//   createViewFramebuffer       a view's framebuffer (colour from the view, optional depth)
//   liveCount                   contexts that exist now
//   GLFramebuffer               a framebuffer object with colour (and optional depth) storage
//
// The GL ES 1.1 API itself is used directly (<GLES/gl.h>, <GLES/glext.h>); the OES
// extension entry points that the GL library does not export (framebuffer objects,
// mipmap generation, buffer mapping) are defined by this layer and resolved through
// eglGetProcAddress on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace velmora::graphics {

class GLDrawable {
 public:
  virtual ~GLDrawable() = default;
  virtual int drawablePixelWidth() const = 0;
  virtual int drawablePixelHeight() const = 0;
  virtual double drawableScale() const { return 1; }  // pixels per point
  // An opaque drawable shows its frames opaque whatever alpha the blending left.
  virtual bool drawableIsOpaque() const { return true; }
  // A presented frame (pixels at the drawable's scale, top row first).
  virtual void drawableDidPresent(const std::shared_ptr<Image>& frame) = 0;
  // Called just before the next frame is read back: a drawable that lets its last frame
  // go here lets the read-back reuse those pixels instead of holding a second frame.
  virtual void drawableWillPresent() {}
};

class GLContext {
 public:
  static std::unique_ptr<GLContext> create();
  // For a program's start: the EGL display (loading the GL driver, a good part of the
  // first context's cost) is opened on another core while the main thread does other
  // work; the first create() finds it open, or waits for the rest. When no thread can
  // be started (the process at its limit of threads), the display opens here, said in
  // one log line.
  static void startOpeningDisplay();
  static constexpr char kDisplayOpeningThread[] = "display opening";
  // Waits for that opening to end, if it was started: before the process exits.
  static void finishOpeningDisplay();
  // Whether a thread is opening the display now.
  static bool displayOpeningUnderWay();
  ~GLContext();  // clears the current context first when it is this one
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Makes `context` current on the calling thread (nullptr: none). False on failure.
  static bool setCurrent(GLContext* context);
  static GLContext* current();
  bool makeCurrent() { return setCurrent(this); }

  // RGBA8 storage of the drawable's pixel size for the renderbuffer bound to `target`
  // (GL_RENDERBUFFER_OES); the context remembers the drawable for presenting. False
  // when no renderbuffer is bound or the drawable has no pixels.
  bool renderbufferStorage(unsigned target, const std::shared_ptr<GLDrawable>& drawable);
  // Reads the bound framebuffer back into the drawable of the renderbuffer bound to `target`.
  bool presentRenderbuffer(unsigned target);

  // The framebuffer of a GL view: colour storage from the drawable and, when asked, a
  // 16-bit depth buffer of the same size. Names are 0 when absent.
  struct ViewFramebuffer {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;  // pixels
    unsigned status = 0;        // completeness status of the last creation (0: no storage)
  };
  // Makes `fb` for the drawable in this (current) context and leaves it bound; false when
  // the drawable gives no storage or the framebuffer is incomplete (fb.status says which;
  // what was made stays in `fb` for destroyViewFramebuffer).
  bool createViewFramebuffer(const std::shared_ptr<GLDrawable>& drawable, bool depth, ViewFramebuffer& fb);
  // Deletes what exists of `fb` (in the current context) and zeroes its names.
  static void destroyViewFramebuffer(ViewFramebuffer& fb);

  // Contexts that exist now (the views own one each; at most one view is up at a time).
  static int liveCount();

  // GL_RENDERER of the implementation behind the contexts ("" when EGL is unusable).
  static std::string rendererName();

 private:
  GLContext() = default;
  void* context_ = nullptr;                                  // EGLContext
  std::map<unsigned, std::weak_ptr<GLDrawable>> drawables_;  // renderbuffer name -> drawable
  // Read-back bytes and up to two frame images, reused from frame to frame: the image
  // given last to a drawable is read into again once only this context holds it, and a
  // second one is made (and kept no longer than needed) while someone else does.
  std::vector<std::uint8_t> readBack_;
  std::shared_ptr<Image> frames_[2];
  int lastFrame_ = 1;
};

// A framebuffer object with an RGBA8 colour renderbuffer and, when asked, a 16-bit
// depth renderbuffer. Made and deleted while its context is current.
class GLFramebuffer {
 public:
  // nullptr and a log line when the framebuffer is incomplete.
  static std::unique_ptr<GLFramebuffer> create(int width, int height, bool depth);
  ~GLFramebuffer();
  GLFramebuffer(const GLFramebuffer&) = delete;
  GLFramebuffer& operator=(const GLFramebuffer&) = delete;

  void bind() const;
  unsigned framebuffer() const { return framebuffer_; }
  unsigned colorRenderbuffer() const { return color_; }
  unsigned depthRenderbuffer() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The framebuffer's pixels, top row first, at `scale` pixels a point.
  std::shared_ptr<Image> readPixels(double scale = 1) const;

 private:
  GLFramebuffer() = default;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace velmora::graphics
