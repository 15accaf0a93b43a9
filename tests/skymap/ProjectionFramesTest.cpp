// The matrices the sky view and the space view load from the two projections, against the same compositions made
// with the GL ES 1.1 matrix calls of a real (Mesa) context.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/GLContext.h"
#include "projection/ProjectionManager.h"
#include "projection/SpaceProjectionManager.h"
#include "skymap/SkyProjectionFrames.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "support/LogCapture.h"

using namespace velmora;

namespace {

float rad(double degrees) { return static_cast<float>(degrees * M_PI / 180.0); }

// glGetFloatv writes sixteen floats in GL's column order straight into r, the same layout that
// glMultMatrixf reads, so no transposing is needed. It reads the top of the named stack whatever
// the current matrix mode is.
matrice4d<float> current(GLenum which) {
  matrice4d<float> m;
  glGetFloatv(which, m.r);
  return m;
}

// b is the reference. The tolerance is absolute for entries up to 1 in size and relative above
// that: with 1e-5, an entry of 0.2 may differ by 1e-5 and one of -14 by 1.4e-4. A tolerance of 0
// demands equal values.
void expectNear(const matrice4d<float>& a, const matrice4d<float>& b, float tolerance, const char* what) {
  for (int k = 0; k < 16; ++k)
    EXPECT_NEAR(a.r[k], b.r[k], tolerance * std::max(1.0f, std::fabs(b.r[k]))) << what << " r[" << k << "]";
}

// Each test gets a new context, whose matrix stacks start as identity. A failed assertion in SetUp
// keeps the test body from running, but TearDown still runs and detaches the context before the
// member releases it.
class ProjectionGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = graphics::GLContext::create();
    ASSERT_NE(context, nullptr) << "no OpenGL ES 1.1 context";
    ASSERT_TRUE(context->makeCurrent());
  }
  void TearDown() override { graphics::GLContext::setCurrent(nullptr); }
  velmora::testing::LogCapture quiet;
  std::unique_ptr<graphics::GLContext> context;
};

// Deriving from the projection lets the constructor set its angles directly. updateTransforms
// comes last, once size, angles and attitude are all in place. The zoom follows from the field: 50
// degrees gives 90 / 25 = 3.6.
class SkyFixture : public SkyProjection {
 public:
  SkyFixture() {
    setViewSize(320, 480);
    fov_ = rad(50);
    zoom_ = static_cast<float>((M_PI / 2) / (fov_ / 2));
    alt_ = rad(33);
    az_ = rad(210);
    psi_ = rad(7);
    // Both attitude matrices are pure rotations, e about the second axis and h about the first. As
    // neither angle is zero, a transposed or omitted factor would change the products compared in
    // the tests.
    matrice4d<double> e = identityMatrice4d<double>();
    double c = std::cos(0.7), s = std::sin(0.7);
    e.at(0, 0) = c, e.at(0, 2) = -s, e.at(2, 0) = s, e.at(2, 2) = c;
    matrice4d<double> h = identityMatrice4d<double>();
    h.at(1, 1) = std::cos(0.409), h.at(1, 2) = -std::sin(0.409), h.at(2, 1) = std::sin(0.409),
            h.at(2, 2) = std::cos(0.409);
    setAttitudeMatrices(e, h);
    updateTransforms();
  }
};

}  // namespace

