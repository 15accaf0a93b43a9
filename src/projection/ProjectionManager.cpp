/*
 * Holds the state of the sky map's view and turns each request for a direction, field, frame or
 * eyepiece into new matrices and zone lists. Changes of direction, roll, field and mirroring all
 * end in setEyeView, which limits the altitude, stores the direction, rebuilds what depends on it
 * and then notifies. setFov prepares the values that depend on the field before it goes the same
 * way. The view size must be known before the first field is set, because the field across the
 * width is derived from it. The eyepiece view borrows the same state: the map's own view is put
 * aside on entry and put back on exit.
 */
#include "projection/ProjectionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "services/ResourceFiles.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr float kSmallestFov = 0.0013962634f;  // 0.08 degrees
constexpr float kStoryFov = 0.34906584f;       // 20 degrees
constexpr float kIPhoneFirstFov = 1.2217305f;  // 70 degrees
constexpr float kIPadFirstFov = kHalfPiF;      // 90 degrees

}  // namespace

namespace {

// What the application installs for the eyepiece, kept apart from the manager so that it may
// arrive before the manager exists. shared is null until sharedManager has built one, and again
// after a reset.
struct SharedEyepieceServices {
  EyepieceOptics* optics = nullptr;
  std::function<float()> menuItemsMargin;
  ProjectionManager* shared = nullptr;
};

// Allocated once and never deleted, so the reference stays usable while other statics are being
// destroyed.
SharedEyepieceServices& sharedEyepieceServices() {
  static auto& s = *new SharedEyepieceServices();
  return s;
}

}  // namespace

// Works before or after the shared manager is made: the values are kept for the factory in
// sharedManager and also handed to an existing manager. The optics pointer is only borrowed and
// must outlive its use there. The margin function is copied to the manager, so the kept one can
// still serve a manager made later.
void ProjectionManager::setSharedEyepieceServices(EyepieceOptics* optics, std::function<float()> menuItemsMargin) {
  SharedEyepieceServices& s = sharedEyepieceServices();
  s.optics = optics;
  s.menuItemsMargin = std::move(menuItemsMargin);
  if (s.shared) {
    s.shared->setOptics(s.optics);
    s.shared->setMenuItemsMargin(s.menuItemsMargin);
  }
}

ProjectionManager& ProjectionManager::sharedManager() {
  static std::atomic<ProjectionManager*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    auto* made = new ProjectionManager([] {
      Services services;
      services.settings = &SettingsManager::sharedManager();
      services.fovComputer = &FOVComputer::sharedComputer();
      services.attitudeSolarSystemComputer = &SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
      ui::Screen& screen = ui::Screen::main();
      services.isIPad = screen.idiom() == ui::UserInterfaceIdiom::Pad;
      services.frame = screen.bounds();
      services.zoneFilePath = [](int level) {
        // The longest result, eight letters plus the eleven characters an int can need, fits the
        // buffer with its terminator. Level 2 asks for "zoneData2" with the extension "bin".
        char name[32];
        std::snprintf(name, sizeof name, "zoneData%d", level);
        return ResourceFiles::pathForResource(name, "bin");
      };
      services.defaultCenter = &NotificationCenter::defaultCenter();
      services.optics = sharedEyepieceServices().optics;
      services.menuItemsMargin = sharedEyepieceServices().menuItemsMargin;
      return services;
    }());
    sharedEyepieceServices().shared = made;
    // Without this, setSharedEyepieceServices would still call into the old manager after a reset.
    SharedInstances::onReset([] { sharedEyepieceServices().shared = nullptr; });
    return made;
  });
}

