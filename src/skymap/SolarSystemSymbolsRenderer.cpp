/*
 * Places two sets of marks, glyphs and dots, on the flat map and chooses which to draw.
 * updatePlanetsPositions turns the computer's angles into unit vectors, updateAfterEyeViewChange
 * projects these to flat points, and applyFactors hands each mark its field-of-view factor, so new
 * directions reach the map only with the next update of the eye's view. Opacity runs separately:
 * two animated values are tied to the appearance slots of the two sets. zodiacOn_ and the running
 * animations then decide what drawSolarSystemZodiac draws, and markRadius repeats those tests.
 */
#include "skymap/SolarSystemSymbolsRenderer.h"

#include <algorithm>
#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {

constexpr char kPlanetsZodiac[] = "PlanetsZodiac";
constexpr int kSymbolSun = 0, kSymbolMercury = 3, kSymbolVenus = 4;
constexpr float kSymbolsFadeDuration = 0.5f;  // seconds
constexpr float kGlyphSize = 15;              // half-extent, flat units
// A flat point of depth at or below this lies behind the observer: the flat
// projection folds such directions back onto the screen (the point opposite the
// centre of view lands on the centre), so it has no true place on the map.
constexpr float kSymbolMinimumFlatDepth = 0;

// The three colours are indices of map appearance slots. A reach is multiplied by the half-width:
// Mars's glyph reaches 15 * 1.194 = 17.91, its dot 4 * 0.8 = 3.2. A glyph's reach may exceed 1
// because a square's corner lies about 1.414 half-widths from its centre.
struct MarkSetup {
  int red, green, blue;
  const char* glyph;  // nullptr: no glyph (the Sun)
  const char* dot;
  float dotSize;  // half-extent, flat units
  // How far from the centre of each picture its pixels are at least half opaque, in
  // half-widths (a glyph's reach into its corners).
  float glyphReach, dotReach;
};
constexpr float kPlanetDotReach = 0.8f, kSunDotReach = 0.875f;
// In the order of SolarSystemSymbolsRenderer::kBodies.
constexpr MarkSetup kSymbolSetups[8] = {
    {324, 232, 140, nullptr, "sunSymbol.png", 25, 0, kSunDotReach},
    {313, 221, 129, "mercuryZodiac.png", "planetSymbol.png", 3, 0.972f, kPlanetDotReach},
    {256, 164, 72, "venusZodiac.png", "planetSymbol.png", 4, 0.867f, kPlanetDotReach},
    {284, 192, 100, "marsZodiac.png", "planetSymbol.png", 4, 1.194f, kPlanetDotReach},
    {250, 158, 66, "jupiterZodiac.png", "planetSymbol.png", 9, 1.091f, kPlanetDotReach},
    {292, 200, 108, "saturnZodiac.png", "planetSymbol.png", 7, 0.958f, kPlanetDotReach},
    {249, 157, 65, "uranusZodiac.png", "planetSymbol.png", 6, 1.151f, kPlanetDotReach},
    {299, 207, 115, "neptuneZodiac.png", "planetSymbol.png", 6, 0.863f, kPlanetDotReach},
};

// Colours and opacity are passed as pointers, so a fade needs to change only the slot behind
// alphaSlot. All marks of one set share that slot, except the Sun's dot, which the constructor
// points elsewhere.
std::unique_ptr<DynamicImageRenderer> mark(const char* image, const MarkSetup& s, int alphaSlot, float size) {
  auto p = std::make_unique<DynamicImageRenderer>();
  p->setSilhouetteImageName(image);
  p->setColorR(OpenGLRenderer::mapAppearanceValue(s.red));
  p->setColorG(OpenGLRenderer::mapAppearanceValue(s.green));
  p->setColorB(OpenGLRenderer::mapAppearanceValue(s.blue));
  p->setColorA(OpenGLRenderer::mapAppearanceValue(alphaSlot));
  p->setWidth(size);
  p->setHeight(size);
  return p;
}

}  // namespace

