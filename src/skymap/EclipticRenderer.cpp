/*
 * Builds a closed strip of quads around the unit circle once, in the constructor, and draws it
 * from client memory whenever its fade gives a positive alpha. The fade element supplies both
 * alpha and colour, while vertices, texture coordinates and indices stay unchanged after
 * construction. The texture name taken there is held until the destructor releases it.
 */
#include "skymap/EclipticRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "skymap/GridGeometry.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

EclipticRenderer::EclipticRenderer() {
  element_ = std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"Ecliptic", 0, 239, 147, 55});
  equatorTextureName_ = openGLTextureProxy().textureNamed("equatorDash.png");
  // Point k of the circle at 7.5 deg * k, first its lower then its upper vertex; u
  // alternates so that the dash image is mirrored from one quad to the next.
  for (int k = 0; k < kBandQuads; ++k) {
    double t = 7.5 * k * kDegToRad;
    float x = float(std::sin(t)), z = float(-std::cos(t));
    float u = float(k % 2);
    const float heights[2] = {kBandBottom, kBandTop};
    for (int edge = 0; edge < 2; ++edge) {
      int v = 2 * k + edge;
      vertices_[3 * v] = x;
      vertices_[3 * v + 1] = heights[edge];
      vertices_[3 * v + 2] = z;
      textureCoordinates_[2 * v] = u;
      textureCoordinates_[2 * v + 1] = float(edge);
    }
  }
  for (int q = 0; q < kBandQuads; ++q) {
    std::uint16_t b0 = std::uint16_t(2 * q), t0 = std::uint16_t(2 * q + 1);
    // The modulo closes the band: quad 47 has b0 = 94 and t0 = 95 and takes b1 = 0 and t1 = 1.
    // kBandQuads must stay even, or u would not alternate across this seam.
    std::uint16_t b1 = std::uint16_t(2 * ((q + 1) % kBandQuads)), t1 = std::uint16_t(b1 + 1);
    const std::uint16_t quad[6] = {b0, b1, t1, b0, t1, t0};
    for (int i = 0; i < 6; ++i) indices_[6 * q + i] = quad[i];
  }
}

EclipticRenderer::~EclipticRenderer() { openGLTextureProxy().releaseTexture(equatorTextureName_); }

void EclipticRenderer::drawEcliptic() {
  float a = element_->alpha();
  // Written this way round, the test also returns for a NaN alpha.
  if (!(a > 0)) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  bool textured = equatorTextureName_ != kNoTexture;
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, equatorTextureName_);
    glTexCoordPointer(2, GL_FLOAT, 0, textureCoordinates_.data());
  }
  element_->setColor(a);
  glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
  glDrawElements(GL_TRIANGLES, 3 * kBandTriangles, GL_UNSIGNED_SHORT, indices_.data());
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