// services_ is declared ahead of the members copied from it, so it is filled when they are
// initialised. The body reads the stored view in full before it calls a setter, because setFov and
// setEyeView write the same settings keys back.
ProjectionManager::ProjectionManager(Services services)
    : services_(std::move(services)),
      settingsManager_(services_.settings),
      fovComputer_(services_.fovComputer),
      attitudeSolarSystemComputer_(services_.attitudeSolarSystemComputer),
      magnitudes_(services_.isIPad),
      zones_(services_.releaseTexture) {
  alt_ = 0.6981317f;
  az_ = 0;
  psi_ = 0;
  zoom_ = 1;
  flipVertical_ = flipHorizontal_ = 1;

  if (settingsManager_) {
    visibleOnlyToken_ =
        settingsManager_->addObserver(kVisibleOnly, nullptr, [this](const Notification&) { visibleOnlyHasChanged(); });
    visibleOnly_ = settingsManager_->boolForKey(kVisibleOnly);
  }
  isIPad_ = services_.isIPad;

  // A stored value that is not a number counts as absent.
  auto stored = [this](const char* key) {
    // Zero doubles as "nothing stored". That suits the two angles, for which 0 is a usable
    // direction, and the field, for which 0 is replaced by the device's first field.
    float v = settingsManager_ ? settingsManager_->floatForKey(key) : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
  };
  alt_ = stored(kLastEyeViewAltitude);
  az_ = stored(kLastEyeViewAzimuth);
  float storedFov = stored(kLastFov);
  fov_ = storedFov != 0 ? storedFov : (isIPad_ ? kIPadFirstFov : kIPhoneFirstFov);

  // Gives removeOpticsConfiguration a map view to return to even if no eyepiece has been applied
  // yet.
  mapAltitudeBeforeEyePiece_ = alt_;
  mapAzimuthBeforeEyePiece_ = az_;
  mapFovBeforeEyePiece_ = fov_;

  // The frame comes first: setFov divides by the view height and rebuilds the screen scales, so it
  // needs the size. setFov then replaces the provisional zoom of 1.
  setFrame(services_.frame);
  setFov(fov_);
  setEyeView({alt_, az_});

  if (services_.defaultCenter) {
    showBookReaderToken_ = services_.defaultCenter->addObserver(SHOW_BOOK_READER, nullptr,
                                                                [this](const Notification&) { showBookReader(); });
    hideBookReaderToken_ = services_.defaultCenter->addObserver(HIDE_BOOK_READER, nullptr,
                                                                [this](const Notification&) { hideBookReader(); });
  }
}

ProjectionManager::~ProjectionManager() = default;

void ProjectionManager::post(const char* name) { notificationCenter_.post(name, nullptr); }

void ProjectionManager::writeSetting(const char* key, float value) {
  if (settingsManager_) settingsManager_->setObject(key, Value(static_cast<double>(value)));
}

ObserverToken ProjectionManager::addObserver(std::string name, const void* object,
                                             NotificationCenter::Callback callback) {
  return notificationCenter_.addObserver(std::move(name), object, std::move(callback));
}

void ProjectionManager::visibleOnlyHasChanged() {
  if (settingsManager_) visibleOnly_ = settingsManager_->boolForKey(kVisibleOnly);
}

// ---------------------------------------------------------------- transforms

void ProjectionManager::refreshAttitudeMatrices() {
  // updateTransforms calls this before it builds anything. Leaving early keeps the frames already
  // in place, at first those from the SkyProjection constructor.
  if (!attitudeSolarSystemComputer_) return;
  const matrice4d<double>* local = attitudeSolarSystemComputer_->earthLocalToAltAzimutalMat();
  const matrice4d<double>* helio = attitudeSolarSystemComputer_->earthHeliocentricToLocalMat();
  // The two frames are replaced together or not at all, so a computer that has delivered only one
  // of them cannot mix old and new orientations.
  if (local && helio) setAttitudeMatrices(local[0], helio[0]);
}

void ProjectionManager::setFrame(const graphics::Rect& frame) {
  setViewSize(static_cast<float>(frame.size.width), static_cast<float>(frame.size.height));
  updateTransforms();
}

void ProjectionManager::refreshAfterTimeChange() {
  // The altitude and azimuth stay, but the stars behind them have moved. The matrices must be
  // rebuilt first, since the zones and the constellation values are worked out from the new
  // equatorial orientation.
  updateTransforms();
  if (zones_.faceVisibilityLoaded()) defineVisibleZonesForAlt(alt_, az_);
  computeConstellationsAngularDistance();
  post(SKYMAP_PROJECTION_HAS_CHANGED);
}

