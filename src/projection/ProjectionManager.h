#pragma once
// The single authority on what the sky map shows: the eye view (altitude, azimuth
// and roll of the centre of view), the field of view and the size of the view.
// Every change goes through here; each setter leaves the matrices, the loaded sky
// zones, the constellation values and the magnitude tables consistent before it
// posts SKYMAP_PROJECTION_HAS_CHANGED on the manager's own centre.
//
// Contents
//   notification names and settings keys
//   ProjectionManager::Services        what the manager is wired to (shared: the real services)
//   sharedManager                      the one sky projection (created on first use)
//   setEyeView / setEyeViewEq / setPsi / setFov / setFovH / setFrame / refreshAfterTimeChange
//   moveEyeViewByPixelsDX              the drag of the sky by a finger
//   fovForZoom                         largest angular extent of the view
//   zones                              level of detail, visible faces, loaded zone lists
//   magnitudes                         faintest magnitude, star size and alpha tables
//   eyepiece view                      apply/removeOpticsConfiguration, flips, Telrad radius
//   observation                        addObserver on the manager's centre
// Everything inherited from SkyProjection (conversions, GL matrices) reads the state
// kept here. Angles are float radians. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"
#include "projection/EyepieceOptics.h"
#include "projection/MagnitudeTables.h"
#include "projection/SkyProjection.h"
#include "projection/SkyZonesVisibility.h"

namespace velmora {

class FOVComputer;
class SettingsManager;
class SolarSystemComputer;

inline constexpr char SKYMAP_PROJECTION_HAS_CHANGED[] = "SKYMAP_PROJECTION_HAS_CHANGED";
inline constexpr char PROJECTION_MANAGER_PROJECTION_HAS_CHANGED[] = "PROJECTION_MANAGER_PROJECTION_HAS_CHANGED";
inline constexpr char SHOW_BOOK_READER[] = "SHOW_BOOK_READER";
inline constexpr char HIDE_BOOK_READER[] = "HIDE_BOOK_READER";
inline constexpr char kLastEyeViewAltitude[] = "lastEyeViewAltitude";
inline constexpr char kLastEyeViewAzimuth[] = "lastEyeViewAzimuth";
inline constexpr char kLastFov[] = "lastFov";

class ProjectionManager : public SkyProjection {
 public:
  struct Services {
    SettingsManager* settings = nullptr;
    FOVComputer* fovComputer = nullptr;
    // The one-step computer of the present time and place whose frames the map
    // uses; until it has computed, equatorial = local and the ecliptic is J2000's.
    SolarSystemComputer* attitudeSolarSystemComputer = nullptr;
    bool isIPad = true;
    graphics::Rect frame;  // the main screen's application frame
    // Path of zoneData<level>.bin (downloaded copy first), nullopt when none.
    std::function<std::optional<std::string>(int level)> zoneFilePath;
    // Gives a face tile's texture back to the texture cache.
    std::function<void(int32_t)> releaseTexture;
    NotificationCenter* defaultCenter = nullptr;
    // The observer's optics and the menus' margin between items (points), which
    // live above the projection: the application installs them (setOptics,
    // setMenuItemsMargin). Without optics the eyepiece view shows no element.
    EyepieceOptics* optics = nullptr;
    std::function<float()> menuItemsMargin;
  };

  // The process's manager over the shared settings, field-of-view computer,
  // solar-system catalogue, content look-up, main screen and default centre.
  static ProjectionManager& sharedManager();
  // A manager over the given services (the shared one, and tests).
  explicit ProjectionManager(Services services);
  ~ProjectionManager() override;
  ProjectionManager(const ProjectionManager&) = delete;
  ProjectionManager& operator=(const ProjectionManager&) = delete;

  // --- eye view and field ----------------------------------------------------
  void setEyeView(AltAz eyeView);
  void setEyeViewEq(RaDec eyeView);
  void setPsi(float psi);
  // Field of view (radians), limited to pi (iPad) or pi/2 (iPhone) and at least
  // 0.08 degrees, or 20 degrees while a story is shown.
  void setFov(float fov);
  // Field across the width (radians).
  void setFovH(float fovh);
  void setFrame(const graphics::Rect& frame);
  // After the attitude computer was recomputed for a new time or place.
  void refreshAfterTimeChange();
  // The drag of the sky: dx, dy in points, `at` the finger.
  void moveEyeViewByPixelsDX(float dx, float dy, graphics::Point at);
  // The largest angular extent of the view (radians, at most pi); the argument is unused.
  float fovForZoom(float zoom) const;

  bool visibleOnly() const { return visibleOnly_; }
  bool isIPad() const { return isIPad_; }
  bool bookReaderIsDisplayed() const { return bookReaderIsDisplayed_; }
  void visibleOnlyHasChanged();
  void showBookReader() { bookReaderIsDisplayed_ = true; }
  void hideBookReader() { bookReaderIsDisplayed_ = false; }

  // --- observation on the manager's own centre --------------------------------
  [[nodiscard]] ObserverToken addObserver(std::string name, const void* object, NotificationCenter::Callback callback);
  NotificationCenter& notificationCenter() { return notificationCenter_; }

