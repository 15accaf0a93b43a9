/*
 * Holds the space view's camera both as angles and distance around a target and as a plain
 * position, and builds the projection matrices from the angles, distance and target. A setter
 * changes one form, brings the other into line and rebuilds the matrices; resizing and zooming end
 * in the same rebuild. The projection methods then read the finished matrix. Camera changes are
 * posted on the manager's own notification centre, time-slider notices on the one given at
 * construction.
 */
#include "projection/SpaceProjectionManager.h"

#include <cmath>
#include <cstdlib>

#include "maths/TransformMatrices.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

constexpr float kUnits[5] = {1.58128e-5f, 5.0f, 1e4f, 1e6f, 2e7f};

// Degrees of an angle in radians: times 180 in single precision, over pi in double.
float degrees(float radians) { return static_cast<float>((radians * 180.0f) / M_PI); }

}  // namespace

SpaceProjectionManager& SpaceProjectionManager::sharedManager() {
  static std::atomic<SpaceProjectionManager*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new SpaceProjectionManager(NotificationCenter::defaultCenter()); });
}

SpaceProjectionManager::SpaceProjectionManager(NotificationCenter& defaultCenter)
    : defaultCenter_(defaultCenter), random_([] { return std::rand(); }) {
  eyeView_ = {0.5235988f, 0};
  cameraFoV_ = 1.5707964f;
  nearPlane_ = 1;
  cotFov2_ = 1 / std::tan(cameraFoV_ * 0.5f);
  setCameraTarget({{0, 0, 0}});
  // This replaces the altitude set above: seen from the origin, (0, -2, -1) gives distance sqrt(5)
  // = 2.236, azimuth 0 and altitude atan2(-1, 2) = -0.464. Until here the distance is 0 and zoom_
  // has no finite value.
  setCameraPosition({{0, -2, -1}});
  minimumCameraDistance_ = 0;
  posting_ = true;
  viewMode_ = 0;
  mainViewUnitScale_ = kUnits[0];
  viewpointMat_ = objectToEyeTransform_ = frustumTransform_ = identityMatrice4d<float>();
  const float ecl[16] = {0.0548744164f,
                         -0.993821442f,
                         -0.0964763984f,
                         0,
                         0.494111657f,
                         0.110990383f,
                         -0.86228466f,
                         0,
                         -0.867665291f,
                         0.00035092319f,
                         -0.497148722f,
                         0,
                         0,
                         0,
                         0,
                         1};
  const float eq[16] = {-0.0548754185f,
                        0.494111001f,
                        0.867665291f,
                        0,
                        -0.873436987f,
                        -0.444829941f,
                        0.19807604f,
                        0,
                        -0.48383528f,
                        0.746980369f,
                        -0.455986589f,
                        0,
                        0,
                        0,
                        0,
                        1};
  std::copy(ecl, ecl + 16, eclToGal_.r);
  std::copy(eq, eq + 16, eqToGal_.r);
  galToEcl_ = invertMatrice4d(eclToGal_);
  computeProjectionMatrices();
}

float SpaceProjectionManager::unitOfViewMode(int mode) { return mode >= 0 && mode < 5 ? kUnits[mode] : 0.0f; }

// The limits are the zoom-out limits of pinchAndZoomAction turned into light-years: 100 *
// 1.58128e-5, 110 * 5, 6.5 * 1e4 and 4 * 1e6, so change both together. A distance of exactly 550
// already gives mode 2.
int SpaceProjectionManager::viewModeForPhysicalDistance(float d) {
  if (double(d) < 0.0015812799999999998) return 0;
  if (d < 550) return 1;
  if (d < 65000) return 2;
  if (d < 4e6f) return 3;
  return 4;
}

void SpaceProjectionManager::postChange() {
  if (posting_) notificationCenter_.post(SPACEVIEW_PROJECTION_HAS_CHANGED, nullptr);
}

ObserverToken SpaceProjectionManager::addObserver(std::string name, const void* object,
                                                  NotificationCenter::Callback callback) {
  return notificationCenter_.addObserver(std::move(name), object, std::move(callback));
}

// ---------------------------------------------------------------- camera

void SpaceProjectionManager::placeCamera() {
  // The direction has length 1, so the camera lands cameraDistance_ away from the target. Azimuth
  // 0, altitude 30 degrees and distance 2 give target + (0, -1.732, 1).
  const float ca = std::cos(eyeView_.alt);
  vecteur3d<float> direction{{ca * std::sin(eyeView_.az), -ca * std::cos(eyeView_.az), std::sin(eyeView_.alt)}};
  cameraPosition_ = cameraTarget_ + direction * cameraDistance_;
}

void SpaceProjectionManager::setEyeView(AltAz eyeView) {
  eyeView_ = eyeView;
  placeCamera();
  computeProjectionMatrices();
}

void SpaceProjectionManager::setAltitude(float alt) { setEyeView({alt, eyeView_.az}); }

void SpaceProjectionManager::setAzimuth(float az) { setEyeView({eyeView_.alt, az}); }

