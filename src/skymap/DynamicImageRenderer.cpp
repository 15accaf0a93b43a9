#include "skymap/DynamicImageRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "maths/Angles.h"
#include "projection/ProjectionManager.h"

namespace velmora {

namespace {

// Two triangles, six vertices, shared by every sprite.
constexpr GLfloat kTextureCoordinates[] = {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0};
// On the plane x = 1, facing the sphere's centre: tangent to the unit sphere at (1, 0, 0).
constexpr GLfloat kSkySquare[] = {1, -1, -1, 1, -1, 1, 1, 1, 1, 1, -1, -1, 1, 1, 1, 1, 1, -1};
// In the plane z = 0, centred on the origin.
constexpr GLfloat kFlatSquare[] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};

}  // namespace

DynamicImageRenderer::~DynamicImageRenderer() { releaseHeldTexture(); }

void DynamicImageRenderer::releaseHeldTexture() {
  if (textureName_ != kNoTexture) openGLTextureProxy().releaseTexture(textureName_);
  textureName_ = kNoTexture;
}

void DynamicImageRenderer::setImageName(const std::string& fileName) {
  releaseHeldTexture();
  textureName_ = openGLTextureProxy().textureNamed(fileName);
  silhouetteMode_ = false;
}

void DynamicImageRenderer::setSilhouetteImageName(const std::string& fileName) {
  releaseHeldTexture();
  textureName_ = openGLTextureProxy().alphaTextureNamed(fileName);
  silhouetteMode_ = true;
}

void DynamicImageRenderer::draw() {
  switch (drawingMode_) {
    case kEquatorialDrawing: equatorialDrawing(); break;
    case kFlatDrawing: flatDrawing(); break;
    default: azimuthalDrawing(); break;
  }
}

bool DynamicImageRenderer::beginDrawing(bool sky) {
  if (textureName_ == kNoTexture) return false;
  // A sky sprite fades with its theme opacity; a flat one only with the owner's
  // factor (its colour opacity matters only when it is tinted).
  if (sky ? alphaForFov_ * valueOf(colorA_) == 0 : alphaForFov_ == 0) return false;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, textureName_);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (silhouetteMode_) {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(valueOf(colorR_), valueOf(colorG_), valueOf(colorB_), alphaForFov_ * valueOf(colorA_));
  } else {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  }
  glVertexPointer(3, GL_FLOAT, 0, sky ? kSkySquare : kFlatSquare);
  glTexCoordPointer(2, GL_FLOAT, 0, kTextureCoordinates);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  return true;
}

void DynamicImageRenderer::endDrawing() {
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glPopMatrix();
  restoreOpenGLFlags();
}

void DynamicImageRenderer::skyDrawing(float longitude, float latitude) {
  if (!beginDrawing(true)) return;
  glRotatef(longitude, 0, 0, 1);
  glRotatef(latitude, 0, -1, 0);
  glRotatef(angle_, -1, 0, 0);
  glScalef(1, width_, height_);
  endDrawing();
}

float DynamicImageRenderer::flatReach(float reach) {
  // The picture's square stands on the plane tangent to the sky at its centre: a point
  // `reach` half-widths out lies atan(reach * width) from it, north as well as any way.
  const float a = ra_ * kDegToRadF, d = de_ * kDegToRadF, out = d + std::atan(reach * width_);
  const float points[6] = {std::cos(d) * std::cos(a),   std::cos(d) * std::sin(a),   std::sin(d),
                           std::cos(out) * std::cos(a), std::cos(out) * std::sin(a), std::sin(out)};
  float flat[6];
  projectionManager().setFlatEquatorialCoordinates(points, flat, 2);
  const float r = std::hypot(flat[3] - flat[0], flat[4] - flat[1]);
  return std::isfinite(r) ? r : 0;
}

void DynamicImageRenderer::equatorialDrawing() { skyDrawing(ra_, de_); }

void DynamicImageRenderer::azimuthalDrawing() { skyDrawing(az_, alt_); }

void DynamicImageRenderer::flatDrawing() {
  if (!beginDrawing(false)) return;
  glTranslatef(insertionPoint_[0], insertionPoint_[1], insertionPoint_[2]);
  glRotatef(angle_, 0, 0, -1);
  glScalef(width_, height_, 1);
  endDrawing();
}

void DynamicImageRenderer::flatDrawingForArrow() {
  if (!beginDrawing(false)) return;
  glTranslatef(insertionPoint_[0], insertionPoint_[1], insertionPoint_[2]);
  glRotatef(angle_, 0, 0, -1);
  glTranslatef(width_, 0, 0);
  glScalef(width_, height_, 1);
  endDrawing();
}

}  // namespace velmora
