/*
 * Keeps one picture per body and draws the eight from back to front. updatePlanetsPositions copies
 * places and radii from the attitude computer into the pictures and compares distances to set two
 * flags, by which drawSolarSystem orders the drawing. pictures_, flatReach_ and kSetups share one
 * index, the position in kBodies, so their orders must change together. A change of view measures
 * how far the pictures reach; a change of field does so too and also turns drawing on.
 */
#include "skymap/SolarSystemRenderer.h"

#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

constexpr int kSun = 0, kMercury = 3, kVenus = 4, kSaturn = 7;
// The planets' and the Sun's pictures are discs filling their squares; Saturn's rings
// reach 0.8 of its picture's half-width.
constexpr float kSaturnRingsReach = 0.8f;

struct PictureSetup {
  const char* image;  // nullptr: Saturn, chosen by the tilt of its rings
  // Indices of map appearance slots, resolved by mapAppearanceValue, not colour levels.
  int red, green, blue;
};
// In the order of SolarSystemRenderer::kBodies.
constexpr PictureSetup kSetups[8] = {
    {"sunMapImage.png", 324, 232, 140},   {"mercuryMapImage.png", 313, 221, 129}, {"venusMapImage.png", 256, 164, 72},
    {"marsMapImage.png", 284, 192, 100},  {"jupiterMapImage.png", 250, 158, 66},  {nullptr, 292, 200, 108},
    {"uranusMapImage.png", 249, 157, 65}, {"neptuneMapImage.png", 299, 207, 115},
};

// Body numbers skip 1 and 2, so number and index differ: Saturn, body 7, sits at index 5. Test for
// -1 before casting the result to size_t.
int slotOfBody(int body) {
  for (std::size_t k = 0; k < SolarSystemRenderer::kBodies.size(); ++k)
    if (SolarSystemRenderer::kBodies[k] == body) return int(k);
  return -1;
}

}  // namespace

std::vector<std::string> SolarSystemRenderer::pictureFiles() {
  std::vector<std::string> files;
  for (const PictureSetup& setup : kSetups)
    if (setup.image) files.push_back(setup.image);
  return files;
}

SolarSystemRenderer::SolarSystemRenderer() {
  for (std::size_t k = 0; k < pictures_.size(); ++k) {
    auto picture = std::make_unique<DynamicImageRenderer>();
    // Saturn gets its image from the updatePlanetsPositions call that ends the constructor,
    // provided its tilt is finite.
    if (kSetups[k].image) picture->setImageName(kSetups[k].image);
    picture->setColorR(mapAppearanceValue(kSetups[k].red));
    picture->setColorG(mapAppearanceValue(kSetups[k].green));
    picture->setColorB(mapAppearanceValue(kSetups[k].blue));
    picture->setColorA(mapAppearanceValue(kAlphaSlot));
    pictures_[k] = std::move(picture);
  }
  solarSystemComputer_ = &SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
  updatePlanetsPositions();
}

// Defined here because the header only forward-declares DynamicImageRenderer, and unique_ptr needs
// the complete type to delete it.
SolarSystemRenderer::~SolarSystemRenderer() = default;

DynamicImageRenderer* SolarSystemRenderer::picture(int body) const {
  const int k = slotOfBody(body);
  return k < 0 ? nullptr : pictures_[size_t(k)].get();
}

SolarSystemRenderer::Size SolarSystemRenderer::pictureSize(int body, float apparentRadius) {
  // The rings' rim, at 0.8 of the half-width, lies 0.8 * 2r / 0.7, about 2.29 globe radii, from
  // the centre.
  if (body == kSaturn) return {2 * apparentRadius / 0.7f, apparentRadius / 0.7f};
  return {apparentRadius, apparentRadius};
}

