// The drawing steps lent to figures outside the sky map (the story animations), on a
// real GL ES 1.1 context: soft strokes give the same picture whatever line width is
// in force when they start (the order of their same-coloured strokes is free), and a
// missing texture draws nothing.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "skymap/FigureDrawing.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "support/OffscreenGL.h"

namespace velmora {
namespace {

using testing::OffscreenGL;

std::vector<graphics::RGBA8> pixels(OffscreenGL& gl) {
  auto image = gl.read();
  std::vector<graphics::RGBA8> all;
  for (int y = 0; y < gl.height(); ++y)
    for (int x = 0; x < gl.width(); ++x) all.push_back(image->pixel(x, y));
  return all;
}

TEST(FigureDrawing, SoftStrokesLookTheSameWhicheverWidthTheyStartFrom) {
  OffscreenGL gl(96, 96);
  ASSERT_TRUE(gl.ok()) << gl.error();
  const float line[] = {-40, -30, 0, 0, 20, 0, 40, -10, 0};
  const float arrow[] = {30, 0, 0, 40, -10, 0, 28, -18, 0};
  auto draw = [&](float widthInForce) {
    gl.clear(0.1f, 0.1f, 0.2f, 1);
    OpenGLRenderer::restoreOpenGLFlags();
    glLineWidth(widthInForce);
    FigureDrawing::drawSoftStrokes({{line, 0, 3}, {arrow, 0, 3}, {nullptr, 0, 3}}, {1, 0.5f, 0.2f, 0.3f}, {9, 5, 3});
    FigureDrawing::restoreLineWidth();
    return pixels(gl);
  };
  const auto fromOne = draw(1), fromThree = draw(3), fromNine = draw(9);
  EXPECT_EQ(fromOne, fromThree);
  EXPECT_EQ(fromOne, fromNine);
  // Three strokes over the core, one over the soft edge.
  const graphics::RGBA8 core = gl.pixel(48, 48 - 20), edge = gl.pixel(48, 48 - 20 - 4);
  EXPECT_GT(core.r, edge.r);
  EXPECT_GT(edge.r, 26);  // more than the background
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST(FigureDrawing, NothingIsDrawnWithoutATextureOrEnoughVertices) {
  OffscreenGL gl(32, 32);
  ASSERT_TRUE(gl.ok()) << gl.error();
  OpenGLRenderer::restoreOpenGLFlags();
  const float quad[] = {-10, -10, 0, 10, -10, 0, -10, 10, 0};
  const float uv[] = {0, 0, 1, 0, 0, 1};
  FigureDrawing::drawTexturedTriangles(quad, uv, 3, kNoTexture, {1, 1, 1, 1});
  FigureDrawing::drawSoftStrokes({{quad, 0, 1}, {quad, -1, 3}}, {1, 1, 1, 1}, {9});
  EXPECT_EQ(gl.litPixels(), 0);
}

}  // namespace
}  // namespace velmora
