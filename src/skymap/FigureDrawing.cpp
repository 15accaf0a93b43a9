/*
 * Draws line strips and textured triangles straight from the caller's arrays, keeping no state of
 * its own. The line width in force in GL carries over from one drawSoftStrokes call to the next
 * and decides the order of the widths there.
 */
#include "skymap/FigureDrawing.h"

#include <GLES/gl.h>

#include <vector>

#include "skymap/OpenGLTextureProxy.h"

namespace velmora::FigureDrawing {

void drawSoftStrokes(std::initializer_list<LineStrip> strips, RGBA c, std::initializer_list<float> widths) {
  bool any = false;
  for (const LineStrip& s : strips) any = any || (s.vertices && s.first >= 0 && s.count >= 2);
  if (!any || widths.size() == 0) return;
  glColor4f(c.red, c.green, c.blue, c.alpha);
  GLfloat current = 1;
  glGetFloatv(GL_LINE_WIDTH, &current);
  // Forward, or backward when the last width is the one in force.
  std::vector<float> order(widths);
  // With widths {3, 1} and 1 in force the order becomes 1, 3; the next figure finds 3 in force and
  // goes 3, 1, so each figure changes the width once instead of twice.
  if (order.back() == current && order.front() != current) order.assign(std::rbegin(widths), std::rend(widths));
  for (float width : order) {
    if (width != current) glLineWidth(width);
    current = width;
    for (const LineStrip& s : strips) {
      if (!s.vertices || s.first < 0 || s.count < 2) continue;
      glVertexPointer(3, GL_FLOAT, 0, s.vertices);
      glDrawArrays(GL_LINE_STRIP, s.first, s.count);
    }
  }
}

void drawTexturedTriangles(const float* vertices, const float* uvs, int count, unsigned texture, RGBA c) {
  if (!vertices || !uvs || count < 3 || texture == kNoTexture) return;
  glColor4f(c.red, c.green, c.blue, c.alpha);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // An enabled colour array would override the single colour set above.
  glDisableClientState(GL_COLOR_ARRAY);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, uvs);
  glDrawArrays(GL_TRIANGLES, 0, count);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
}

void restoreLineWidth() { glLineWidth(1); }

}  // namespace velmora::FigureDrawing
