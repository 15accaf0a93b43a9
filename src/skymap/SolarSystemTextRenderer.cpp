#include "skymap/SolarSystemTextRenderer.h"

#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Localized.h"
#include "projection/ProjectionManager.h"
#include "skymap/BodyTagLayout.h"
#include "skymap/FontsManager.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

constexpr int kTextPlanetsAlphaSlot = 18;
constexpr int kPlanetNameSizeSlot = 389;
constexpr float kPlanetLabelAngle = 30;  // degrees
const vecteur3d<float> kPlanetLabelOffset{{20, 11, 0}};
// Colours c of the map appearance: red 238 + c, green 146 + c, blue 54 + c.
constexpr BodyLabelRow kPlanetLabels[] = {
    {0, "Sun", 324, 232, 140},   {3, "Mercury", 313, 221, 129}, {4, "Venus", 256, 164, 72},
    {5, "Mars", 284, 192, 100},  {6, "Jupiter", 250, 158, 66},  {7, "Saturn", 292, 200, 108},
    {8, "Uranus", 249, 157, 65}, {9, "Neptune", 299, 207, 115}, {2, "Moon", 326, 234, 142},
};

}  // namespace

BodyLabelSet::BodyLabelSet(const BodyLabelRow* rows, int count, int alphaSlot, int sizeSlot, float angleDegrees) {
  labels_.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    BodyLabel& l = labels_[size_t(i)];
    l.bodyIndex = rows[i].bodyIndex;
    l.label = std::make_unique<DynamicText>(localized(rows[i].name), kFontAndaleMono, DynamicText::kLeft,
                                            DynamicText::kPointLeftBox);
    l.label->setColorR(OpenGLRenderer::mapAppearanceValue(rows[i].red));
    l.label->setColorG(OpenGLRenderer::mapAppearanceValue(rows[i].green));
    l.label->setColorB(OpenGLRenderer::mapAppearanceValue(rows[i].blue));
    l.label->setColorA(OpenGLRenderer::mapAppearanceValue(alphaSlot));
    if (sizeSlot >= 0) l.label->setDynamicSize(OpenGLRenderer::mapAppearanceValue(sizeSlot));
    l.label->setAngle(angleDegrees);
  }
  angle_ = angleDegrees;
}

void BodyLabelSet::setForm(BodyLabel& l, float side, float rise) const {
  DynamicText& t = *l.label;
  t.setAngle(angle_ * side * rise);
  t.setJustificationAndBox(side > 0 ? DynamicText::kLeft : DynamicText::kRight,
                           side > 0 ? DynamicText::kPointLeftBox : DynamicText::kPointRightBox);
  t.setInsertionPoint({{l.flatPoint.v[0] + side * offset_.v[0], l.flatPoint.v[1] + rise * offset_.v[1],
                        l.flatPoint.v[2] + offset_.v[2]}});
}

void BodyLabelSet::updatePositions(const SolarSystemComputer& computer) {
  for (BodyLabel& l : labels_) {
    const double* ra = computer.raOfBody(l.bodyIndex);
    const double* de = computer.deOfBody(l.bodyIndex);
    l.hasPlace = ra && de && std::isfinite(*ra) && std::isfinite(*de);
    if (!l.hasPlace) continue;
    const double a = *ra, d = *de;
    l.equatorialVec = {{float(std::cos(d) * std::cos(a)), float(std::cos(d) * std::sin(a)), float(std::sin(d))}};
  }
}

void BodyLabelSet::updateScreenPoints(OpenGLRenderer& owner, const vecteur3d<float>& offset) {
  ProjectionManager& projection = owner.projectionManager();
  offset_ = offset;
  for (BodyLabel& l : labels_) {
    vecteur3d<float> flat{{0, 0, 0}};
    projection.setFlatEquatorialCoordinates(l.equatorialVec.v, flat.v, 1);
    // Depth below 0: behind the observer, where the projection is not the sky in view.
    l.onScreenSide = std::isfinite(flat.v[0]) && std::isfinite(flat.v[1]) && flat.v[2] > 0;
    l.flatPoint = flat;
    l.flatInsertionPoint = {{flat.v[0] + offset.v[0], flat.v[1] + offset.v[1], flat.v[2] + offset.v[2]}};
    setForm(l, 1, 1);  // its own form
  }
}

void BodyLabelSet::setAlphaForFov(float alpha) {
  for (BodyLabel& l : labels_) l.label->setAlphaForFov(alpha);
}

void BodyLabelSet::draw() {
  for (BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide) l.label->drawText();
}

void BodyLabelSet::layOut(LabelPlacement& placement, const std::vector<int>& order, const MakeRoom& makeRoom) {
  BodyTagLayout(*this, placement, order).run(makeRoom);
}

void BodyLabelSet::markBodies(LabelPlacement& placement) const {
  // A moon whose picture is too small to be seen is no body a name could be read as
  // naming: lost in its planet's point, it would take the planet's tag from it.
  for (const BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide && l.pictureRadius >= seenFrom_)
      placement.markOpaqueBody(l.flatPoint.v[0], l.flatPoint.v[1], discOf(l));
}

const BodyLabel* BodyLabelSet::labelOfBody(int bodyIndex) const {
  for (const BodyLabel& l : labels_)
    if (l.bodyIndex == bodyIndex) return &l;
  return nullptr;
}

SolarSystemTextRenderer::SolarSystemTextRenderer()
    : solarSystemComputer_(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer()),
      labels_(kPlanetLabels, int(std::size(kPlanetLabels)), kTextPlanetsAlphaSlot, kPlanetNameSizeSlot,
              kPlanetLabelAngle) {
  // The Sun's picture is drawn over the planets beyond it, the Moon's over them all; a
  // planet passing in front of the Sun, a dot on its picture, has no tag either: any tip
  // outside the picture stands nearer the Sun's rim than the planet.
  labels_.setDrawnOverTheOthers({0, 2});
  updatePlanetsPositions();
}

SolarSystemTextRenderer::~SolarSystemTextRenderer() = default;

void SolarSystemTextRenderer::updatePlanetsPositions() { labels_.updatePositions(*solarSystemComputer_); }

void SolarSystemTextRenderer::updateAfterEyeViewChange() {
  labels_.updateScreenPoints(*this, kPlanetLabelOffset);
  setCanBeRendered(true);
}

void SolarSystemTextRenderer::layOutLabels(LabelPlacement& placement, const BodyLabelSet::MakeRoom& makeRoom) {
  if (!canBeRendered()) return;
  // Sun, Moon, Venus, Jupiter, Mars, Saturn, Mercury, Uranus, Neptune.
  static const std::vector<int> kBrightestFirst{0, 2, 4, 6, 5, 7, 3, 8, 9};
  labels_.layOut(placement, kBrightestFirst, makeRoom);
}

void SolarSystemTextRenderer::drawSolarSystemLabels() {
  if (!canBeRendered()) return;
  labels_.draw();
}

}  // namespace velmora
