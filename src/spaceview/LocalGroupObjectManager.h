#pragma once
// The galaxies around the Milky Way out to about 40 million light-years (view mode 3
// of the space view, drawn over the Milky Way model and the far superclusters).
//
//   LocalGroupGalaxiesObjectManager  glowing point sprites: the 100 galaxies of the
//                                    bundle's table "localGroupGalaxies.bin" and the
//                                    Milky Way's 23 satellite galaxies
//   LocalGroupObjectManager          the scene: sprites, the nine pictured galaxies
//                                    (LocalGroupGalaxyModels.h), the galaxies' names
//                                    (OGLLocalGroupTextsDisplayManager), the satellites'
//                                    names (OGLLocalGroupMWSatellitesDisplayManager, gone
//                                    from camera distance 0.8), and the mark and name of
//                                    a searched object between 240,000 and 5 million
//                                    light-years
//
// Frame: equatorial rectangular coordinates centred on the Sun (x toward right
// ascension 0, z toward the north pole), in millions of light-years (the view unit of
// mode 3). A missing galaxy table is logged and only the satellites, the pictured
// galaxies and the names are drawn. Night vision is read once, at creation. Main
// thread, with the space view's GL context current.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/SpaceTables.h"
#include "spaceview/LocalGroupGalaxyModels.h"
#include "spaceview/SpaceScene.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora {

// A satellite galaxy of the Milky Way: its name, place (millions of light-years) and
// sprite size (pixels).
struct MilkyWaySatellite {
  const char* name;
  float x, y, z;
  float size;
};
inline constexpr int kMilkyWaySatelliteCount = 23;
const std::array<MilkyWaySatellite, kMilkyWaySatelliteCount>& milkyWaySatellites();

class LocalGroupGalaxiesObjectManager : public OpenGLRenderer {
 public:
  static constexpr char kGalaxyTexture[] = "M313DTexture.png";
  static constexpr char kSpriteTexture[] = "DefocusMore.png";

  explicit LocalGroupGalaxiesObjectManager(const PointGroupTable* galaxies);
  ~LocalGroupGalaxiesObjectManager() override;
  void drawGalaxies();
  void updateAfterColorChange() override {}

  std::size_t galaxyCount() const { return galaxies_ ? galaxies_->count() : 0; }
  bool nightVision() const { return nightVision_; }

 private:
  const PointGroupTable* galaxies_;
  unsigned galaxyTextureName_, spriteTextureName_;
  std::vector<float> satellitePositions_, satelliteSizes_;
  std::vector<uint8_t> satelliteColors_;
  bool nightVision_ = false;
};

class LocalGroupObjectManager : public SpaceScene {
 public:
  // A searched object is marked only strictly between these distances (light-years).
  static constexpr float kNearestTarget = 240000, kFarthestTarget = 5000000;
  static constexpr double kUnitLightYears = 1e6;

  LocalGroupObjectManager();
  ~LocalGroupObjectManager() override;

  void setTargetRa(float ra, float de, float distance, const std::string& name) override;
  void drawView() override;
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override {}
  void updateAfterColorChange() override;

  const std::optional<PointGroupTable>& galaxies() const { return galaxies_; }
  LocalGroupGalaxiesObjectManager& sprites() { return *localGroupGalaxiesObjectManager_; }
  OGLLocalGroupTextsDisplayManager& labels() { return *oglTextsDisplayManager_; }
  OGLLocalGroupMWSatellitesDisplayManager& satelliteLabels() { return *oglMWSatellitesTextsDisplayManager_; }
  SpaceViewTargetManager& target() { return *spaceViewTargetManager_; }
  const std::vector<std::unique_ptr<Galaxy3DObjectManager>>& models() const { return models_; }
  // The model of a member by its name ("M31"), or null.
  Galaxy3DObjectManager* model(const std::string& name) const;
  bool targetIsActive() const { return targetIsActive_; }
  // What the names kept off at the last camera move: the found ring, the Milky Way's disc.
  const std::vector<LabelMark>& nameMarks() const { return nameMarks_; }
  // The radius of the Milky Way's disc as the names keep off it, millions of light-years.
  static constexpr float kMilkyWayDiscRadius = 0.06f;

 private:
  // Places the names around each other, the found ring and the Milky Way's disc.
  void layOutNames();

  std::optional<PointGroupTable> galaxies_;
  std::unique_ptr<LocalGroupGalaxiesObjectManager> localGroupGalaxiesObjectManager_;
  std::unique_ptr<OGLLocalGroupTextsDisplayManager> oglTextsDisplayManager_;
  std::unique_ptr<OGLLocalGroupMWSatellitesDisplayManager> oglMWSatellitesTextsDisplayManager_;
  std::unique_ptr<SpaceViewTargetManager> spaceViewTargetManager_;
  std::vector<std::unique_ptr<Galaxy3DObjectManager>> models_;
  std::vector<LabelMark> nameMarks_;
  bool targetIsActive_ = false;
};

}  // namespace velmora
