// The geometry of the sky map: frame rotations, the projection of sky directions
// onto the view and back, and the values derived from the centre of view. Pure
// computation over its own fields (no settings, no notifications, no singletons);
// ProjectionManager adds the rules for changing the view and the services around it.
//
// Contents
//   frames                        equatorial (cos d cos a, cos d sin a, sin d); local
//                                 (north, west, zenith) = (cos h cos A, -cos h sin A, sin h);
//                                 OpenGL object (east, zenith, south); view (centre along -z);
//                                 galactic (toward l = 90, toward l = 0, north pole);
//                                 ecliptic (x, pole, y) of the heliocentric ecliptic frame
//   declinationFromGalactic / rightAscensionFromGalactic   radians in, radians out
//   SkyProjection::setAttitudeMatrices   equatorial-to-local and heliocentric frames
//   SkyProjection::updateTransforms      rebuilds every matrix, then the quadrant flags
//   drawingMatrices                      the GL ES 1.1 matrices of a drawing frame
//   setFlat*Coordinates, flatVector*     directions to flat coordinates (points from the
//                                        centre, y up, depth > 0 in front)
//   *ForPixel, *FromPixel                view pixels (graphics::Point: points from the top-left
//                                        corner, y down) to directions
//   altAzFromRaDec, raDecFromAltaz, galLatLonFromAltAz, eyeView*
//   visibleOnScreen*, visibleToObserver*, flat*Angle, reticle*Angle
//   computeEquatorialVisibleQuadrants, computeConstellationsAngularDistance
//   faceIsVisible, faceOverScreenBorder, faceContainsScreen, segmentsIntersects, pointInFace
//
// Angles are float radians; right ascensions and azimuths returned lie in -pi..pi.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "catalogues/SkyHorizon.h"
#include "formats/SkyZones.h"
#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/graphics/Geometry.h"

namespace velmora {

// Declination (radians) of galactic latitude b and longitude l (radians).
float declinationFromGalactic(float b, float l);
// Right ascension (radians, about 0.22 to 6.51, not folded) of galactic b, l (radians).
float rightAscensionFromGalactic(float b, float l);

// The 88 constellation centres as equatorial unit vectors (x, y, z), catalogue order.
extern const float kConstellationCentres[88][3];

class SkyProjection : public SkyHorizon {
 public:
  SkyProjection();
  virtual ~SkyProjection() = default;

  // --- inputs ------------------------------------------------------------
  // The attitude computer's equatorial-to-local matrix (equatorial direction to
  // north, west, zenith) and its heliocentric-ecliptic-to-equatorial matrix, read by
  // the next updateTransforms.
  void setAttitudeMatrices(const matrice4d<double>& earthLocalToAltAzimutal,
                           const matrice4d<double>& earthHeliocentricToLocal);

  // Rebuilds every matrix from the eye view, zoom, screen scales, flips, view size
  // and attitude matrices (first refreshed by refreshAttitudeMatrices), then the
  // quadrant flags.
  void updateTransforms();

  // --- drawing frames -------------------------------------------------------
  enum class DrawingFrame { OpenGLObject, Equatorial, Galactic, Ecliptic, Flat };
  // The model-view and projection matrices of a drawing frame, which the sky view
  // loads into its GL context (skymap/SkyProjectionFrames.h).
  void drawingMatrices(DrawingFrame frame, matrice4d<float>& modelView, matrice4d<float>& projection) const;

  // --- projections to the view -------------------------------------------
  // Packed (x, y, z) triples in, flat triples out; nothing for count <= 0.
  void setFlatLocalCoordinates(const float* in, float* out, int count) const;
  void setFlatEquatorialCoordinates(const float* in, float* out, int count) const;
  void setFlatGalacticCoordinates(const float* in, float* out, int count) const;
  // Flat coordinates: x, y in points from the centre (y up), depth.
  vecteur3d<float> flatVectorFromLocalVec(const vecteur3d<float>& v) const;
  vecteur3d<float> flatVectorFromEquatorialVec(const vecteur3d<float>& v) const;
  // Unit flat coordinates: x, y in normalised device coordinates, depth.
  vecteur3d<float> flatUnitVectorFromEquatorialVec(const vecteur3d<float>& v) const;