TEST_F(ProjectionGLTest, SkyDrawingFramesLoadTheGLCompositions) {
  SkyFixture sky;
  struct Frame {
    SkyProjection::DrawingFrame frame;
    // The rightmost factor acts on a vertex first. T * S turns depth z into 0.33z - 0.5, so -1..1
    // becomes -0.83..-0.17. Where left undoes middle, the projection matrix then sees this
    // squeezed depth, and points with z above 0 fall nearer than the near plane at 0.5.
    matrice4d<float> left, middle, right;  // model-view = left * T * S * middle * right
    matrice4d<float> projection;           // projection = frustum * projection
  };
  matrice4d<float> I = identityMatrice4d<float>();
  auto inverseEP = invertMatrice4dRotation(sky.equatorialProjectionMat());
  // Each left factor ends in the frame's own coordinates, so the projection has to start from
  // them. That is why the galactic and ecliptic rows repeat their rotation to equatorial in both
  // the right factor and the projection.
  Frame frames[] = {
      {SkyProjection::DrawingFrame::OpenGLObject, invertMatrice4dRotation(sky.projectionMat()), sky.projectionMat(), I,
       sky.projectionMat()},
      {SkyProjection::DrawingFrame::Equatorial, inverseEP, sky.equatorialProjectionMat(), I,
       sky.equatorialProjectionMat()},
      {SkyProjection::DrawingFrame::Galactic, sky.REquatorialToGalacticRotation() * inverseEP,
       sky.equatorialProjectionMat(), sky.RGalacticToEquatorialRotation(),
       sky.equatorialProjectionMat() * sky.RGalacticToEquatorialRotation()},
      {SkyProjection::DrawingFrame::Ecliptic, sky.REquatorialToEclipticRotation() * inverseEP,
       sky.equatorialProjectionMat(), sky.REclipticToEquatorialRotation(),
       sky.equatorialProjectionMat() * sky.REclipticToEquatorialRotation()},
  };
  for (const Frame& f : frames) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(f.left.r);
    glTranslatef(0, 0, -0.5f);
    glScalef(1, 1, 0.33f);
    glMultMatrixf(f.middle.r);
    glMultMatrixf(f.right.r);
    matrice4d<float> modelView = current(GL_MODELVIEW_MATRIX);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(-1, 1, -1, 1, 0.5f, 1);
    glMultMatrixf(f.projection.r);
    matrice4d<float> projection = current(GL_PROJECTION_MATRIX);

    // Both references are already copied out. Resetting the stacks means that the comparison below
    // can pass only if loadDrawingFrame itself loads the matrices.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    loadDrawingFrame(sky, f.frame);
    expectNear(current(GL_MODELVIEW_MATRIX), modelView, 1e-5f, "model-view");
    expectNear(current(GL_PROJECTION_MATRIX), projection, 1e-5f, "projection");
  }
  // Flat: identity model-view, orthographic projection of the view's points.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // With near 0 and far -1, depth becomes 2z - 1, so z from 0 to 1 fills the clip range while x
  // and y pass unchanged.
  glOrthof(-1, 1, -1, 1, 0, -1);
  glMultMatrixf(sky.flatProjectionMat().r);
  matrice4d<float> flat = current(GL_PROJECTION_MATRIX);
  loadDrawingFrame(sky, SkyProjection::DrawingFrame::Flat);
  expectNear(current(GL_PROJECTION_MATRIX), flat, 1e-6f, "flat");
  // The ecliptic frame, last in the loop, left its own model-view behind, so the flat frame has to
  // replace it with an exact identity.
  expectNear(current(GL_MODELVIEW_MATRIX), identityMatrice4d<float>(), 0, "flat model-view");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProjectionGLTest, SpaceCameraMatricesAreTheGLCompositions) {
  NotificationCenter center;
  SpaceProjectionManager camera(center);
  camera.setScreenRect(graphics::Rect(0, 0, 1024, 768));
  camera.setCameraTarget({{0.5f, -1.5f, 2}});
  camera.setCameraDistance(7);
  camera.setEyeView({0.4f, -2.2f});
  // The angles are read back from the camera, so the reference uses what it holds. glRotatef takes
  // degrees: 0.4 radians is about 22.9.
  const float alt = camera.eyeView().alt * 180.0f / static_cast<float>(M_PI);
  const float az = camera.eyeView().az * 180.0f / static_cast<float>(M_PI);
  const vecteur3d<float> t = camera.cameraTarget();

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are swapped, which flips y, and the 30 to -30 range divides depth by 30.
  // Multiplied onto the frustum, it squeezes depth after the perspective divide into -1/30..1/30.
  glOrthof(-1, 1, 1, -1, 30, -30);
  glFrustumf(-1, 1, -1, 1, 1, 50);
  matrice4d<float> frustum = current(GL_PROJECTION_MATRIX);
  glScalef(camera.scaleX(), camera.scaleY(), 1);
  // Scaling all three axes alike leaves x/w and y/w as they were; it moves the points against the
  // 1 to 50 depth range.
  glScalef(camera.zoom(), camera.zoom(), camera.zoom());
  glTranslatef(0, 0, -2 * camera.cameraDistance());
  glRotatef(-90, 1, 0, 0);
  glRotatef(alt, 1, 0, 0);
  glRotatef(az, 0, 0, 1);
  glTranslatef(-t[0], -t[1], -t[2]);
  matrice4d<float> viewpoint = current(GL_PROJECTION_MATRIX);
  expectNear(camera.frustumTransform(), frustum, 1e-6f, "frustum");
  expectNear(camera.viewpointMat(), viewpoint, 1e-5f, "viewpoint");
  glMatrixMode(GL_MODELVIEW);
  // This leftover translation makes the identity check below depend on setViewPointTransform
  // resetting the model-view.
  glTranslatef(1, 2, 3);
  setViewPointTransform(camera);
  expectNear(current(GL_PROJECTION_MATRIX), viewpoint, 1e-5f, "loaded viewpoint");
  // The scenes place their bodies on the model-view stack: it starts from identity.
  expectNear(current(GL_MODELVIEW_MATRIX), identityMatrice4d<float>(), 0, "viewpoint model-view");

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The background has no perspective and no translation, so the camera's target and distance do
  // not affect it, only its direction and axis scales. After the doubling, a unit direction with z
  // = -1 lands at depth 2/15 - 1, about -0.87, and one with z above 0 is clipped.
  glOrthof(-1, 1, 1, -1, 0, 30);
  glScalef(camera.scaleX(), camera.scaleY(), 1);
  glRotatef(-90, 1, 0, 0);
  glRotatef(alt, 1, 0, 0);
  glRotatef(az, 0, 0, 1);
  glScalef(2, 2, 2);
  matrice4d<float> background = current(GL_PROJECTION_MATRIX);
  setBackgroundViewPointTransform(camera);
  expectNear(current(GL_PROJECTION_MATRIX), background, 1e-5f, "background");

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScalef(camera.scaleX(), camera.scaleY(), 1);
  // Unlike the two projections above, y is not flipped here, and the far plane moves with the
  // zoom.
  glOrthof(-1, 1, -1, 1, 0, camera.zoom() * 1000);
  matrice4d<float> flat = current(GL_PROJECTION_MATRIX);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1, 2, 3);
  setFlatDisplayMode(camera);
  expectNear(current(GL_PROJECTION_MATRIX), flat, 1e-5f, "flat");
  expectNear(current(GL_MODELVIEW_MATRIX), identityMatrice4d<float>(), 0, "flat model-view");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A star drawn through the equatorial frame's matrices lands on the pixel that the
