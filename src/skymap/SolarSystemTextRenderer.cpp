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
// Points between a body's picture drawn as a disc and its tag, where the tag's own place
// comes nearer it.
constexpr float kTagGap = 3;

// The body's picture as the names are read against it: a disc, or a point (0) when it
// is too small to read as one.
float discOf(const BodyLabel& l) { return l.pictureRadius >= BodyLabelSet::kLeastDisc ? l.pictureRadius : 0; }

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
  std::vector<LabelPlacement::Box> boxes;
  struct Place {
    float dx, dy, rank;
  };
  std::vector<Place> places;
  for (BodyLabel* l : labels) {
    l->label->setLeftOut(false);
    l->label->setInsertionPoint(l->flatInsertionPoint);
    if (!l->hasPlace || !l->onScreenSide || !l->label->isShown()) continue;
    const float across = l->label->footprint(boxes);
    if (boxes.empty()) continue;
    const float bodyX = l->flatPoint.v[0], bodyY = l->flatPoint.v[1];
    const float disc = discOf(*l);
    // How much further out, along x on its side (+1 right, -1 left), the tag moved by
    // (dx, dy) goes for every box of it to stand kTagGap clear of the body's disc: as a
    // name beside its star's disc, it follows the rim.
    auto offTheDisc = [&](float dx, float dy, int side) {
      float move = 0;
      if (disc > 0)
        for (const LabelPlacement::Box& b : boxes) {
          const float h = LabelPlacement::halfChord(bodyY, disc + kTagGap, b.y0 + dy, b.y1 + dy);
          if (h < 0) continue;
          move = side > 0 ? std::max(move, bodyX + h - (b.x0 + dx)) : std::min(move, bodyX - h - (b.x1 + dx));
        }
      return dx + move;
    };
    // The box of the tag moved by (dx, dy) nearest the body, and how far it stands from it.
    auto end = [&](float dx, float dy, float* distance) {
      LabelPlacement::Box nearest = boxes.front();
      float nearest2 = INFINITY;  // squared
      for (const LabelPlacement::Box& b : boxes) {
        const LabelPlacement::Box m{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
        const float ex = std::max({m.x0 - bodyX, 0.0f, bodyX - m.x1}),
                    ey = std::max({m.y0 - bodyY, 0.0f, bodyY - m.y1});
        if (ex * ex + ey * ey < nearest2) nearest2 = ex * ex + ey * ey, nearest = m;
      }
      *distance = std::sqrt(nearest2);
      return nearest;
    };
    LabelPlacement::Box whole = boxes.front();
    for (const LabelPlacement::Box& b : boxes)
      whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1), std::max(whole.y1, b.y1)};
    auto isFree = [&](float dx, float dy) {
      // One look across the box round the whole tag, then one a glyph where that meets something.
      if (placement.isFree({whole.x0 + dx, whole.y0 + dy, whole.x1 + dx, whole.y1 + dy})) return true;
      for (const LabelPlacement::Box& b : boxes)
        if (!placement.isFree({b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy})) return false;
      return true;
    };
    // Its own place (out just clear of the body's disc where it would come nearer), when
    // it is free of the names placed before and the marks over the map and its end by the
    // body reads as the body's (clearly nearer it than any other body: a tag nearer a star
    // or a symbol than its planet is read as theirs). Else the nearest such place beside
    // the body on either side: the tag as it is, or mirrored to the body's other side,
    // moved up or down a couple of points at a time (and along the disc's rim), its end no
    // nearer the body than at its own place (over its mark) nor two lines further; ranked
    // by how far its end stands from the body and how far it moved. Where another body
    // stands so near that none reads as the body's, the nearest free place no nearer
    // another body, else the nearest free place; where none is free, the tag is left out
    // of the frame.
    const float ownX = offTheDisc(0, 0, 1);
    float ownDistance = 0;
    const LabelPlacement::Box ownEnd = end(ownX, 0, &ownDistance);
    bool placed = isFree(ownX, 0) && (!movesOffOtherBodies_ || placement.standsBy(ownEnd, bodyX, bodyY));
    float atX = ownX, atY = 0;
    if (!placed) {
      float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
      for (const LabelPlacement::Box& b : boxes)
        x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1), y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
      const float mirror = (bodyX - x1) - (x0 - bodyX);
      constexpr float kStep = 2;  // points
      const int steps = int(std::ceil(((y1 - y0) + std::max(across, kStep)) / kStep));
      places.clear();
      for (float side : {0.0f, mirror})
        for (int k = -steps; k <= steps; ++k) {
          const float dy = float(k) * kStep, dx = offTheDisc(side, dy, side == 0 ? 1 : -1);
          float d = 0;
          end(dx, dy, &d);
          if (d >= ownDistance - 1 && d <= ownDistance + 2 * across) places.push_back({dx, dy, d + std::abs(dy) / 2});
        }
      std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
      // The first free place read as the body's as a name is, else the first at least no
      // nearer another body, else the first free: one walk down the ranks, each place
      // asked only what could still better the one kept.
      int kept = 3;  // the reading of the place kept: 0 as a name, 1 no nearer another, 2 free
      for (const Place& p : places) {
        if (!isFree(p.dx, p.dy)) continue;
        int reading = 0;
        if (movesOffOtherBodies_) {
          float d = 0;
          const LabelPlacement::Box e = end(p.dx, p.dy, &d);
          reading = placement.standsBy(e, bodyX, bodyY)                     ? 0
                    : kept > 1 && placement.standsBy(e, bodyX, bodyY, 1, 0) ? 1
                                                                            : 2;
        }
        if (reading < kept) kept = reading, atX = p.dx, atY = p.dy, placed = true;
        if (kept == 0) break;
      }
    }
    if (placed) {
      for (const LabelPlacement::Box& b : boxes) placement.take({b.x0 + atX, b.y0 + atY, b.x1 + atX, b.y1 + atY});
      vecteur3d<float> at = l->flatInsertionPoint;
      at.v[0] += atX, at.v[1] += atY;
      l->label->setInsertionPoint(at);
    }
    l->label->setLeftOut(!placed);
  }
}

void BodyLabelSet::markBodies(LabelPlacement& placement) const {
  for (const BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide) placement.markOpaqueBody(l.flatPoint.v[0], l.flatPoint.v[1], discOf(l));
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