  // --- from pixels (invalid: zeros and *isValid false) ---------------------
  vecteur3d<float> openGLVectorForPixel(graphics::Point p, bool* isValid) const;
  vecteur3d<float> localVectorForPixel(graphics::Point p, bool* isValid) const;
  AltAz altAzFromPixel(graphics::Point p, bool* isValid) const;
  RaDec raDecFromPixel(graphics::Point p, bool* isValid) const;
  LatLon galLatLonFromPixel(graphics::Point p, bool* isValid) const;

  // --- between frames ----------------------------------------------------
  AltAz altAzFromRaDec(RaDec r) const override;
  RaDec raDecFromAltaz(AltAz a) const;
  LatLon galLatLonFromAltAz(AltAz a) const;
  AltAz eyeView() const { return {alt_, az_}; }
  RaDec eyeViewEq() const { return raDecFromAltaz(eyeView()); }
  LatLon eyeViewGal() const { return galLatLonFromAltAz(eyeView()); }

  // --- tests ---------------------------------------------------------------
  bool visibleOnScreenFromEquatorialX(float x, float y, float z) const;
  bool visibleOnScreenFromRa(float ra, float de) const;
  bool visibleToObserverFromEquatorialX(float x, float y, float z) const override;
  bool visibleToObserverFromEquatorialRightAscension(float ra, float de) const;

  // --- angles on the screen (radians) --------------------------------------
  float flatEquatorialAngle(const vecteur3d<float>& v) const;
  float flatLocalAngle(const vecteur3d<float>& v) const;
  float reticleEquatorialAngle() const;
  float reticleLocalAngle() const;

  // --- values derived from the centre of view ------------------------------
  void computeEquatorialVisibleQuadrants();
  const uint8_t* equatorialQuadrantsVisibility() const { return equatorialQuadrantsVisibility_; }
  void computeConstellationsAngularDistance();
  const float* constellationsAngularDistance() const { return constellationsAngularDistance_; }
  const vecteur3d<float>* quadrantsVectors() const { return quadrantsVectors_; }

  // --- sky-zone face tests (unit flat coordinates of the face's corners) ---
  bool faceIsVisible(const FaceData* face) const;
  bool faceOverScreenBorder(const FaceData* face) const;
  bool faceContainsScreen(const FaceData* face) const;
  static bool segmentsIntersects(const vecteur3d<float>& v11, const vecteur3d<float>& v12, const vecteur3d<float>& v21,
                                 const vecteur3d<float>& v22);
  static bool pointInFace(const vecteur3d<float>& p, const vecteur3d<float>& v0, const vecteur3d<float>& v1,
                          const vecteur3d<float>& v2);
  bool quadIsVisible(const vecteur3d<float>&, const vecteur3d<float>&, const vecteur3d<float>&,
                     const vecteur3d<float>&) const {
    return true;
  }

  // --- read-only state -----------------------------------------------------
  float fov() const { return fov_; }
  float fovh() const { return fovh_; }
  float psi() const { return psi_; }
  float zoom() const { return zoom_; }
  float viewWidth() const { return viewWidth_; }
  float viewHeight() const { return viewHeight_; }
  float screenSize() const { return screenSize_; }
  float screenScaleX() const { return screenScaleX_; }
  float screenScaleY() const { return screenScaleY_; }
  // The radius (points, round the view's centre) of the projection's picture of the sky:
  // the directions 90 degrees from the centre of view lie on it, and the widest field shows
  // it as the rim of the whole sky's disc, black beyond. Within it a step of one rim radius
  // spans kSkyPerRimRadius radians of sky at most.
  float skyRimRadius() const { return screenSize_ * zoom_ / 2; }
  static constexpr float kSkyPerRimRadius = 1.7f;
  // Whether the box x0..x1, y0..y1 (flat points, round the view's centre) reaches past that
  // rim: its corner farthest from the centre does.
  bool pastTheSkysRim(float x0, float y0, float x1, float y1) const {
    const float x = std::max(std::abs(x0), std::abs(x1)), y = std::max(std::abs(y0), std::abs(y1)),
                rim = skyRimRadius();
    return x * x + y * y > rim * rim;
  }
  float flipVertical() const { return flipVertical_; }
  float flipHorizontal() const { return flipHorizontal_; }

