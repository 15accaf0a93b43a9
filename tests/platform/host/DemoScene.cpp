/*
 * Assembles a scene with known pixels and shows it in a window held by a static pointer. Launching
 * creates the window and its controller, whose loadView builds the view tree. The GL view draws
 * only when it is laid out, not in a loop, so after that the one thing that moves by itself is the
 * slider, animated once the controller's view has appeared.
 */
#include "DemoScene.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Control.h"
#include "platform/ui/GLView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace velmora::host::demo {

namespace {

using namespace velmora::ui;

class DemoSky : public GLView {
 public:
  explicit DemoSky(Rect frame) : GLView(frame) {
    context_ = graphics::GLContext::create();
    if (context_) context_->makeCurrent();
  }
  ~DemoSky() override {
    // GL names can only be deleted with their context current. The body runs before context_ is
    // destroyed, so the context still exists here.
    if (context_ && context_->makeCurrent()) destroyFramebuffer();
  }
  void layoutSubviews() override {
    if (!context_ || !context_->makeCurrent()) return;
    // The storage comes from the view's drawable, so each layout rebuilds it; without deleting the
    // old names first, they would leak.
    destroyFramebuffer();
    if (createFramebuffer()) draw();
  }

 private:
  // On failure the names stay set, and the next layout or the destructor deletes them.
  bool createFramebuffer() {
    glGenFramebuffersOES(1, &framebuffer_);
    glGenRenderbuffersOES(1, &renderbuffer_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    if (!context_->renderbufferStorage(GL_RENDERBUFFER_OES, drawable())) return false;
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer_);
    // The size in pixels is asked of GL after allocation, and draw uses it for the viewport.
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width_);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height_);
    GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
      logLine("failed to make complete framebuffer object %x", status);
      return false;
    }
    return true;
  }
  void destroyFramebuffer() {
    if (framebuffer_) glDeleteFramebuffersOES(1, &framebuffer_);
    if (renderbuffer_) glDeleteRenderbuffersOES(1, &renderbuffer_);
    // Zero marks no object, so a second call does nothing.
    framebuffer_ = renderbuffer_ = 0;
  }
  void draw() {
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Coordinates run from -1 to 1 on both axes, so the points keep their relative places at any
    // view size, while their sizes are in pixels.
    glOrthof(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(kSkyRed / 255.0f, kSkyGreen / 255.0f, kSkyBlue / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLfloat points[] = {-0.5f, 0.5f, 0.0f, 0.0f, 0.6f, -0.4f, -0.7f, -0.6f};
    GLfloat sizes[] = {4, 12, 8, 20};
    GLubyte colors[] = {255, 255, 255, 255, 255, 220, 120, 255, 150, 180, 255, 255, 255, 120, 100, 255};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    // GL reads these local arrays during glDrawArrays, so the draw must happen before this method
    // returns.
    glVertexPointer(2, GL_FLOAT, 0, points);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glPointSizePointerOES(GL_FLOAT, 0, sizes);
    glDrawArrays(GL_POINTS, 0, 4);
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    context_->presentRenderbuffer(GL_RENDERBUFFER_OES);
  }
  std::unique_ptr<graphics::GLContext> context_;
  GLuint framebuffer_ = 0, renderbuffer_ = 0;
  GLint width_ = 0, height_ = 0;
};

class DemoController : public ViewController {
 public:
  void loadView() override {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::rgba(0, 0, 0));
    Rect b = root->bounds();
    // The inset leaves a strip of 40 points along each edge. The title and button span 4 to 36 at
    // the top; on a 768-point-high screen the slider spans 738 to 758, below the sky's end at 728.
    auto sky = std::make_shared<DemoSky>(b.insetBy(kSkyInset, kSkyInset));
    sky->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    root->addSubview(sky);
    auto title = std::make_shared<Label>(Rect{kSkyInset, 4, 400, 32});
    title->setFont(graphics::Font::named("HelveticaNeue-UltraLight", 26));
    title->setTextColor(Color::rgba(0.53, 0.85, 1));
    title->setText("Velmora platform demo");
    root->addSubview(title);
    auto button = std::make_shared<Button>(Rect{b.width() - 160, 4, 120, 32});
    button->setTitle("Rotate");
    button->setTitleColor(Color::rgba(1, 0.5, 0));
    button->addTarget([](Control&) { Application::shared().rotateTo(InterfaceOrientation::Portrait); }, kTouchUpInside);
    button->setAutoresizingMask(kFlexibleLeftMargin);
    root->addSubview(button);
    slider_ = std::make_shared<View>(Rect{kSkyInset, b.height() - 30, 40, 20});
    slider_->setBackgroundColor(Color::rgba(1, 0.5, 0, 0.8));
    slider_->setAutoresizingMask(kFlexibleTopMargin);
    root->addSubview(slider_);
    setView(root);
  }
  void viewDidAppear(bool) override {
    // The block holds its own shared pointer, so it does not depend on the controller staying
    // alive.
    auto slider = slider_;
    View::animate(2.0, [slider] { slider->setCenter({slider->center().x + 300, slider->center().y}); });
  }

 private:
  std::shared_ptr<View> slider_;
};

}  // namespace

std::shared_ptr<ViewController> makeDemoController() { return std::make_shared<DemoController>(); }

namespace {
std::shared_ptr<Window>& demoWindow() {
  // The pointer is never deleted, so static destruction at exit does not tear the window down;
  // closeDemo releases it.
  static std::shared_ptr<Window>& window = *new std::shared_ptr<Window>;
  return window;
}
}  // namespace

void launchDemo() {
  // The bounds are read now, so the screen must be configured before launch. Launching again
  // replaces the earlier window.
  demoWindow() = std::make_shared<Window>(Screen::main().bounds());
  demoWindow()->setRootViewController(makeDemoController());
  demoWindow()->makeKeyAndVisible();
}

void closeDemo() { demoWindow().reset(); }

}  // namespace velmora::host::demo