// ---------------------------------------------------------------- eye view

void ProjectionManager::setEyeView(AltAz eyeView) {
  float h = eyeView.alt;
  const float a = eyeView.az;
  // A direction that is not a number keeps the view where it is.
  if (std::isnan(a) || !std::isfinite(h) || !std::isfinite(a)) return;
  if (visibleOnly_) {
    // Keeps the horizon near or below the lower edge. A 60 degree field on a landscape view gives
    // m = 27 degrees, so the altitude stays between 27 and 153; values above 90 lie beyond the
    // zenith.
    const float m = fov_ * (viewWidth_ > viewHeight_ ? 0.45f : 0.65f);
    h = std::max(h, m);
    h = std::min(h, kPiF - m);
    if (fov_ > kHalfPiF) {
      // For fields over 90 degrees the altitude must also stay within c of the zenith. At 180
      // degrees c is 0 and the view is fixed on the zenith.
      const float c = kPiF - fov_;
      h = std::max(h, kHalfPiF - c);
      h = std::min(h, kHalfPiF + c);
    }
  }
  if (eyePieceIsDisplayed_) {
    // Read before alt_ and az_ change, so this records the centre being left, not the new one.
    RaDec previous = eyeViewEq();
    lastEyePieceRightAscension_ = previous.ra;
    lastEyePieceDeclination_ = previous.de;
  }
  alt_ = h;
  az_ = a;
  writeSetting(kLastEyeViewAltitude, alt_);
  writeSetting(kLastEyeViewAzimuth, az_);
  // The matrices come before the zones and constellation values that read them, and the
  // notification comes last so that observers find everything in step.
  updateTransforms();
  if (zones_.faceVisibilityLoaded()) defineVisibleZonesForAlt(alt_, az_);
  computeConstellationsAngularDistance();
  post(SKYMAP_PROJECTION_HAS_CHANGED);
}

void ProjectionManager::setEyeViewEq(RaDec eyeView) { setEyeView(altAzFromRaDec(eyeView)); }

void ProjectionManager::setPsi(float psi) {
  if (!std::isfinite(psi)) return;
  psi_ = psi;
  setEyeView({alt_, az_});
}

void ProjectionManager::setFov(float f) {
  // A field that is not a number would poison every matrix: keep the present one.
  if (std::isnan(f)) return;
  // Infinite values end at one of the two limits. Only NaN has to be refused above, since std::min
  // would let it through.
  fov_ = std::min(f, isIPad_ ? kPiF : kHalfPiF);
  fov_ = std::max(fov_, bookReaderIsDisplayed_ ? kStoryFov : kSmallestFov);
  // A field of 180 degrees gives zoom 1 and one of 90 degrees gives zoom 2.
  zoom_ = kHalfPiF / (fov_ / 2);
  // The half fields are related by their sines and the side ratio. With a width half the height,
  // 90 degrees becomes 2 * asin(0.7071 * 0.5), about 41.4 degrees. A wide view can push the
  // product over 1, hence the clamp.
  fovh_ = 2 * std::asin(std::clamp(std::sin(fov_ / 2) * viewWidth_ / viewHeight_, -1.0f, 1.0f));
  if (fovComputer_) fovComputer_->computeForFov(fov_);
  recomputeScreenScales();
  refreshMaximumDisplayedMagnitude();
  precomputeMagnitudeToSizeAndAlpha();
  updateTransforms();

  // The steps lie at 30, 20 and 6 degrees: a field of 25 degrees uses level 1, one of 10 degrees
  // level 2 and one of 5 degrees level 3. A field held at kStoryFov still gets level 1.
  int level = 3;
  if (double(fov_) >= 0.5235987755982988)
    level = 0;
  else if (fov_ >= kStoryFov)
    level = 1;
  else if (double(fov_) >= 0.10471975511965977)
    level = 2;
  // leveOfDetail_ starts at -1, so the first call loads a level. Later calls reload only when a
  // step is crossed, and release the old level before the new one is prepared.
  if (level != leveOfDetail_) {
    leveOfDetail_ = level;
    if (zones_.faceVisibilityLoaded()) releaseFaceVisibility();
    prepareFaceVisibilityForLevelOfDetails(level);
  }
  if (zones_.faceVisibilityLoaded()) defineVisibleZonesForAlt(alt_, az_);

  // The direction is unchanged, but its altitude limits depend on the field and have to be applied
  // again.
  setEyeView({alt_, az_});
  writeSetting(kLastFov, fov_);
  post(SKYMAP_PROJECTION_HAS_CHANGED);
}

