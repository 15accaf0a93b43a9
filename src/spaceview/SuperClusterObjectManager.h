#pragma once
// The superclusters (view mode 4 of the space view, and the far background of the
// Local Group in mode 3): the galaxies of the bundle's table "superClusterGalaxies.bin"
// as point sprites, the names of eight galaxy clusters and groups and the Milky Way's,
// and the mark and name of a searched object.
//
//   SuperClusterManager         the galaxies (6-point sprites behind the Local Group,
//                               9-point ones in mode 4, shrinking as the camera nears
//                               distance 0.25)
//   SuperClusterObjectManager   the scene: galaxies, names (OGLSuperClusterTextsDisplayManager), mark
//
// Frame: equatorial J2000 with the Milky Way at the origin, in units of 2e7 light-years
// (the view unit of mode 4); the whole scene is drawn at kSceneScale of that size, and
// so are its names and its mark, so that a cluster's name stands on its galaxies. A
// missing or damaged table is logged and the scene draws nothing. Night vision is read
// once, at creation. Main thread, with the space view's GL context current.
#include <memory>
#include <optional>
#include <string>

#include "formats/SpaceTables.h"
#include "spaceview/SpaceScene.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora {

class SuperClusterManager : public OpenGLRenderer {
 public:
  explicit SuperClusterManager(const GalaxyTable* table);
  ~SuperClusterManager() override;
  // The fade of the present view mode and camera distance: 0..0.5 (0.4 from distance
  // 0.35 out) behind the Local Group, 0..1 in mode 4.
  float fadeFactor();
  void drawSuperCluster();
  void updateAfterColorChange() override {}
  bool nightVision() const { return nightVision_; }

 private:
  const GalaxyTable* table_;
  unsigned spriteTextureName_;
  bool nightVision_ = false;
};

class SuperClusterObjectManager : public SpaceScene {
 public:
  static constexpr char kGalaxyTexture[] = "superClusterPoints.png";
  static constexpr double kUnitLightYears = 2e7;
  static constexpr float kSceneScale = 0.44f;
  // A searched object is marked only strictly between these distances (light-years).
  static constexpr double kNearestTarget = 7.5e6, kFarthestTarget = 313747550;

  SuperClusterObjectManager();
  ~SuperClusterObjectManager() override;

  void setTargetRa(float ra, float de, float distance, const std::string& name) override;
  void drawView() override;
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  // Where a direction (radians) at a distance (light-years) is drawn, in view units of mode 4.
  static vecteur3d<float> scenePoint(float ra, float de, double lightYears);

  const std::optional<GalaxyTable>& table() const { return table_; }
  SuperClusterManager& galaxiesManager() { return *superClusterManager_; }
  OGLSuperClusterTextsDisplayManager& labels() { return *oglTextsDisplayManager_; }
  SpaceViewTargetManager& target() { return *spaceViewTargetManager_; }
  bool targetIsActive() const { return targetIsActive_; }

 private:
  // Places the names around each other and the found ring.
  void layOutNames();

  std::optional<GalaxyTable> table_;
  std::unique_ptr<SuperClusterManager> superClusterManager_;
  std::unique_ptr<SpaceViewTargetManager> spaceViewTargetManager_;
  std::unique_ptr<OGLSuperClusterTextsDisplayManager> oglTextsDisplayManager_;
  bool targetIsActive_ = false;
};

// The table of the bundle (the downloaded copy first), or nothing with a log line.
std::optional<GalaxyTable> loadSuperClusterGalaxies();

}  // namespace velmora