SolarSystemSymbolsRenderer::SolarSystemSymbolsRenderer() {
  // A null result is allowed: alphaForFov() then returns 1.
  alphaForFov_ = fovComputer().fovMulitplierWithFov00(180, 100, 3, 1, 1, 0);
  if (!alphaForFov_) logLine("planet symbols: no field-of-view factor left, the marks show at every zoom");
  for (std::size_t k = 0; k < kBodies.size(); ++k) {
    if (kSymbolSetups[k].glyph)
      zodiac_[k] = mark(kSymbolSetups[k].glyph, kSymbolSetups[k], kZodiacAlphaSlot, kGlyphSize);
    symbols_[k] = mark(kSymbolSetups[k].dot, kSymbolSetups[k], kSymbolAlphaSlot, kSymbolSetups[k].dotSize);
  }

  MapAppearanceProxy& appearance = mapAppearanceProxy();
  zodiacPresence_ = std::make_unique<AnimatedValue>(this);
  symbolPresence_ = std::make_unique<AnimatedValue>(this);
  const bool on = settingsManager().boolForKey(kPlanetsZodiac);
  zodiacOn_ = on;
  // The Sun's dot leaves the shared dots' slot, which goes to 0 while the glyphs are shown, and
  // reads this member instead. drawSolarSystemZodiac refreshes it before each drawing.
  symbols_[0]->setColorA(&sunDotAlpha_);
  // One of the two starts at 0, so the first frame shows one set without a fade.
  const float glyphs = on ? appearance.themeValueForIndex(kZodiacAlphaSlot) : 0.0f;
  const float dots = on ? 0.0f : appearance.themeValueForIndex(kSymbolAlphaSlot);
  zodiacPresence_->setValue(glyphs);
  symbolPresence_->setValue(dots);
  zodiacPresence_->setMapAppearanceIndex(kZodiacAlphaSlot);
  symbolPresence_->setMapAppearanceIndex(kSymbolAlphaSlot);
  // The live slots start where the marks stand: the theme alone would show both sets.
  appearance.setImmediateValue(glyphs, kZodiacAlphaSlot);
  appearance.setImmediateValue(dots, kSymbolAlphaSlot);

  // The callback holds this, so the token must not outlive the object.
  zodiacToken_ = settingsManager().addObserver(kPlanetsZodiac, nullptr,
                                               [this](const Notification&) { planetsZodiacHasChanged(); });
  solarSystemComputer_ = &SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
  // This prepares directions only. placed_ stays false until updateAfterEyeViewChange has
  // projected them.
  updatePlanetsPositions();
}

SolarSystemSymbolsRenderer::~SolarSystemSymbolsRenderer() {
  // The observer goes first, so that a change of the setting can't start a new fade after the
  // animations are stopped.
  zodiacToken_ = ObserverToken();
  zodiacPresence_->stopAnimation();
  symbolPresence_->stopAnimation();
}

int SolarSystemSymbolsRenderer::indexOf(int body) {
  for (std::size_t k = 0; k < kBodies.size(); ++k)
    if (kBodies[k] == body) return int(k);
  return -1;
}

const vecteur3d<float>& SolarSystemSymbolsRenderer::flatVector(int body) const {
  // Shared zero vector, so that an unknown body still yields a valid reference. For a body of
  // kBodies the point may be left from an earlier view or lie behind the observer: ask
  // markIsPlaced first.
  static const vecteur3d<float> none{};
  const int k = indexOf(body);
  return k < 0 ? none : flatVec_[size_t(k)];
}

bool SolarSystemSymbolsRenderer::markIsPlaced(int body) const {
  const int k = indexOf(body);
  return k >= 0 && placed_[size_t(k)];
}

float SolarSystemSymbolsRenderer::sunDotAlpha() const {
  const float* dots = mapAppearanceValue(kSymbolAlphaSlot);
  const float alpha = dots ? *dots : 0.0f;
  // With the glyphs settled the dots' slot is 0, so a theme value of 0.8 gives max(0, 0.8) = 0.8.
  // With the setting off the slot's live value is used as it is.
  return zodiacOn_ ? std::max(alpha, MapAppearanceProxy::sharedProxy().themeValueForIndex(kSymbolAlphaSlot)) : alpha;
}

