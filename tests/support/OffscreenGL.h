#pragma once
// An off-screen GL ES 1.1 target for drawing tests: a real context (Mesa through
// surfaceless EGL) made current, a framebuffer object of a given pixel size bound,
// the viewport over it, and read-back helpers.
//
//   OffscreenGL gl;                 context + framebuffer, or gl.ok() false (and a reason)
//   gl.ok() / gl.error()
//   gl.useFlatProjection()          x right and y up in pixels, origin at the centre
//   gl.clear(r, g, b, a)
//   gl.pixel(x, y)                  straight RGBA of a pixel, (0,0) top left
//   gl.litPixels(threshold)         how many pixels have a colour channel above threshold
//   gl.litBounds(threshold)         the rectangle (top-left origin) of those pixels
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/graphics/GLContext.h"
#include "platform/graphics/Image.h"

namespace velmora::testing {

class OffscreenGL {
 public:
  struct Bounds {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
  };

  explicit OffscreenGL(int width = 128, int height = 128) : width_(width), height_(height) {
    context_ = graphics::GLContext::create();
    if (!context_ || !context_->makeCurrent()) {
      error_ = "no OpenGL ES 1.1 context";
      return;
    }
    framebuffer_ = graphics::GLFramebuffer::create(width, height, false);
    if (!framebuffer_) {
      error_ = "no framebuffer object";
      return;
    }
    framebuffer_->bind();
    glViewport(0, 0, width, height);
    useFlatProjection();
    clear(0, 0, 0, 1);
  }
  ~OffscreenGL() {
    framebuffer_.reset();
    context_.reset();
  }
  OffscreenGL(const OffscreenGL&) = delete;
  OffscreenGL& operator=(const OffscreenGL&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // One unit a pixel, the origin at the centre of the target, y up.
  void useFlatProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(-width_ / 2.0f, width_ / 2.0f, -height_ / 2.0f, height_ / 2.0f, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  void clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Reads the whole target back (top row first).
  std::shared_ptr<graphics::Image> read() {
    glFinish();
    return framebuffer_->readPixels();
  }
  graphics::RGBA8 pixel(int x, int y) { return read()->pixel(x, y); }

  static bool lit(graphics::RGBA8 p, int threshold) { return p.r > threshold || p.g > threshold || p.b > threshold; }
  int litPixels(int threshold = 32) {
    auto image = read();
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += lit(image->pixel(x, y), threshold) ? 1 : 0;
    return n;
  }
  Bounds litBounds(int threshold = 32) {
    auto image = read();
    Bounds b{width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (lit(image->pixel(x, y), threshold)) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    if (b.right < 0) return Bounds{};
    return b;
  }

 private:
  int width_, height_;
  std::string error_;
  std::unique_ptr<graphics::GLContext> context_;
  std::unique_ptr<graphics::GLFramebuffer> framebuffer_;
};

}  // namespace velmora::testing
