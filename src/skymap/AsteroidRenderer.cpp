/*
 * Feeds the searched-body drawing of the base class from the shared asteroid catalogue: the
 * overrides forward to it, and the selected index and the path's coordinates are read from there,
 * with no copy kept here.
 */
#include "skymap/AsteroidRenderer.h"

#include "catalogues/AsteroidCatalog.h"

namespace velmora {

const SearchedBodyRenderer::Setup AsteroidRenderer::kSetup{
    "A", "AsteroidTrajectories", "name", 269, 177, 85, 16, 268, 176, 84, 15, 15};

AsteroidRenderer::AsteroidRenderer()
    : SearchedBodyRenderer(kSetup), asteroidCatalog_(AsteroidCatalog::sharedCatalog()) {
  // The point count is read through asteroidCatalog_, bound only after the base class is built, so
  // it comes here rather than with kSetup.
  start(asteroidCatalog_.nbPointsInTrajectory());
}

AsteroidRenderer::~AsteroidRenderer() = default;

int32_t AsteroidRenderer::displayedIndex() { return asteroidCatalog_.displayedAsteroidIndex(); }
// Changes the shared catalogue's own selection, so its other readers see the new index too.
void AsteroidRenderer::setDisplayedIndex(int32_t index) { asteroidCatalog_.setDisplayedAsteroidIndex(index); }
Value AsteroidRenderer::objectForIndex(int32_t index) { return asteroidCatalog_.asteroidForIndex(index); }
void AsteroidRenderer::computeTrajectory(int32_t index) { asteroidCatalog_.computeAsteroidTrajectory(index); }
const float* AsteroidRenderer::trajectoryRa() { return asteroidCatalog_.asteroidTrajectoryRa(); }
const float* AsteroidRenderer::trajectoryDe() { return asteroidCatalog_.asteroidTrajectoryDe(); }

std::string AsteroidRenderer::iconImageFor(int32_t index) {
  return asteroidCatalog_.isMinorPlanet(index) ? "planetSymbol.png" : "asteroidForMap.png";
}

}  // namespace velmora