  matrice4d<float> projectionMat() const { return projectionMat_; }
  matrice4d<float> equatorialProjectionMat() const { return equatorialProjectionMat_; }
  matrice4d<float> ROpenGLObjectRotation() const { return ROpenGLObjectRotation_; }
  matrice4d<float> RLocalToOpenGL() const { return RLocalToOpenGL_; }
  matrice4d<float> ROpenGLToLocal() const { return ROpenGLToLocal_; }
  matrice4d<float> RLocalToEquatorialRotation() const { return RLocalToEquatorialRotation_; }
  matrice4d<float> REquatorialToLocalRotation() const { return REquatorialToLocalRotation_; }
  matrice4d<float> REquatorialToGalacticRotation() const { return REquatorialToGalacticRotation_; }
  matrice4d<float> RGalacticToEquatorialRotation() const { return RGalacticToEquatorialRotation_; }
  matrice4d<float> REquatorialToEclipticRotation() const { return REquatorialToEclipticRotation_; }
  matrice4d<float> REclipticToEquatorialRotation() const { return REclipticToEquatorialRotation_; }
  matrice4d<float> equatorialFrustumMat() const { return equatorialFrustumMat_; }
  matrice4d<float> localFrustumMat() const { return localFrustumMat_; }
  matrice4d<float> galacticFrustumMat() const { return galacticFrustumMat_; }
  matrice4d<float> flatProjectionMat() const { return flatProjectionMat_; }

 protected:
  // Called first by updateTransforms: a subclass takes the attitude matrices of the
  // present instant from its source here.
  virtual void refreshAttitudeMatrices() {}
  // View size in points: viewWidth, viewHeight, then screenSize and the screen scales.
  void setViewSize(float width, float height);
  void recomputeScreenScales();

  float alt_ = 0.6981317f;  // 40 degrees
  float az_ = 0;
  float psi_ = 0;
  float zoom_ = 1;
  float fov_ = 1.5707964f;
  float fovh_ = 1.5707964f;
  float viewWidth_ = 0;
  float viewHeight_ = 0;
  float screenSize_ = 1;
  float screenScaleX_ = 1;
  float screenScaleY_ = 1;
  float flipVertical_ = 1;
  float flipHorizontal_ = 1;

 private:
  vecteur3d<float> project(const matrice4d<float>& m, const vecteur3d<float>& d) const;
  vecteur3d<float> projectUnit(const matrice4d<float>& m, const vecteur3d<float>& d) const;
  void projectArray(const matrice4d<float>& m, const float* in, float* out, int count) const;
  vecteur3d<float> centreOfViewEquatorial() const;

  matrice4d<double> attitudeLocal_;
  matrice4d<double> attitudeHeliocentric_;

  matrice4d<float> projectionMat_{};
  matrice4d<float> projectionMatInverse_{};
  matrice4d<float> equatorialProjectionMat_{};
  matrice4d<float> equatorialProjectionMatInverse_{};
  matrice4d<float> ROpenGLObjectRotation_{};
  matrice4d<float> ROpenGLObjectRotationInverse_{};
  matrice4d<float> RLocalToOpenGL_{};
  matrice4d<float> ROpenGLToLocal_{};
  matrice4d<float> flatProjectionMat_{};
  matrice4d<float> RLocalToEquatorialRotation_{};
  matrice4d<float> REquatorialToLocalRotation_{};
  matrice4d<float> REquatorialToGalacticRotation_{};
  matrice4d<float> RGalacticToEquatorialRotation_{};
  matrice4d<float> REquatorialToEclipticRotation_{};
  matrice4d<float> REclipticToEquatorialRotation_{};
  matrice4d<float> screenAspectRatioMat_{};
  matrice4d<float> equatorialFrustumMat_{};
  matrice4d<float> localFrustumMat_{};
  matrice4d<float> galacticFrustumMat_{};

  vecteur3d<float> quadrantsVectors_[18];
  uint8_t equatorialQuadrantsVisibility_[18] = {};
  float constellationsAngularDistance_[88] = {};
};

}  // namespace velmora
