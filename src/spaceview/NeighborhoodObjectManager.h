#pragma once
// The Sun's neighbourhood (view mode 1 of the space view, and the far background of
// the solar system in mode 0): the 400 stars of the bundle's table
// "neighborhoodStars.bin" as point sprites, the names of some of them and the Sun's,
// and the mark and name of a searched object.
//
//   NeighborhoodStarsManager    the stars (table sizes; shrinking to nothing between
//                               camera distances 110 and 140 in mode 1)
//   NeighborhoodObjectManager   the scene: stars, names (OGLStarsTextsDisplayManager), mark
//
// Frame: equatorial J2000, light-years, the Sun at the origin; the stars are drawn
// 5 / mainViewUnitScale times their table size (1 in mode 1). A missing or damaged
// table is logged and the scene draws nothing. Night vision is read once, at creation.
// Main thread, with the space view's GL context current.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/SpaceTables.h"
#include "spaceview/SpaceScene.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora {

class NeighborhoodStarsManager : public OpenGLRenderer {
 public:
  static constexpr float kFadeStart = 110, kFadeEnd = 140;  // camera distances of mode 1

  // The stars of `table` (nothing to draw without one).
  explicit NeighborhoodStarsManager(const NeighborhoodStarTable* table);
  ~NeighborhoodStarsManager() override;
  void drawStars();
  void updateAfterFovChange() override;
  void updateAfterColorChange() override {}

  const std::vector<float>& dynamicSizes() const { return dynamicNeighborhoodStarsSize_; }
  bool nightVision() const { return nightVision_; }

 private:
  const NeighborhoodStarTable* table_;
  unsigned spriteTextureName_;
  std::vector<float> dynamicNeighborhoodStarsSize_;
  std::vector<uint16_t> drawnStars_;  // this frame's stars of a size above 0
  bool nightVision_ = false;
};

class NeighborhoodObjectManager : public SpaceScene {
 public:
  static constexpr char kStarTexture[] = "SpaceStarsTexture.png";
  // A searched object is marked only strictly between these distances (light-years).
  static constexpr float kNearestTarget = 0.019924128f, kFarthestTarget = 700;

  NeighborhoodObjectManager();
  ~NeighborhoodObjectManager() override;

  void setTargetRa(float ra, float de, float distance, const std::string& name) override;
  void drawView() override;
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  // The table read at creation, or nothing when it was missing or damaged.
  const std::optional<NeighborhoodStarTable>& table() const { return table_; }
  NeighborhoodStarsManager& starsManager() { return *neighborhoodStarsManager_; }
  OGLStarsTextsDisplayManager& labels() { return *oglTextsDisplayManager_; }
  SpaceViewTargetManager& target() { return *spaceViewTargetManager_; }
  bool targetIsActive() const { return targetIsActive_; }

 private:
  // Places the names around each other and the found ring.
  void layOutNames();

  std::optional<NeighborhoodStarTable> table_;
  std::unique_ptr<NeighborhoodStarsManager> neighborhoodStarsManager_;
  std::unique_ptr<OGLStarsTextsDisplayManager> oglTextsDisplayManager_;
  std::unique_ptr<SpaceViewTargetManager> spaceViewTargetManager_;
  bool targetIsActive_ = false;
};

// The table of the bundle (the downloaded copy first), or nothing with a log line.
std::optional<NeighborhoodStarTable> loadNeighborhoodStars();

}  // namespace velmora
