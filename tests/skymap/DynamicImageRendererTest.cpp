// The sprite on a real GL ES 1.1 target: where each placement puts the square, the
// arrow's start and turn, what the opacity rules draw, and the texture references
// it holds in the shared cache.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "support/OffscreenGL.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
using velmora::testing::OffscreenGL;
namespace fs = std::filesystem;

namespace {

constexpr double kDeg = M_PI / 180.0;

class DynamicImageRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    fs::create_directories(root / "bundle");
    Paths::setHome((root / "home").string());
    Paths::setBundle((root / "bundle").string());
    for (const char* name : {"white.png", "other.png"}) {
      auto image = graphics::Image::create(8, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image->setPixel(x, y, {255, 255, 255, 255});
      ASSERT_TRUE(image->writePNG((root / "bundle" / name).string()));
    }
    OpenGLRenderer::restoreOpenGLFlags();
  }
  void TearDown() override {
    Paths::setHome("");
    Paths::setBundle("");
  }

  // A perspective looking along +x (the sky square's own axis), field 30 degrees:
  // +z of the sky shows to the right, +y upwards.
  void useSkyProjection() {
    const float n = 0.1f, t = n * float(std::tan(15 * kDeg));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(-t, t, -t, t, n, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 0, 1, 0);
  }
  // Pixel column/row (top-left origin) of a sky direction in that projection.
  std::pair<double, double> pixelOfSky(double lonDeg, double latDeg) const {
    const double x = std::cos(latDeg * kDeg) * std::cos(lonDeg * kDeg),
                 y = std::cos(latDeg * kDeg) * std::sin(lonDeg * kDeg), z = std::sin(latDeg * kDeg);
    const double scale = gl.width() / 2.0 / std::tan(15 * kDeg);
    return {gl.width() / 2.0 + z / x * scale, gl.height() / 2.0 - y / x * scale};
  }

  OffscreenGL gl{128, 128};
  velmora::testing::TemporaryFolder folder{"sprites"};
  fs::path root = folder.path();
  float red = 1, green = 0, blue = 0, opacity = 1;
};

TEST_F(DynamicImageRendererTest, FlatSquareAndArrowSitWhereTheyArePlaced) {
  DynamicImageRenderer sprite;
  sprite.setSilhouetteImageName("white.png");
  sprite.setColor(&red, &green, &blue, &opacity);
  sprite.setInsertionPoint({{20, 10, 0}});
  sprite.setWidth(8);
  sprite.setHeight(4);
  struct Case {
    const char* what;
    float angle;
    bool arrow;
    int left, top, right, bottom;  // inclusive pixel bounds, top-left origin
  } cases[] = {
      {"square", 0, false, 76, 50, 91, 57},
      {"square turned", 90, false, 80, 46, 87, 61},
      {"arrow", 0, true, 84, 50, 99, 57},
      // Turned 90 degrees the arrow points down the screen from the insertion point.
      {"arrow turned", 90, true, 80, 54, 87, 69},
  };
  for (const Case& c : cases) {
    gl.clear(0, 0, 0, 1);
    sprite.setAngle(c.angle);
    c.arrow ? sprite.flatDrawingForArrow() : sprite.draw();
    OffscreenGL::Bounds b = gl.litBounds();
    EXPECT_NEAR(b.left, c.left, 1) << c.what;
    EXPECT_NEAR(b.top, c.top, 1) << c.what;
    EXPECT_NEAR(b.right, c.right, 1) << c.what;
    EXPECT_NEAR(b.bottom, c.bottom, 1) << c.what;
  }
  // Tinted with the live colour: red only.
  graphics::RGBA8 p = gl.read()->pixel(84, 61);
  EXPECT_GT(p.r, 200);
  EXPECT_LT(p.g + p.b, 20);
}

