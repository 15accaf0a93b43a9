#include "skymap/SolarSystemTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Localized.h"
#include "projection/ProjectionManager.h"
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
  for (BodyLabel& l : labels_) {
    vecteur3d<float> flat{{0, 0, 0}};
    projection.setFlatEquatorialCoordinates(l.equatorialVec.v, flat.v, 1);
    // Depth below 0: behind the observer, where the projection is not the sky in view.
    l.onScreenSide = std::isfinite(flat.v[0]) && std::isfinite(flat.v[1]) && flat.v[2] > 0;
    l.flatPoint = flat;
    l.flatInsertionPoint = {{flat.v[0] + offset.v[0], flat.v[1] + offset.v[1], flat.v[2] + offset.v[2]}};
    l.label->setInsertionPoint(l.flatInsertionPoint);
  }
}

void BodyLabelSet::setAlphaForFov(float alpha) {
  for (BodyLabel& l : labels_) l.label->setAlphaForFov(alpha);
}

void BodyLabelSet::draw() {
  for (BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide) l.label->drawText();
}

void BodyLabelSet::layOut(LabelPlacement& placement, const std::vector<int>& order) {
  std::vector<BodyLabel*> labels;
  for (int body : order)
    for (BodyLabel& l : labels_)
      if (l.bodyIndex == body) labels.push_back(&l);
  for (BodyLabel& l : labels_)
    if (std::find(order.begin(), order.end(), l.bodyIndex) == order.end()) labels.push_back(&l);
  std::vector<LabelPlacement::Box> boxes, shifted;
  for (BodyLabel* l : labels) {
    l->label->setLeftOut(false);
    l->label->setInsertionPoint(l->flatInsertionPoint);
    if (!l->hasPlace || !l->onScreenSide || !l->label->isShown()) continue;
    l->label->footprint(boxes);
    if (boxes.empty()) continue;
    // Its own place, else mirrored to the other side of the body, else a line over or
    // under its own: off the names placed before and the marks over the map.
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const LabelPlacement::Box& b : boxes)
      x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1), y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
    const float bodyX = l->flatPoint.v[0], line = y1 - y0;
    const float mirror = (bodyX - x1) - (x0 - bodyX);
    const std::pair<float, float> places[] = {{0.0f, 0.0f},  {mirror, 0.0f}, {0.0f, line},
                                              {0.0f, -line}, {mirror, line}, {mirror, -line}};
    bool placed = false;
    for (const auto& [dx, dy] : places) {
      shifted = boxes;
      for (LabelPlacement::Box& b : shifted) b = {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
      if (!placement.placeAll(shifted)) continue;
      vecteur3d<float> at = l->flatInsertionPoint;
      at.v[0] += dx, at.v[1] += dy;
      l->label->setInsertionPoint(at);
      placed = true;
      break;
    }
    l->label->setLeftOut(!placed);
  }
}

void BodyLabelSet::markBodies(LabelPlacement& placement) const {
  for (const BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide) placement.markBody(l.flatPoint.v[0], l.flatPoint.v[1], 0);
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
  updatePlanetsPositions();
}

SolarSystemTextRenderer::~SolarSystemTextRenderer() = default;

void SolarSystemTextRenderer::updatePlanetsPositions() { labels_.updatePositions(*solarSystemComputer_); }

void SolarSystemTextRenderer::updateAfterEyeViewChange() {
  labels_.updateScreenPoints(*this, kPlanetLabelOffset);
  setCanBeRendered(true);
}

void SolarSystemTextRenderer::layOutLabels(LabelPlacement& placement) {
  if (!canBeRendered()) return;
  // Sun, Moon, Venus, Jupiter, Mars, Saturn, Mercury, Uranus, Neptune.
  static const std::vector<int> kBrightestFirst{0, 2, 4, 6, 5, 7, 3, 8, 9};
  labels_.layOut(placement, kBrightestFirst);
}

void SolarSystemTextRenderer::drawSolarSystemLabels() {
  if (!canBeRendered()) return;
  labels_.draw();
}

}  // namespace velmora
