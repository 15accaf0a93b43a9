/*
 * Keeps the moons' names in one label set and feeds it from three sides: places come from the
 * solar system computer, screen points from the current view, and opacity from the field of view.
 * The three updates are separate calls, so drawing relies on each having run since its own input
 * changed.
 */
#include "skymap/PlanetsSatellitesTextRenderer.h"

#include <algorithm>
#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "maths/Angles.h"
#include "projection/ProjectionManager.h"

namespace velmora {

namespace {

constexpr int kPlanetsAlphaSlot = 18;
constexpr float kSatelliteLabelAngle = -30;  // degrees
const vecteur3d<float> kSatelliteLabelOffset{{20, -11, 0}};

// Colour 86 for all: red 324, green 232, blue 140.
constexpr BodyLabelRow kSatelliteLabels[] = {
    {12, "Io", 324, 232, 140},       {13, "Europa", 324, 232, 140},   {14, "Ganymede", 324, 232, 140},
    {15, "Callisto", 324, 232, 140}, {16, "Mimas", 324, 232, 140},    {17, "Enceladus", 324, 232, 140},
    {18, "Tethys", 324, 232, 140},   {19, "Dione", 324, 232, 140},    {20, "Rhea", 324, 232, 140},
    {21, "Titan", 324, 232, 140},    {22, "Hyperion", 324, 232, 140}, {23, "Iapetus", 324, 232, 140},
};

}  // namespace

PlanetsSatellitesTextRenderer::PlanetsSatellitesTextRenderer()
    : solarSystemComputer_(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer()),
      labels_(kSatelliteLabels, int(std::size(kSatelliteLabels)), kPlanetsAlphaSlot, -1, kSatelliteLabelAngle) {
  labels_.setMovesOffOtherBodies(false);
  // A picture reaching less than half a point from its centre lights no pixel of its own.
  labels_.setSeenFrom(0.5f);
  // Fills in the places at once; the screen points and the opacity are not set here and wait for
  // the two view updates.
  updateSatellitesPositions();
}

PlanetsSatellitesTextRenderer::~PlanetsSatellitesTextRenderer() = default;

void PlanetsSatellitesTextRenderer::updateSatellitesPositions() { labels_.updatePositions(*solarSystemComputer_); }

void PlanetsSatellitesTextRenderer::updateAfterEyeViewChange() {
  labels_.updateScreenPoints(*this, kSatelliteLabelOffset);
}

float PlanetsSatellitesTextRenderer::alphaForFov(float fovRadians) {
  // A field of 0.55 degrees gives 0.15 / 0.3 = 0.5, a half-faded label.
  const float alpha = (0.7f * kDegToRadF - fovRadians) / (0.3f * kDegToRadF);
  // std::clamp would let a NaN through, so it is caught first; an infinite result gives 0 as well.
  if (!std::isfinite(alpha)) return 0;
  return std::clamp(alpha, 0.0f, 1.0f);
}

void PlanetsSatellitesTextRenderer::updateAfterFovChange() {
  labels_.setAlphaForFov(alphaForFov(projectionManager().fov()));
}

void PlanetsSatellitesTextRenderer::drawSatellitesLabels() { labels_.draw(); }

}  // namespace velmora