void SpaceProjectionManager::setCameraDistance(float distance) {
  cameraDistance_ = distance;
  placeCamera();
  computeProjectionMatrices();
  postChange();
}

void SpaceProjectionManager::setCameraTarget(const vecteur3d<float>& target) {
  // Taken before the target is overwritten. Moving the position by the same offset keeps angles
  // and distance: target (0, 0, 0) to (1, 0, 0) takes a camera at (0, -2, -1) to (1, -2, -1).
  vecteur3d<float> offset = target - cameraTarget_;
  cameraTarget_ = target;
  cameraPosition_ = cameraPosition_ + offset;
  cameraDistance_ = norm(cameraTarget_ - cameraPosition_);
  postChange();
  computeProjectionMatrices();
}

void SpaceProjectionManager::setCameraPosition(const vecteur3d<float>& position) {
  cameraPosition_ = position;
  cameraDistance_ = norm(cameraTarget_ - cameraPosition_);
  postChange();
  vecteur3d<float> d = cameraPosition_ - cameraTarget_;
  // Inverse of placeCamera: the minus on d[1] matches its -cos(az), and the square root, never
  // negative, keeps the altitude within a quarter turn of the horizontal.
  eyeView_.az = std::atan2(d[0], -d[1]);
  eyeView_.alt = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
  computeProjectionMatrices();
}

void SpaceProjectionManager::moveEyeViewByPixelsDX(float dx, float dy, graphics::Point) {
  AltAz e = eyeView_;
  // A drag across the whole view turns the camera by the field of view: 200 points on a height of
  // 800 change the altitude by 0.393. The altitude is not clamped.
  e.alt += dy * cameraFoV_ / h_;
  e.az += dx * cameraFoV_ / w_;
  // A view without size gives no angle: the camera stays.
  if (!std::isfinite(e.alt) || !std::isfinite(e.az)) return;
  setEyeView(e);
  computeProjectionMatrices();
}

void SpaceProjectionManager::pinchAndZoomAction(float factor) {
  // A factor that is not a positive number would lose the camera for good.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  cameraDistance_ *= factor;
  const float d = cameraDistance_;
  // Zooming in leaves a scale at its own limit, not at the outward limit of the scale below: mode
  // 1 ends at 0.0039848256 * 5 = 0.0199 light-years, mode 0 at 0.00158. Modes 0 and 4 have no
  // scale beyond them on one side, so there the distance is clamped.
  switch (viewMode_) {
    case 0:
      if (d > 100)
        animateFromSolarSystemToNeighborhood();
      else if (d < minimumCameraDistance_)
        cameraDistance_ = minimumCameraDistance_;
      break;
    case 1:
      if (d > 110)
        animateFromNeighborhoodToMilkyWay();
      else if (double(d) < 0.0039848256)
        animateFromNeighborhoodToSolarSystem();
      break;
    case 2:
      if (d > 6.5f)
        animateFromMilkyWayToLocalGroup();
      else if (double(d) < 0.03)
        animateFromMilkyWayToNeighborhood();
      break;
    case 3:
      if (d > 4)
        animateFromLocalGroupToSupercluster();
      else if (double(d) < 0.24)
        animateFromLocalGroupToMilkyWay();
      break;
    case 4:
      if (double(d) > 15.6873776)
        cameraDistance_ = 15.687378f;
      else if (d < 0.375f)
        animateFromSuperclusterToLocalGroup();
      break;
    default: break;
  }
  placeCamera();
  computeProjectionMatrices();
  // Observers (the distance legend) read the camera that the zoom left, not the one
  // before it: a wheel notch moves it a fifth at once.
  postChange();
}

float SpaceProjectionManager::sunDistanceToCamera() const { return norm(cameraPosition_) * mainViewUnitScale_; }

// ---------------------------------------------------------------- view mode

void SpaceProjectionManager::setViewMode(int mode) {
  // The physical distance is kept as distance * old unit / new unit: 110 in mode 1 becomes 550 /
  // 1e4 = 0.055 in mode 2. The conversion therefore has to read mainViewUnitScale_ before it is
  // replaced. An unknown mode changes nothing, but the notice for the current mode is still
  // posted.
  if (mode == 0) {
    viewMode_ = 0;
    setCameraDistance(static_cast<float>(double(cameraDistance_ * mainViewUnitScale_) / 1.58128e-5));
    setCameraTarget({{0, 0, 0}});
    mainViewUnitScale_ = kUnits[0];
  } else if (mode >= 1 && mode <= 4) {
    viewMode_ = mode;
    setCameraDistance(cameraDistance_ * mainViewUnitScale_ / kUnits[mode]);
    mainViewUnitScale_ = kUnits[mode];
    setCameraTarget({{0, 0, 0}});
  }
  defaultCenter_.post(viewMode_ == 0 ? ENABLE_TIME_SLIDER_FUNCTION : DISABLE_TIME_SLIDER_FUNCTION, this);
}