float SolarSystemSymbolsRenderer::markRadius(int body) const {
  const int k = indexOf(body);
  if (k < 0 || !placed_[size_t(k)] || !(alphaForFov() > 0)) return 0;
  // Drawn as drawSolarSystemZodiac draws it: its picture loaded and seen at all.
  auto seen = [](const DynamicImageRenderer* p, float alpha) {
    // The product is 0 as soon as either the slot or the mark's field-of-view factor is 0.
    return p && p->textureName() != kNoTexture && alpha * p->alphaForFov() > 0;
  };
  const MarkSetup& setup = kSymbolSetups[size_t(k)];
  float reach = 0;
  const DynamicImageRenderer* d = symbols_[size_t(k)].get();
  if (body == kSymbolSun) {
    // Computed afresh, since sunDotAlpha_ holds the value of the last drawing.
    if (seen(d, sunDotAlpha())) reach = d->width() * setup.dotReach;
    return reach;
  }
  const float* dots = mapAppearanceValue(kSymbolAlphaSlot);
  // The same condition as planetDots in drawSolarSystemZodiac; change both together. The slot's
  // value alone isn't enough, as a theme change can raise it while the dots are not drawn.
  if ((!zodiacOn_ || symbolPresence_->animationInProgress()) && dots && seen(d, *dots))
    reach = d->width() * setup.dotReach;
  const DynamicImageRenderer* g = zodiac_[size_t(k)].get();
  const float* glyphs = mapAppearanceValue(kZodiacAlphaSlot);
  // During a cross-fade the larger mark counts: for Jupiter max(9 * 0.8, 15 * 1.091) = 16.365, and
  // 7.2 once only the dot is left.
  if ((zodiacOn_ || zodiacPresence_->animationInProgress()) && glyphs && seen(g, *glyphs))
    reach = std::max(reach, g->width() * setup.glyphReach);
  return reach;
}

DynamicImageRenderer* SolarSystemSymbolsRenderer::glyph(int body) const {
  const int k = indexOf(body);
  return k < 0 ? nullptr : zodiac_[size_t(k)].get();
}

DynamicImageRenderer* SolarSystemSymbolsRenderer::dot(int body) const {
  const int k = indexOf(body);
  return k < 0 ? nullptr : symbols_[size_t(k)].get();
}

void SolarSystemSymbolsRenderer::planetsZodiacHasChanged() {
  // The flag flips at once while the opacities take their time; the outgoing set is still drawn
  // because its animation is in progress.
  zodiacOn_ = settingsManager().boolForKey(kPlanetsZodiac);
  if (zodiacOn_)
    fadeIn();
  else
    fadeOut();
}

void SolarSystemSymbolsRenderer::fadeIn() {
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  // Both fades start from the present values, so switching back halfway continues from there
  // without a jump.
  zodiacPresence_->startAnimationWithEvolution(fadeEvolution(
      zodiacPresence_->value(), appearance.themeValueForIndex(kZodiacAlphaSlot), "EaseOut", kSymbolsFadeDuration));
  symbolPresence_->startAnimationWithEvolution(
      fadeEvolution(symbolPresence_->value(), 0, "EaseIn", kSymbolsFadeDuration));
}

void SolarSystemSymbolsRenderer::fadeOut() {
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  zodiacPresence_->startAnimationWithEvolution(
      fadeEvolution(zodiacPresence_->value(), 0, "EaseIn", kSymbolsFadeDuration));
  symbolPresence_->startAnimationWithEvolution(fadeEvolution(
      symbolPresence_->value(), appearance.themeValueForIndex(kSymbolAlphaSlot), "EaseOut", kSymbolsFadeDuration));
}

void SolarSystemSymbolsRenderer::updatePlanetsPositions() {
  const SolarSystemComputer& c = *solarSystemComputer_;
  for (std::size_t k = 0; k < kBodies.size(); ++k) {
    const double* ra = c.raOfBody(kBodies[k]);
    const double* de = c.deOfBody(kBodies[k]);
    hasDirection_[k] = ra && de && std::isfinite(ra[0]) && std::isfinite(de[0]);
    // The old vector stays in eqVec_, but hasDirection_ keeps it from being projected.
    if (!hasDirection_[k]) continue;
    const float a = float(ra[0]), d = float(de[0]);
    // Unit vector from radians: right ascension 0 and declination 0 give (1, 0, 0), declination pi
    // / 2 gives (0, 0, 1) up to rounding.
    eqVec_[k] = {{std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)}};
  }
  const float* sun = c.distanceToEarthOfBody(kSymbolSun);
  const float* mercury = c.distanceToEarthOfBody(kSymbolMercury);
  const float* venus = c.distanceToEarthOfBody(kSymbolVenus);
  if (sun && mercury) mercuryIsBetweenSunAndEarth_ = mercury[0] < sun[0];
  if (sun && venus) venusIsBetweenSunAndEarth_ = venus[0] < sun[0];
}