void ProjectionManager::setFovH(float g) {
  // Inverts the relation used for fovh_ in setFov, whose limits still apply to the result.
  setFov(2 * std::asin(std::clamp(std::sin(g / 2) * viewHeight_ / viewWidth_, -1.0f, 1.0f)));
}

// Takes the sky directions under the finger before and after the step and turns the view so that
// the first follows the finger. Nothing moves if either pixel is off the sky or both give the same
// direction.
void ProjectionManager::moveEyeViewByPixelsDX(float dx, float dy, graphics::Point p) {
  bool validA = false, validB = false;
  vecteur3d<float> a = localVectorForPixel(p, &validA);
  // Pixel conversion ignores mirroring, so the signs turn the finger's step into the step on an
  // unmirrored image.
  vecteur3d<float> b = localVectorForPixel({p.x + flipHorizontal_ * dx, p.y + flipVertical_ * dy}, &validB);
  if (!validA || !validB || a == b) return;
  auto horizontal = [](vecteur3d<float> v) {
    v[2] = 0;
    float len = static_cast<float>(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1]));
    return vecteur3d<float>{{v[0] / len, v[1] / len, 0}};
  };
  vecteur3d<float> ha = horizontal(a), hb = horizontal(b);
  // Local y is minus the sine of the azimuth, so this cross product is the sine of the azimuth of
  // a minus that of b. Dragging from azimuth 30 to 20 turns the view by +10 degrees.
  float c = ha[0] * hb[1] - ha[1] * hb[0];
  float dAz = std::asin(std::min(1.0f, std::fabs(c)));
  if (c < 0) dAz = -dAz;
  // At the zenith a horizontal direction has no length: the azimuth stays.
  if (!std::isfinite(dAz)) dAz = 0;
  float F = fovForZoom(zoom_);
  // The altitude moves by a share of the field: with an extent of 1 radian, no roll and a height
  // of 1000, a step of 100 down adds 0.1 radian. A roll mixes in the sideways step.
  float dAlt = F * (std::cos(psi_) * dy * flipVertical_ + std::sin(psi_) * dx * flipHorizontal_) / viewHeight_;
  setEyeView({alt_ + dAlt, az_ + dAz});
}

float ProjectionManager::fovForZoom(float) const {
  auto extent = [this](graphics::Point p, graphics::Point q) {
    bool va = false, vb = false;
    vecteur3d<float> a = localVectorForPixel(p, &va);
    vecteur3d<float> b = localVectorForPixel(q, &vb);
    // An edge midpoint that lies off the sky has no direction, so half a radian stands for that
    // extent.
    if (!va || !vb) return 0.5f;
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
  };
  const double w = viewWidth_, h = viewHeight_;
  float vertical = extent({w / 2, h}, {w / 2, 0});
  float horizontal = extent({0, h / 2}, {w, h / 2});
  return std::min(std::max(vertical, horizontal), kPiF);
}

// ---------------------------------------------------------------- zones

void ProjectionManager::prepareFaceVisibilityForLevelOfDetails(int level) {
  std::optional<std::string> path;
  if (services_.zoneFilePath) path = services_.zoneFilePath(level);
  zones_.prepareFaceVisibilityForLevelOfDetails(level, path.value_or(""));
}

// The angles are not used: the zones query this projection itself, so updateTransforms must have
// run for the new view.
void ProjectionManager::defineVisibleZonesForAlt(float, float) { zones_.defineVisibleZones(*this); }

