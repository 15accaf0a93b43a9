/*
 * Draws the moons of Jupiter and Saturn as symbol pictures at computed positions. The constructor
 * builds one picture per table row and places them; updateSatellitesPositions places them again
 * from the solar system computer's values. updateAfterFovChange refreshes the pictures, then their
 * stored reaches, and then enables rendering, which drawSatellites and pictureRadius both check.
 */
#include "skymap/PlanetsSatellitesRenderer.h"

#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

constexpr char kSatelliteImage[] = "planetSymbol.png";
// The picture's disc reaches 0.8 of its half-width.
constexpr float kSatelliteImageReach = 0.8f;
// Colour 86 (red, green, blue) and the planets' alpha.
constexpr int kMoonsRedSlot = 324, kMoonsGreenSlot = 232, kMoonsBlueSlot = 140, kMoonsAlphaSlot = 18;

// sizeFactor multiplies the body's apparent radius into the picture's half-extent; with the disc
// at 0.8 of that, a factor of 6 shows a disc 4.8 times the body's radius.
struct MoonRow {
  int bodyIndex;
  float sizeFactor;
};
constexpr MoonRow kJupiterMoons[] = {{12, 6}, {13, 6}, {14, 6}, {15, 6}};
constexpr MoonRow kSaturnMoons[] = {{16, 12}, {17, 12}, {18, 12}, {19, 12}, {20, 12}, {21, 6}, {22, 24}, {23, 12}};

template <size_t N>
std::vector<PlanetsSatellitesRenderer::Satellite> makeSatellites(const MoonRow (&rows)[N]) {
  std::vector<PlanetsSatellitesRenderer::Satellite> out;
  for (const MoonRow& row : rows) {
    auto picture = std::make_unique<DynamicImageRenderer>();
    picture->setImageName(kSatelliteImage);
    picture->setColor(
        OpenGLRenderer::mapAppearanceValue(kMoonsRedSlot), OpenGLRenderer::mapAppearanceValue(kMoonsGreenSlot),
        OpenGLRenderer::mapAppearanceValue(kMoonsBlueSlot), OpenGLRenderer::mapAppearanceValue(kMoonsAlphaSlot));
    picture->setDrawingMode(DynamicImageRenderer::kEquatorialDrawing);
    // Starts unplaced and without reach, until updateSatellite finds a usable position.
    out.push_back({row.bodyIndex, row.sizeFactor, std::move(picture), false, 0});
  }
  return out;
}

}  // namespace

PlanetsSatellitesRenderer::PlanetsSatellitesRenderer()
    : solarSystemComputer_(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer()),
      jupiterSatellites_(makeSatellites(kJupiterMoons)),
      saturnSatellites_(makeSatellites(kSaturnMoons)) {
  updateSatellitesPositions();
}

PlanetsSatellitesRenderer::~PlanetsSatellitesRenderer() = default;

float PlanetsSatellitesRenderer::sizeFactorOfBody(int bodyIndex) {
  for (const MoonRow& row : kJupiterMoons)
    if (row.bodyIndex == bodyIndex) return row.sizeFactor;
  for (const MoonRow& row : kSaturnMoons)
    if (row.bodyIndex == bodyIndex) return row.sizeFactor;
  // Zero stands for a body in neither table.
  return 0;
}

const PlanetsSatellitesRenderer::Satellite* PlanetsSatellitesRenderer::satelliteOfBody(int bodyIndex) const {
  for (const auto* group : {&jupiterSatellites_, &saturnSatellites_})
    for (const Satellite& s : *group)
      if (s.bodyIndex == bodyIndex) return &s;
  return nullptr;
}

// Gives the reach stored by the last updateAfterEyeViewChange, or 0 for a moon that would not
// show: unknown body, no position, rendering off, no texture or no opacity.
float PlanetsSatellitesRenderer::pictureRadius(int bodyIndex) const {
  const Satellite* s = satelliteOfBody(bodyIndex);
  if (!s || !s->placed || !canBeRendered()) return 0;
  const DynamicImageRenderer& p = *s->picture;
  // The negated comparison also turns a NaN opacity into 0.
  if (p.textureName() == kNoTexture || !p.colorA() || !(*p.colorA() * p.alphaForFov() > 0)) return 0;
  return s->flatReach;
}

void PlanetsSatellitesRenderer::updateSatellite(Satellite& s) {
  const double* ra = solarSystemComputer_->raOfBody(s.bodyIndex);
  const double* de = solarSystemComputer_->deOfBody(s.bodyIndex);
  const float* radius = solarSystemComputer_->apparentRadiusOfBody(s.bodyIndex);
  // Pointers are tested before they are read. A missing, non-finite or negative value leaves the
  // moon unplaced and its picture untouched; a radius of 0 is accepted.
  s.placed = ra && de && radius && std::isfinite(*ra) && std::isfinite(*de) && std::isfinite(*radius) && *radius >= 0;
  if (!s.placed) return;
  // The computer's angles are in radians, the picture takes degrees.
  s.picture->setRa(float(*ra * kRadToDeg));
  s.picture->setDe(float(*de * kRadToDeg));
  // Half-extents on the plane tangent to the unit sphere: an angular size at every zoom.
  s.picture->setWidth(*radius * s.sizeFactor);
  s.picture->setHeight(*radius * s.sizeFactor);
}

// A moved moon keeps its old flatReach until the next updateAfterEyeViewChange.
void PlanetsSatellitesRenderer::updateSatellitesPositions() {
  for (Satellite& s : jupiterSatellites_) updateSatellite(s);
  for (Satellite& s : saturnSatellites_) updateSatellite(s);
}

void PlanetsSatellitesRenderer::drawSatellites() {
  if (!canBeRendered()) return;
  for (const auto* group : {&jupiterSatellites_, &saturnSatellites_})
    for (const Satellite& s : *group)
      if (s.placed) s.picture->draw();
}

void PlanetsSatellitesRenderer::updateAfterFovChange() {
  for (const auto* group : {&jupiterSatellites_, &saturnSatellites_})
    for (const Satellite& s : *group) s.picture->updateAfterFovChange();
  // Comes after the loop because each flatReach is asked of a picture that must already know the
  // new field of view.
  updateAfterEyeViewChange();
  setCanBeRendered(true);
}

void PlanetsSatellitesRenderer::updateAfterEyeViewChange() {
  for (auto* group : {&jupiterSatellites_, &saturnSatellites_})
    for (Satellite& s : *group) s.flatReach = s.placed ? s.picture->flatReach(kSatelliteImageReach) : 0;
}

}  // namespace velmora
