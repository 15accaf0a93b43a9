#pragma once
// The asteroid the user last looked for on the sky map: an icon (a planet dot for a
// dwarf planet or a candidate), a label with its name and, while the
// "AsteroidTrajectories" key is on, its path over 7 days before and after the map
// date, fading toward both ends. The marker, the search and the path are those of
// SearchedBodyRenderer (CometRenderer.h); the icon is not turned.
//
//   refreshSelectedAsteroid / drawAsteroid / drawAsteroidLabel / drawAsteroidTrajectory
// Main thread only.
#include "skymap/CometRenderer.h"

namespace velmora {

class AsteroidCatalog;

class AsteroidRenderer : public SearchedBodyRenderer {
 public:
  static const Setup kSetup;

  AsteroidRenderer();
  ~AsteroidRenderer() override;

  void refreshSelectedAsteroid() { refreshSelected(); }
  void drawAsteroid() { drawIcon(); }
  void drawAsteroidLabel() { drawLabel(); }
  void drawAsteroidTrajectory() { drawTrajectory(); }

 protected:
  int32_t displayedIndex() override;
  void setDisplayedIndex(int32_t index) override;
  Value objectForIndex(int32_t index) override;
  void computeTrajectory(int32_t index) override;
  const float* trajectoryRa() override;
  const float* trajectoryDe() override;
  std::string iconImageFor(int32_t index) override;

 private:
  AsteroidCatalog& asteroidCatalog_;
};

}  // namespace velmora
