/*
 * Opens one EGL display for the process, makes ES 1.1 contexts on it without surfaces, and copies
 * rendered pixels into images for drawables. Everything reaches EGL through display(), whose first
 * caller, possibly the thread begun by startOpeningDisplay(), does the opening while others wait.
 * A context must be current before its renderbufferStorage() ties a drawable to the bound
 * renderbuffer; presentRenderbuffer() later finds the drawable by that name and hands it a frame.
 * The per-thread currentContext record guards these calls, so contexts must be switched through
 * setCurrent().
 */
#include "platform/graphics/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadStart.h"

namespace velmora::graphics {

namespace {

// Written after eglMakeCurrent succeeds in setCurrent(), so a failed switch leaves the earlier
// value standing.
thread_local GLContext* currentContext = nullptr;

struct Display {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  // True when no config matched but the display can create contexts without one; create() then
  // passes EGL_NO_CONFIG_KHR.
  bool configless = false;
};

// Matches whole space-separated words: looking for "EGL_foo" in "EGL_foo_bar EGL_foo", the first
// hit is followed by '_' and rejected, and the search resumes one character on to find the second.
// A null list counts as empty.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  std::size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

// Tries the surfaceless platform, then each device, then the default display, and returns the
// first that also initialises; a display that is obtained but fails eglInitialize just moves the
// search on.
EGLDisplay openDisplay() {
  // Asking without a display gives the client extensions; where EGL does not support that the
  // result is null, and both platform branches are skipped.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay && hasExtension(client, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  }
  if (getPlatformDisplay && hasExtension(client, "EGL_EXT_platform_device")) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    if (queryDevices && queryDevices(8, devices, &count)) {
      for (EGLint i = 0; i < count; ++i) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
      }
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

// The process's EGL display, opened once and kept (never terminated: contexts of
// views may outlive any owner that would).
const Display& display() {
  // The lambda runs once and its result is kept even on failure, so a display that did not open is
  // not tried again in this process.
  static const Display& shared = *[] {
    auto* d = new Display;
    d->display = openDisplay();
    if (d->display == EGL_NO_DISPLAY) {
      logLine("GLContext: no EGL display (error 0x%x)", eglGetError());
      return d;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // The surface type defaults to EGL_WINDOW_BIT; 0 lifts that demand, so configs without window
    // support match too.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLint n = 0;
    // eglChooseConfig can succeed with no match, hence the separate test of n.
    if (!eglChooseConfig(d->display, attributes, &d->config, 1, &n) || n < 1) {
      d->config = nullptr;
      d->configless = hasExtension(eglQueryString(d->display, EGL_EXTENSIONS), "EGL_KHR_no_config_context");
    }
    return d;
  }();
  return shared;
}

}  // namespace

namespace {
std::atomic<int> liveContexts{0};
}  // namespace

int GLContext::liveCount() { return liveContexts.load(); }

namespace {

// The thread opening the display at the program's start; never destroyed, so that a
// process that ends without finishOpeningDisplay() is not stopped by a joinable thread.
std::mutex& openerLock() {
  static std::mutex& lock = *new std::mutex;
  return lock;
}
std::thread& opener() {
  static std::thread& thread = *new std::thread;
  return thread;
}
// True from just before the opening begins until display() has returned, on whichever thread it
// runs.
std::atomic<bool> opening{false};

}  // namespace

void GLContext::startOpeningDisplay() {
  // A caller of display() meanwhile waits for this opening to end (the display is a
  // function-local static, initialised once).
  std::lock_guard lock(openerLock());
  // A thread stays joinable after its work ends until it is joined, so repeated calls start
  // nothing more before finishOpeningDisplay().
  if (opener().joinable()) return;
  // Set before the thread exists: set afterwards, it could overwrite the false stored by a thread
  // that had already finished, and stay true.
  opening = true;
  const auto open = [] {
    (void)display();
    opening = false;
  };
  if (const std::optional<std::string> refusal = startThread(kDisplayOpeningThread, open, &opener())) {
    // No thread to be had (the process at its limit of threads): the display opens here,
    // the start only the slower for it.
    logLine("GLContext: the display opens on the starting thread: no thread to open it ahead (%s)", refusal->c_str());
    open();
  }
}

void GLContext::finishOpeningDisplay() {
  // A program that ends soon after its start (a window it cannot open) would otherwise
  // run its exit, and the unloading of the driver, while this thread is inside it.
  std::lock_guard lock(openerLock());
  // Joining leaves the thread unjoinable, so a second call, or one with no opening started,
  // returns at once.
  if (opener().joinable()) opener().join();
}

bool GLContext::displayOpeningUnderWay() { return opening.load(); }

// The new context is not made current; the caller does that before any GL call.
std::unique_ptr<GLContext> GLContext::create() {
  const Display& d = display();
  if (d.display == EGL_NO_DISPLAY) return nullptr;
  if (!d.config && !d.configless) {
    logLine("GLContext: no OpenGL ES 1 configuration");
    return nullptr;
  }
  // The bound API is per-thread state in EGL, and the display may have been opened on another
  // thread, so it is bound again here.
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  EGLContext c = eglCreateContext(d.display, d.config ? d.config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (c == EGL_NO_CONTEXT) {
    logLine("GLContext: cannot create an OpenGL ES 1.1 context (error 0x%x)", eglGetError());
    return nullptr;
  }
  std::unique_ptr<GLContext> context(new GLContext);
  context->context_ = c;
  ++liveContexts;
  return context;
}

// The count drops only when context_ is set, matching the increment in create(). The context is
// released before it is destroyed because EGL puts off destroying one that is still current.
GLContext::~GLContext() {
  if (context_) --liveContexts;
  if (currentContext == this) setCurrent(nullptr);
  if (context_) eglDestroyContext(display().display, static_cast<EGLContext>(context_));
}

bool GLContext::setCurrent(GLContext* context) {
  const Display& d = display();
  // Without a display nothing can be current, so asking for none succeeds and asking for a context
  // fails.
  if (d.display == EGL_NO_DISPLAY) return context == nullptr;
  EGLContext c = context ? static_cast<EGLContext>(context->context_) : EGL_NO_CONTEXT;
  if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
    logLine("GLContext: cannot make the context current (error 0x%x)", eglGetError());
    return false;
  }
  currentContext = context;
  return true;
}

GLContext* GLContext::current() { return currentContext; }

// Works on the bound renderbuffer, so the caller binds it first. Calling it again after the
// drawable changes size replaces both the storage and the remembered drawable.
bool GLContext::renderbufferStorage(unsigned target, const std::shared_ptr<GLDrawable>& drawable) {
  if (currentContext != this || !drawable) return false;
  GLint bound = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
  int w = drawable->drawablePixelWidth(), h = drawable->drawablePixelHeight();
  if (bound == 0 || w <= 0 || h <= 0) {
    logLine("GLContext: no renderbuffer bound or an empty drawable (%dx%d)", w, h);
    return false;
  }
  glRenderbufferStorageOES(target, GL_RGBA8_OES, w, h);
  if (glGetError() != GL_NO_ERROR) return false;
  // Recorded only once the storage exists. The map holds a weak reference, so it does not keep the
  // drawable alive.
  drawables_[unsigned(bound)] = drawable;
  return true;
}

// Finds the drawable by the bound renderbuffer, picks a frame image that nobody else holds or
// makes one, fills it from the bound framebuffer and passes it on. False means no frame was
// delivered.
bool GLContext::presentRenderbuffer(unsigned target) {
  (void)target;
  if (currentContext != this) return false;
  GLint bound = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
  auto it = drawables_.find(unsigned(bound));
  if (it == drawables_.end()) return false;
  auto drawable = it->second.lock();
  if (!drawable) {
    drawables_.erase(it);
    return false;
  }
  // The size comes from the storage and not from the drawable, which may have been resized since
  // the storage was made.
  GLint w = 0, h = 0;
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &w);
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &h);
  if (w <= 0 || h <= 0) return false;
  double scale = drawable->drawableScale();
  // Must come before the use counts are read: a drawable that drops its last frame here brings
  // that count down to 1, which makes the image reusable.
  drawable->drawableWillPresent();
  // An image nobody else holds any more is written over; one still held (by whoever
  // composes it) is never touched, and a fresh one takes its place here.
  int pick = -1;
  for (int i = 0; i < 2 && pick < 0; ++i)
    if (frames_[i] && frames_[i].use_count() == 1 && frames_[i]->pixelWidth() == w && frames_[i]->pixelHeight() == h)
      pick = i;
  if (pick < 0) {
    // Takes the slot not used last: lastFrame_ starts at 1, so the first frame goes to slot 0 and
    // the next new one to slot 1. Replacing the pointer gives up only this context's share;
    // another holder keeps its image.
    pick = lastFrame_ ^ 1;
    frames_[pick] = Image::create(w, h, scale);
    if (!frames_[pick]) return false;
  }
  // A spare frame nobody holds is a whole screen of memory kept for nothing.
  if (frames_[pick ^ 1] && frames_[pick ^ 1].use_count() == 1) frames_[pick ^ 1].reset();
  std::shared_ptr<Image>& frame = frames_[pick];
  frame->setScale(scale);
  lastFrame_ = pick;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // glReadPixels writes rows of exactly w * 4 bytes here, so reading directly needs an image
  // without row padding.
  if (drawable->drawableIsOpaque() && frame->stride() == w * 4) {
    // Straight into the frame's own bytes, converted where they lie.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame->data());
    frame->convertOpaqueBottomUpRGBAInPlace();
  } else {
    // The buffer keeps its capacity between frames, so a steady size allocates only once.
    std::vector<std::uint8_t>& pixels = readBack_;
    pixels.resize(std::size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (drawable->drawableIsOpaque())
      frame->assignOpaqueRGBA(pixels.data(), w, h, true);
    else
      frame->assignRGBA(pixels.data(), w, h, true);
  }
  drawable->drawableDidPresent(frame);
  return true;
}

// Needs this context to be current, since renderbufferStorage() refuses otherwise. With depth, the
// depth renderbuffer is the one left bound; presentRenderbuffer() looks drawables up by the bound
// name, so fb.color has to be bound again before presenting.
bool GLContext::createViewFramebuffer(const std::shared_ptr<GLDrawable>& drawable, bool depth, ViewFramebuffer& fb) {
  fb.status = 0;
  glGenFramebuffersOES(1, &fb.framebuffer);
  glGenRenderbuffersOES(1, &fb.color);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb.framebuffer);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, fb.color);
  if (!renderbufferStorage(GL_RENDERBUFFER_OES, drawable)) return false;
  glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, fb.color);
  // Read back from GL so that the depth storage below matches the colour storage exactly, as ES
  // 1.1 framebuffers require of their attachments.
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &fb.width);
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &fb.height);
  if (depth) {
    glGenRenderbuffersOES(1, &fb.depth);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, fb.depth);
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, fb.width, fb.height);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, fb.depth);
  }
  fb.status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
  return fb.status == GL_FRAMEBUFFER_COMPLETE_OES;
}