std::vector<int> SolarSystemRenderer::drawingOrder(bool mercuryIsBetweenSunAndEarth, bool venusIsBetweenSunAndEarth) {
  std::vector<int> order = {9, 8, 7, 6, 5};
  // Later pictures cover earlier ones. With Mercury beyond the Sun and Venus nearer, the order is
  // 9, 8, 7, 6, 5, 3, 0, 4.
  if (!mercuryIsBetweenSunAndEarth) order.push_back(kMercury);
  if (!venusIsBetweenSunAndEarth) order.push_back(kVenus);
  order.push_back(kSun);
  if (mercuryIsBetweenSunAndEarth) order.push_back(kMercury);
  if (venusIsBetweenSunAndEarth) order.push_back(kVenus);
  return order;
}

void SolarSystemRenderer::updatePlanetsPositions() {
  const SolarSystemComputer& c = *solarSystemComputer_;
  for (std::size_t k = 0; k < kBodies.size(); ++k) {
    const int body = kBodies[k];
    const double* ra = c.raOfBody(body);
    const double* de = c.deOfBody(body);
    const float* radius = c.apparentRadiusOfBody(body);
    if (!ra || !de || !radius) continue;
    if (!std::isfinite(ra[0]) || !std::isfinite(de[0]) || !std::isfinite(radius[0]) || !(radius[0] > 0)) continue;
    DynamicImageRenderer& p = *pictures_[k];
    // The computer gives radians and the pictures take degrees: pi / 2 becomes 90.
    p.setRa(float(ra[0] * kRadToDeg));
    p.setDe(float(de[0] * kRadToDeg));
    const Size size = pictureSize(body, radius[0]);
    p.setWidth(size.width);
    p.setHeight(size.height);
  }

  // Saturn's picture for the tilt of its rings toward the Earth.
  if (const float* tilt = c.tiltAngleRelatedToEarthOfBody(kSaturn); tilt && std::isfinite(tilt[0])) {
    std::string name = SolarSystemCatalog::saturnImageForTilt(float(tilt[0] * kRadToDeg));
    // The image is set only when the name changes, and before the move, after which name can't be
    // relied on.
    if (name != saturnImageName_) {
      pictures_[size_t(slotOfBody(kSaturn))]->setImageName(name);
      saturnImageName_ = std::move(name);
    }
  }

  const float* sun = c.distanceToEarthOfBody(kSun);
  const float* mercury = c.distanceToEarthOfBody(kMercury);
  const float* venus = c.distanceToEarthOfBody(kVenus);
  // Without both distances the flag keeps its last value. Equal distances, or a NaN, count as
  // beyond the Sun.
  if (sun && mercury) mercuryIsBetweenSunAndEarth_ = mercury[0] < sun[0];
  if (sun && venus) venusIsBetweenSunAndEarth_ = venus[0] < sun[0];
}

float SolarSystemRenderer::pictureRadius(int body) {
  const int k = slotOfBody(body);
  const float* alpha = mapAppearanceValue(kAlphaSlot);
  // k < 0 is tested first so that pictures_ is never indexed with -1. The rest repeats
  // drawSolarSystem's conditions and adds a loaded texture.
  if (k < 0 || !canBeRendered() || !alpha || !(*alpha > 0) || pictures_[size_t(k)]->textureName() == kNoTexture)
    return 0;
  return flatReach_[size_t(k)];
}

void SolarSystemRenderer::updateAfterFovChange() {
  for (auto& p : pictures_) p->updateAfterFovChange();
  updateAfterEyeViewChange();
  setCanBeRendered(true);
}

void SolarSystemRenderer::updateAfterEyeViewChange() {
  for (std::size_t k = 0; k < kBodies.size(); ++k)
    flatReach_[k] = pictures_[k]->flatReach(kBodies[k] == kSaturn ? kSaturnRingsReach : 1);
}

void SolarSystemRenderer::drawSolarSystem() {
  if (!canBeRendered()) return;
  const float* alpha = mapAppearanceValue(kAlphaSlot);
  if (!alpha || !(*alpha > 0)) return;
  // drawingOrder yields only members of kBodies, so picture() finds a slot for each.
  for (int body : drawingOrder(mercuryIsBetweenSunAndEarth_, venusIsBetweenSunAndEarth_)) picture(body)->draw();
}

}  // namespace velmora