TEST_F(DynamicImageRendererTest, SkyPlacementsAreTangentAtTheirDirection) {
  DynamicImageRenderer sprite;
  sprite.setImageName("white.png");
  sprite.setColor(&red, &green, &blue, &opacity);
  sprite.setWidth(0.02f);
  sprite.setHeight(0.02f);
  struct Case {
    const char* what;
    float lon, lat;
    bool equatorial;
  } cases[] = {{"equatorial", 5, -3, true}, {"alt-azimuth", -8, 6, false}, {"centre", 0, 0, true}};
  for (const Case& c : cases) {
    useSkyProjection();
    gl.clear(0, 0, 0, 1);
    if (c.equatorial) {
      sprite.setRa(c.lon);
      sprite.setDe(c.lat);
    } else {
      sprite.setAlt(c.lat);
      sprite.setAz(c.lon);
    }
    sprite.draw();
    OffscreenGL::Bounds b = gl.litBounds();
    ASSERT_FALSE(b.empty()) << c.what;
    auto [x, y] = pixelOfSky(c.lon, c.lat);
    EXPECT_NEAR((b.left + b.right + 1) / 2.0, x, 1.0) << c.what;
    EXPECT_NEAR((b.top + b.bottom + 1) / 2.0, y, 1.0) << c.what;
    // Half-size 0.02 on the tangent plane: about 9.6 pixels across at this scale.
    const double across = 2 * 0.02 * 64 / std::tan(15 * kDeg);
    EXPECT_NEAR(b.right - b.left + 1, across, 2.0) << c.what;
    // Colour pictures keep their own colours (white, not the red tint).
    graphics::RGBA8 p = gl.read()->pixel(int(x), int(y));
    EXPECT_GT(p.g, 200) << c.what;
  }
  useSkyProjection();
}

TEST_F(DynamicImageRendererTest, OpacityRulesAndPlacementSwitches) {
  DynamicImageRenderer sprite;
  sprite.setWidth(6);
  sprite.setHeight(6);
  sprite.setColor(&red, &green, &blue, &opacity);
  // No image: nothing drawn.
  sprite.draw();
  EXPECT_EQ(gl.litPixels(), 0);

  sprite.setImageName("white.png");
  opacity = 0;
  // A flat picture in its own colours is drawn whatever the theme opacity...
  sprite.draw();
  EXPECT_GT(gl.litPixels(), 100);
  // ...but not when the owner's factor is 0.
  gl.clear(0, 0, 0, 1);
  sprite.setAlphaForFov(0);
  sprite.draw();
  EXPECT_EQ(gl.litPixels(), 0);

  // A sky sprite with a zero theme opacity is not drawn.
  sprite.setAlphaForFov(1);
  useSkyProjection();
  sprite.setWidth(0.05f);
  sprite.setHeight(0.05f);
  sprite.setRa(0);
  EXPECT_EQ(sprite.drawingMode(), DynamicImageRenderer::kEquatorialDrawing);
  sprite.draw();
  EXPECT_EQ(gl.litPixels(), 0);
  opacity = 1;
  sprite.draw();
  EXPECT_GT(gl.litPixels(), 100);

  // The flat point stays stored while the sky placement is used.
  sprite.setInsertionPoint({{3, 4, 0}});
  sprite.setDe(10);
  EXPECT_EQ(sprite.drawingMode(), DynamicImageRenderer::kEquatorialDrawing);
  EXPECT_EQ(sprite.insertionPoint()[1], 4);
  sprite.setAz(1);
  EXPECT_EQ(sprite.drawingMode(), DynamicImageRenderer::kAzimuthalDrawing);
}

TEST_F(DynamicImageRendererTest, HoldsOneTextureReferenceAndGivesItBack) {
  OpenGLTextureProxy& cache = OpenGLTextureProxy::sharedProxy();
  {
    DynamicImageRenderer sprite;
    sprite.setImageName("white.png");
    sprite.setSilhouetteImageName("other.png");
    sprite.setImageName("other.png");
    EXPECT_EQ(cache.retainCountForFileName("white.png"), 0);
    EXPECT_EQ(cache.retainCountForFileName("other.png"), 1);
    EXPECT_FALSE(sprite.silhouetteMode());
    // The names are not kept.
    EXPECT_TRUE(sprite.imageName().empty());
    // A missing picture holds nothing and draws nothing.
    DynamicImageRenderer missing;
    missing.setImageName("nowhere.png");
    EXPECT_EQ(missing.textureName(), kNoTexture);
    missing.draw();
    EXPECT_EQ(gl.litPixels(), 0);
  }
  EXPECT_EQ(cache.retainCountForFileName("other.png"), 0);
}

}  // namespace
