/*
 * Builds the matrices that carry sky directions to the screen, and solves the same mapping
 * backwards for pixels. updateTransforms composes all of them from the view angles, zoom, screen
 * scales, mirroring and attitude frames, so it must run after a change to these and before a
 * conversion is asked for. The const methods then only read the results. Local, equatorial and
 * galactic directions each have a ready frustum matrix for project and projectArray, while pixels
 * go back through the OpenGL object frame to local axes and on to the other frames. The face tests
 * work on the same projection scaled so that the screen edges lie at -1 and 1.
 */
#include "projection/SkyProjection.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "maths/AstroConstants.h"
#include "maths/TransformMatrices.h"

namespace velmora {

// ---------------------------------------------------------------- galactic

float declinationFromGalactic(float b, float l) {
  // Takes the latitude b first, then the longitude l, in radians. The two factors are the sine and
  // cosine of one angle, the declination of the galactic pole: b = 90 degrees gives asin(0.45598),
  // about 27.13 degrees. The 0.57596 is 33 degrees, where the galactic plane crosses the celestial
  // equator, so b = 0 and l = 33 degrees give declination 0.
  float sb = std::sin(b);
  float cb = std::cos(b);
  float dl = static_cast<float>(double(l) - 0.57596);
  return static_cast<float>(std::asin(sb * 0.45598477 + cb * 0.8899876 * std::sin(dl)));
}

float rightAscensionFromGalactic(float b, float l) {
  float sb = std::sin(b);
  float cb = std::cos(b);
  double dl = double(l) - 0.57596;
  float y = cb * std::cos(static_cast<float>(dl));
  double x = sb * 0.8899876 - cb * std::sin(dl) * 0.45598477125167847;
  // The added angle is the right ascension of the galactic pole, about 192.86 degrees. The sum is
  // not reduced and can pass 2 pi, which does no harm in updateTransforms, where only its sine and
  // cosine are taken.
  return static_cast<float>(std::atan2(double(y), x) + 3.366040813622667);
}

// Unit vectors in equatorial axes. Row i belongs to constellationsAngularDistance_[i], so the
// order of the rows is part of the interface. The length must stay 1 for the dot product with the
// centre of view to be a cosine.
const float kConstellationCentres[88][3] = {
    {0.316826f, -0.047297f, 0.947304f},   {-0.164927f, -0.457933f, 0.873554f},  {0.219039f, 0.262633f, 0.939705f},
    {-0.000443f, -0.133694f, 0.991023f},  {0.718799f, 0.335214f, 0.609064f},    {0.719867f, 0.526299f, 0.452548f},
    {0.505005f, 0.189177f, 0.842130f},    {0.934350f, 0.270603f, 0.231870f},    {0.725443f, 0.460100f, 0.511899f},
    {0.022395f, 0.660336f, 0.750637f},    {0.026488f, 0.998990f, 0.036291f},    {0.361532f, 0.617006f, 0.698998f},
    {0.227547f, 0.908229f, 0.351201f},    {-0.572847f, 0.780491f, 0.250359f},   {-0.391873f, 0.760267f, 0.518103f},
    {-0.341010f, 0.581976f, 0.738252f},   {-0.398799f, 0.908634f, 0.123865f},   {-0.904356f, 0.324013f, 0.277767f},
    {-0.745055f, 0.369218f, 0.555492f},   {-0.568841f, -0.494542f, 0.657151f},  {-0.850427f, -0.190168f, 0.490520f},
    {-0.734793f, -0.165020f, 0.657912f},  {-0.637151f, -0.147889f, 0.756418f},  {-0.504546f, -0.765318f, 0.399653f},
    {-0.080030f, -0.844381f, 0.529732f},  {-0.502996f, -0.864260f, 0.007011f},  {0.445649f, -0.895126f, -0.012129f},
    {0.344882f, -0.769085f, 0.538112f},   {0.621869f, -0.721935f, 0.303462f},   {0.431596f, -0.832445f, 0.347506f},
    {0.191616f, -0.833516f, 0.518203f},   {0.405695f, -0.810396f, 0.422694f},   {0.713010f, -0.294783f, 0.636176f},
    {0.920817f, -0.092271f, 0.378923f},   {0.718104f, -0.684826f, 0.123855f},   {0.880003f, 0.410249f, -0.239356f},
    {0.721469f, 0.177176f, -0.669396f},   {0.234072f, 0.733764f, -0.637809f},   {0.002240f, 0.845361f, -0.534191f},
    {0.401501f, 0.808598f, -0.430078f},   {0.617535f, 0.607030f, -0.500165f},   {0.420368f, 0.523464f, -0.741131f},
    {0.239105f, 0.915411f, -0.323807f},   {-0.581624f, 0.631177f, -0.513156f},  {-0.312790f, 0.865717f, -0.390764f},
    {-0.426746f, 0.904367f, 0.002888f},   {-0.012978f, 0.489720f, -0.871783f},  {-0.194270f, 0.533030f, -0.823491f},
    {-0.975094f, 0.032337f, -0.219423f},  {-0.756335f, 0.651285f, 0.061528f},   {-0.744562f, 0.387642f, -0.543471f},
    {-0.904778f, 0.425481f, 0.018515f},   {-0.518709f, 0.390978f, -0.760314f},  {-0.602471f, -0.220387f, -0.767111f},
    {-0.929233f, -0.160644f, -0.332746f}, {-0.408537f, -0.042053f, -0.911772f}, {-0.941883f, -0.332686f, 0.046664f},
    {-0.141583f, -0.601416f, -0.786291f}, {-0.641027f, -0.705168f, -0.303022f}, {-0.316328f, -0.607934f, -0.728253f},
    {-0.408704f, -0.536093f, -0.738624f}, {-0.218145f, -0.975839f, 0.012275f},  {-0.262592f, -0.822163f, -0.505068f},
    {0.194276f, -0.963889f, -0.182143f},  {0.127854f, -0.723649f, -0.678222f},  {0.473753f, -0.448540f, -0.757872f},
    {0.383289f, -0.725590f, -0.571496f},  {0.054326f, -0.669683f, -0.740657f},  {0.862305f, 0.053273f, -0.503580f},
    {0.558306f, -0.748254f, -0.358344f},  {0.707131f, -0.230876f, -0.668328f},  {0.633731f, -0.580612f, -0.511151f},
    {0.808818f, -0.381992f, -0.447098f},  {0.957673f, -0.145484f, -0.248387f},  {-0.178984f, 0.140303f, -0.973797f},
    {-0.367484f, 0.308298f, -0.877444f},  {-0.289097f, -0.339597f, -0.895040f}, {0.118372f, 0.519290f, -0.846360f},
    {0.164735f, 0.111162f, -0.980054f},   {-0.328990f, 0.016181f, -0.944195f},  {0.043688f, -0.125218f, -0.991167f},
    {-0.085394f, -0.129688f, -0.987871f}, {0.081161f, -0.259879f, -0.962224f},  {-0.183128f, 0.366663f, -0.912153f},
    {0.273493f, 0.376732f, -0.885028f},   {0.049785f, 0.290155f, -0.955684f},   {0.499816f, -0.173117f, -0.848654f},
    {-0.166702f, -0.288826f, -0.942757f},
};

namespace {

// Fills the 3 x 3 rotation part and leaves the last row and column those of an identity, so the
// matrix has no translation and can be multiplied with the other 4 x 4 ones.
matrice4d<float> matrixFromRows(const float rows[3][3]) {
  matrice4d<float> m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.at(i, j) = rows[i][j];
  m.r[15] = 1;
  return m;
}

// Fr = diag(-0.5, -0.5, 0.33, 1) applied on the left: rows scaled.
matrice4d<float> frustumRows(const matrice4d<float>& m) {
  matrice4d<float> out = m;
  for (int j = 0; j < 4; ++j) {
    out.at(0, j) *= -0.5f;
    out.at(1, j) *= -0.5f;
    out.at(2, j) *= 0.33f;
  }
  return out;
}

// In local axes x points to azimuth 0, z to the zenith and y to azimuth -90 degrees. The minus
// sign keeps the axes right-handed while azimuth runs the other way, and altAzOfLocal undoes it.
vecteur3d<float> localFromAltAz(AltAz a) {
  float ca = std::cos(a.alt);
  return {{ca * std::cos(a.az), -ca * std::sin(a.az), std::sin(a.alt)}};
}

// Uses only ratios, so the vector need not have length 1. The azimuth comes out between -pi and
// pi.
AltAz altAzOfLocal(const vecteur3d<float>& w) {
  return {std::atan2(w[2], std::sqrt(w[0] * w[0] + w[1] * w[1])), std::atan2(-w[1], w[0])};
}

RaDec raDecOfEquatorial(const vecteur3d<float>& e) {
  return {std::atan2(e[1], e[0]), std::atan2(e[2], std::sqrt(e[0] * e[0] + e[1] * e[1]))};
}

// The J2000 mean obliquity: the heliocentric frame's rotation until the attitude
// computer provides its own.
matrice4d<double> obliquityRotation() {
  const double eps = kMeanObliquityJ2000;
  matrice4d<double> h = identityMatrice4d<double>();
  h.at(1, 1) = std::cos(eps);
  h.at(1, 2) = -std::sin(eps);
  h.at(2, 1) = std::sin(eps);
  h.at(2, 2) = std::cos(eps);
  return h;
}

}  // namespace

// Until setAttitudeMatrices is called, the identity makes equatorial and local directions the
// same.
SkyProjection::SkyProjection()
    : attitudeLocal_(identityMatrice4d<double>()), attitudeHeliocentric_(obliquityRotation()) {
  // The matrices are stored column by column. This one turns local (x, y, z) into (-y, z, -x), so
  // the zenith (0, 0, 1) becomes (0, 1, 0), up in OpenGL axes. The second array is its inverse.
  const float local[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  const float openGL[16] = {0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, 1};
  std::copy(local, local + 16, RLocalToOpenGL_.r);
  std::copy(openGL, openGL + 16, ROpenGLToLocal_.r);

  // The 18 unit vectors are the two poles and two rings of eight at declinations 30 and -30
  // degrees. a and b are cos 30 degrees times the cosine and sine of 22.5 degrees, so each ring
  // has a vector every 45 degrees, and a * a + b * b + 0.25 is 1.
  const float a = 0.800103f, b = 0.331414f;
  const float xy[8][2] = {{a, b}, {b, a}, {-b, a}, {-a, b}, {-a, -b}, {-b, -a}, {b, -a}, {a, -b}};
  quadrantsVectors_[0] = {{0, 0, 1}};
  for (int k = 0; k < 8; ++k) {
    quadrantsVectors_[1 + k] = {{xy[k][0], xy[k][1], 0.5f}};
    quadrantsVectors_[9 + k] = {{xy[k][0], xy[k][1], -0.5f}};
  }
  quadrantsVectors_[17] = {{0, 0, -1}};
}

void SkyProjection::setAttitudeMatrices(const matrice4d<double>& earthLocalToAltAzimutal,
                                        const matrice4d<double>& earthHeliocentricToLocal) {
  // Only stores the frames; the matrices built from them change at the next updateTransforms.
  attitudeLocal_ = earthLocalToAltAzimutal;
  attitudeHeliocentric_ = earthHeliocentricToLocal;
}

void SkyProjection::setViewSize(float width, float height) {
  viewWidth_ = width;
  viewHeight_ = height;
  recomputeScreenScales();
}

void SkyProjection::recomputeScreenScales() {
  // The shorter side gets scale 1 and the longer one less, which keeps the sky round: a view of
  // 400 by 800 gives 1 and 0.5.
  screenSize_ = std::min(viewWidth_, viewHeight_);
  // Avoids 0 / 0 for a view that has no size yet.
  if (screenSize_ == 0) screenSize_ = 1;
  screenScaleX_ = screenSize_ / viewWidth_;
  screenScaleY_ = screenSize_ / viewHeight_;
}

void SkyProjection::updateTransforms() {
  // Must come first, because the equatorial and ecliptic matrices below are built from the
  // attitude frames it may replace.
  refreshAttitudeMatrices();
  screenAspectRatioMat_ = identityMatrice4d<float>();
  // Mirroring enters here and so reaches every projected direction. openGLVectorForPixel divides
  // by the plain scales, so pixels are read as if the image were not mirrored.
  screenAspectRatioMat_.r[0] = screenScaleX_ * flipHorizontal_;
  screenAspectRatioMat_.r[5] = screenScaleY_ * flipVertical_;

  const float sA = std::sin(az_), cA = std::cos(az_);
  const float sa = std::sin(alt_), ca = std::cos(alt_);
  const float sp = static_cast<float>(std::sin(double(psi_)));
  const float cp = static_cast<float>(std::cos(double(psi_)));
  // Turns the centre of view to (0, 0, -1), then rolls by psi_. With all three angles at 0 it is
  // the identity. The last row is the negated centre direction in OpenGL axes, so the third
  // coordinate of a turned unit vector is minus the cosine of its distance from the centre.
  const float o[3][3] = {
      {cp * cA + sp * sa * sA, -sp * ca, cp * sA - sp * sa * cA},
      {sp * cA - cp * sa * sA, cp * ca, sp * sA + cp * sa * cA},
      {-ca * sA, -sa, ca * cA},
  };
  ROpenGLObjectRotation_ = matrixFromRows(o);
  ROpenGLObjectRotationInverse_ = invertMatrice4dRotation(ROpenGLObjectRotation_);

  // The zoom leaves z alone, so the depth used in the perspective divide depends on the angle from
  // the centre and not on the field.
  matrice4d<float> zoomMat = scaleMatrice4d(zoom_, zoom_, 1);
  projectionMat_ = screenAspectRatioMat_ * zoomMat * ROpenGLObjectRotation_;
  projectionMatInverse_ = invertMatrice4dRotation(projectionMat_);

  REquatorialToLocalRotation_ = convertMatrice4d<float>(attitudeLocal_);
  RLocalToEquatorialRotation_ = invertMatrice4d(REquatorialToLocalRotation_);

  // Read from right to left: equatorial to local, local to OpenGL axes, then view rotation, zoom
  // and screen scale.
  equatorialProjectionMat_ = projectionMat_ * RLocalToOpenGL_ * REquatorialToLocalRotation_;
  equatorialProjectionMatInverse_ = invertMatrice4dRotation(equatorialProjectionMat_);

  equatorialFrustumMat_ = frustumRows(equatorialProjectionMat_);
  localFrustumMat_ = frustumRows(projectionMat_ * RLocalToOpenGL_);

  // Flat coordinates have their origin in the middle of the view, so half a width becomes 1.
  flatProjectionMat_ = scaleMatrice4d(2 / viewWidth_, 2 / viewHeight_, 1);

  // Each pair is latitude, longitude. The rows are the galactic directions at longitude 90
  // degrees, at longitude 0 and at the pole, in that order, so the first two components of a
  // galactic vector are swapped against the usual order. The conversions back to longitude depend
  // on this.
  const float gal[3][2] = {{0, kHalfPiF}, {0, 0}, {kHalfPiF, 0}};
  float g[3][3];
  for (int k = 0; k < 3; ++k) {
    float de = declinationFromGalactic(gal[k][0], gal[k][1]);
    float ra = rightAscensionFromGalactic(gal[k][0], gal[k][1]);
    g[k][0] = std::cos(de) * std::cos(ra);
    g[k][1] = std::cos(de) * std::sin(ra);
    g[k][2] = std::sin(de);
  }
  REquatorialToGalacticRotation_ = matrixFromRows(g);
  RGalacticToEquatorialRotation_ = invertMatrice4d(REquatorialToGalacticRotation_);

  galacticFrustumMat_ = frustumRows(equatorialProjectionMat_ * RGalacticToEquatorialRotation_);

  // Rows of C are the first, third and second columns of H.
  const matrice4d<double>& h = attitudeHeliocentric_;
  // Reading h by column makes this the transposed rotation, from equatorial to ecliptic, with the
  // last two axes exchanged: the ecliptic pole becomes the second component. With the J2000
  // obliquity e, the pole (0, -sin e, cos e) becomes (0, 1, 0).
  float c[3][3];
  const int column[3] = {0, 2, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = static_cast<float>(h.at(j, column[i]));
  REquatorialToEclipticRotation_ = matrixFromRows(c);
  REclipticToEquatorialRotation_ = invertMatrice4d(REquatorialToEclipticRotation_);

  // Stays last, since the centre of view is found through RLocalToEquatorialRotation_, which is
  // set above.
  computeEquatorialVisibleQuadrants();
}

// ---------------------------------------------------------------- GL matrices

void SkyProjection::drawingMatrices(DrawingFrame frame, matrice4d<float>& modelView,
                                    matrice4d<float>& projection) const {
  // Gives the graphics pipeline the same picture as project. The depth step turns z into 0.33 z -
  // 0.5, and a frustum with its near plane at 0.5 halves x and divides by minus that value, so x
  // becomes 0.5 x / (0.5 - 0.33 z). A change to these numbers must be matched in frustumRows,
  // project and openGLVectorForPixel, or drawn objects and computed positions drift apart.
  const matrice4d<float> frustum = frustumMatrice4d(-1, 1, -1, 1, 0.5f, 1);
  const matrice4d<float> depth = translateMatrice4d(0, 0, -0.5f) * scaleMatrice4d(1, 1, 0.33f);
  switch (frame) {
    case DrawingFrame::OpenGLObject:
      modelView = projectionMatInverse_ * depth * projectionMat_;
      projection = frustum * projectionMat_;
      break;
    case DrawingFrame::Equatorial:
      modelView = equatorialProjectionMatInverse_ * depth * equatorialProjectionMat_;
      projection = frustum * equatorialProjectionMat_;
      break;
    case DrawingFrame::Galactic:
      // The galactic and ecliptic cases bring the vertex into equatorial axes, apply the
      // equatorial step and return to their own frame, because the projection matrix converts once
      // more.
      modelView = REquatorialToGalacticRotation_ * equatorialProjectionMatInverse_ * depth * equatorialProjectionMat_ *
                  RGalacticToEquatorialRotation_;
      projection = frustum * equatorialProjectionMat_ * RGalacticToEquatorialRotation_;
      break;
    case DrawingFrame::Ecliptic:
      modelView = REquatorialToEclipticRotation_ * equatorialProjectionMatInverse_ * depth * equatorialProjectionMat_ *
                  REclipticToEquatorialRotation_;
      projection = frustum * equatorialProjectionMat_ * REclipticToEquatorialRotation_;
      break;
    case DrawingFrame::Flat:
      modelView = identityMatrice4d<float>();
      // Flat vertices are already projected, so they get no perspective, only the scale from
      // pixels to the screen's range.
      projection = orthoMatrice4d(-1, 1, -1, 1, 0, -1) * flatProjectionMat_;
      break;
  }
}

// ---------------------------------------------------------------- to the view

vecteur3d<float> SkyProjection::project(const matrice4d<float>& m, const vecteur3d<float>& d) const {
  // The result is in pixels from the middle of the view, y upwards, with a depth that is positive
  // within 90 degrees of the centre. For unit directions t lies between -0.33 and 0.33, so the
  // divisor t - 0.5 cannot reach 0. On a square 400 pixel view at zoom 1, a direction 90 degrees
  // to the right has t = 0, u = -2 and x0 = -0.5, which lands at x = 200, the right edge.
  const float* r = m.r;
  float t = r[2] * d[0] + r[6] * d[1] + r[10] * d[2];
  double u = 1.0 / (double(t) - 0.5);
  float x0 = r[0] * d[0] + r[4] * d[1] + r[8] * d[2];
  float y0 = r[1] * d[0] + r[5] * d[1] + r[9] * d[2];
  return {{static_cast<float>(viewWidth_ * (u * x0) * 0.5), static_cast<float>(u * y0 * viewHeight_ * 0.5), -t}};
}

vecteur3d<float> SkyProjection::projectUnit(const matrice4d<float>& m, const vecteur3d<float>& d) const {
  // The same formula without the view size, so that the screen runs from -1 to 1 on both axes
  // whatever its shape. The visibility and face tests compare against these limits.
  const float* r = m.r;
  float t = r[2] * d[0] + r[6] * d[1] + r[10] * d[2];
  double u = 1.0 / (double(t) - 0.5);
  float x0 = r[0] * d[0] + r[4] * d[1] + r[8] * d[2];
  float y0 = r[1] * d[0] + r[5] * d[1] + r[9] * d[2];
  return {{static_cast<float>(u * x0), static_cast<float>(u * y0), -t}};
}

void SkyProjection::projectArray(const matrice4d<float>& m, const float* in, float* out, int count) const {
  // Hoisted so that the loop is a plain stream of multiply-adds.
  const float* r = m.r;
  const float m00 = r[0], m01 = r[4], m02 = r[8];
  const float m10 = r[1], m11 = r[5], m12 = r[9];
  const float m20 = r[2], m21 = r[6], m22 = r[10];
  const double hw = viewWidth_ * 0.5, hh = viewHeight_ * 0.5;
  for (int i = 0; i < count; ++i) {
    // Each point is three packed floats and is copied before its output is written, so in and out
    // may be the same array.
    const float x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
    float t = m20 * x + m21 * y + m22 * z;
    double u = 1.0 / (double(t) - 0.5);
    out[3 * i] = static_cast<float>(hw * (u * (m00 * x + m01 * y + m02 * z)));
    out[3 * i + 1] = static_cast<float>(u * (m10 * x + m11 * y + m12 * z) * hh);
    out[3 * i + 2] = -t;
  }
}

void SkyProjection::setFlatLocalCoordinates(const float* in, float* out, int count) const {
  projectArray(localFrustumMat_, in, out, count);
}

void SkyProjection::setFlatEquatorialCoordinates(const float* in, float* out, int count) const {
  projectArray(equatorialFrustumMat_, in, out, count);
}

void SkyProjection::setFlatGalacticCoordinates(const float* in, float* out, int count) const {
  projectArray(galacticFrustumMat_, in, out, count);
}

vecteur3d<float> SkyProjection::flatVectorFromLocalVec(const vecteur3d<float>& v) const {
  return project(localFrustumMat_, v);
}

vecteur3d<float> SkyProjection::flatVectorFromEquatorialVec(const vecteur3d<float>& v) const {
  return project(equatorialFrustumMat_, v);
}

vecteur3d<float> SkyProjection::flatUnitVectorFromEquatorialVec(const vecteur3d<float>& v) const {
  return projectUnit(equatorialFrustumMat_, v);
}

// ---------------------------------------------------------------- from pixels

vecteur3d<float> SkyProjection::openGLVectorForPixel(graphics::Point p, bool* isValid) const {
  const vecteur3d<float> zero{{0, 0, 0}};
  if (isValid) *isValid = false;
  float halfW = viewWidth_ / 2, halfH = viewHeight_ / 2;
  const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
  // Undoes the screen scale and zoom. Pixel y grows downwards, hence the reversed difference for
  // Y.
  float X = ((px - halfW) / halfW) / screenScaleX_ / zoom_;
  float Y = ((halfH - py) / halfH) / screenScaleY_ / zoom_;
  // A view without size gives no number at all: no direction either.
  if (!std::isfinite(X) || !std::isfinite(Y)) return zero;
  if (X < -1 || X > 1 || Y < -1 || Y > 1) return zero;
  float r2 = X * X + Y * Y;
  // A radius of 1 is 90 degrees from the centre, the edge of the sky disc. The small excess leaves
  // room for rounding at the rim.
  if (r2 > 1.01f) return zero;
  // Solves project for a unit vector: x = X (1 - 0.66 z), the same for y, and a length of 1 give a
  // quadratic in z, and the smaller root is the point facing the viewer. At the middle A = 0.25
  // and s = 0.5 give (0, 0, -1). At X = 1, Y = 0 A = 0.3589 and s = 0.33 give (1, 0, 0), a right
  // angle away.
  float A = static_cast<float>(0.1089 * r2 + 0.25);
  if (A == 0) return zero;
  double D = double(A) - 0.25 * r2;
  if (D < 0) return zero;
  float s = std::sqrt(static_cast<float>(D));
  vecteur3d<float> w{{X * (0.33f * s + 0.25f) / A, Y * (0.33f * s + 0.25f) / A, (0.33f * r2 - s) * 0.5f / A}};
  if (isValid) *isValid = true;
  // w is relative to the centre of view; the inverse rotation takes out the altitude, azimuth and
  // roll.
  return transformPoint(ROpenGLObjectRotationInverse_, w);
}

vecteur3d<float> SkyProjection::localVectorForPixel(graphics::Point p, bool* isValid) const {
  // An invalid pixel gives a zero vector, so callers must look at isValid before they use the
  // direction. The swap below is the one held in ROpenGLToLocal_.
  vecteur3d<float> g = openGLVectorForPixel(p, isValid);
  return {{-g[2], -g[0], g[1]}};
}

AltAz SkyProjection::altAzFromPixel(graphics::Point p, bool* isValid) const {
  bool valid = false;
  vecteur3d<float> w = localVectorForPixel(p, &valid);
  if (isValid) *isValid = valid;
  // {0, 0} is also a real direction, so only isValid tells a miss from a hit.
  if (!valid) return {0, 0};
  return altAzOfLocal(w);
}

RaDec SkyProjection::raDecFromPixel(graphics::Point p, bool* isValid) const {
  bool valid = false;
  vecteur3d<float> w = localVectorForPixel(p, &valid);
  if (isValid) *isValid = valid;
  if (!valid) return {0, 0};
  return raDecOfEquatorial(transformDirection(RLocalToEquatorialRotation_, w));
}

LatLon SkyProjection::galLatLonFromPixel(graphics::Point p, bool* isValid) const {
  bool valid = false;
  vecteur3d<float> w = localVectorForPixel(p, &valid);
  if (isValid) *isValid = valid;
  if (!valid) return {0, 0};
  vecteur3d<float> e = transformPoint(RLocalToEquatorialRotation_, w);
  vecteur3d<float> g = transformPoint(REquatorialToGalacticRotation_, e);
  // The arguments follow the row order set in updateTransforms: component 0 points to longitude 90
  // degrees and component 1 to longitude 0.
  return {std::atan2(g[2], std::sqrt(g[0] * g[0] + g[1] * g[1])), std::atan2(g[0], g[1])};
}

// ---------------------------------------------------------------- between frames

AltAz SkyProjection::altAzFromRaDec(RaDec r) const {
  float cd = std::cos(r.de);
  vecteur3d<float> v{{cd * std::cos(r.ra), cd * std::sin(r.ra), std::sin(r.de)}};
  return altAzOfLocal(transformDirection(REquatorialToLocalRotation_, v));
}

RaDec SkyProjection::raDecFromAltaz(AltAz a) const {
  return raDecOfEquatorial(transformDirection(RLocalToEquatorialRotation_, localFromAltAz(a)));
}

LatLon SkyProjection::galLatLonFromAltAz(AltAz a) const {
  vecteur3d<float> e = transformPoint(RLocalToEquatorialRotation_, localFromAltAz(a));
  vecteur3d<float> g = transformPoint(REquatorialToGalacticRotation_, e);
  return {std::atan2(g[2], std::sqrt(g[0] * g[0] + g[1] * g[1])), std::atan2(g[0], g[1])};
}

// ---------------------------------------------------------------- tests

bool SkyProjection::visibleOnScreenFromEquatorialX(float x, float y, float z) const {
  vecteur3d<float> u = flatUnitVectorFromEquatorialVec({{x, y, z}});
  // A negative depth means more than 90 degrees from the centre. Such points can still project
  // inside the limits, so they have to be dropped first.
  if (u[2] < 0) return false;
  return u[0] >= -1 && u[0] <= 1 && u[1] >= -1 && u[1] <= 1;
}

bool SkyProjection::visibleOnScreenFromRa(float ra, float de) const {
  float cd = std::cos(de);
  return visibleOnScreenFromEquatorialX(cd * std::cos(ra), cd * std::sin(ra), std::sin(de));
}

bool SkyProjection::visibleToObserverFromEquatorialX(float x, float y, float z) const {
  // Only the upward component of the local direction is needed, so the third row is enough. A
  // point exactly on the horizon counts as not visible.
  const matrice4d<float>& e = REquatorialToLocalRotation_;
  return e.at(2, 0) * x + e.at(2, 1) * y + e.at(2, 2) * z > 0;
}

bool SkyProjection::visibleToObserverFromEquatorialRightAscension(float ra, float de) const {
  return altAzFromRaDec({ra, de}).alt > 0;
}

// ---------------------------------------------------------------- screen angles

float SkyProjection::flatEquatorialAngle(const vecteur3d<float>& v) const {
  // Turns v by about 0.01 radian around the pole, projects both points and returns the screen
  // angle from the turned point to v, which is the direction of falling right ascension. At the
  // pole itself the two points coincide and the result is 0.
  vecteur3d<float> turned{{v[0] - 0.01f * v[1], v[1] + 0.01f * v[0], v[2]}};
  vecteur3d<float> p = flatVectorFromEquatorialVec(v);
  vecteur3d<float> q = flatVectorFromEquatorialVec(turned);
  return std::atan2(p[1] - q[1], p[0] - q[0]);
}

float SkyProjection::flatLocalAngle(const vecteur3d<float>& v) const {
  // Turning this way around the zenith lowers the azimuth, so the returned angle points towards
  // rising azimuth.
  vecteur3d<float> turned{{v[0] - 0.01f * v[1], v[1] + 0.01f * v[0], v[2]}};
  vecteur3d<float> p = flatVectorFromLocalVec(v);
  vecteur3d<float> q = flatVectorFromLocalVec(turned);
  return std::atan2(p[1] - q[1], p[0] - q[0]);
}

float SkyProjection::reticleEquatorialAngle() const {
  RaDec c = eyeViewEq();
  float cd = std::cos(c.de);
  return flatEquatorialAngle({{cd * std::cos(c.ra), cd * std::sin(c.ra), std::sin(c.de)}});
}

float SkyProjection::reticleLocalAngle() const { return flatLocalAngle(localFromAltAz(eyeView())); }

// ---------------------------------------------------------------- derived values

vecteur3d<float> SkyProjection::centreOfViewEquatorial() const {
  return transformDirection(RLocalToEquatorialRotation_, localFromAltAz(eyeView()));
}

void SkyProjection::computeEquatorialVisibleQuadrants() {
  // A quadrant is marked when its vector lies within 60 degrees of the centre, or within the field
  // itself once that is wider. A 90 degree field lowers the threshold to about 0, which lets in
  // the vectors of half the sky.
  const float threshold = fov_ > static_cast<float>(kPi / 3) ? std::cos(fov_) : 0.49999997f;
  vecteur3d<float> c = centreOfViewEquatorial();
  for (int k = 0; k < 18; ++k) equatorialQuadrantsVisibility_[k] = dot(c, quadrantsVectors_[k]) > threshold ? 1 : 0;
}

void SkyProjection::computeConstellationsAngularDistance() {
  // The stored values are cosines and not angles: 1 at the centre of view, -1 opposite to it, so a
  // larger value means a nearer constellation.
  vecteur3d<float> c = centreOfViewEquatorial();
  for (int i = 0; i < 88; ++i)
    constellationsAngularDistance_[i] =
        c[0] * kConstellationCentres[i][0] + c[1] * kConstellationCentres[i][1] + c[2] * kConstellationCentres[i][2];
}

// ---------------------------------------------------------------- face tests

namespace {
vecteur3d<float> corner(const FaceData* f, int i) {
  return {{f->vertices[3 * i], f->vertices[3 * i + 1], f->vertices[3 * i + 2]}};
}
}  // namespace

bool SkyProjection::faceIsVisible(const FaceData* face) const {
  // The cheapest test goes first. A face larger than the screen may have all its corners outside,
  // so the two tests after it look for an edge crossing the border and for the screen lying within
  // the face.
  for (int i = 0; i < 3; ++i)
    if (visibleOnScreenFromEquatorialX(face->vertices[3 * i], face->vertices[3 * i + 1], face->vertices[3 * i + 2]))
      return true;
  return faceOverScreenBorder(face) || faceContainsScreen(face);
}

bool SkyProjection::faceOverScreenBorder(const FaceData* face) const {
  vecteur3d<float> p[3];
  for (int i = 0; i < 3; ++i) p[i] = flatUnitVectorFromEquatorialVec(corner(face, i));
  // The sum drops faces that lie mostly behind the viewer but keeps those with only one corner
  // slightly beyond 90 degrees.
  if (p[0][2] + p[1][2] + p[2][2] < 0) return false;
  static const vecteur3d<float> border[4][2] = {
      {{{1, 1, 0}}, {{-1, 1, 0}}},
      {{{-1, 1, 0}}, {{-1, -1, 0}}},
      {{{-1, -1, 0}}, {{1, -1, 0}}},
      {{{1, -1, 0}}, {{1, 1, 0}}},
  };
  for (int e = 0; e < 3; ++e)
    for (int b = 0; b < 4; ++b)
      if (segmentsIntersects(p[e], p[(e + 1) % 3], border[b][0], border[b][1])) return true;
  return false;
}

bool SkyProjection::faceContainsScreen(const FaceData* face) const {
  vecteur3d<float> p[3];
  for (int i = 0; i < 3; ++i) p[i] = flatUnitVectorFromEquatorialVec(corner(face, i));
  if (p[0][2] + p[1][2] + p[2][2] < 0) return false;
  // faceIsVisible asks this after no edge was found to cross the border, so the screen is then
  // wholly inside or wholly outside the face and one corner settles it.
  static const vecteur3d<float> corners[4] = {{{1, 1, 0}}, {{-1, 1, 0}}, {{1, -1, 0}}, {{-1, -1, 0}}};
  for (const auto& c : corners)
    if (pointInFace(c, p[0], p[1], p[2])) return true;
  return false;
}

bool SkyProjection::segmentsIntersects(const vecteur3d<float>& p, const vecteur3d<float>& q, const vecteur3d<float>& r,
                                       const vecteur3d<float>& s) {
  // Solves for the position of the crossing along each segment, t on p to q and u on r to s, with
  // the ends included. For (0, 0) to (2, 0) against (1, -1) to (1, 1), d is 4 and both t and u are
  // 0.5, so they cross.
  float d = (q[0] - p[0]) * (s[1] - r[1]) - (q[1] - p[1]) * (s[0] - r[0]);
  // Parallel segments have no single crossing and would divide by 0. Counting them as crossing
  // keeps the face in the visible set.
  if (d == 0) return true;
  float t = ((r[0] - p[0]) * (s[1] - p[1]) - (r[1] - p[1]) * (s[0] - p[0])) / d;
  float u = ((r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0])) / d;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

bool SkyProjection::pointInFace(const vecteur3d<float>& p, const vecteur3d<float>& a, const vecteur3d<float>& b,
                                const vecteur3d<float>& c) {
  auto cross2 = [](const vecteur3d<float>& u, const vecteur3d<float>& v, const vecteur3d<float>& w) {
    return double(v[0] - u[0]) * double(w[1] - u[1]) - double(v[1] - u[1]) * double(w[0] - u[0]);
  };
  // Compares doubled areas: the three triangles formed with p add up to the whole when p is inside
  // and to more when it is outside. For (0, 0), (2, 0), (0, 2) the whole is 4; p = (0.5, 0.5)
  // gives 1 + 2 + 1 = 4, while p = (2, 2) gives 12.
  double whole = std::fabs(cross2(a, b, c));
  double parts = std::fabs(cross2(p, a, b)) + std::fabs(cross2(p, b, c)) + std::fabs(cross2(p, c, a));
  // The tolerance is absolute, in units where the screen is 2 wide, and also accepts points just
  // outside an edge.
  return std::fabs(whole - parts) < 0.1;
}

}  // namespace velmora
