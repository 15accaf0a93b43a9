// Real Mesa GL ES 1.1 through EGL (surfaceless): contexts, framebuffer objects and
// pixel checks of drawn scenes.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/foundation/ThreadStart.h"
#include "platform/graphics/GLContext.h"
#include "support/LogCapture.h"

using namespace velmora::graphics;

namespace {

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = GLContext::create();
    ASSERT_NE(context, nullptr) << "no OpenGL ES 1.1 context";
    ASSERT_TRUE(context->makeCurrent());
  }
  void TearDown() override { framebuffer.reset(); }

  void makeFramebuffer(int w, int h, bool depth) {
    framebuffer = GLFramebuffer::create(w, h, depth);
    ASSERT_NE(framebuffer, nullptr);
    framebuffer->bind();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, GLfloat(w), GLfloat(h), 0, -10, 10);  // y downward like the image rows
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  std::unique_ptr<GLContext> context;
  std::unique_ptr<GLFramebuffer> framebuffer;
};

void near(RGBA8 got, RGBA8 want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
  EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

}  // namespace

// A program that ends right after its start (a window it cannot open) must not exit,
// unloading the driver, while the display is being opened on another thread.
TEST(GLDisplayOpening, EndsBeforeTheProgramDoesAndLeavesTheDisplayOpen) {
  GLContext::startOpeningDisplay();
  GLContext::finishOpeningDisplay();
  EXPECT_FALSE(GLContext::displayOpeningUnderWay());
  GLContext::finishOpeningDisplay();  // again, or without a start: returns at once
  EXPECT_NE(GLContext::create(), nullptr);
}

// Without a thread to open it ahead (the process at its limit of threads), the display
// opens on the starting thread, said in one line: nothing is then left under way nor to
// wait for, and contexts are made on it. (In a process of its own: the display not yet
// opened by another case.)
TEST(GLDisplayOpeningWithoutAThread, OpensOnTheStartingThread) {
  velmora::testing::LogCapture log;
  {
    velmora::RefusedThreadStarts refused(GLContext::kDisplayOpeningThread);
    GLContext::startOpeningDisplay();
    EXPECT_FALSE(GLContext::displayOpeningUnderWay());
  }
  EXPECT_EQ(log.count("GLContext: the display opens on the starting thread: no thread to open it ahead (Resource "
                      "temporarily unavailable)"),
            1u)
      << log.text();
  GLContext::finishOpeningDisplay();  // returns at once
  auto context = GLContext::create();
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(context->makeCurrent());
  EXPECT_EQ(log.lines().size(), 1u) << log.text();
}

TEST_F(GLTest, ContextIsOpenGLES11WithTheExtensionsTheLayersUse) {
  std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_NE(version.find("OpenGL ES-CM 1.1"), std::string::npos) << version;
  std::string ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  for (const char* name : {"GL_OES_framebuffer_object", "GL_OES_point_sprite", "GL_OES_point_size_array"})
    EXPECT_NE(ext.find(name), std::string::npos) << name;
  EXPECT_EQ(GLContext::current(), context.get());
  context.reset();
  EXPECT_EQ(GLContext::current(), nullptr);  // destroying the current context clears it
}

