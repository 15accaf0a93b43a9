#pragma once
// The artificial satellite the user last looked for, followed in real time: an icon
// and its name at the satellite's present place in the observer's sky, moved every
// second by the satellites computer, and, while the "SatellitesTrajectories" key is
// on, its track across the sky for one revolution from now. The marker shows where
// the satellite is now whatever the map date.
//
//   SatellitesRendererDelegate     the sky view: redraws after each move
//   SatelliteRenderer
//     mapSearchRequested           a map search of kind "Sat" follows that satellite
//     setSatelliteIndex            icon, label, track and the once-a-second updates
//     satellitesComputer(...)      the computer's update: the marker moves
//     trajectoryPresenceHasChanged the track shown or hidden
//     drawSatellite / drawSatelliteLabel (flat projection), drawSatelliteTrajectory
//                                  (horizontal projection)
//     altAzimuthalVec              local (north, west, zenith) unit vector of the satellite
//     trajectoryVertices           the track in the horizontal drawing frame (east, zenith, south)
// Main thread only; the computer's updates stop when the renderer goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "maths/Vectors.h"
#include "orbit/SatellitesComputer.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class DynamicImageRenderer;
class DynamicText;
class SatellitesCatalog;

class SatellitesRendererDelegate {
 public:
  virtual ~SatellitesRendererDelegate() = default;
  virtual void satelliteManagerNeedsRedraw() = 0;
};

class SatelliteRenderer : public OpenGLRenderer, public SatellitesComputerDelegate {
 public:
  static constexpr int kIconRed = 247, kIconGreen = 155, kIconBlue = 63, kIconAlpha = 3;
  static constexpr int kTrackRed = 323, kTrackGreen = 231, kTrackBlue = 139, kTrackAlpha = 50;
  static constexpr float kIconHalfSize = 15;    // points
  static constexpr float kTrackOpacity = 0.3f;  // of the track's alpha slot

  SatelliteRenderer();
  ~SatelliteRenderer() override;

  void mapSearchRequested(const Notification& notification);
  void trajectoryPresenceHasChanged();
  void setSatelliteIndex(int32_t index);
  void satellitesComputer(SatellitesComputer& computer, const Value& satellite) override;

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;

  void drawSatellite();
  void drawSatelliteLabel();
  void drawSatelliteTrajectory();

  SatellitesRendererDelegate* satelliteRendererDelegate() const { return satelliteRendererDelegate_; }
  void setSatelliteRendererDelegate(SatellitesRendererDelegate* d) { satelliteRendererDelegate_ = d; }

  int selectedIndex() const { return selectedIndex_; }
  bool drawsTrajectory() const { return drawTrajectory_; }
  const vecteur3d<float>& altAzimuthalVec() const { return altAzimuthalVec_; }
  const vecteur3d<float>& flatInsertionPoint() const { return flatInsertionPoint_; }
  const float* trajectoryVertices() const { return trajectoryVertices_.data(); }
  int nbPointsInTrajectory() const { return nbPointsInTrajectory_; }
  DynamicImageRenderer* icon() const { return icon_.get(); }
  DynamicText* label() const { return label_.get(); }

  // Local horizontal unit vector (north, west, zenith) of altitude and azimuth in
  // degrees (azimuth from the north through the east); false when either is not finite.
  static bool altAzimuthalVector(double altDeg, double azDeg, vecteur3d<float>& out);

 private:
  bool placeFrom(const Value& satellite);

  SatellitesCatalog& satellitesCatalog_;
  SatellitesComputer& satellitesComputer_;
  std::unique_ptr<DynamicText> label_;
  std::unique_ptr<DynamicImageRenderer> icon_;
  bool drawTrajectory_ = false;
  vecteur3d<float> altAzimuthalVec_{{1, 0, 0}};
  vecteur3d<float> flatInsertionPoint_{{0, 0, 0}};
  std::vector<float> trajectoryVertices_;
  int nbPointsInTrajectory_ = 0;
  const float* trajectoryColorR_;
  const float* trajectoryColorG_;
  const float* trajectoryColorB_;
  const float* trajectoryColorA_;
  int selectedIndex_ = -1;
  SatellitesRendererDelegate* satelliteRendererDelegate_ = nullptr;
  ObserverToken trajectoryToken_;
  ObserverToken searchToken_;
};

}  // namespace velmora