// ---------------------------------------------------------------- matrices

void SpaceProjectionManager::setScreenRect(const graphics::Rect& rect) {
  h_ = static_cast<float>(rect.size.height);
  w_ = static_cast<float>(rect.size.width);
  // Both branches keep scaleX_ / scaleY_ equal to height / width, so shapes are not stretched: 400
  // x 800 gives 2 and 1, 800 x 400 gives 0.75 and 1.5.
  if (h_ > w_) {
    scaleX_ = h_ / w_;
    scaleY_ = 1;
  } else {
    scaleX_ = 1.5f * h_ / w_;
    scaleY_ = 1.5f;
  }
  computeProjectionMatrices();
}

void SpaceProjectionManager::computeProjectionMatrices() {
  // Dividing by the distance cancels it in the translation below: the target lands at depth -2 *
  // cotFov2_, here -2, and coming closer enlarges its surroundings instead. The distance must not
  // be 0.
  zoom_ = cotFov2_ / cameraDistance_;
  frustumTransform_ = orthoMatrice4d(-1, 1, 1, -1, 30, -30) * frustumMatrice4d(-1, 1, -1, 1, nearPlane_, 50);
  objectToEyeTransform_ = scaleMatrice4d(scaleX_, scaleY_, 1) * scaleMatrice4d(zoom_, zoom_, zoom_) *
                          translateMatrice4d(0, 0, -2 * cameraDistance_) * rotateMatrice4d(-90, 1, 0, 0) *
                          rotateMatrice4d(degrees(eyeView_.alt), 1, 0, 0) *
                          rotateMatrice4d(degrees(eyeView_.az), 0, 0, 1) *
                          translateMatrice4d(-cameraTarget_[0], -cameraTarget_[1], -cameraTarget_[2]);
  viewpointMat_ = frustumTransform_ * objectToEyeTransform_;
}

matrice4d<float> SpaceProjectionManager::backgroundViewPointMatrix() const {
  // Target, distance and zoom_ are left out, so the background turns with the view but does not
  // shift when the camera travels.
  return orthoMatrice4d(-1, 1, 1, -1, 0, 30) * scaleMatrice4d(scaleX_, scaleY_, 1) * rotateMatrice4d(-90, 1, 0, 0) *
         rotateMatrice4d(degrees(eyeView_.alt), 1, 0, 0) * rotateMatrice4d(degrees(eyeView_.az), 0, 0, 1) *
         scaleMatrice4d(2, 2, 2);
}

matrice4d<float> SpaceProjectionManager::flatDisplayMatrix() const {
  return scaleMatrice4d(scaleX_, scaleY_, 1) * orthoMatrice4d(-1, 1, -1, 1, 0, zoom_ * 1000);
}

// ---------------------------------------------------------------- projection

graphics::Point SpaceProjectionManager::flatCoordForHeliocentricPosition(const vecteur4d<float>* p) const {
  // Points in front have a negative e[2], hence the minus on x, while y comes out growing
  // downward: eye coordinates (1, 1, -2) give (0.5, -0.5). The aspect factors are still included.
  vecteur4d<float> e = objectToEyeTransform_ * *p;
  return {-(e[0] / e[2]) * nearPlane_, (e[1] / e[2]) * nearPlane_};
}

graphics::Point SpaceProjectionManager::flatCoordForHeliocentricPosition3f(const vecteur3d<float>* p) const {
  vecteur4d<float> q{{(*p)[0], (*p)[1], (*p)[2], 1}};
  return flatCoordForHeliocentricPosition(&q);
}

void SpaceProjectionManager::setFlatCoordinates(const float* in, float* out, int count) const {
  setFlatCoordinates(in, out, count, {{0, 0, 0}});
}

void SpaceProjectionManager::setFlatCoordinates(const float* in, float* out, int count,
                                                const vecteur3d<float>& delta) const {
  // Dividing by scaleX_ and scaleY_ removes the aspect factors, which flatDisplayMatrix applies
  // again. The third output is the eye depth, and delta shifts x and y only. A point is read
  // before it is written, so in and out may be the same array.
  const matrice4d<float>& m = objectToEyeTransform_;
  for (int i = 0; i < count; ++i) {
    vecteur3d<float> e = transformPoint(m, vecteur3d<float>{{in[3 * i], in[3 * i + 1], in[3 * i + 2]}});
    out[3 * i] = delta[0] - (e[0] / e[2]) / scaleX_ * nearPlane_;
    out[3 * i + 1] = (e[1] / e[2]) / scaleY_ * nearPlane_ + delta[1];
    out[3 * i + 2] = e[2];
  }
}

graphics::Point SpaceProjectionManager::flatCoordForPixel(graphics::Point p) const {
  // Pixel y grows downward and flat y upward, hence the -2: the top left corner gives (-1, 1), the
  // centre (0, 0).
  return {(p.x - w_ / 2) * 2 / w_, (p.y - h_ / 2) * (-2) / h_};
}

}  // namespace velmora