void GLContext::destroyViewFramebuffer(ViewFramebuffer& fb) {
  if (fb.framebuffer) glDeleteFramebuffersOES(1, &fb.framebuffer);
  if (fb.color) glDeleteRenderbuffersOES(1, &fb.color);
  if (fb.depth) glDeleteRenderbuffersOES(1, &fb.depth);
  // Zeroed names make a second call harmless.
  fb.framebuffer = fb.color = fb.depth = 0;
}

// Uses a short-lived context of its own and copies the name out while it is current. The previous
// context is put back before the temporary one is destroyed on return.
std::string GLContext::rendererName() {
  auto context = create();
  if (!context) return "";
  GLContext* previous = currentContext;
  if (!context->makeCurrent()) return "";
  const GLubyte* name = glGetString(GL_RENDERER);
  std::string out = name ? reinterpret_cast<const char*>(name) : "";
  setCurrent(previous);
  return out;
}

// --- GLFramebuffer --------------------------------------------------------------

std::unique_ptr<GLFramebuffer> GLFramebuffer::create(int width, int height, bool depth) {
  if (!currentContext || width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<GLFramebuffer> fb(new GLFramebuffer);
  fb->width_ = width;
  fb->height_ = height;
  glGenFramebuffersOES(1, &fb->framebuffer_);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb->framebuffer_);
  glGenRenderbuffersOES(1, &fb->color_);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, fb->color_);
  glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
  glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, fb->color_);
  if (depth) {
    glGenRenderbuffersOES(1, &fb->depth_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, fb->depth_);
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, fb->depth_);
  }
  GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
  if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
    logLine("failed to make complete framebuffer object %x", status);
    // Returning drops fb, whose destructor deletes the names made so far while the context is
    // still current.
    return nullptr;
  }
  // Creating the depth storage left that renderbuffer bound; binding colour again ends in the same
  // state as bind().
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, fb->color_);
  return fb;
}

GLFramebuffer::~GLFramebuffer() {
  if (!currentContext) return;  // the context is gone and took its objects with it
  if (depth_) glDeleteRenderbuffersOES(1, &depth_);
  if (color_) glDeleteRenderbuffersOES(1, &color_);
  if (framebuffer_) glDeleteFramebuffersOES(1, &framebuffer_);
}

void GLFramebuffer::bind() const {
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, color_);
}

// Needs the framebuffer's context to be current and leaves this framebuffer bound. The buffer
// holds four bytes a pixel: 320 x 480 takes 614400 bytes.
std::shared_ptr<Image> GLFramebuffer::readPixels(double scale) const {
  auto image = Image::create(width_, height_, scale);
  if (!image) return nullptr;
  std::vector<std::uint8_t> pixels(std::size_t(width_) * height_ * 4);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  image->assignRGBA(pixels.data(), width_, height_, true);
  return image;
}

}  // namespace velmora::graphics