  // --- sky zones ---------------------------------------------------------------
  int leveOfDetail() const { return leveOfDetail_; }
  void prepareFaceVisibilityForLevelOfDetails(int level);
  void releaseFaceVisibility() { zones_.releaseFaceVisibility(); }
  void defineVisibleZonesForAlt(float alt, float az);
  bool faceVisibility(int face) const { return zones_.faceVisibility(face); }
  void loadZone(int face) { zones_.loadZone(face); }
  void releaseZone(int face) { zones_.releaseZone(face); }
  std::vector<uint8_t*> loadedZones() const { return zones_.loadedZones(); }
  std::vector<uint8_t*> newlyLoadedZones() const { return zones_.newlyLoadedZones(); }
  const SkyZonesVisibility& zones() const { return zones_; }

  // --- magnitudes ---------------------------------------------------------------
  void refreshMaximumDisplayedMagnitude() { magnitudes_.refreshMaximumDisplayedMagnitude(fov_); }
  void precomputeMagnitudeToSizeAndAlpha() { magnitudes_.precomputeMagnitudeToSizeAndAlpha(); }
  int maximumDisplayedMagnitude() const { return magnitudes_.maximumDisplayedMagnitude(); }
  int maximumDisplayedMagnitudeLow() const { return magnitudes_.maximumDisplayedMagnitudeLow(); }
  float starMagnitudeLimitForSelection() const { return magnitudes_.starMagnitudeLimitForSelection(); }
  const MagnitudeTables& magnitudeTables() const { return magnitudes_; }
  void setStarSize(const uint8_t* index, float* sizes, int from, int length) const {
    magnitudes_.setStarSize(index, sizes, from, length);
  }
  void setStarSizeAndAlpha(const uint8_t* index, float* sizes, uint8_t* colors, int from, int length) const {
    magnitudes_.setStarSizeAndAlpha(index, sizes, colors, from, length);
  }
  void setStarSizeIndicator(const uint8_t* index, float* sizes, int from, int length) const {
    magnitudes_.setStarSizeIndicator(index, sizes, from, length);
  }
  void setStarSizeAndAlphaIndicator(const uint8_t* index, float* sizes, uint8_t* colors, int from, int length) const {
    magnitudes_.setStarSizeAndAlphaIndicator(index, sizes, colors, from, length);
  }
  void setAlpha(const uint8_t* index, uint8_t* colors, int from, int length) const {
    magnitudes_.setAlpha(index, colors, from, length);
  }
  void setAlphaToQuads(const uint8_t* index, uint8_t* colors, int from, int length) const {
    magnitudes_.setAlphaToQuads(index, colors, from, length);
  }

  // --- eyepiece view --------------------------------------------------------------
  void setOptics(EyepieceOptics* optics) { services_.optics = optics; }
  EyepieceOptics* optics() const { return services_.optics; }
  void setMenuItemsMargin(std::function<float()> margin) { services_.menuItemsMargin = std::move(margin); }
  // The optics and margin the shared manager is made with (and given at once when
  // it exists already): the application installs them at start-up.
  static void setSharedEyepieceServices(EyepieceOptics* optics, std::function<float()> menuItemsMargin);
  void applyOpticsConfiguration();
  void removeOpticsConfiguration();
  void objectHasBeenSelectedAt(RaDec position);
  void objectHasBeenDeselected() { shouldCenterOnSelectedObject_ = false; }
  void setVerticalImageInversion(bool inverted);
  void setHorizontalImageInversion(bool inverted);
  // Field of view in radians; the margin (points) does not change it.
  void setEyePieceFov(float fov, float pixelMargin);
  bool eyePieceIsDisplayed() const { return eyePieceIsDisplayed_; }
  bool shouldCenterOnSelectedObject() const { return shouldCenterOnSelectedObject_; }
  RaDec lastEyePiecePosition() const { return {lastEyePieceRightAscension_, lastEyePieceDeclination_}; }
  // Radius of the 4-degree Telrad circle, points.
  float telradRadiusInPixels() const;

 protected:
  // The attitude computer's frames, once it has computed.
  void refreshAttitudeMatrices() override;

 private:
  void post(const char* name);
  void writeSetting(const char* key, float value);

  Services services_;
  SettingsManager* settingsManager_;
  FOVComputer* fovComputer_;
  SolarSystemComputer* attitudeSolarSystemComputer_;
  bool visibleOnly_ = false;
  bool isIPad_ = true;
  bool bookReaderIsDisplayed_ = false;
  bool eyePieceIsDisplayed_ = false;
  int leveOfDetail_ = -1;

  float mapAltitudeBeforeEyePiece_ = 0;
  float mapAzimuthBeforeEyePiece_ = 0;
  float mapFovBeforeEyePiece_ = 0;
  float lastEyePieceRightAscension_ = 0;
  float lastEyePieceDeclination_ = 0;
  float wantedSelectedEyePieceRightAscension_ = 0;
  float wantedSelectedEyePieceDeclination_ = 0;
  bool shouldCenterOnSelectedObject_ = false;

  MagnitudeTables magnitudes_;
  SkyZonesVisibility zones_;
  NotificationCenter notificationCenter_;
  ObserverToken visibleOnlyToken_;
  ObserverToken showBookReaderToken_;
  ObserverToken hideBookReaderToken_;
};

}  // namespace velmora