// flat projection gives; one behind the observer is clipped by the near plane.
TEST_F(ProjectionGLTest, DrawnStarsLandWhereTheFlatProjectionPutsThem) {
  SkyFixture sky;
  const int W = 320, H = 480;
  // The size equals the fixture's view, so framebuffer and view pixels match one to one. As a
  // local, it is destroyed while the context is still current, before TearDown.
  std::unique_ptr<graphics::GLFramebuffer> fb = graphics::GLFramebuffer::create(W, H, false);
  ASSERT_NE(fb, nullptr);
  fb->bind();
  glViewport(0, 0, W, H);
  loadDrawingFrame(sky, SkyProjection::DrawingFrame::Equatorial);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glPointSize(1);
  glEnableClientState(GL_VERTEX_ARRAY);

  bool valid = false;
  const graphics::Point pixels[] = {{40, 60}, {160, 240}, {300, 420}, {250, 100}};
  for (graphics::Point px : pixels) {
    RaDec r = sky.raDecFromPixel(px, &valid);
    ASSERT_TRUE(valid);
    float v[3] = {std::cos(r.de) * std::cos(r.ra), std::cos(r.de) * std::sin(r.ra), std::sin(r.de)};
    // The flat vector is measured from the view's centre with y upwards: pixel (40, 60)
    // corresponds to about (-120, 180).
    vecteur3d<float> flat = sky.flatVectorFromEquatorialVec({{v[0], v[1], v[2]}});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(3, GL_FLOAT, 0, v);
    glDrawArrays(GL_POINTS, 0, 1);
    // Rows of 320 * 4 = 1280 bytes meet GL's default pack alignment of 4, so there is no padding
    // and the red byte of a pixel is at 4 * (y * W + x).
    std::vector<uint8_t> rgba(4 * W * H);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0, litX = -1, litY = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (rgba[4 * (y * W + x)] > 128) ++lit, litX = x, litY = H - 1 - y;  // rows bottom-up
    ASSERT_EQ(lit, 1) << px.x << "," << px.y;
    // Adding 0.5 takes the pixel's centre, so a tolerance of 1 accepts a point on a pixel boundary
    // rasterized to either side.
    EXPECT_NEAR(litX + 0.5, flat[0] + W / 2.0, 1.0);
    EXPECT_NEAR(litY + 0.5, H / 2.0 - flat[1], 1.0);
    EXPECT_NEAR(litX + 0.5, px.x, 1.0);
    EXPECT_NEAR(litY + 0.5, px.y, 1.0);

    // The opposite direction is behind the observer: nothing is drawn.
    float behind[3] = {-v[0], -v[1], -v[2]};
    // Without this clear, the star drawn just before would still be lit and be counted.
    glClear(GL_COLOR_BUFFER_BIT);
    glVertexPointer(3, GL_FLOAT, 0, behind);
    glDrawArrays(GL_POINTS, 0, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int any = 0;
    for (int i = 0; i < W * H; ++i) any += rgba[4 * i] > 128;
    EXPECT_EQ(any, 0);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