void SolarSystemSymbolsRenderer::updateAfterEyeViewChange() {
  ProjectionManager& projection = projectionManager();
  for (std::size_t k = 0; k < kBodies.size(); ++k) {
    // Cleared first, so that a body skipped below counts as unplaced.
    placed_[k] = false;
    if (!hasDirection_[k]) continue;
    projection.setFlatEquatorialCoordinates(eqVec_[k].v, flatVec_[k].v, 1);
    const vecteur3d<float>& f = flatVec_[k];
    // The depth needs no test for NaN, as a comparison with NaN is false. A depth of exactly 0 is
    // refused too.
    placed_[k] = std::isfinite(f[0]) && std::isfinite(f[1]) && f[2] > kSymbolMinimumFlatDepth;
    if (!placed_[k]) continue;
    if (zodiac_[k]) zodiac_[k]->setInsertionPoint(f);
    symbols_[k]->setInsertionPoint(f);
  }
  // Must follow the loop, because the factors depend on placed_.
  applyFactors();
}

// The flat points are kept here; only the factor is read again.
void SolarSystemSymbolsRenderer::updateAfterFovChange() { applyFactors(); }

void SolarSystemSymbolsRenderer::applyFactors() {
  const float factor = alphaForFov();
  for (std::size_t k = 0; k < kBodies.size(); ++k) {
    // A body without a place on the map is not marked at all.
    const float f = placed_[k] ? factor : 0.0f;
    if (zodiac_[k]) zodiac_[k]->setAlphaForFov(f);
    symbols_[k]->setAlphaForFov(f);
  }
}

void SolarSystemSymbolsRenderer::updateAfterColorChange() {
  // Applying a theme writes the setting from the theme without telling its observers,
  // sets the glyphs' slot by it and gives the dots' slot its theme value back. Settled
  // marks follow the setting as it now stands: one set, never both.
  zodiacOn_ = settingsManager().boolForKey(kPlanetsZodiac);
  // A running fade is left to finish; zodiacOn_ has been refreshed already.
  if (zodiacPresence_->animationInProgress() || symbolPresence_->animationInProgress()) return;
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  if (zodiacOn_) {
    // Slot and animated value are set together, so that the next fade starts from the opacity on
    // the screen.
    appearance.setImmediateValue(0, kSymbolAlphaSlot);
    symbolPresence_->setValue(0);
    zodiacPresence_->setValue(*appearance.valueForIndex(kZodiacAlphaSlot));
  } else {
    appearance.setImmediateValue(0, kZodiacAlphaSlot);
    zodiacPresence_->setValue(0);
    symbolPresence_->setValue(*appearance.valueForIndex(kSymbolAlphaSlot));
  }
}

void SolarSystemSymbolsRenderer::drawSolarSystemZodiac() {
  if (!(alphaForFov() > 0)) return;
  // The Sun keeps its dot while the glyphs are shown: it has no glyph.
  sunDotAlpha_ = sunDotAlpha();
  const bool planetDots = !zodiacOn_ || symbolPresence_->animationInProgress();
  const bool glyphs = zodiacOn_ || zodiacPresence_->animationInProgress();
  // Glyphs are drawn before the dots, which therefore lie over them during a cross-fade. The Sun
  // is left out because glyph(0) is null.
  if (glyphs)
    for (int body : {9, 8, 7, 6, 5, kSymbolMercury, kSymbolVenus}) glyph(body)->draw();
  auto drawDot = [&](int body) {
    if (planetDots || body == kSymbolSun) dot(body)->draw();
  };
  // From far to near, as later dots cover earlier ones. With the glyphs settled, drawDot lets only
  // the Sun's dot through.
  for (int body : {9, 8, 7, 6, 5}) drawDot(body);
  if (!mercuryIsBetweenSunAndEarth_) drawDot(kSymbolMercury);
  if (!venusIsBetweenSunAndEarth_) drawDot(kSymbolVenus);
  drawDot(kSymbolSun);
  if (mercuryIsBetweenSunAndEarth_) drawDot(kSymbolMercury);
  if (venusIsBetweenSunAndEarth_) drawDot(kSymbolVenus);
}

}  // namespace velmora