TEST_F(GLTest, FramebufferWithDepthKeepsTheNearerQuad) {
  makeFramebuffer(32, 32, true);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 16);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnableClientState(GL_VERTEX_ARRAY);
  // A near red quad first, then a far green one over the whole target: red must stay.
  // The eye looks down -z, so the larger z is the nearer.
  GLfloat nearQuad[] = {0, 0, 5, 16, 0, 5, 0, 32, 5, 16, 32, 5};
  GLfloat farQuad[] = {0, 0, -1, 32, 0, -1, 0, 32, -1, 32, 32, -1};
  glColor4f(1, 0, 0, 1);
  glVertexPointer(3, GL_FLOAT, 0, nearQuad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glColor4f(0, 1, 0, 1);
  glVertexPointer(3, GL_FLOAT, 0, farQuad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  auto image = framebuffer->readPixels();
  near(image->pixel(4, 16), {255, 0, 0, 255}, 1, "near quad");
  near(image->pixel(28, 16), {0, 255, 0, 255}, 1, "far quad where nothing is nearer");
}

TEST_F(GLTest, PointsWithSizesFromAPointSizeArray) {
  makeFramebuffer(64, 32, false);
  GLfloat points[] = {10.5f, 16.5f, 40.5f, 16.5f};
  GLfloat sizes[] = {3, 11};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  glVertexPointer(2, GL_FLOAT, 0, points);
  glPointSizePointerOES(GL_FLOAT, 0, sizes);
  glColor4f(1, 1, 1, 1);
  glDrawArrays(GL_POINTS, 0, 2);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  auto image = framebuffer->readPixels();
  auto litWidth = [&](int cx, int y) {
    int n = 0;
    for (int x = cx - 10; x <= cx + 10; ++x) n += image->pixel(x, y).r > 128;
    return n;
  };
  EXPECT_EQ(litWidth(10, 16), 3);
  EXPECT_EQ(litWidth(40, 16), 11);
  near(image->pixel(40, 11), {255, 255, 255, 255}, 1, "inside the big point");
  near(image->pixel(40, 9), {0, 0, 0, 255}, 1, "outside the big point");
}

TEST_F(GLTest, TexturedQuadBlendedOverABackground) {
  makeFramebuffer(32, 32, false);
  // A 2x2 texture: red, green / blue, half-transparent white; nearest filtering.
  const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glClearColor(0, 0, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1, 1, 1, 1);
  GLfloat quad[] = {0, 0, 32, 0, 0, 32, 32, 32};
  GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  auto image = framebuffer->readPixels();
  near(image->pixel(8, 8), {255, 0, 0, 255}, 1, "texel (0,0)");
  near(image->pixel(24, 8), {0, 255, 0, 255}, 1, "texel (1,0)");
  near(image->pixel(8, 24), {0, 0, 255, 255}, 1, "texel (0,1)");
  // Half-transparent white over (0, 0, 128): 0.5 * 255 + 0.5 * background; the
  // framebuffer's alpha is blended too (0.5 * 0.5 + 0.5 * 1).
  near(image->pixel(24, 24), {128, 128, 192, 191}, 2, "blended texel");
  glDeleteTextures(1, &texture);
}

TEST_F(GLTest, ModelviewMatricesMoveAndTurnGeometry) {
  makeFramebuffer(40, 40, false);
  glEnableClientState(GL_VERTEX_ARRAY);
  GLfloat square[] = {-2, -2, 2, -2, -2, 2, 2, 2};
  glVertexPointer(2, GL_FLOAT, 0, square);
  // Translate to (30, 10), then rotate 90 degrees and scale a 4x4 square to 4x12:
  // after the rotation the long side runs along y.
  glPushMatrix();
  glTranslatef(30, 10, 0);
  glRotatef(90, 0, 0, 1);
  glScalef(3, 1, 1);
  glColor4f(0, 1, 1, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glPopMatrix();
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 0);  // popped back to identity
  auto image = framebuffer->readPixels();
  near(image->pixel(30, 5), {0, 255, 255, 255}, 1, "long side along y");
  near(image->pixel(30, 15), {0, 255, 255, 255}, 1, "long side along y");
  near(image->pixel(24, 10), {0, 0, 0, 255}, 1, "short side along x");
}

TEST_F(GLTest, PresentReadsTheRenderbufferIntoItsDrawable) {
  struct Drawable : GLDrawable {
    int drawablePixelWidth() const override { return 20; }
    int drawablePixelHeight() const override { return 10; }
    double drawableScale() const override { return 2; }
    void drawableDidPresent(const std::shared_ptr<Image>& f) override { frame = f; }
    std::shared_ptr<Image> frame;
  };
  auto drawable = std::make_shared<Drawable>();
  GLuint fb = 0, rb = 0;
  glGenFramebuffersOES(1, &fb);
  glGenRenderbuffersOES(1, &rb);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb);
  ASSERT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER_OES, drawable));
  glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
  GLint w = 0, h = 0;
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &w);
  glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  ASSERT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
  glViewport(0, 0, 20, 10);
  glClearColor(1, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The bottom GL row (y = 0 in GL) in blue: it must become the image's last row.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 20, 1);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
  ASSERT_NE(drawable->frame, nullptr);
  EXPECT_EQ(drawable->frame->pixelWidth(), 20);
  EXPECT_DOUBLE_EQ(drawable->frame->size().width, 10);  // 2 pixels a point
  near(drawable->frame->pixel(5, 0), {255, 255, 0, 255}, 0, "top row");
  near(drawable->frame->pixel(5, 9), {0, 0, 255, 255}, 0, "bottom row");
  glDeleteRenderbuffersOES(1, &rb);
  glDeleteFramebuffersOES(1, &fb);
  // With its renderbuffer gone from the drawable map nothing is presented.
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
  EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
}

// Frame after frame the read-back images are reused, but never one that someone
// still holds: the drawable keeps the frame it was given last, as a view does.
TEST_F(GLTest, PresentReusesOnlyFramesNobodyHolds) {
  struct Drawable : GLDrawable {
    int drawablePixelWidth() const override { return 8; }
    int drawablePixelHeight() const override { return 4; }
    double drawableScale() const override { return 1; }
    void drawableDidPresent(const std::shared_ptr<Image>& f) override { frame = f; }
    std::shared_ptr<Image> frame;
  };
  auto drawable = std::make_shared<Drawable>();
  GLuint fb = 0, rb = 0;
  glGenFramebuffersOES(1, &fb);
  glGenRenderbuffersOES(1, &rb);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb);
  ASSERT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER_OES, drawable));
  glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
  glViewport(0, 0, 8, 4);
  auto present = [&](float r, float g, float b, float a = 1) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    return drawable->frame;
  };
  std::shared_ptr<Image> red = present(1, 0, 0);
  const Image* first = red.get();
  red.reset();
  std::shared_ptr<Image> green = present(0, 1, 0);
  EXPECT_NE(green.get(), first);  // the red frame was still the drawable's
  std::shared_ptr<Image> blue = present(0, 0, 1);
  EXPECT_EQ(blue.get(), first);  // let go of by the drawable: written over
  near(green->pixel(3, 2), {0, 255, 0, 255}, 0, "green frame");
  near(blue->pixel(3, 2), {0, 0, 255, 255}, 0, "blue frame");
  // Both held elsewhere: a new image, and the held ones keep their pictures.
  std::shared_ptr<Image> white = present(1, 1, 1);
  EXPECT_NE(white.get(), green.get());
  EXPECT_NE(white.get(), blue.get());
  near(white->pixel(3, 2), {255, 255, 255, 255}, 0, "white frame");
  near(green->pixel(3, 2), {0, 255, 0, 255}, 0, "held green frame");
  near(blue->pixel(3, 2), {0, 0, 255, 255}, 0, "held blue frame");
  // The drawable is opaque: what GL left translucent is shown whole, not darkened.
  white.reset();
  near(present(1, 0.5f, 0, 0.25f)->pixel(3, 2), {255, 128, 0, 255}, 1, "translucent clear shown opaque");
  glDeleteRenderbuffersOES(1, &rb);
  glDeleteFramebuffersOES(1, &fb);
}
