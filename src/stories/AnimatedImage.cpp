/*
 * Turns a descriptor into a textured quad of two triangles and keeps it up to date as animation
 * steps, field of view and eye view change. Sphere mode builds the quad once in the sky's
 * referential, so moving the view needs no new vertices. Flat mode projects the position, measures
 * the local screen scale and lays the quad around the projected point. Both modes start from
 * halfSizes() and share the anchor table and texture coordinates; draw() then picks the buffer of
 * the current mode.
 */
#include "stories/AnimatedImage.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "skymap/FigureDrawing.h"
#include "skymap/OpenGLTextureProxy.h"
#include "stories/BookFolder.h"

namespace velmora {

namespace {

// Centred local offsets of the six vertices, in units of (w, h): on the sphere (y, z),
// flat (x, y). Vertices 3 and 5 repeat 2 and 1.
constexpr float kSphereOffsets[6][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
// The x signs are the opposite of the y signs in the sphere table, while the vertex order is the
// same, so one set of texture coordinates serves both.
constexpr float kFlatOffsets[6][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}};
// Shift of every vertex by anchor, in units of (w, h).
constexpr float kAnchorShifts[5][2] = {{0, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

// The result indexes kAnchorShifts, so the enum values and the rows of that table must stay in
// step. An absent or unknown name falls back to centred.
int anchorOf(const std::string& anchor) {
  if (anchor == "UpperLeft") return AnimatedImage::kUpperLeft;
  if (anchor == "UpperRight") return AnimatedImage::kUpperRight;
  if (anchor == "DownLeft") return AnimatedImage::kDownLeft;
  if (anchor == "DownRight") return AnimatedImage::kDownRight;
  return AnimatedImage::kCentered;
}

}  // namespace

// Checks that the position is a dictionary, not that it holds coordinates. The constructor does
// not repeat these tests.
bool AnimatedImage::hasRequiredKeys(const Value& entry) {
  if (!entry["ImageName"].isString()) return missing("ImageName");
  if (!entry["Position"].isDictionary()) return missing("Position");
  return true;
}

AnimatedImage::AnimatedImage(const Value& d, std::string bookFolder, ProjectionManager* projection)
    : AnimatedObject(d, std::move(bookFolder)), texture_(kNoTexture) {
  // Set before anything is computed, because the sizes and the flat placement read the projection.
  if (projection) setProjectionManager(projection);
  initPosition(d["Position"], &ra, &de, &az, &alt);
  initVariable(d["Alpha"], &alpha);
  initVariable(d["Width"], &width);
  initVariable(d["Height"], &height);
  initVariable(d["Angle"], &angle);
  fovMode = d["ChangesWithFov"].toBool(false) ? kFixedOnSky : kRelativeToFov;
  flatDisplayMode = d["FlatMode"].toBool(false);
  setTexture(d["ImageName"].string());
  anchorMode_ = anchorOf(d["Anchor"].string());
  scalingIpad_ = d["ScalingIpad"].isNull() ? 1.0f : float(d["ScalingIpad"].toDouble(1));
  // Comes last: it reads the position, size, angle, field-of-view mode, anchor and tablet factor
  // set above.
  initVertices();
}

AnimatedImage::~AnimatedImage() {
  if (texture_ != kNoTexture) openGLTextureProxy().releaseTexture(texture_);
}

// When the file is not found in the book folder, the picture is left with kNoTexture and the
// former texture is already released.
void AnimatedImage::setTexture(const std::string& imageName) {
  if (texture_ != kNoTexture) openGLTextureProxy().releaseTexture(texture_);
  texture_ = kNoTexture;
  // Asked by its full path, a book picture never stands for a bundle picture of its name.
  if (auto path = bookFilePath(bookFolder_, imageName, "ImageName"))
    texture_ = openGLTextureProxy().textureNamed(*path);
}

void AnimatedImage::halfSizes(float* w, float* h) {
  // Degrees to radians, halved. In the relative mode the factor fov / pi makes 180 mean the whole
  // field: width 90 in a field of pi / 3 gives a half width of about 0.262, so the full width
  // 0.524 is half the field.
  double k = 0.5 * M_PI / 180.0;
  if (fovMode == kRelativeToFov) k *= double(projectionManager().fov()) / M_PI;
  if (isIPad()) k *= scalingIpad_;
  *w = float(double(width) * k);
  *h = float(double(height) * k);
}

void AnimatedImage::initVertices() {
  if (flatDisplayMode) {
    updateAfterEyeViewChange();
    return;
  }
  float w, h;
  halfSizes(&w, &h);
  const matrice4d<float> m = referentialMode_ == kEquatorial ? transformMatrixFromRa(ra, de, angle)
                                                             : transformMatrixFromAlt(alt, 180.0f - az, angle);
  const float* shift = kAnchorShifts[anchorMode_];
  for (int v = 0; v < 6; ++v) {
    const float y = (kSphereOffsets[v][0] + shift[0]) * w, z = (kSphereOffsets[v][1] + shift[1]) * h;
    // The matrix is stored by columns of four: elements 0 to 2 are the quad's origin, 4 to 6 its y
    // direction and 8 to 10 its z direction.
    for (int k = 0; k < 3; ++k) vertices_[3 * v + k] = m.r[k] + y * m.r[4 + k] + z * m.r[8 + k];
  }
}

float AnimatedImage::flatPointsPerRadian() {
  // The screen distance of a small step away from the position, per radian.
  const vecteur3d<float>& p = insertionPoint_;
  // A vector at right angles to p: the z axis crossed with p, or the x axis crossed with p near
  // the poles, where the first would shrink towards zero length. Dividing by n below makes it a
  // unit vector.
  vecteur3d<float> t = std::fabs(p[2]) < 0.9f ? vecteur3d<float>{{-p[1], p[0], 0}} : vecteur3d<float>{{0, -p[2], p[1]}};
  const float n = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  constexpr float kStep = 1e-3f;  // radians
  const float c = std::cos(kStep), s = std::sin(kStep) / n;
  const float points[6] = {p[0], p[1], p[2], p[0] * c + t[0] * s, p[1] * c + t[1] * s, p[2] * c + t[2] * s};
  float flat[6];
  ProjectionManager& projection = projectionManager();
  if (referentialMode_ == kEquatorial)
    projection.setFlatEquatorialCoordinates(points, flat, 2);
  else
    projection.setFlatLocalCoordinates(points, flat, 2);
  // Only x and y count. If the step of 0.001 radian moves the point by 0.5 on the screen, the
  // scale is 500 points per radian.
  const float scale = std::hypot(flat[3] - flat[0], flat[4] - flat[1]) / kStep;
  // A position that does not project to finite coordinates gives 0, which shrinks the quad to
  // nothing instead of filling it with invalid numbers.
  return std::isfinite(scale) ? scale : 0.0f;
}

void AnimatedImage::placeFlatQuad() {
  float w, h;
  halfSizes(&w, &h);
  const float points = flatPointsPerRadian();
  w *= points;
  h *= points;
  const float a = float(double(angle) * M_PI / 180.0), c = std::cos(a), s = std::sin(a);
  const float* shift = kAnchorShifts[anchorMode_];
  for (int v = 0; v < 6; ++v) {
    // The anchor shift is applied before the rotation, so the picture turns about its anchored
    // point and not about its centre. For UpperLeft, vertex 0 goes from (-1, 1) to (0, 0) and
    // stays there at any angle.
    const float x = (kFlatOffsets[v][0] + shift[0]) * w, y = (kFlatOffsets[v][1] + shift[1]) * h;
    vertices_[3 * v] = x * c - y * s;
    vertices_[3 * v + 1] = x * s + y * c;
    vertices_[3 * v + 2] = -1;
  }
  xyTranslateQuads(vertices_, flatVertices_, &flatInsertionPoint_, 1);
}

void AnimatedImage::updateAfterEyeViewChange() {
  if (!flatDisplayMode) return;
  // The order matters: flatPointsPerRadian() starts from insertionPoint_, and placeFlatQuad() also
  // needs flatInsertionPoint_, so both are renewed before the quad is placed.
  insertionPoint_ = referentialMode_ == kEquatorial ? pointFromRa(ra, de) : pointFromAlt(alt, 180.0f - az);
  if (referentialMode_ == kEquatorial)
    projectionManager().setFlatEquatorialCoordinates(insertionPoint_.v, flatInsertionPoint_.v, 1);
  else
    projectionManager().setFlatLocalCoordinates(insertionPoint_.v, flatInsertionPoint_.v, 1);
  placeFlatQuad();
}

void AnimatedImage::updateAfterFovChange() {
  if (flatDisplayMode)
    updateAfterEyeViewChange();  // the screen size of a flat picture follows the scale
  else if (fovMode == kRelativeToFov)
    initVertices();
}

// The base class advances first, then the quad is rebuilt from the present values; whether the
// animation has finished is the base's answer.
bool AnimatedImage::advanceToStep(unsigned step) {
  const bool finished = AnimatedObject::advanceToStep(step);
  initVertices();
  return finished;
}

void AnimatedImage::draw() {
  if (!shouldDraw_) return;
  // The opacity is read at draw time, so a change of alpha needs no new vertices.
  FigureDrawing::drawTexturedTriangles(flatDisplayMode ? flatVertices_ : vertices_, UVs_, 6, texture_,
                                       {1, 1, 1, alpha});
}

}  // namespace velmora