// ---------------------------------------------------------------- eyepiece view

void ProjectionManager::objectHasBeenSelectedAt(RaDec position) {
  // Does not move the view. The position is used by applyOpticsConfiguration for as long as the
  // object stays selected.
  wantedSelectedEyePieceRightAscension_ = position.ra;
  wantedSelectedEyePieceDeclination_ = position.de;
  shouldCenterOnSelectedObject_ = true;
}

void ProjectionManager::setVerticalImageInversion(bool inverted) {
  flipVertical_ = inverted ? -1.0f : 1.0f;
  setEyeView({alt_, az_});
}

void ProjectionManager::setHorizontalImageInversion(bool inverted) {
  flipHorizontal_ = inverted ? -1.0f : 1.0f;
  setEyeView({alt_, az_});
}

void ProjectionManager::setEyePieceFov(float fov, float) { setFov(fov); }

void ProjectionManager::applyOpticsConfiguration() {
  // Only the map's own view is kept for the return: another eyepiece chosen (or a pinch
  // to the next one) while the eyepiece view shows must not make that view the map's.
  if (!eyePieceIsDisplayed_) {
    mapAltitudeBeforeEyePiece_ = alt_;
    mapAzimuthBeforeEyePiece_ = az_;
    mapFovBeforeEyePiece_ = fov_;
  }
  eyePieceIsDisplayed_ = true;
  const Value element = services_.optics ? services_.optics->selectedOpticsElement() : Value();
  // Without an element the flip is 0 and the field is 0, which setFov raises to its lower limit.
  int64_t flip = element.isDictionary() ? element["imageFlip"].toInteger(0) : 0;
  double fovDegrees = element.isDictionary() ? element["fov"].toDouble(0) : 0;
  // 1 mirrors vertically, 2 horizontally and 3 both ways; another value leaves the present
  // mirroring as it is.
  switch (flip) {
    case 0:
      setVerticalImageInversion(false);
      setHorizontalImageInversion(false);
      break;
    case 1:
      setVerticalImageInversion(true);
      setHorizontalImageInversion(false);
      break;
    case 2:
      setVerticalImageInversion(false);
      setHorizontalImageInversion(true);
      break;
    case 3:
      setVerticalImageInversion(true);
      setHorizontalImageInversion(true);
      break;
    default: break;
  }
  setEyePieceFov(static_cast<float>(fovDegrees * kDegToRad),
                 (services_.menuItemsMargin ? services_.menuItemsMargin() : 0.0f));
  // With no object selected, the fallback is the centre setEyeView recorded during the calls
  // above, so the eyepiece opens where the view already was.
  if (shouldCenterOnSelectedObject_)
    setEyeViewEq({wantedSelectedEyePieceRightAscension_, wantedSelectedEyePieceDeclination_});
  else
    setEyeViewEq({lastEyePieceRightAscension_, lastEyePieceDeclination_});
  post(PROJECTION_MANAGER_PROJECTION_HAS_CHANGED);
}

void ProjectionManager::removeOpticsConfiguration() {
  RaDec centre = eyeViewEq();
  lastEyePieceRightAscension_ = centre.ra;
  lastEyePieceDeclination_ = centre.de;
  // Cleared before the setters below, which would otherwise overwrite the eyepiece centre just
  // recorded.
  eyePieceIsDisplayed_ = false;
  setVerticalImageInversion(false);
  setHorizontalImageInversion(false);
  setFov(mapFovBeforeEyePiece_);
  setEyeView({mapAltitudeBeforeEyePiece_, mapAzimuthBeforeEyePiece_});
  post(PROJECTION_MANAGER_PROJECTION_HAS_CHANGED);
}

float ProjectionManager::telradRadiusInPixels() const {
  // A linear share of the field: at 40 degrees on a view whose shorter side is 400 points, 0.1 *
  // 400 gives 40 points.
  float q = static_cast<float>(0.06981317007977318 / fov_);
  return q * std::min(viewWidth_, viewHeight_);
}

}  // namespace velmora
