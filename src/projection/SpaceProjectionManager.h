#pragma once
// The camera of the three-dimensional space view: where it looks from and at, how
// far it is, which of the five scales of the universe is shown and in which length
// unit; the matrices every space-view object projects with; drags and pinches as
// camera moves; and the camera-animation scripts it posts (CameraAnimationScripts.cpp).
//
// Contents
//   notification names
//   SpaceProjectionManager::sharedManager      the one camera (created on first use)
//   camera       setEyeView, setAltitude, setAzimuth, setCameraDistance, setCameraTarget,
//                setCameraPosition, setMinimumCameraDistance, moveEyeViewByPixelsDX,
//                pinchAndZoomAction, sunDistanceToCamera
//   view mode    setViewMode, viewModeForPhysicalDistance, mainViewUnitScale
//   matrices     setScreenRect, computeProjectionMatrices, viewpointMat,
//                backgroundViewPointMatrix, flatDisplayMatrix (the space view loads them:
//                spaceview/SpaceProjectionFrames.h)
//   projection   flatCoordForHeliocentricPosition(3f), setFlatCoordinates, flatCoordForPixel
//   scripts      the eight scale transitions, animateForPhysicalDistance, animateForRa,
//                animateForFlyAround, animationForDiscovery
//
// Lengths are view units (light-years / mainViewUnitScale); angles radians. The camera
// sits at target + distance * (cos alt sin az, -cos alt cos az, sin alt). Main thread only.
#include <functional>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"

namespace velmora {

inline constexpr char SPACEVIEW_PROJECTION_HAS_CHANGED[] = "SPACEVIEW_PROJECTION_HAS_CHANGED";
inline constexpr char ADD_ANIMATIONS_TO_SPACEVIEW[] = "ADD_ANIMATIONS_TO_SPACEVIEW";
inline constexpr char ENABLE_TIME_SLIDER_FUNCTION[] = "ENABLE_TIME_SLIDER_FUNCTION";
inline constexpr char DISABLE_TIME_SLIDER_FUNCTION[] = "DISABLE_TIME_SLIDER_FUNCTION";

class SpaceProjectionManager {
 public:
  static SpaceProjectionManager& sharedManager();
  // A camera posting its scripts and time-slider notices on `defaultCenter`.
  explicit SpaceProjectionManager(NotificationCenter& defaultCenter);
  SpaceProjectionManager(const SpaceProjectionManager&) = delete;
  SpaceProjectionManager& operator=(const SpaceProjectionManager&) = delete;

  // Light-years per view unit of each view mode (0 solar system .. 4 superclusters).
  static float unitOfViewMode(int mode);
  // The view mode of a camera distance from the Sun, light-years.
  static int viewModeForPhysicalDistance(float lightYears);

  // --- camera ----------------------------------------------------------------
  void setEyeView(AltAz eyeView);
  AltAz eyeView() const { return eyeView_; }
  void setAltitude(float alt);
  void setAzimuth(float az);
  void setCameraDistance(float distance);
  void setCameraTarget(const vecteur3d<float>& target);
  void setCameraPosition(const vecteur3d<float>& position);
  void setMinimumCameraDistance(float distance) { minimumCameraDistance_ = distance; }
  // dx, dy in points; the touch point is not used.
  void moveEyeViewByPixelsDX(float dx, float dy, graphics::Point at);
  void pinchAndZoomAction(float factor);

  float zoom() const { return zoom_; }
  vecteur3d<float> cameraTarget() const { return cameraTarget_; }
  vecteur3d<float> cameraPosition() const { return cameraPosition_; }
  float cameraDistance() const { return cameraDistance_; }
  float minimumCameraDistance() const { return minimumCameraDistance_; }
  int viewMode() const { return viewMode_; }
  float mainViewUnitScale() const { return mainViewUnitScale_; }
  float w() const { return w_; }
  float h() const { return h_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float cameraFoV() const { return cameraFoV_; }
  // The camera's distance from the Sun (the origin), light-years.
  float sunDistanceToCamera() const;
  matrice4d<float> eclToGal() const { return eclToGal_; }
  matrice4d<float> galToEcl() const { return galToEcl_; }
  matrice4d<float> eqToGal() const { return eqToGal_; }
  matrice4d<float> objectToEyeTransform() const { return objectToEyeTransform_; }
  matrice4d<float> frustumTransform() const { return frustumTransform_; }
  matrice4d<float> viewpointMat() const { return viewpointMat_; }

  // --- view mode ----------------------------------------------------------------
  void setViewMode(int mode);

  // --- screen and matrices --------------------------------------------------------
  void setScreenRect(const graphics::Rect& rect);
  void computeProjectionMatrices();
  matrice4d<float> backgroundViewPointMatrix() const;
  matrice4d<float> flatDisplayMatrix() const;

  // --- projection of points (flat: -1..1 across the view before the aspect factors)
  graphics::Point flatCoordForHeliocentricPosition(const vecteur4d<float>* p) const;
  graphics::Point flatCoordForHeliocentricPosition3f(const vecteur3d<float>* p) const;
  void setFlatCoordinates(const float* in, float* out, int count) const;
  void setFlatCoordinates(const float* in, float* out, int count, const vecteur3d<float>& delta) const;
  graphics::Point flatCoordForPixel(graphics::Point p) const;

  // --- observation on the manager's own centre -------------------------------------
  [[nodiscard]] ObserverToken addObserver(std::string name, const void* object, NotificationCenter::Callback callback);
  NotificationCenter& notificationCenter() { return notificationCenter_; }

  // --- camera-animation scripts (posted as ADD_ANIMATIONS_TO_SPACEVIEW) -------------
  void animateFromSolarSystemToNeighborhood();
  void animateFromNeighborhoodToSolarSystem();
  void animateFromNeighborhoodToMilkyWay();
  void animateFromMilkyWayToNeighborhood();
  void animateFromMilkyWayToLocalGroup();
  void animateFromLocalGroupToMilkyWay();
  void animateFromLocalGroupToSupercluster();
  void animateFromSuperclusterToLocalGroup();
  // Travel to a distance from the Sun, light-years.
  void animateForPhysicalDistance(float lightYears);
  // Travel toward a direction (radians) to a distance (light-years).
  void animateForRa(float ra, float de, float lightYears);
  void animateForFlyAround();
  void animationForDiscovery();
  // Source of the random altitudes of the fly-arounds: 0 .. 2^31 - 1 (std::rand by default).
  void setRandomSource(std::function<int()> source) { random_ = std::move(source); }

 private:
  void placeCamera();
  void postChange();
  float randomAltitude();

  NotificationCenter& defaultCenter_;
  AltAz eyeView_{0.5235988f, 0};
  float h_ = 0, w_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  vecteur3d<float> cameraTarget_{{0, 0, 0}};
  vecteur3d<float> cameraPosition_{{0, 0, 0}};
  float cameraDistance_ = 0;
  float mainViewUnitScale_ = 1.58128e-5f;
  float minimumCameraDistance_ = 0;
  int viewMode_ = 0;
  float nearPlane_ = 1;
  float zoom_ = 1;
  float cameraFoV_ = 1.5707964f;
  float cotFov2_ = 1;
  matrice4d<float> viewpointMat_;
  matrice4d<float> objectToEyeTransform_;
  matrice4d<float> frustumTransform_;
  NotificationCenter notificationCenter_;
  bool posting_ = false;  // nothing is posted while the initial camera is set up
  matrice4d<float> eclToGal_;
  matrice4d<float> galToEcl_;
  matrice4d<float> eqToGal_;
  std::function<int()> random_;
};

}  // namespace velmora
