#pragma once
// Drawing steps for figures that live outside the sky map library (the story
// animations): what they draw goes through here, so that GL ES stays in the
// libraries that own the GL contexts. Each call draws in the projection and
// model-view the caller's drawing stage has loaded, from the common GL state that
// OpenGLRenderer::restoreOpenGLFlags sets, and leaves texturing and the
// texture-coordinate array as it found them.
//
//   LineStrip              vertices [first, first + count) of (x, y, z) floats
//   drawSoftStrokes        line strips in one colour, each stroked once per width (pixels)
//   drawTexturedTriangles  `count` vertices as triangles with (u, v) coordinates, the
//                          texture modulated by one colour (kNoTexture: nothing)
//   restoreLineWidth       back to 1 pixel, after a list of figures
// Main thread only, with the drawing context current.
#include <initializer_list>

namespace velmora::FigureDrawing {

struct RGBA {
  float red = 1, green = 1, blue = 1, alpha = 1;
};

struct LineStrip {
  const float* vertices;
  int first, count;  // strips of fewer than 2 vertices are skipped
};

// Every strip at every width. The strokes share one colour, so the order in which
// they are blended does not change the picture: the widths are taken beginning with
// the line width in force, which saves GL state changes (each costs a pipeline
// validation) when many figures are drawn in turn. The line width is left as the
// last one used.
void drawSoftStrokes(std::initializer_list<LineStrip> strips, RGBA colour, std::initializer_list<float> widths);
void drawTexturedTriangles(const float* vertices, const float* uvs, int count, unsigned texture, RGBA colour);
void restoreLineWidth();

}  // namespace velmora::FigureDrawing
