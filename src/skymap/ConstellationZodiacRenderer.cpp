/*
 * Draws the twelve zodiac emblems as tinted sprites that follow the view. The constructor builds
 * one sprite for each table entry and ties it to the shared colour and alpha slots. Each change of
 * eye view rotates the fixed J2000 directions to the date, projects them and records which signs
 * may be drawn; drawing only reads that result. Table, sprites, flat points and visibility flags
 * share one index, so their order has to agree.
 */
#include "skymap/ConstellationZodiacRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr int kAlphaSlot = 45;
constexpr int kRedSlot = 316, kGreenSlot = 224, kBlueSlot = 132;
constexpr GridLineFade::FovCurve kZodiacCurve{180, 100, 40, 20, 1, 0};
// Signs more than 120 degrees from the centre of view are not drawn: the flat projection
// folds the directions far behind the observer back onto the view.
constexpr float kFarthestCosine = -0.5f;

}  // namespace

// The vectors must have length 1, because the view test compares their dot product with a cosine.
// For aquarius, 22.48 h x 15 = 337.2 degrees, and cos(-4.75) x cos(337.2) gives x of about 0.919.
const std::array<ConstellationZodiacRenderer::Sign, ConstellationZodiacRenderer::kSignCount>&
ConstellationZodiacRenderer::signs() {
  static const std::array<Sign, kSignCount> table{{
      {"aquarius", "aquariusZodiac.png", 0.9188f, -0.3858f, -0.0827f},        // 22.48 h, -4.75 deg
      {"aries", "ariesZodiac.png", 0.7321f, 0.5867f, 0.3462f},                // 2.58 h, +20.26 deg
      {"cancer", "cancerZodiac.png", -0.7186f, 0.6128f, 0.3289f},             // 9.30 h, +19.20 deg
      {"capricorn", "capricornZodiac.png", 0.4780f, -0.8197f, -0.3156f},      // 20.02 h, -18.40 deg
      {"gemini", "geminiZodiac.png", -0.3951f, 0.8637f, 0.3130f},             // 7.64 h, +18.24 deg
      {"leo", "leoZodiac.png", -0.8634f, 0.2700f, 0.4262f},                   // 10.84 h, +25.22 deg
      {"libra", "libraZodiac.png", -0.6502f, -0.7518f, -0.1098f},             // 15.28 h, -6.30 deg
      {"pisces", "piscesZodiac.png", 0.9430f, 0.1499f, 0.2970f},              // 0.60 h, +17.28 deg
      {"sagittarius", "sagittariusZodiac.png", 0.2713f, -0.7860f, -0.5555f},  // 19.27 h, -33.75 deg
      {"scorpio", "scorpioZodiac.png", -0.3038f, -0.8788f, -0.3680f},         // 16.73 h, -21.59 deg
      {"taurus", "taurusZodiac.png", 0.4000f, 0.8200f, 0.4093f},              // 4.27 h, +24.16 deg
      {"virgo", "virgoZodiac.png", -0.9789f, -0.1517f, -0.1369f},             // 12.59 h, -7.87 deg
  }};
  return table;
}

// The visibility flags start false, so nothing is drawn before the first updateAfterEyeViewChange,
// while the flat points are still zero.
ConstellationZodiacRenderer::ConstellationZodiacRenderer() {
  presence_ = std::make_unique<GridLineFade>(
      *this, GridLineFade::Setup{"ConstellationsZodiac", kAlphaSlot, kRedSlot, kGreenSlot, kBlueSlot, kZodiacCurve});
  for (int i = 0; i < kSignCount; ++i) {
    auto sprite = std::make_unique<DynamicImageRenderer>();
    sprite->setSilhouetteImageName(signs()[size_t(i)].image);
    sprite->setWidth(kHalfSize);
    sprite->setHeight(kHalfSize);
    sprite->setColor(mapAppearanceValue(kRedSlot), mapAppearanceValue(kGreenSlot), mapAppearanceValue(kBlueSlot),
                     mapAppearanceValue(kAlphaSlot));
    sprite->setInsertionPoint(flat_[size_t(i)]);
    sprites_[size_t(i)] = std::move(sprite);
  }
}

ConstellationZodiacRenderer::~ConstellationZodiacRenderer() = default;

void ConstellationZodiacRenderer::updateAfterEyeViewChange() {
  // The signs' points are J2000 directions; the map's equatorial frame is of date.
  float m[16];
  currentJ2000ToDateMatrix(m);
  ProjectionManager& projection = projectionManager();
  const RaDec centre = projection.eyeViewEq();
  // The centre as a unit vector, in the same equatorial frame as the rotated signs, so that their
  // dot product is the cosine of the angle between them.
  const float cx = std::cos(centre.de) * std::cos(centre.ra), cy = std::cos(centre.de) * std::sin(centre.ra),
              cz = std::sin(centre.de);
  for (int i = 0; i < kSignCount; ++i) {
    const Sign& s = signs()[size_t(i)];
    float dated[3];
    rotateToDate(m, s.x, s.y, s.z, dated);
    projection.setFlatEquatorialCoordinates(dated, flat_[size_t(i)].v, 1);
    // A sign 90 degrees from the centre has cosine 0 and passes; one at 130 degrees has about
    // -0.64 and is left out, even if its projected point is finite.
    inView_[size_t(i)] = dated[0] * cx + dated[1] * cy + dated[2] * cz > kFarthestCosine &&
                         std::isfinite(flat_[size_t(i)][0]) && std::isfinite(flat_[size_t(i)][1]);
    sprites_[size_t(i)]->setInsertionPoint(flat_[size_t(i)]);
  }
}

// The constructor gives the sprites the alpha slot but not the field-of-view factor, so a change
// of field reaches them through this call.
void ConstellationZodiacRenderer::updateAfterFovChange() {
  for (auto& sprite : sprites_) sprite->setAlphaForFov(*presence_->fovFactor());
}

void ConstellationZodiacRenderer::drawConstellationZodiac() {
  // Once the layer has faded out completely, the loop over the sprites is skipped.
  if (!(presence_->alpha() > 0)) return;
  for (int i = 0; i < kSignCount; ++i)
    if (inView_[size_t(i)]) sprites_[size_t(i)]->draw();
}

}  // namespace velmora
